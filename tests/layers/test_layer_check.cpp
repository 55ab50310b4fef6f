// The layer check of CI (scripts/check-layers.sh): an include that goes down
// the layers passes; one that goes sideways, up, or to a folder above every
// layer fails and is named by file and line; a circle of includes among the
// files of one folder fails and is named; the project itself passes.
#include "Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The outcome of one run of the layer script; when the run misses its deadline, runCheck returns
// this default, and the exit code of -1 then fails any comparison with 0 or 1.
struct CheckRun
{
    int exitCode = -1;
    QString output;
};

// Runs the script under bash with the folder to check as its argument; merged channels put
// standard output and error into one text, so the searches below find a message on either stream.
CheckRun runCheck(const QString &root)
{
    // The script always comes from MARVENDI_SOURCE_DIR, even when the root being checked is a
    // temporary folder.
    const QString script = qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/scripts/check-layers.sh");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("bash"), {script, root});
    if (!check.waitForFinished(Waits::Deadline))
        return {};
    return {check.exitCode(), QString::fromUtf8(check.readAll())};
}

// Creates the parent folders first, because paths such as "search/frmSearch.cpp" name a folder;
// fails if the file cannot be opened or is written short.
bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
}

class TestLayerCheck : public QObject
{
    Q_OBJECT

private slots:
    void theProjectGoesDownTheLayers()
    {
        // Checks the real source tree: any broken rule there fails this test, and the script's
        // output is shown.
        const CheckRun run = runCheck(qEnvironmentVariable("MARVENDI_SOURCE_DIR"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }

    void oneInclude_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("passes");
        QTest::newRow("own folder") << "search/frmSearch.cpp" << "search/SearchEngine.h" << true;
        QTest::newRow("own folder, no path") << "search/frmSearch.cpp" << "SearchEngine.h" << true;
        QTest::newRow("platform from core") << "core/Skin.cpp" << "platform/ImageButton.h" << true;
        QTest::newRow("shared layer from a window") << "learning/Lesson.cpp" << "ayahs/AyahNavigation.h" << true;
        QTest::newRow("core service from a window") << "reading/frmMenu.cpp" << "core/SearchServices.h" << true;
        QTest::newRow("windows from home") << "home/frmHomeWindow.cpp" << "reading/frmArabicTextOnly.h" << true;
        // "sqlite" is not among the folders oneInclude creates, so this include is expected to
        // pass.
        QTest::newRow("not a project folder") << "core/Database.cpp" << "sqlite/sqlite3.h" << true;
        QTest::newRow("sibling") << "reading/ReadingWindow.cpp" << "search/frmSearch.h" << false;
        QTest::newRow("sibling, from a header") << "search/frmSearch.h" << "media/frmImagesAndVideos.h" << false;
        QTest::newRow("up one layer") << "media/frmImagesAndVideos.cpp" << "home/frmHistoricLands.h" << false;
        QTest::newRow("up from the shared layer") << "ayahs/PageViewport.cpp" << "reading/ReadingWindow.h" << false;
        QTest::newRow("up from core") << "core/Forms.cpp" << "ayahs/WordForms.h" << false;
        QTest::newRow("up from platform") << "platform/MediaPlayer.cpp" << "core/ErrorLog.h" << false;
        QTest::newRow("above every layer") << "home/frmSplash.cpp" << "app/AllServices.h" << false;
        // A path that climbs out with "../" is expected to fail, even from a file in core.
        QTest::newRow("relative path") << "core/Forms.cpp" << "../home/frmHomeWindow.h" << false;
    }

    void oneInclude()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, passes);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The same nine folders exist in every row, whichever file that row writes.
        for (const char *folder : {"platform", "core", "ayahs", "reading", "search", "learning", "media", "home", "app"})
            QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
        QVERIFY(writeFile(root.filePath(file), "// a file\n#include <QString>\n#include \"" + include.toUtf8() + "\"\n"));

        const CheckRun run = runCheck(root.path());
        // A failing check must exit with exactly 1, not just any nonzero code.
        QCOMPARE(run.exitCode, passes ? 0 : 1);
        // The file and include are named only when the row fails, e.g.
        // "reading/ReadingWindow.cpp:3: includes \"search/frmSearch.h\"".
        QCOMPARE(run.output.contains(file + QStringLiteral(":3: includes \"") + include + QLatin1Char('"')), !passes);
    }

    // Files of one folder, each with the headers of that folder it includes
    // ("file: header header ..."); a header and its source are one file.
    void circleInOneFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("circle"); // the files named, in any order; empty: passes
        QTest::newRow("header, source, source") // the message box, the skinned window, screen fitting
            << QStringList{"core/MessageBox.h: core/SkinnedWindow.h", "core/SkinnedWindow.cpp: core/ScreenFitting.h",
                           "core/ScreenFitting.cpp: core/MessageBox.h"}
            << "core/MessageBox core/ScreenFitting core/SkinnedWindow";
        QTest::newRow("two sources, no paths")
            << QStringList{"search/frmA.cpp: frmB.h", "search/frmB.cpp: frmA.h"} << "search/frmA search/frmB";
        // A includes B and B includes C, with nothing leading back, so no circle is reported.
        QTest::newRow("a chain") << QStringList{"core/A.cpp: core/A.h core/B.h", "core/B.cpp: core/B.h core/C.h",
                                                "core/C.cpp: core/C.h"}
                                 << "";
        // The include chain crosses from reading into core and goes only one way, so it passes.
        QTest::newRow("one way across folders") << QStringList{"reading/R.cpp: core/A.h", "core/A.cpp: core/B.h"}
                                                << "";
    }
    void circleInOneFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, circle);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString &line : files) {
            // Text before the colon is the file path and the words after it are its includes, e.g.
            // "search/frmA.cpp: frmB.h" gives one line, #include "frmB.h".
            const QString file = line.section(QLatin1Char(':'), 0, 0);
            QByteArray text = "// a file\n";
            for (const QString &header : line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                text += "#include \"" + header.toUtf8() + "\"\n";
            QVERIFY(writeFile(root.filePath(file), text));
        }

        const CheckRun run = runCheck(root.path());
        QCOMPARE(run.exitCode, circle.isEmpty() ? 0 : 1);
        if (circle.isEmpty())
            return;
        // The folder is the first path part of the expected names, e.g. "core" from
        // "core/MessageBox ...".
        const QString folder = circle.section(QLatin1Char('/'), 0, 0);
        // Keeps the rest of the line after "core/: a circle of includes among: "; if that text is
        // absent the result is empty and the comparison fails.
        const QString named = run.output.section(folder + QStringLiteral("/: a circle of includes among: "), 1).section(QLatin1Char('\n'), 0, 0);
        QStringList seen = named.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Sorted because the script may name the files in any order; each expected circle is
        // written already sorted.
        seen.sort();
        QCOMPARE(seen.join(QLatin1Char(' ')), circle);
    }
};

// No GUI is needed: the tests only write files and run a process.
QTEST_GUILESS_MAIN(TestLayerCheck)
#include "test_layer_check.moc"
