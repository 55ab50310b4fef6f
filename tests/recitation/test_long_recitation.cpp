// The recitation player with recitations of real length (seconds to
// minutes, where the sample data's are tones of a fraction of a second), at
// a sound server of its own whose null sink is recorded: converted sound
// held ahead stays within one budget for all clips, hand-overs keep one
// sequence, a stop just after a restart silences the clip, and an output
// that takes its sound in long blocks (or a machine's dummy output)
// neither races the reports nor passes for a sound card.
#include "platform/ClipLoader.h"
#include "platform/RecitationPlayer.h"
#include "platform/RecitationService.h"
#include "recitation/PlayerClips.h"
#include "HeardSound.h"
#include "PrivateSoundServer.h"
#include "SoundOutputs.h"
#include "RecitationThreads.h"
#include "Waits.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace PlayerClips;

namespace {

// Where a moment of the test's clock lies in the recording, in ms.
double RecordingMs(const PrivateSoundServer &server, qint64 clockNs)
{
    return double(clockNs - server.RecordingStartNs()) / 1e6;
}

// A sequence that counts its own copies alive, so that a test sees how
// many hand-overs a player keeps.
struct CountedSequence
{
    QList<Clip> clips;
    std::shared_ptr<std::atomic_int> alive;
    CountedSequence(QList<Clip> c, std::shared_ptr<std::atomic_int> a) : clips(std::move(c)), alive(std::move(a)) { ++*alive; }
    CountedSequence(const CountedSequence &other) : clips(other.clips), alive(other.alive) { ++*alive; }
    CountedSequence &operator=(const CountedSequence &) = delete;
    ~CountedSequence() { --*alive; }
    std::optional<RecitationItem> operator()(qint64 index) const { return SequenceOf(clips)(index); }
};

} // namespace

class TestLongRecitation : public QObject
{
    Q_OBJECT
    SoundOutputs outputs;
    // The output of the test running now: the suite's kind, unless the
    // test runs at another.
    PrivateSoundServer *server = nullptr;

    QString outputFault; // why the output of the test could not be had

    // Points the process at the output; false (outputFault says why) when
    // its server cannot be had.
    [[nodiscard]] bool useOutput(const PrivateSoundServer::Output &output)
    {
        server = outputs.Use(output, &outputFault);
        return server;
    }

private slots:
    void init() { QVERIFY2(useOutput({}), qPrintable(outputFault)); }

    void cleanup()
    {
        if (server)
            server->TakeRecording();
    }

    // A window whose player has recited nothing runs no recitation thread
    // (this runs first: nothing in this process has recited yet); once it
    // has recited, and whether its recitation ended or was stopped, the
    // threads end again.
    void threadsOnlyWhileReciting()
    {
        RecitationPlayer player;
        player.Stop();
        QVERIFY(!player.Reciting());
        QCOMPARE(RecitationThreads::Running(), QStringList());
        Reports reports(player);
        player.Recite(SequenceOf(Tones(1, 300)));
        WAIT_VERIFY(!RecitationThreads::Gone());
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        WAIT_VERIFY(RecitationThreads::Gone());
        player.Recite(SequenceOf(Tones(1, 5000)));
        QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
        player.Stop();
        WAIT_VERIFY(RecitationThreads::Gone());
    }

