// The reader as a process: after the start-up returns, the program lives
// on in its event loop through the splash window and beyond, and it never
// writes into its data folder.
#include "core/ScrambledFiles.h"

#include "FixtureData.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestReaderProcess : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void theReaderRunsOnAndLeavesItsDataFolderAlone_data()
    {
        QTest::addColumn<bool>("sampleData");
        QTest::newRow("fixture database, data font") << false;
        QTest::newRow("tiny sample data folder") << true;
    }
    void theReaderRunsOnAndLeavesItsDataFolderAlone()
    {
        QFETCH(bool, sampleData);
        const QString bin = qEnvironmentVariable("MARVENDI_BIN_DIR");
        const QString root = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const QString program = root + QStringLiteral("/program folder");
        if (sampleData) {
            const QString sample = qEnvironmentVariable("MARVENDI_TEST_DATA");
            QVERIFY(TestFiles::CopyFolder(sample + QStringLiteral("/Data1"), program + QStringLiteral("/Data1")));
            QVERIFY(QFile::copy(sample + QStringLiteral("/Bismi.wav"), program + QStringLiteral("/Bismi.wav")));
        } else {
            QVERIFY(!Fixture::WriteDataFolder(program).isEmpty());
            const QString font = program + QStringLiteral("/Data1/xlfo.qvd");
            QVERIFY(TestFiles::WriteAll(font, TestFiles::DataFont()));
            EncryptFont(font);
        }
        const QString reader = program + QStringLiteral("/Marvendi");
        QVERIFY(QFile::copy(bin + QStringLiteral("/Marvendi"), reader));
        QVERIFY(QFile::setPermissions(reader, QFile::permissions(bin + QStringLiteral("/Marvendi"))));
        const auto dataFolder = TestFiles::Snapshot(program + QStringLiteral("/Data1"));
        QVERIFY(dataFolder.size() > 1);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.remove(QStringLiteral("MARVENDI_PLATFORM_ID"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root);
        process.start(reader, QStringList());
        QVERIFY(process.waitForStarted(Waits::Deadline));
        // The splash closes about 2.6 s after the start and the home window
        // loads (on a quiet machine; a slow one is still further back): at
        // no point does the reader end by itself.
        QVERIFY(!process.waitForFinished(4000));
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        QVERIFY(process.waitForFinished(Waits::Deadline));
        // Nothing in the data folder was written, restored or scrambled.
        QCOMPARE(TestFiles::Snapshot(program + QStringLiteral("/Data1")), dataFolder);
        QVERIFY(!QFile::exists(root + QStringLiteral("/data/Marvendi/Marvendi/Pembrik.Log")));
    }
};

QTEST_GUILESS_MAIN(TestReaderProcess)
#include "test_reader_process.moc"
