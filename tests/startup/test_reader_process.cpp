// The reader as a process: after the start-up returns, the program lives
// on in its event loop through the splash window and beyond.
#include "core/ScrambledFiles.h"

#include "FixtureData.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestReaderProcess : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void theReaderRunsOnAfterTheSplashHasGone()
    {
        const QString bin = qEnvironmentVariable("MARVENDI_BIN_DIR");
        const QString program = dir.filePath(QStringLiteral("program folder"));
        QVERIFY(!Fixture::WriteDataFolder(program).isEmpty());
        const QString font = program + QStringLiteral("/Data1/xlfo.qvd");
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), font));
        EncryptFont(font);
        const QString reader = program + QStringLiteral("/Marvendi");
        QVERIFY(QFile::copy(bin + QStringLiteral("/Marvendi"), reader));
        QVERIFY(QFile::setPermissions(reader, QFile::permissions(bin + QStringLiteral("/Marvendi"))));
        const QByteArray database = TestFiles::ReadAll(program + QStringLiteral("/Data1/xlhq.qvd"));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("MARVENDI_PLATFORM_ID"));
        process.setProcessEnvironment(env);
        process.start(reader, QStringList());
        QVERIFY(process.waitForStarted());
        // The splash closes about 2.6 s after the start; the reader stays.
        QVERIFY(!process.waitForFinished(4000));
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished();
        // The data folder was never written.
        QCOMPARE(TestFiles::ReadAll(program + QStringLiteral("/Data1/xlhq.qvd")), database);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("data/Marvendi/Marvendi/Pembrik.Log"))));
    }
};

QTEST_GUILESS_MAIN(TestReaderProcess)
#include "test_reader_process.moc"
