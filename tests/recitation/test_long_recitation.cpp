// The recitation player with recitations of real length (seconds to
// minutes, where the sample data's are tones of a fraction of a second), at
// a sound server of its own whose null sink is recorded: a read held up or
// slowed down plays on after its hole, converted sound held ahead stays
// within one budget for all clips, hand-overs keep one sequence, a stop
// just after a restart silences the clip, and an output that takes its
// sound in long blocks (or a machine's dummy output) neither races the
// reports nor passes for a sound card.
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

// A clip's bytes from its start up to a moment of its sound (a plain WAV
// header of 44 bytes, as ToneWav writes it).
qint64 ByteAt(int rate, int channels, double seconds)
{
    return 44 + qint64(seconds * rate) * channels * 2;
}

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
    PrivateSoundServer server;
    SoundOutputs outputs;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
    }

    void cleanup() { server.TakeRecording(); }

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

    // A long clip whose reading is held up or slowed down at its start or
    // in its middle (a slow disk, a machine full of other work): the stream
    // runs dry meanwhile, which is no lost output; once the reading goes
    // on, the clip plays on from where it stopped, to its end, nothing of
    // it skipped.
    void slowReadPlaysOn_data()
    {
        QTest::addColumn<double>("holdAtSeconds"); // -1: no hold
        QTest::addColumn<double>("slowUntilSeconds"); // 0: not slowed
        QTest::newRow("held 3 s at its start") << 0.5 << 0.0;
        QTest::newRow("held 3 s in its middle") << 6.0 << 0.0;
        QTest::newRow("slowed to a crawl at its start") << -1.0 << 3.0;
    }
    void slowReadPlaysOn()
    {
        QFETCH(double, holdAtSeconds);
        QFETCH(double, slowUntilSeconds);
        const int rate = PrivateSoundServer::RecordRate;
        const int clipMs = 12000;
        QList<Clip> clips{{QStringLiteral("long"), NoiseWav(clipMs, rate)}};
        if (holdAtSeconds >= 0)
            clips[0].state->holdFrom = ByteAt(rate, 1, holdAtSeconds);
        if (slowUntilSeconds > 0) {
            // Each read of a quarter second's sound takes longer than that.
            clips[0].state->slowUntil = ByteAt(rate, 1, slowUntilSeconds);
            clips[0].state->slowMs = 300;
        }
        std::shared_ptr<ReadState> state = clips[0].state;
        RecitationPlayer player;
        Reports reports(player);
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        player.Recite(SequenceOf(clips));
        if (holdAtSeconds >= 0) {
            // Held until the listener has waited three seconds at the hole,
            // far longer than the sound the server holds ahead.
            WAIT_VERIFY(state->heldNow.load());
            QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
            QTimer::singleShot(int((holdAtSeconds + 3) * 1000), this, [state] { state->Release(); });
        }
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, PlayedWhole(1));
        const qsizetype until = server.Recorded().size() + PrivateSoundServer::RecordRate;
        WAIT_VERIFY(server.Recorded().size() >= until);
        const QByteArray recording = server.TakeRecording();
        // Heard from its first sample to its last, once ...
        const QList<QByteArray> heard{ConvertedSamples(clips[0].wav, StreamFormat{rate, 1})};
        AlignOptions options;
        options.farMs = 60 * 1000; // however late the end comes, it is found
        const QList<HeardClip> found = AlignClips(recording, rate, heard, {0.0}, options);
        QVERIFY2(found[0].Found() && found[0].heads == 1,
                 qPrintable(QStringLiteral("heard %1-%2 ms, its start %3 times")
                                .arg(found[0].startMs).arg(found[0].endMs).arg(found[0].heads)));
        // ... and, around its holes, every sample of it: each piece heard
        // goes on where the one before stopped, nothing skipped and nothing
        // twice.
        const QList<HeardPiece> pieces = PiecesOfClip(recording, rate, heard[0]);
        QStringList seen;
        for (const HeardPiece &p : pieces)
            seen << QStringLiteral("%1-%2 ms: %3-%4").arg(p.startMs).arg(p.endMs).arg(p.clipStartMs).arg(p.clipEndMs);
        const QByteArray what = seen.join(QStringLiteral(", ")).toUtf8();
        QVERIFY2(!pieces.isEmpty() && pieces.first().clipStartMs >= 0 && pieces.first().clipStartMs < 1, what);
        for (qsizetype i = 1; i < pieces.size(); ++i)
            QVERIFY2(pieces[i].clipStartMs >= 0 && std::abs(pieces[i].clipStartMs - pieces[i - 1].clipEndMs) < 1, what);
        QVERIFY2(pieces.last().clipEndMs > clipMs - 1, what);
    }

    // Clips of real length, back to back and after pauses, at every output:
    // each heard whole, once, in order, every sample of it, whatever the
    // output's depth.
    void heardWholeAtAnyOutput_data()
    {
        QTest::addColumn<PrivateSoundServer::Output>("output");
        QTest::addColumn<QList<int>>("clipMs");
        QTest::addColumn<double>("pauseSeconds");
        for (const SoundOutputs::Row &row : SoundOutputs::All()) {
            QTest::addRow("one clip of 8 s, %s", qPrintable(row.name)) << row.output << QList<int>{8000} << 0.0;
            QTest::addRow("three clips of 3 s with pauses, %s", qPrintable(row.name))
                << row.output << QList<int>{3000, 3000, 3000} << 1.0;
        }
    }
    void heardWholeAtAnyOutput()
    {
        QFETCH(PrivateSoundServer::Output, output);
        QFETCH(QList<int>, clipMs);
        QFETCH(double, pauseSeconds);
        QString why;
        PrivateSoundServer *heard = outputs.Use(output, &why);
        QVERIFY2(heard, qPrintable(why));
        const int rate = PrivateSoundServer::RecordRate;
        QList<Clip> clips;
        QList<QByteArray> samples;
        QList<double> pausesMs;
        for (qsizetype i = 0; i < clipMs.size(); ++i) {
            clips << Clip{QStringLiteral("noise%1").arg(i), NoiseWav(clipMs[i], rate, quint32(i + 1)), pauseSeconds};
            samples << ConvertedSamples(clips.last().wav, StreamFormat{rate, 1});
            pausesMs << (i == 0 ? 0.0 : pauseSeconds * 1000);
        }
        QVERIFY2(heard->StartRecording(&why), qPrintable(why));
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(clips));
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, PlayedWhole(int(clips.size())));
        // Recorded on until the end, reported a little ahead, lies behind.
        const qsizetype until = heard->Recorded().size() + 4 * qsizetype(rate) * 2;
        WAIT_VERIFY(heard->Recorded().size() >= until);
        const QByteArray recording = heard->TakeRecording();
        AlignOptions options;
        options.farMs = 60 * 1000;
        options.firstMs = 60 * 1000;
        const QList<HeardClip> found = AlignClips(recording, rate, samples, pausesMs, options);
        for (qsizetype i = 0; i < found.size(); ++i) {
            // The runs of sound that are this clip's, in the order heard.
            QList<HeardPiece> pieces = PiecesOfClip(recording, rate, samples[i]);
            pieces.removeIf([](const HeardPiece &p) { return p.clipStartMs < 0; });
            QStringList seen;
            for (const HeardPiece &p : pieces)
                seen << QStringLiteral("%1-%2 ms: %3-%4").arg(p.startMs).arg(p.endMs).arg(p.clipStartMs).arg(p.clipEndMs);
            const QByteArray what = QStringLiteral("clip %1 heard %2-%3 ms (%4 times); pieces %5")
                                        .arg(i).arg(found[i].startMs).arg(found[i].endMs).arg(found[i].heads)
                                        .arg(seen.join(QStringLiteral(", "))).toUtf8();
            QVERIFY2(found[i].Found() && found[i].heads == 1, what);
            if (i > 0)
                QVERIFY2(found[i].startMs > found[i - 1].endMs, what);
            QVERIFY2(!pieces.isEmpty() && pieces.first().clipStartMs < FadeMs, what);
            for (qsizetype k = 1; k < pieces.size(); ++k)
                QVERIFY2(std::abs(pieces[k].clipStartMs - pieces[k - 1].clipEndMs) < 1, what);
            QVERIFY2(pieces.last().clipEndMs > clipMs[i] - 1, what);
        }
    }

    // Many long clips: the loader converts ahead of the listener no more
    // than one budget for all of them together, however long each is.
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
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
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
        const qsizetype soundFrom = server.Recorded().size();
        WAIT_VERIFY([&] {
            const QList<SoundRun> runs = FindSoundRuns(server.Recorded().mid(soundFrom), PrivateSoundServer::RecordRate);
            return !runs.isEmpty() && runs.last().LengthMs() > 1500;
        }());
        const qint64 stoppedNs = server.Clock().nsecsElapsed();
        if (letGo)
            delete player;
        else
            player->Stop();
        // The rest of the clip would take 4 s and more.
        const qsizetype until = server.Recorded().size() + 5 * PrivateSoundServer::RecordRate;
        WAIT_VERIFY(server.Recorded().size() >= until);
        const QList<SoundRun> runs = FindSoundRuns(server.TakeRecording(), PrivateSoundServer::RecordRate);
        QVERIFY(!runs.isEmpty());
        const double stopMs = RecordingMs(server, stoppedNs);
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
