// Uninstall: hands over to the setup toolkit's uninstaller in the Windows
// folder, on the install log beside this program, and ends at once.
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "platform/PlatformFacts.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace {
// The Windows folder without a closing separator; empty when there is none.
QString WindowsPath()
{
    QString folder = Platform().WindowsFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Reported on standard error only: this program never writes the error log.
void report(const QString &text)
{
    std::fprintf(stderr, "Uninstall: %s\n", qPrintable(text));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString windows = WindowsPath();
    const QString uninstaller = windows + QStringLiteral("/st6unst.exe");
    const QString installLog = ProgramFolder() + QStringLiteral("/St6unst.log");
    if (windows.isEmpty() || !IsFile(uninstaller)) {
        report(QStringLiteral("the uninstaller was not found: ") + uninstaller);
        return 0;
    }
    // The log path is one argument, whatever blanks or quotes it holds.
    if (!QProcess::startDetached(uninstaller, {QStringLiteral("-n"), installLog}))
        report(QStringLiteral("the uninstaller could not be started: ") + uninstaller);
    return 0;
}
