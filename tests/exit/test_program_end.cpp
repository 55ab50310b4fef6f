// A test program ends as the reader ends: never taken apart beside a
// library's thread (Qt Multimedia's sound engine still runs at its end),
// with its report whole, its exit status, and, in the sanitizer build, the
// leak check a normal exit would have run.
#include "LeakCheck.h"
#include "PrivateSoundServer.h"
#include "Waits.h"

#include <QProcess>
#include <QtTest>

class TestProgramEnd : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateSoundServer> server;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(PrivateSoundServer::Ensure(server, &why), qPrintable(why));
    }

    void endsAsTheReaderEnds_data()
    {
        QTest::addColumn<QStringList>("functions");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<bool>("leaked");
        // initTestCase and cleanupTestCase count as passed too.
        QTest::newRow("passed") << QStringList{QStringLiteral("soundEngineUp")} << 0
                                << QStringLiteral("Totals: 3 passed, 0 failed") << false;
        QTest::newRow("one failed") << QStringList{QStringLiteral("soundEngineUp"), QStringLiteral("fails")} << 1
                                    << QStringLiteral("Totals: 3 passed, 1 failed") << false;
        QTest::newRow("a block leaked") << QStringList{QStringLiteral("soundEngineUp"), QStringLiteral("leaks")} << 0
                                        << QStringLiteral("Totals: 4 passed, 0 failed") << LeakCheck::BuiltIn();
    }
    void endsAsTheReaderEnds()
    {
        QFETCH(QStringList, functions);
        QFETCH(int, status);
        QFETCH(QString, totals);
        QFETCH(bool, leaked);
        QProcess probe;
        probe.start(QStringLiteral(PROGRAM_END_PROBE), functions);
        QVERIFY(probe.waitForStarted(Waits::Deadline));
        if (!probe.waitForFinished(Waits::Deadline)) {
            probe.kill();
            probe.waitForFinished(Waits::Deadline);
            QFAIL("the probe never ended");
        }
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        const QString both = out + err;
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit, qPrintable(both));
        QVERIFY2(!err.contains(QStringLiteral("taken apart beside")), qPrintable(err));
        QVERIFY2(out.contains(totals), qPrintable(both));
        if (leaked) {
            // LeakSanitizer's report, and its failure.
            QVERIFY2(probe.exitCode() != 0, qPrintable(both));
            QVERIFY2(err.contains(QStringLiteral("LeakSanitizer: detected memory leaks")), qPrintable(err));
            QVERIFY2(err.contains(QStringLiteral("forgetABlock")), qPrintable(err));
        } else {
            QVERIFY2(probe.exitCode() == status, qPrintable(QString::number(probe.exitCode()) + u'\n' + both));
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "test_program_end.moc"
