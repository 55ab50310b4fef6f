// The recitation player on a sound server of its own (a null sink whose
// monitor is recorded): a whole sequence recited back to back and reported
// in order, what follows replaced or kept, stops, failures, a server that
// starts after the player, memory bounded by what is converted, and a
// player let go of that never waits for its threads.
#include "platform/RecitationPlayer.h"
#include "platform/SoundDecoder.h"
#include "recitation/PlayerClips.h"
#include "HeardSound.h"
#include "PrivateSoundServer.h"
#include "ProcessThreads.h"
#include "Waits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <optional>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <condition_variable>
#include <mutex>

using namespace PlayerClips;

namespace {

// The thread of another process named name (its task id), 0 when none.
pid_t ThreadOf(pid_t process, const QString &name)
{
    for (const ProcessThreads::Thread &thread : ProcessThreads::Running(QString::number(process)))
        if (thread.name == name)
            return pid_t(thread.id.toInt());
    return 0;
}

// A process below ancestor named name, 0 when none.
pid_t DescendantNamed(pid_t ancestor, const char *name)
{
    auto parentOf = [](const QString &pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // After the name in parentheses: the state, then the parent.
        return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toInt();
    };
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : all) {
        bool number = false;
        pid.toInt(&number);
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!number || !comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        for (int p = parentOf(pid); p > 1; p = parentOf(QString::number(p)))
            if (p == ancestor)
                return pid_t(pid.toInt());
    }
    return 0;
}

// One thread of another process stopped, the others running on, for as
// long as this lives (a signal would stop the whole process).
class HeldThread
{
public:
    explicit HeldThread(pid_t tid) : m_tid(tid)
    {
        int status = 0;
        m_held = ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) == 0 && ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0
                 && waitpid(tid, &status, __WALL) == tid;
    }
    ~HeldThread() { ptrace(PTRACE_DETACH, m_tid, nullptr, nullptr); }
    HeldThread(const HeldThread &) = delete;
    HeldThread &operator=(const HeldThread &) = delete;
    bool Held() const { return m_held; }

private:
    pid_t m_tid;
    bool m_held = false;
};

} // namespace

