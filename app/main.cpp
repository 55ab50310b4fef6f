#include "core/ProgramExit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marvendi"));
    QApplication::setOrganizationName(QStringLiteral("Marvendi"));
    const int code = QApplication::exec();
    RunExitCleanup();
    return code;
}
