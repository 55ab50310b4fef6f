/*
 * Holds the program-folder override and returns the shared variables declared in the header to
 * their start values.
 */
#include "core/GlobalState.h"

#include <QCoreApplication>

namespace {
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}
}

QString ProgramFolder()
{
    // An override set by SetProgramFolder wins; while it is empty, the executable's folder is
    // used.
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &folder)
{
    QString f = folder;
    // Closing slashes are trimmed, but a lone "/" is kept.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    programFolderOverride() = f;
}

void ResetGlobalState()
{
    MainDatabase.reset();
    DataFolder.clear();
    ImageFolder.clear();
    SoundFolder.clear();
    LogFolder.clear();
    SourcePath.clear();
    InterfaceLanguage = QStringLiteral("English");
    WindowMovable = false;
    StartSurathNumber = 0;
    StartAyathNumber = 0;
    CallingWindow.clear();
    ActiveWindow.clear();
    InfoFormOpen = false;
    MessageResult = 0;
    MessageButtons = 0;
    SurathNameArray.fill(QString());
}
