/*
 * Checks the file helpers: padding numbers to three digits, telling files from folders, reading
 * the platform family and system folder through a replaceable PlatformFacts, starting a program
 * with its arguments split without a shell in a chosen working folder, and installing or removing
 * the scrambled data font only when it can draw the Malayalam letters. Each test resets global
 * state and points the log folder at a temporary directory; cleanup clears any facts set with
 * SetPlatform, so later tests see none.
 */
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"
#include "platform/PlatformFacts.h"

#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Returns a fixed platform id and system folder, so the platform checks below do not depend on the
// machine running them.
struct FakeFacts : PlatformFacts {
    quint32 id;
    QString system;
    explicit FakeFacts(quint32 i, QString s = {}) : id(i), system(std::move(s)) {}
    quint32 PlatformId() const override { return id; }
    QString SystemFolder() const override { return system; }
};
}

class TestFileServices : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init() { ResetGlobalState(); LogFolder = dir.path() + QLatin1Char('/'); }
    // Runs after every test function, including those that never set a platform.
    void cleanup() { SetPlatform(nullptr); }

    void addZeros_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one digit") << "5" << "005";
        QTest::newRow("two digits") << "42" << "042";
        QTest::newRow("three digits") << "114" << "114";
        // Empty input stays empty, and three or more digits come back unchanged; shorter input is
        // left-padded with zeros to three, so 5 gives 005 and 42 gives 042.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("four digits") << "1234" << "1234";
    }
    void addZeros()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(AddZeros_100(in), out);
    }

    void fileAndFolderTestsDoNotMix()
    {
        QFile f(dir.filePath(QStringLiteral("a.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(IsFile(f.fileName()));
        QVERIFY(!IsFolder(f.fileName()));
        QVERIFY(IsFolder(dir.path()));
        QVERIFY(!IsFile(dir.path()));
        // An empty path is neither mistaken for a file nor an error.
        QVERIFY(!IsFile(QString()));
    }

    void platformFamily_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<bool>("windows95");
        QTest::newRow("Win32s") << 0u << false;
        // Of the three ids only 1 answers true.
        QTest::newRow("Windows 98") << 1u << true;
        QTest::newRow("NT family") << 2u << false;
    }
    void platformFamily()
    {
        QFETCH(quint32, id);
        QFETCH(bool, windows95);
        SetPlatform(std::make_unique<FakeFacts>(id, dir.path() + QStringLiteral("/")));
        QCOMPARE(IsWindows95(), windows95);
        // The system folder is given with a trailing slash and comes back without it.
        QCOMPARE(SystemPath(), dir.path());
    }

    void linuxIsNotWindows95()
    {
        // With no facts set, the test host reports false.
        QVERIFY(!IsWindows95());
    }

    void shellOpenStartsAProgramWithItsParameters()
    {
        // The stand-in writes its working folder and each argument on a line.
        const QString out = dir.filePath(QStringLiteral("started.txt"));
        // The program name contains a blank, so starting it must not split the path.
        const QString program = dir.filePath(QStringLiteral("Stand In.EXE"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The output goes to a .part file that is then renamed, so the result file only appears
        // once it is complete, which the wait on its existence depends on.
        script.write("#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + out.toUtf8() + ".part'\n"
                     "mv '" + out.toUtf8() + ".part' '" + out.toUtf8() + "'\n");
        script.close();
        // The owner execute bit is required for the program to be started directly.
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        const QString work = dir.filePath(QStringLiteral("work folder"));
        QVERIFY(QDir().mkpath(work));

        // Quotes, $HOME and ;true would be expanded or split by a shell; the expected output
        // checks that they arrive as written.
        QVERIFY(ShellOpen(program, 10, QStringLiteral("-n \"two words\" $HOME;true"), work,
                          QStringLiteral("open"), 0));
        // The program runs on its own, so the test polls until its output file appears.
        WAIT_VERIFY(QFile::exists(out));
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // No shell: the blanks in quotes hold one argument, nothing expands.
        QCOMPARE(QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{work, QStringLiteral("-n"), QStringLiteral("two words"), QStringLiteral("$HOME;true")}));
    }

    void shellOpenOfNothingAnswersFalse()
    {
        // An empty program answers false whether or not parameters and a working folder are given.
        QVERIFY(!ShellOpen(QString(), 1, QString(), QString(), QStringLiteral("open"), 0));
        QVERIFY(!ShellOpen(QString(), 1, QStringLiteral("-x"), dir.path(), QStringLiteral("open"), 0));
    }

    // Only a font of the family the Malayalam texts are set in that draws
    // every letter of the encoding is installed. A font cut short or with
    // its outlines gone may still load, and would show Latin letters.
    void onlyAFontDrawingTheMalayalamLettersIsInstalled_data()
    {
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<bool>("installed");
        QTest::newRow("the data font") << TestFiles::DataFont() << true;
        QTest::newRow("cut to half") << TestFiles::DamagedDataFont(QStringLiteral("half")) << false;
        QTest::newRow("cut to a quarter") << TestFiles::DamagedDataFont(QStringLiteral("quarter")) << false;
        QTest::newRow("glyph table zeroed") << TestFiles::DamagedDataFont(QStringLiteral("glyphs zeroed")) << false;
        QTest::newRow("another family") << TestFiles::DamagedDataFont(QStringLiteral("renamed")) << false;
        // 4096 copies of one byte, which no font loader should accept.
        QTest::newRow("noise") << QByteArray(4096, '\x5a') << false;
    }
    void onlyAFontDrawingTheMalayalamLettersIsInstalled()
    {
        QFETCH(QByteArray, font);
        QFETCH(bool, installed);
        // Guards against a missing test font making the rows that expect a failed install pass for
        // the wrong reason.
        QVERIFY(TestFiles::DataFont().size() > 1000);
        QVERIFY(!font.isEmpty());
        const QString path = dir.filePath(QStringLiteral("xlfo.qvd"));
        QVERIFY(TestFiles::WriteAll(path, font));
        EncryptFont(path); // as the data folder keeps it
        // The draw check, install and uninstall all agree with the row; a second uninstall answers
        // false, as the font is no longer added.
        QCOMPARE(FontFileDrawsMalayalam(path), installed);
        QCOMPARE(InstallFont(path), installed);
        QCOMPARE(UninstallFont(path), installed);
        QVERIFY(!UninstallFont(path));
    }

    void uninstallingAFontNeverAddedAnswersFalse()
    {
        // No file exists at this path, so both calls must answer false.
        QVERIFY(!UninstallFont(dir.filePath(QStringLiteral("xlfo.qvd"))));
        QVERIFY(!InstallFont(dir.filePath(QStringLiteral("xlfo.qvd"))));
    }
};

QTEST_MAIN(TestFileServices)
#include "test_file_services.moc"
