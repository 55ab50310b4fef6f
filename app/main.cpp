#include "app/AllServices.h"
#include "core/ProgramExit.h"
#include "core/StartUp.h"
#include "home/InformationWindows.h"
#include "home/StartUpWindows.h"
#include "learning/frmLearning.h"
#include "media/frmImagesAndVideos.h"
#include "reading/ReadingWindows.h"
#include "search/frmSearch.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marvendi"));
    QApplication::setOrganizationName(QStringLiteral("Marvendi"));
    // The run ends only through the exit routine, never because the last
    // window closed (between the splash and the home window none is shown).
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterStartUpWindows();
    RegisterInformationWindows();
    RegisterReadingWindows();
    RegisterLearningWindow();
    RegisterSearchWindow();
    RegisterImagesAndVideosWindow();
    RegisterAllServices();
    SubMain();
    const int code = QApplication::exec();
    RunExitCleanup();
    return code;
}