class TestRecitationPlayer : public QObject
{
    Q_OBJECT
    PrivateSoundServer server;
    QSet<QString> threadsAtStart;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        // Taken without Qt's sound engine, which the player does not use:
        // brought up, it connects again after the server outage below, on
        // threads of its own that run until the process ends. So every
        // thread started from here on is the players', and must end.
        threadsAtStart = ProcessThreads::Current();
    }

    // Every thread of every player let go of ends on its own.
    void cleanupTestCase()
    {
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void cleanup() { server.TakeRecording(); }

    // A sequence is recited in order, each clip reported about to be heard
    // and ended, then the sequence; no clip ends before its sound could have
    // been heard, and each is heard whole at the listener.
    void sequenceRecitedInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("pauseSeconds");
        QTest::newRow("five clips back to back") << 5 << 400 << 0.0;
        QTest::newRow("sixty short clips") << 60 << 150 << 0.0;
        QTest::newRow("three clips with pauses") << 3 << 300 << 0.7;
    }
    void sequenceRecitedInOrder()
    {
        QFETCH(int, count);
        QFETCH(int, ms);
        QFETCH(double, pauseSeconds);
        QList<Clip> clips = Tones(count, ms);
        for (Clip &clip : clips)
            clip.pauseSeconds = pauseSeconds;
        RecitationPlayer player;
        Reports reports(player);
        QList<qint64> endedAtMs;
        QElapsedTimer clock;
        connect(&player, &RecitationPlayer::ItemEnded, this, [&] { endedAtMs << clock.elapsed(); });
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        clock.start();
        QCOMPARE(player.Recite(SequenceOf(clips)), 0);
        QVERIFY(player.Reciting());
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, PlayedWhole(count));
        QVERIFY(!player.Reciting());
        // An end is reported a little ahead of the listener, never sooner.
        const qint64 leadMs = RecitationPlayer::LeadUs / 1000;
        for (int i = 0; i < count; ++i) {
            const qint64 due = qint64((i + 1) * ms + i * pauseSeconds * 1000) - leadMs;
            QVERIFY2(endedAtMs[i] >= due, qPrintable(QStringLiteral("clip %1 ended after %2 ms").arg(i).arg(endedAtMs[i])));
        }
        // Heard whole and in turn.
        const qsizetype until = server.Recorded().size() + PrivateSoundServer::RecordRate; // half a second more
        QVERIFY(Waits::For([&] { return server.Recorded().size() >= until; }));
        QList<QByteArray> heard;
        QList<double> pausesMs;
        for (const Clip &clip : clips) {
            heard << ConvertedSamples(clip.wav, StreamFormat{PrivateSoundServer::RecordRate, 1});
            pausesMs << (heard.size() == 1 ? 0.0 : pauseSeconds * 1000);
        }
        AlignOptions options;
        options.farMs = Waits::Deadline;
        const QList<HeardClip> found = AlignClips(server.TakeRecording(), PrivateSoundServer::RecordRate, heard, pausesMs, options);
        const QList<double> holes = HolesMs(found, heard, PrivateSoundServer::RecordRate);
        for (int i = 0; i < count; ++i) {
            QVERIFY2(found[i].Found() && found[i].heads == 1, qPrintable(QStringLiteral("clip %1").arg(i)));
            QVERIFY2(holes[i] >= -2, qPrintable(QStringLiteral("clip %1 lost %2 ms").arg(i).arg(-holes[i])));
            if (i > 0)
                QVERIFY(found[i].startMs - found[i - 1].endMs >= pausesMs[i] - 2);
        }
    }

    // The server's output thread held up across the end of the last clip,
    // while its main thread goes on (as on a busy machine, where the output
    // falls behind the player's reckoning of what it has played, and a
    // stream that leaves meanwhile takes its last sound with it): the clip
    // is still heard to its last sample, left to end or stopped at its end.
    void lastSamplesHeardWhenTheOutputLags_data()
    {
        QTest::addColumn<bool>("stopAtTheEnd");
        QTest::newRow("left to end") << false;
        QTest::newRow("stopped at its end") << true;
    }
    void lastSamplesHeardWhenTheOutputLags()
    {
        QFETCH(bool, stopAtTheEnd);
        const pid_t output = ThreadOf(DescendantNamed(pid_t(server.DaemonProcessId()), "pulseaudio"), QStringLiteral("null-sink"));
        QVERIFY2(output > 0, "the sound server's output thread was not found");
        const QList<Clip> clips = Tones(1, 1000, QStringLiteral("lag"));
        RecitationPlayer player;
        Reports reports(player);
        // The end is reported a little ahead of the sound: the output stops
        // there, with the clip's last part still to play, for longer than
        // that part lasts.
        std::optional<HeldThread> held;
        QElapsedTimer heldFor;
        connect(&player, &RecitationPlayer::ItemEnded, this, [&] {
            held.emplace(output);
            heldFor.start();
            if (stopAtTheEnd)
                player.Stop();
        });
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        QCOMPARE(player.Recite(SequenceOf(clips)), 0);
        QVERIFY(Waits::For([&] { return heldFor.isValid(); }));
        QVERIFY2(held->Held(), "the output thread could not be held (ptrace)");
        // The player's own reckoning runs past the end meanwhile.
        QVERIFY(Waits::For([&] { return heldFor.elapsed() >= 600; }));
        held.reset();
        if (!stopAtTheEnd)
            QVERIFY2(reports.WaitForTheEnd(), reports.What());
        const qsizetype until = server.Recorded().size() + PrivateSoundServer::RecordRate;
        QVERIFY(Waits::For([&] { return server.Recorded().size() >= until; }));
        const QList<QByteArray> heard{ConvertedSamples(clips[0].wav, StreamFormat{PrivateSoundServer::RecordRate, 1})};
        AlignOptions options;
        options.farMs = Waits::Deadline;
        const QList<HeardClip> found = AlignClips(server.TakeRecording(), PrivateSoundServer::RecordRate, heard, {0.0}, options);
        const QList<double> holes = HolesMs(found, heard, PrivateSoundServer::RecordRate);
        QVERIFY2(found[0].Found() && found[0].endMs >= 0,
                 qPrintable(QStringLiteral("heard %1-%2 ms").arg(found[0].startMs).arg(found[0].endMs)));
        QVERIFY2(holes[0] >= -2, qPrintable(QStringLiteral("lost %1 ms").arg(-holes[0])));
    }

    // The window shows the item after the one that ended and asks for it:
    // the player plays on (or, when the window is behind, it has passed
    // that item already and still plays on). Asked again for the item its
    // last sequence began with, it starts afresh.
    void movedOnOrAskedAgain_data()
    {
        QTest::addColumn<bool>("askForTheNext");
        QTest::newRow("the next item: plays on") << true;
        QTest::newRow("the same item again: afresh") << false;
    }
    void movedOnOrAskedAgain()
    {
        QFETCH(bool, askForTheNext);
        const QList<Clip> clips = Tones(3, 600);
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(clips));
        QVERIFY2(reports.WaitFor(QStringLiteral("end 0")), reports.What());
        if (askForTheNext) {
            QVERIFY2(player.MovedOnToName(clips[1].name), reports.What());
            QCOMPARE(player.Recite(SequenceOf(clips.mid(1))), 1);
            QVERIFY2(reports.WaitForTheEnd(), reports.What());
            QCOMPARE(reports.said, PlayedWhole(3));
        } else {
            QVERIFY(!player.MovedOnToName(clips[0].name));
            const qsizetype before = reports.said.size();
            QCOMPARE(player.Recite(SequenceOf(clips.mid(0, 1))), 0);
            QVERIFY2(reports.WaitForTheEnd(), reports.What());
            // The first run's reports stop where it was left: the new run's
            // are all that come.
            QCOMPARE(reports.said.mid(before), PlayedWhole(1));
        }
    }

    // What follows the item now due is replaced well before it begins:
    // dropped (only the item plays), or kept and added to (the item, then
    // the new ones). (An item the output may have begun to take stays; the
    // timeline's own test holds that.)
    void followingReplaced_data()
    {
        QTest::addColumn<int>("following");
        QTest::newRow("nothing follows") << 0;
        QTest::newRow("two others follow") << 2;
    }
    void followingReplaced()
    {
        QFETCH(int, following);
        const QList<Clip> first = Tones(4, 2500);
        const QList<Clip> others = Tones(following, 300, QStringLiteral("other"));
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(first));
        QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
        QCOMPARE(player.ReplaceFollowing(SequenceOf(first.mid(0, 1) + others)), 0);
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, PlayedWhole(1 + following));
    }

    // A stop silences the stream and nothing more is reported; the player
    // recites again afterwards. However late the stop comes (a test thread
    // held up), the sound ends soon after it, well short of the two seconds
    // that the server holds ahead.
    void stopEndsEverything()
    {
        const QList<Clip> clips = Tones(3, 2000);
        RecitationPlayer player;
        Reports reports(player);
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        player.Recite(SequenceOf(clips));
        QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
        QVERIFY(Waits::For([&] { return !FindSoundRuns(server.Recorded(), PrivateSoundServer::RecordRate).isEmpty(); }));
        const qint64 stoppedAtNs = server.Clock().nsecsElapsed();
        player.Stop();
        QVERIFY(!player.Reciting());
        QVERIFY(!player.CurrentItem());
        // Nothing more comes, and what is heard ends soon after the stop,
        // both on the recording's own clock.
        QVERIFY(Waits::NeverWithin(3000, [&] { return reports.said.size() > 1; }));
        const qint64 recordingStartNs = server.RecordingStartNs();
        const QList<SoundRun> runs = FindSoundRuns(server.TakeRecording(), PrivateSoundServer::RecordRate);
        QCOMPARE(runs.size(), 1);
        const double endAfterStopMs = double(recordingStartNs - stoppedAtNs) / 1e6 + runs.first().endMs;
        QVERIFY2(endAfterStopMs < 1000, qPrintable(QStringLiteral("heard until %1 ms after the stop").arg(endAfterStopMs)));
        player.Recite(SequenceOf(clips.mid(2)));
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
    }

    // A clip that cannot be played is reported failed in its turn, with
    // why; the sequence ends there.
    void unplayableClipReportedInItsTurn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray unknownFormat = MakeToneWav(100);
        unknownFormat.replace(20, 2, QByteArray("\x55\x55", 2));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a WAV") << QByteArray("RIFX and more bytes than a header");
        QTest::newRow("unknown sample format") << unknownFormat;
        QTest::newRow("no samples") << MakeToneWav(100).left(36);
    }
    void unplayableClipReportedInItsTurn()
    {
        QFETCH(QByteArray, bytes);
        QList<Clip> clips = Tones(3, 300);
        clips[1].wav = bytes;
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(clips));
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        // Nothing after it plays.
        QCOMPARE(reports.said, (QStringList{QStringLiteral("due 0"), QStringLiteral("end 0"), QStringLiteral("failed 1"),
                                            QStringLiteral("over")}));
        QCOMPARE(reports.why.size(), 1);
        QVERIFY(!reports.why.first().isEmpty());
    }

    // A clip longer than any ayah is refused from its header, its samples
    // unread; one within the bound is read only as far as it is needed
    // ahead, however long it is, and a stop ends the reading at once.
    void longClipsReadOnlyAsNeeded()
    {
        constexpr int minuteMs = 60 * 1000;
        const QByteArray overlong = MakeWav(int(SoundDecoder::MaxSeconds * 1000) + minuteMs, 300, 1000, 1, WavForm::Pcm8);
        const QByteArray nineMinutes = MakeWav(9 * minuteMs, 300, 8000, 1, WavForm::Pcm16);
        QList<Clip> clips{{QStringLiteral("overlong"), overlong}, {QStringLiteral("long"), nineMinutes}};
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(clips.mid(0, 1)));
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, (QStringList{QStringLiteral("failed 0"), QStringLiteral("over")}));
        QVERIFY2(clips[0].state->read < 64 * 1024, qPrintable(QString::number(clips[0].state->read)));
        reports.said.clear();
        player.Recite(SequenceOf(clips.mid(1)));
        QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
        // Read ahead by no more than the loader's bound allows: never the
        // whole clip (8.6 MB), while three seconds of it play.
        const qint64 bound = nineMinutes.size() / 4;
        QVERIFY(Waits::NeverWithin(3000, [&] { return clips[1].state->read > bound; }));
        player.Stop();
        const qint64 atStop = clips[1].state->read;
        QVERIFY(Waits::NeverWithin(2000, [&] { return clips[1].state->read > atStop + 64 * 1024; }));
    }

    // A player let go of while its loader is held up reading (a slow disk)
    // returns at once; its threads finish once the read comes back.
    void letGoWithoutWaiting()
    {
        QList<Clip> clips = Tones(1, 300);
        clips[0].state->held = true;
        auto *player = new RecitationPlayer;
        player->Recite(SequenceOf(clips));
        QVERIFY(Waits::For([&] { return clips[0].state->reading.load(); }));
        delete player; // would never return if it waited for the loader
        QVERIFY(clips[0].state->held);
        clips[0].state->Release();
    }

    // Destroyed while reciting, on its own or with the window that holds
    // it: no hang, no crash, and nothing in the event queue reaches the
    // window half torn down.
    void destroyedWhileReciting_data()
    {
        QTest::addColumn<bool>("inWindow");
        QTest::newRow("the player") << false;
        QTest::newRow("the window holding it") << true;
    }
    void destroyedWhileReciting()
    {
        QFETCH(bool, inWindow);
        for (int i = 0; i < 30; ++i) {
            bool ranIntoTheGoneWindow = false;
            auto *window = new QWidget;
            QPointer<QWidget> alive(window);
            auto *player = new RecitationPlayer(inWindow ? window : nullptr);
            connect(player, &RecitationPlayer::ItemDue, window, [&] { ranIntoTheGoneWindow = !alive; });
            player->Recite(SequenceOf(Tones(2, 400)));
            if (i % 2)
                QCoreApplication::processEvents();
            if (!inWindow)
                delete player;
            delete window;
            QCoreApplication::processEvents();
            QVERIFY2(!ranIntoTheGoneWindow, "an event ran into the window while it was torn down");
        }
    }

    // No sound server when a recitation starts: the output is said lost.
    // The server comes up afterwards: the next recitation plays on it.
    void serverThatComesUpLaterPlays()
    {
        RecitationPlayer player;
        Reports reports(player);
        server.Stop();
        player.Recite(SequenceOf(Tones(1, 300)));
        QVERIFY2(Waits::For([&] { return reports.said.contains(QStringLiteral("lost")); }), reports.What());
        QVERIFY(!player.Reciting());
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        reports.said.clear();
        player.Recite(SequenceOf(Tones(1, 300)));
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, PlayedWhole(1));
        QVERIFY(Waits::For([&] { return !FindSoundRuns(server.Recorded(), PrivateSoundServer::RecordRate).isEmpty(); }));
    }
};

QTEST_MAIN(TestRecitationPlayer)
#include "test_recitation_player.moc"
