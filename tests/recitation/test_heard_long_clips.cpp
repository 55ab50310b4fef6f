// Recitations of real length (seconds to a minute; noise, so that every
// moment of a clip is told apart) as the listener hears them, at every
// output: the suite's shallow null sink, the same sink two seconds deep as
// a desktop's output runs with one program playing, and PipeWire's
// PulseAudio service as deep. Clips back to back and after pauses, and a
// clip whose read is held up or slowed down: each heard whole, once, in
// order, every sample of it, the clip going on where it stopped.
#include "platform/RecitationPlayer.h"
#include "recitation/PlayerClips.h"
#include "HeardSound.h"
#include "PrivateSoundServer.h"
#include "SoundOutputs.h"
#include "Waits.h"

#include <QTimer>
#include <QtTest>

using namespace PlayerClips;

namespace {

// A clip's bytes from its start up to a moment of its sound (a plain WAV
// header of 44 bytes, as NoiseWav writes it).
qint64 ByteAt(int rate, double seconds)
{
    return 44 + qint64(seconds * rate) * 2;
}

} // namespace

class TestHeardLongClips : public QObject
{
    Q_OBJECT
    SoundOutputs outputs;
    PrivateSoundServer *server = nullptr;

    // Recorded on until the end, reported a little ahead, lies behind, and
    // each clip found whole in what was heard, in order.
    void checkHeardWhole(const QList<Clip> &clips, const QList<double> &pausesMs)
    {
        const int rate = PrivateSoundServer::RecordRate;
        const qsizetype until = server->Recorded().size() + 4 * qsizetype(rate) * 2;
        WAIT_VERIFY(server->Recorded().size() >= until);
        const QByteArray recording = server->TakeRecording();
        QList<QByteArray> samples;
        for (const Clip &clip : clips)
            samples << ConvertedSamples(clip.wav, StreamFormat{rate, 1});
        AlignOptions options;
        options.farMs = Waits::Deadline; // however late a clip comes, it is found
        options.firstMs = Waits::Deadline;
        const QList<HeardClip> found = AlignClips(recording, rate, samples, pausesMs, options);
        for (qsizetype i = 0; i < found.size(); ++i) {
            const QByteArray where = QStringLiteral("clip %1 heard %2-%3 ms, its start %4 times")
                                         .arg(i).arg(found[i].startMs).arg(found[i].endMs).arg(found[i].heads)
                                         .toUtf8();
            QVERIFY2(found[i].Found() && found[i].heads == 1, where);
            if (i > 0)
                QVERIFY2(found[i].startMs > found[i - 1].endMs, where);
            const QString fault = WholeClipFault(recording, rate, samples[i], FadeMs);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("clip %1: ").arg(i) + fault));
        }
    }

private slots:
    void init()
    {
        QString why;
        server = outputs.Use({}, &why);
        QVERIFY2(server, qPrintable(why));
    }

    void cleanup()
    {
        if (server)
            server->TakeRecording();
    }

    // Clips back to back and after pauses.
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
        server = outputs.Use(output, &why);
        QVERIFY2(server, qPrintable(why));
        QList<Clip> clips;
        QList<double> pausesMs;
        for (qsizetype i = 0; i < clipMs.size(); ++i) {
            clips << Clip{QStringLiteral("noise%1").arg(i), NoiseWav(clipMs[i], PrivateSoundServer::RecordRate, quint32(i + 1)),
                          pauseSeconds};
            pausesMs << (i == 0 ? 0.0 : pauseSeconds * 1000);
        }
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        RecitationPlayer player;
        Reports reports(player);
        player.Recite(SequenceOf(clips));
        QVERIFY2(reports.WaitForTheEnd(), reports.What());
        QCOMPARE(reports.said, PlayedWhole(int(clips.size())));
        checkHeardWhole(clips, pausesMs);
    }

    // A clip whose read is held up or slowed down at its start or in its
    // middle (a slow disk, a machine full of other work): silence where its
    // sound is late, and the clip goes on from where it stopped, to its
    // end, nothing of it skipped, nothing said of a lost output.
    void slowReadPlaysOn_data()
    {
        QTest::addColumn<PrivateSoundServer::Output>("output");
        QTest::addColumn<int>("clipMs");
        QTest::addColumn<double>("holdAtSeconds");    // -1: no hold
        QTest::addColumn<double>("slowUntilSeconds"); // 0: not slowed
        const PrivateSoundServer::Output shallow;
        QTest::newRow("held 3 s at its start") << shallow << 12000 << 0.5 << 0.0;
        QTest::newRow("held 3 s in its middle") << shallow << 12000 << 6.0 << 0.0;
        for (const SoundOutputs::Row &row : SoundOutputs::All())
            QTest::addRow("a minute's clip read slowly for its first 4 s, %s", qPrintable(row.name))
                << row.output << 60000 << -1.0 << 4.0;
    }
    void slowReadPlaysOn()
    {
        QFETCH(PrivateSoundServer::Output, output);
        QFETCH(int, clipMs);
        QFETCH(double, holdAtSeconds);
        QFETCH(double, slowUntilSeconds);
        QString why;
        server = outputs.Use(output, &why);
        QVERIFY2(server, qPrintable(why));
        const int rate = PrivateSoundServer::RecordRate;
        QList<Clip> clips{{QStringLiteral("long"), NoiseWav(clipMs, rate)}};
        if (holdAtSeconds >= 0)
            clips[0].state->holdFrom = ByteAt(rate, holdAtSeconds);
        if (slowUntilSeconds > 0) {
            // Each read of a quarter second's sound takes longer than that.
            clips[0].state->slowUntil = ByteAt(rate, slowUntilSeconds);
            clips[0].state->slowMs = 300;
        }
        std::shared_ptr<ReadState> state = clips[0].state;
        RecitationPlayer player;
        Reports reports(player);
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        player.Recite(SequenceOf(clips));
        if (holdAtSeconds >= 0) {
            // Held until the listener has waited three seconds at the hole,
            // far longer than the sound the server holds ahead.
            WAIT_VERIFY(state->heldNow.load());
            QVERIFY2(reports.WaitFor(QStringLiteral("due 0")), reports.What());
            QTimer::singleShot(int((holdAtSeconds + 3) * 1000), this, [state] { state->Release(); });
        }
        QVERIFY2(reports.WaitForTheEnd(clipMs), reports.What());
        QCOMPARE(reports.said, PlayedWhole(1));
        checkHeardWhole(clips, {0.0});
    }
};

QTEST_MAIN(TestHeardLongClips)
#include "test_heard_long_clips.moc"
