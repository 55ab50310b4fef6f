// The leak check of the sanitizer build still sees the project's own leaks
// under the suppressions in use (LSAN_OPTIONS, as scripts/sanitize.sh sets
// them; the checkout's scripts/lsan-suppressions.txt when none are set): a
// line that dropped a leak in the sound server's callback, or an operation
// never released, would fail here.
#include "PrivateSoundServer.h"

#include <QProcess>
#include <QtTest>

#include <memory>

class TestLeakCheck : public QObject
{
    Q_OBJECT

private slots:
    void theProbesLeaksAreReported()
    {
        std::unique_ptr<PrivateSoundServer> server;
        QString why;
        QVERIFY2(PrivateSoundServer::Ensure(server, &why), qPrintable(why));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString options = environment.value(QStringLiteral("LSAN_OPTIONS"));
        if (!options.contains(QStringLiteral("suppressions=")))
            environment.insert(QStringLiteral("LSAN_OPTIONS"),
                               QStringLiteral("suppressions=") + qEnvironmentVariable("MARVENDI_SOURCE_DIR")
                                   + QStringLiteral("/scripts/lsan-suppressions.txt"));
        // The report is read from the probe's error output, wherever the
        // sanitizers' logs go otherwise.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":log_path=stderr"));
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(LEAK_PROBE), {});
        QVERIFY2(probe.waitForFinished(60000), "the probe did not end");
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString report = QString::fromLocal8Bit(probe.readAllStandardError());
        QVERIFY2(out.contains(QStringLiteral("connected")), qPrintable(out + report));

        // Leaks end the program with a failure, and the report names both:
        // the blocks made in the callback, and the operation, made by the
        // client library's allocator.
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() != 0, qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("leakInStateCallback")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("in pa_xmalloc")), qPrintable(report));
    }
};

QTEST_GUILESS_MAIN(TestLeakCheck)
#include "test_leak_check.moc"