    // Many long clips: the loader converts ahead of the listener no more
    // than one budget for all of them together, however long each is; and
    // a stop while it waits for room ends its thread.
    void readAheadWithinOneBudget()
    {
        QList<Clip> clips;
        const QByteArray wav = ToneWav(34000, 400);
        for (int i = 0; i < 20; ++i)
            clips << Clip{QStringLiteral("long%1").arg(i), wav};
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(clips));
        QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
        // Looked at while the first clip plays; the loader has all the
        // others to convert meanwhile.
        qint64 most = 0;
        const bool withinBudget = Waits::NeverWithin(4000, [&] {
            most = std::max(most, RecitationService::HeldAheadBytes());
            return most > ClipLoader::ReadAheadBytes + ClipLoader::MostPieceBytes;
        });
        player.Stop();
        QVERIFY2(!reports.said.contains(QStringLiteral("lost")), reports.What());
        QVERIFY2(withinBudget, qPrintable(QStringLiteral("%1 bytes held ahead").arg(most)));
        WAIT_VERIFY(RecitationThreads::Gone());
    }

    // Sound heard is let go of: once a clip has ended, nothing of it counts
    // against the budget any more, or a long continuous recitation would
    // fill the budget with the last pieces of the clips behind it and then
    // wait for room for ever.
    void heardSoundIsLetGo_data()
    {
        QTest::addColumn<bool>("stopInThird");
        QTest::newRow("recited to the end") << false;
        QTest::newRow("stopped in the third clip") << true;
    }
    void heardSoundIsLetGo()
    {
        QFETCH(bool, stopInThird);
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(Tones(4, stopInThird ? 3000 : 700)));
        if (stopInThird) {
            QVERIFY2(reports.WaitFor(QStringLiteral("due 2")), reports.What());
            player.Stop();
        } else {
            QVERIFY2(reports.WaitForTheEnd(), reports.What());
            QCOMPARE(reports.said, PlayedWhole(4));
        }
        QVERIFY2(Waits::For([] { return RecitationService::HeldAheadBytes() == 0; }),
                 qPrintable(QStringLiteral("%1 bytes still held").arg(RecitationService::HeldAheadBytes())));
    }

    // Every hand-over replaces what follows: the player keeps the sequence
    // handed over last, not each one before it, and lets it go at a stop.
    void handOversKeepOneSequence()
    {
        auto alive = std::make_shared<std::atomic_int>(0);
        const QList<Clip> clips = Tones(3, 2000);
        {
            RecitationPlayer player;
            Reports reports(player);
            player.Recite(CountedSequence(clips, alive));
            QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
            for (int i = 0; i < 2000; ++i)
                QCOMPARE(player.ReplaceFollowing(CountedSequence(clips, alive)), 0);
            QVERIFY2(*alive <= 2, qPrintable(QStringLiteral("%1 sequences kept").arg(alive->load())));
            player.Stop();
            // Let go of by the engine too, once its thread takes the stop.
            WAIT_COMPARE(alive->load(), 0);
        }
    }

    // The window stops at a clip's end and the user recites again at once,
    // then stops (or closes the window) a while into the clip: the clip is
    // silenced then, not heard to its end. With a pause after the first
    // clip, the stop falls into that pause, as in a lesson.
    void stopAfterQuickRestartSilences_data()
    {
        QTest::addColumn<int>("restartAfterMs");
        QTest::addColumn<double>("pauseSeconds");
        QTest::addColumn<bool>("letGo");
        for (const int ms : {0, 100, 250, 400}) {
            QTest::addRow("restarted %d ms after the end, stopped", ms) << ms << 0.0 << false;
            QTest::addRow("restarted %d ms after the end, let go of", ms) << ms << 0.0 << true;
        }
        QTest::newRow("restarted in the pause after the end, stopped") << 300 << 2.0 << false;
        QTest::newRow("restarted in the pause after the end, let go of") << 300 << 2.0 << true;
    }
    void stopAfterQuickRestartSilences()
    {
        QFETCH(int, restartAfterMs);
        QFETCH(double, pauseSeconds);
        QFETCH(bool, letGo);
        QList<Clip> first{{QStringLiteral("first"), ToneWav(1000, 500), pauseSeconds}};
        const QList<Clip> second{{QStringLiteral("second"), ToneWav(6000, 300)}};
        auto *player = new RecitationPlayer;
        Reports reports(*player);
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        player->Recite(SequenceOf(first));
        QVERIFY2(reports.WaitFor(QStringLiteral("end 0")), reports.What());
        // As a window does at the end of the ayah it shows.
        player->Stop();
        Waits::Pause(restartAfterMs);
        reports.said.clear();
        player->Recite(SequenceOf(second));
        QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
        // A while into the clip, once the listener hears it (the end of the
        // first may still be heard before it).
        const qsizetype soundFrom = server->Recorded().size();
        WAIT_VERIFY([&] {
            const QList<SoundRun> runs = FindSoundRuns(server->Recorded().mid(soundFrom), PrivateSoundServer::RecordRate);
            return !runs.isEmpty() && runs.last().LengthMs() > 1500;
        }());
        const qint64 stoppedNs = server->Clock().nsecsElapsed();
        if (letGo)
            delete player;
        else
            player->Stop();
        // The rest of the clip would take 4 s and more.
        const qsizetype until = server->Recorded().size() + 5 * PrivateSoundServer::RecordRate;
        WAIT_VERIFY(server->Recorded().size() >= until);
        const QList<SoundRun> runs = FindSoundRuns(server->TakeRecording(), PrivateSoundServer::RecordRate);
        QVERIFY(!runs.isEmpty());
        const double stopMs = RecordingMs(*server, stoppedNs);
        QVERIFY2(runs.last().endMs < stopMs + 1500,
                 qPrintable(QStringLiteral("heard until %1 ms, stopped at %2 ms").arg(runs.last().endMs).arg(stopMs)));
        if (!letGo)
            delete player;
    }

    // A null sink that nothing records takes its sound in long blocks, as
    // fast as it is given (as does the dummy output of a machine without a
    // sound card): the reports still follow the sound's own time, each
    // clip and pause for its length, and the sequence does not end early.
    void blockOutputKeepsTime()
    {
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        PrivateSoundServer blocks;
        QString why;
        QVERIFY2(blocks.Start(&why, {.depth = PrivateSoundServer::Depth::Blocks}), qPrintable(why));
        WAIT_VERIFY(RecitationThreads::Gone());
        QList<Clip> clips = Tones(4, 1000);
        for (Clip &clip : clips)
            clip.pauseSeconds = 0.5;
        QList<qint64> dueMs, endMs;
        qint64 overMs = -1;
        QElapsedTimer clock;
        {
            RecitationPlayer player;
            Reports reports(player);
            connect(&player, &RecitationPlayer::ItemDue, this, [&] { dueMs << clock.elapsed(); });
            connect(&player, &RecitationPlayer::ItemEnded, this, [&] { endMs << clock.elapsed(); });
            connect(&player, &RecitationPlayer::SequenceEnded, this, [&] { overMs = clock.elapsed(); });
            clock.start();
            player.Recite(SequenceOf(clips));
            QVERIFY2(reports.WaitForTheEnd(), reports.What());
            QCOMPARE(reports.said, PlayedWhole(4));
        }
        qputenv("PULSE_SERVER", suiteServer);
        // Never earlier than the sound's own time allows (each report comes
        // a little ahead of what it reports).
        const qint64 ahead = RecitationPlayer::LeadUs / 1000 + 50;
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(dueMs[i] - dueMs[0] >= 1500 * i - ahead, qPrintable(QStringLiteral("due %1 at %2 ms").arg(i).arg(dueMs[i])));
            QVERIFY2(endMs[i] - dueMs[0] >= 1500 * i + 1000 - ahead,
                     qPrintable(QStringLiteral("end %1 at %2 ms").arg(i).arg(endMs[i])));
        }
        QVERIFY2(overMs - dueMs[0] >= 6000 - ahead, qPrintable(QStringLiteral("over at %1 ms").arg(overMs)));
    }

    // The dummy output that a sound server offers on a machine without a
    // sound card is no sound output: nothing is said to play.
    void dummyOutputIsNoSoundOutput()
    {
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        PrivateSoundServer dummy;
        QString why;
        QVERIFY2(dummy.Start(&why, {.sinkName = QStringLiteral("auto_null")}), qPrintable(why));
        WAIT_VERIFY(RecitationThreads::Gone());
        {
            RecitationPlayer player;
            Reports reports(player);
            player.Recite(SequenceOf(Tones(1, 300)));
            QVERIFY2(reports.WaitFor(QStringLiteral("lost")), reports.What());
            QCOMPARE(reports.said, QStringList{QStringLiteral("lost")});
            QVERIFY(!player.Reciting());
        }
        qputenv("PULSE_SERVER", suiteServer);
    }
};

QTEST_MAIN(TestLongRecitation)
#include "test_long_recitation.moc"
