/*
 * Finds the tiny sample program folder through the environment and points the program's global
 * folders and main database at it. The first candidate that holds the database file wins, and its
 * absolute path is returned.
 */
#include "ReadingWindowTestSupport.h"

#include "core/Database.h"
#include "core/GlobalState.h"

#include <QDir>
#include <QFileInfo>

namespace ReadingTestData {

QString TinyProgramFolder()
{
    QStringList candidates;
    const QString env = qEnvironmentVariable("MARVENDI_TEST_DATA");
    if (!env.isEmpty())
        candidates << env << env + QStringLiteral("/..");
    const QString bin = qEnvironmentVariable("MARVENDI_BIN_DIR");
    if (!bin.isEmpty())
        candidates << bin + QStringLiteral("/../testdata");
    for (const QString &c : candidates) {
        if (QFileInfo::exists(c + QStringLiteral("/Data1/xlhq.qvd")))
            return QDir(c).absolutePath();
    }
    return QString();
}

bool OpenDataFolder(const QString &programFolder)
{
    SetProgramFolder(programFolder);
    DataFolder = programFolder + QStringLiteral("/Data1/");
    ImageFolder = DataFolder;
    SoundFolder = DataFolder;
    MainDatabase = OpenMainDatabase(DataFolder + QStringLiteral("xlhq.qvd"));
    return MainDatabase != nullptr;
}

} // namespace ReadingTestData
