// Change: started by the reader as it ends; after three seconds it puts the
// system rich-edit library back from its backup and ends. It shows nothing.
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/RichEditSwap.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// 3000 ms; MARVENDI_CHANGE_TIMER_MS sets another for tests.
int timerInterval()
{
    bool ok = false;
    const int interval = qEnvironmentVariable("MARVENDI_CHANGE_TIMER_MS").toInt(&ok);
    return ok && interval >= 0 ? interval : 3000;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The reader's names, so both write the same error log.
    QCoreApplication::setApplicationName(QStringLiteral("Marvendi"));
    QCoreApplication::setOrganizationName(QStringLiteral("Marvendi"));
    SetNoneSurathName(QStringLiteral("ChangeRiched32Dll Project"));

    DataFolder = ProgramFolder() + QStringLiteral("/Data1/");
    if (!IsFolder(ProgramFolder() + QStringLiteral("/Data1"))) {
        EndProgram();
        return 0;
    }
    // Read into memory with its header restored; the file is not touched.
    // Only message 34 (the Arabic-support test) is read from it.
    MainDatabase = OpenMainDatabase(DataFolder + QStringLiteral("xlhq.qvd"));

    QTimer::singleShot(timerInterval(), [] {
        ChangeRiched32Dll(QStringLiteral("Ending"), RichEditSwapCaller::Change);
        EndProgram();
    });
    return QCoreApplication::exec();
}
