// Builds the sample data folder of the reader from the quran-json package:
//   marvendi_datagen --profile tiny|full --source <quran-json/dist>
//                    --arabic-font <AmiriQuran.ttf> --data-font <DuvodeRizeda.ttf>
//                    --program-folder <folder that gets Data1 and Bismi.wav>
// It validates what it wrote and exits non-zero on any fault.
#include "tools/datagen/Content.h"
#include "tools/datagen/DataFolder.h"
#include "tools/datagen/PageBuilder.h"
#include "tools/datagen/QuranSource.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

namespace {
// Prints the message to stderr with the tool's prefix and returns 1, so each check in main can end
// the program with a non-zero exit code in a single return statement.
int fail(const QString &what)
{
    std::fprintf(stderr, "marvendi_datagen: %s\n", qPrintable(what));
    return 1;
}

// Writes progress to stdout and flushes at once, so each message appears while the long build
// steps are still running.
void note(const QString &what)
{
    std::fprintf(stdout, "marvendi_datagen: %s\n", qPrintable(what));
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when QT_QPA_PLATFORM is unset or empty, so the
    // tool can run without a display while a value the user set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption profileOption(QStringLiteral("profile"), QStringLiteral("tiny or full"), QStringLiteral("name"));
    const QCommandLineOption sourceOption(QStringLiteral("source"), QStringLiteral("quran-json dist folder"), QStringLiteral("folder"));
    const QCommandLineOption arabicOption(QStringLiteral("arabic-font"), QStringLiteral("Amiri Quran font file"), QStringLiteral("file"));
    const QCommandLineOption fontOption(QStringLiteral("data-font"), QStringLiteral("the Malayalam data font"), QStringLiteral("file"));
    const QCommandLineOption programOption(QStringLiteral("program-folder"), QStringLiteral("where Data1 and Bismi.wav go"), QStringLiteral("folder"));
    parser.addOptions({profileOption, sourceOption, arabicOption, fontOption, programOption});
    parser.process(app);
    // Every option is required; the first one missing stops the run and is named by its first
    // name, for example "--source is required".
    for (const auto &option : {profileOption, sourceOption, arabicOption, fontOption, programOption})
        if (!parser.isSet(option))
            return fail(QStringLiteral("--%1 is required").arg(option.names().first()));

    const QString profile = parser.value(profileOption);
    // Only the exact strings tiny and full are accepted; any other profile name ends the run
    // before any input is read.
    if (profile != QLatin1String("tiny") && profile != QLatin1String("full"))
        return fail(QStringLiteral("unknown profile %1").arg(profile));
    const bool full = profile == QLatin1String("full");
    QElapsedTimer timer;
    timer.start();

    std::vector<SourceSurah> source;
    QString error;
    if (!ReadQuranSource(parser.value(sourceOption), source, error))
        return fail(error + QStringLiteral(" (run scripts/setup.sh to install the quran-json package)"));

    // The Arabic font must be registered before pages are drawn, and its first family name is
    // passed to BuildPages; a negative id or a font with no families is treated as a failure.
    const int fontId = QFontDatabase::addApplicationFont(parser.value(arabicOption));
    if (fontId < 0 || QFontDatabase::applicationFontFamilies(fontId).isEmpty())
        return fail(QStringLiteral("cannot load the Arabic font %1").arg(parser.value(arabicOption)));
    const QString arabicFamily = QFontDatabase::applicationFontFamilies(fontId).first();

    ProfileOptions profileOptions;
    // The full profile passes 0 ayahs per surah, and tiny passes 5.
    profileOptions.ayahsPerSurah = full ? 0 : 5;
    profileOptions.speech = full;
    // BuildContent signals failure only through error, so a non-empty error message is what stops
    // the run.
    const SampleContent content = BuildContent(source, profileOptions, error);
    if (!error.isEmpty())
        return fail(error);
    note(QStringLiteral("%1 profile: %2 ayahs").arg(profile).arg(content.ayahs.size()));

    std::vector<PageAyah> pageAyahs;
    for (const AyahRecord &a : content.ayahs)
        pageAyahs.push_back({a.surah, a.ayah, a.arabic, content.surahs.at(a.surah - 1).arabicName});
    PageSet pages;
    // The full profile passes 604 and the tiny profile passes 0.
    if (!BuildPages(pageAyahs, arabicFamily, full ? 604 : 0, pages, error))
        return fail(error);
    note(QStringLiteral("%1 pages drawn").arg(pages.gifs.size()));

    WriteOptions writeOptions;
    writeOptions.programFolder = parser.value(programOption);
    writeOptions.dataFontFile = parser.value(fontOption);
    writeOptions.speech = full;
    if (!WriteDataFolder(content, pages, writeOptions, error))
        return fail(error);

    // Reads back the folder that WriteDataFolder just wrote; any fault found there makes the run
    // fail even though every write step succeeded.
    const QStringList faults = ValidateDataFolder(writeOptions.programFolder);
    if (!faults.isEmpty()) {
        // At most 40 faults are printed, but the closing message gives the total count, for
        // example "120 faults in the written data folder".
        for (const QString &fault : faults.mid(0, 40))
            std::fprintf(stderr, "marvendi_datagen: fault: %s\n", qPrintable(fault));
        return fail(QStringLiteral("%1 faults in the written data folder").arg(faults.size()));
    }
    // The elapsed milliseconds are shown in seconds to one decimal; 12345 ms prints as 12.3 s.
    note(QStringLiteral("data folder written and checked in %1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
