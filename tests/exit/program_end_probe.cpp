// A test program, made as every test program is, that ends with Qt
// Multimedia's sound engine up: the engine's PulseAudio thread runs until
// the library unloads. A static object of the program says so when the
// program is taken apart while any thread but the main one still runs, and
// ends it with 99. Which test functions run is chosen on the command line,
// as QtTest chooses: soundEngineUp passes, fails fails, leaks forgets a block.
#include "ProcessThreads.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct TeardownCheck
{
    ~TeardownCheck()
    {
        QStringList others;
        const QString main = QString::number(getpid());
        for (const ProcessThreads::Thread &thread : ProcessThreads::Running())
            if (thread.id != main)
                others << thread.name;
        if (others.isEmpty())
            return;
        std::fprintf(stderr, "taken apart beside: %s\n", qPrintable(others.join(QStringLiteral(", "))));
        std::fflush(stderr);
        _exit(99);
    }
};

TeardownCheck check;

// Stored through a volatile pointer, so that the block is made, and
// forgotten at once.
void *volatile lastBlock = nullptr;

[[gnu::noinline]] void forgetABlock()
{
    lastBlock = std::malloc(1000);
    lastBlock = nullptr;
}

} // namespace

class ProgramEndProbe : public QObject
{
    Q_OBJECT

private slots:
    void soundEngineUp()
    {
        QVERIFY(!QMediaDevices::defaultAudioOutput().isNull());
        static_cast<void>(ProcessThreads::Baseline());
        QVERIFY(ProcessThreads::Running().size() > 1);
    }

    void fails()
    {
        QFAIL("fails as asked");
    }

    void leaks()
    {
        forgetABlock();
    }
};

QTEST_MAIN(ProgramEndProbe)
#include "program_end_probe.moc"
