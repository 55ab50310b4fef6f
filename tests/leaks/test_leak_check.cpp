// The leak check of the sanitizer build still sees the project's own leaks
// under the suppressions in use (LSAN_OPTIONS, as scripts/sanitize.sh sets
// them; the checkout's scripts/lsan-suppressions.txt when none are set): a
// line that dropped a leak in the sound server's callback, an operation
// never released, or a block the project took from glib or from Qt would
// fail here; and so would glib's own leak, reported.
#include "PrivateSoundServer.h"
#include "Waits.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The leaks of a LeakSanitizer report, each with its stack (a paragraph of
// its own).
QStringList leaksIn(const QString &report)
{
    QStringList leaks;
    for (const QString &paragraph : report.split(QRegularExpression(QStringLiteral("\\n\\s*\\n"))))
        if (paragraph.startsWith(QStringLiteral("Direct leak of")) || paragraph.startsWith(QStringLiteral("Indirect leak of")))
            leaks << paragraph;
    return leaks;
}

// The leaks whose stack holds every one of the texts.
QStringList leaksWith(const QStringList &leaks, const QStringList &texts)
{
    QStringList found;
    for (const QString &leak : leaks)
        if (std::all_of(texts.begin(), texts.end(), [&](const QString &text) { return leak.contains(text); }))
            found << leak;
    return found;
}

} // namespace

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
        QVERIFY2(probe.waitForFinished(Waits::Deadline), "the probe did not end");
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString report = QString::fromLocal8Bit(probe.readAllStandardError());
        QVERIFY2(out.contains(QStringLiteral("connected")), qPrintable(out + report));

        // Leaks end the program with a failure, and the report names all
        // of the probe's own: the blocks made in the callback, the
        // operation, made by the client library's allocator, and the blocks
        // made for it by glib and by Qt, the probe's code on their stacks.
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() != 0, qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("leakInStateCallback")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("in pa_xmalloc")), qPrintable(report));
        const QStringList leaks = leaksIn(report);
        const QString probeSource = QStringLiteral("leak_probe.cpp");
        QVERIFY2(!leaksWith(leaks, {QStringLiteral("in g_malloc"), probeSource}).isEmpty(), qPrintable(report));
        QVERIFY2(!leaksWith(leaks, {QStringLiteral("in qstrdup"), QStringLiteral("libQt6Core.so"), probeSource}).isEmpty(),
                 qPrintable(report));
        // glib's own leak, made as it loaded (the quark table's first
        // block), is not reported: of glib's blocks only the probe's are.
        for (const QString &leak : leaksWith(leaks, {QStringLiteral("in g_malloc")}))
            QVERIFY2(leak.contains(probeSource), qPrintable(QStringLiteral("glib's own leak reported:\n") + leak));
    }
};

QTEST_GUILESS_MAIN(TestLeakCheck)
#include "test_leak_check.moc"
