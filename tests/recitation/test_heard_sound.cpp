// The measurement of recitation as heard: where each clip of a known
// sequence lies in a recording. Recordings are made here with known gaps,
// holes, a clip skipped and one repeated, plain or through the stream's own
// conversion (to 44,100 Hz stereo and back to the recording's mono) with a
// little noise, and the alignment must find exactly what was put in.
#include "HeardSound.h"
#include "platform/StreamFormat.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {
constexpr int Rate = 22050; // the recording's
const StreamFormat Stream{44100, 2};
const StreamFormat Heard{Rate, 1};

QByteArray wavOf(const QByteArray &samples, int rate, int channels)
{
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian<quint32>(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian<quint16>(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    u32(quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    wav.append("data");
    u32(quint32(samples.size()));
    wav.append(samples);
    return wav;
}

QByteArray wavOf(const std::vector<double> &values, int rate)
{
    QByteArray samples(qsizetype(values.size() * 2), Qt::Uninitialized);
    for (size_t i = 0; i < values.size(); ++i)
        qToLittleEndian<qint16>(qint16(std::lrint(values[i] * 32767)), samples.data() + 2 * i);
    return wavOf(samples, rate, 1);
}

// A tone as the sample data's: 20 ms fades, at 11,025 Hz.
QByteArray toneWav(double frequency, int ms)
{
    constexpr int R = 11025;
    const int count = R * ms / 1000, edge = R / 50;
    std::vector<double> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double envelope = i < edge ? double(i) / edge : count - i < edge ? double(count - i) / edge : 1.0;
        v[size_t(i)] = 0.35 * envelope * std::sin(2 * M_PI * frequency * i / R);
    }
    return wavOf(v, R);
}

// Speech-like: words of coloured noise with pauses between them, and
// silence before and after, at 22,050 Hz.
QByteArray speechWav(quint32 seed, int words)
{
    constexpr int R = 22050;
    QRandomGenerator random(seed);
    std::vector<double> v(size_t(R * 40 / 1000), 0.0);
    double low = 0;
    for (int w = 0; w < words; ++w) {
        const int length = R * (90 + int(random.bounded(80))) / 1000, edge = R / 100;
        for (int i = 0; i < length; ++i) {
            low = 0.7 * low + 0.3 * (random.generateDouble() * 2 - 1);
            const double envelope = std::min({1.0, double(i) / edge, double(length - i) / edge});
            v.push_back(0.5 * envelope * low);
        }
        v.insert(v.end(), size_t(R * (30 + int(random.bounded(50))) / 1000), 0.0);
    }
    v.insert(v.end(), size_t(R * 40 / 1000), 0.0);
    return wavOf(v, R);
}

QList<QByteArray> clipWavs()
{
    return {speechWav(1, 4), toneWav(440, 350), toneWav(605, 350), speechWav(2, 3)};
}

// What was played, in order: which clip, the silence before it, and a hole
// (a stretch of silence) put into it at holeAt (a share of its length).
struct Played
{
    int clip;
    double gapMs = 0;
    double holeMs = 0;
    double holeAt = 0.45;
};

// A recording and where each clip played lies in it, as laid out.
struct Recorded
{
    QByteArray samples;
    QList<double> startMs, endMs;
};

// Lays the clips out in the stream's format and answers what the sink's
// monitor would give: mono at the recording's rate, with a little noise;
// or, plain, the clips laid out in the recording's format.
Recorded record(const QList<Played> &played, bool throughStream)
{
    const StreamFormat at = throughStream ? Stream : Heard;
    const QList<QByteArray> wavs = clipWavs();
    Recorded r;
    QByteArray timeline(qsizetype(at.BytesForUs(123400)), '\0');
    auto nowMs = [&] { return double(at.UsForBytes(timeline.size())) / 1000.0; };
    for (const Played &p : played) {
        const QByteArray samples = ConvertedSamples(wavs[p.clip], at);
        timeline.append(QByteArray(qsizetype(at.BytesForUs(qint64(p.gapMs * 1000))), '\0'));
        r.startMs << nowMs();
        const qsizetype split = qsizetype(double(samples.size()) * p.holeAt) / at.BytesPerFrame() * at.BytesPerFrame();
        timeline.append(samples.left(split));
        timeline.append(QByteArray(qsizetype(at.BytesForUs(qint64(p.holeMs * 1000))), '\0'));
        timeline.append(samples.mid(split));
        r.endMs << nowMs();
    }
    timeline.append(QByteArray(qsizetype(at.BytesForUs(300 * 1000)), '\0'));
    if (!throughStream) {
        r.samples = timeline;
        return r;
    }
    r.samples = ConvertedSamples(wavOf(timeline, at.sampleRate, at.channels), Heard);
    QRandomGenerator random(7);
    auto *s = reinterpret_cast<qint16 *>(r.samples.data());
    for (qsizetype i = 0; i < r.samples.size() / 2; ++i)
        s[i] = qint16(std::clamp(int(s[i]) + int(random.bounded(61)) - 30, -32768, 32767));
    return r;
}

QList<QByteArray> clipsAsHeard()
{
    QList<QByteArray> clips;
    for (const QByteArray &wav : clipWavs())
        clips << ConvertedSamples(wav, Heard);
    return clips;
}

// The alignment places a clip to within a sample of the recording's.
constexpr double ToleranceMs = 1000.0 / Rate;
}

class TestHeardSound : public QObject
{
    Q_OBJECT

private slots:
    void addedSilenceAndHolesMeasured_data()
    {
        QTest::addColumn<QList<double>>("gapsMs");   // before clips 1, 2 and 3
        QTest::addColumn<QList<double>>("askedMs");  // the silence asked for before each clip
        QTest::addColumn<int>("holeClip");
        QTest::addColumn<double>("holeMs");
        QTest::addColumn<bool>("throughStream");
        const QList<double> none{0, 0, 0, 0};
        QTest::newRow("back to back") << QList<double>{0, 0, 0} << none << -1 << 0.0 << false;
        QTest::newRow("gaps") << QList<double>{2, 7.5, 21} << none << -1 << 0.0 << false;
        QTest::newRow("silence asked for") << QList<double>{0, 250, 0} << QList<double>{0, 0, 250, 0} << -1 << 0.0 << false;
        QTest::newRow("hole in speech") << QList<double>{0, 0, 0} << none << 0 << 25.0 << false;
        QTest::newRow("short hole in a tone") << QList<double>{0, 0, 0} << none << 2 << 3.0 << false;
        QTest::newRow("back to back, through the stream") << QList<double>{0, 0, 0} << none << -1 << 0.0 << true;
        QTest::newRow("gaps, through the stream") << QList<double>{1, 5, 20} << none << -1 << 0.0 << true;
        QTest::newRow("hole in a tone, through the stream") << QList<double>{0, 0, 0} << none << 1 << 20.0 << true;
        QTest::newRow("long hole in speech and gap, through the stream")
            << QList<double>{0, 0, 12} << none << 3 << 103.0 << true;
    }

    void addedSilenceAndHolesMeasured()
    {
        QFETCH(QList<double>, gapsMs);
        QFETCH(QList<double>, askedMs);
        QFETCH(int, holeClip);
        QFETCH(double, holeMs);
        QFETCH(bool, throughStream);
        QList<Played> played;
        for (int i = 0; i < 4; ++i)
            played.append({.clip = i, .gapMs = i == 0 ? 0.0 : gapsMs[i - 1], .holeMs = i == holeClip ? holeMs : 0.0});
        const QList<QByteArray> clips = clipsAsHeard();
        const Recorded recorded = record(played, throughStream);
        const QList<HeardClip> heard = AlignClips(recorded.samples, Rate, clips, askedMs);
        QCOMPARE(heard.size(), 4);
        const QList<double> added = AddedSilencesMs(heard, askedMs);
        const QList<double> holes = HolesMs(heard, clips, Rate);
        for (int i = 0; i < 4; ++i) {
            const QString what = QStringLiteral("clip %1: at %2-%3 ms (laid out at %4-%5 ms), scores %6/%7, "
                                                "added %8 ms, hole %9 ms")
                                     .arg(i).arg(heard[i].startMs).arg(heard[i].endMs).arg(recorded.startMs[i])
                                     .arg(recorded.endMs[i]).arg(heard[i].headScore).arg(heard[i].tailScore)
                                     .arg(added[i]).arg(holes[i]);
            QVERIFY2(heard[i].Found(), qPrintable(what));
            QVERIFY2(heard[i].heads == 1, qPrintable(what));
            QVERIFY2(std::abs(heard[i].startMs - recorded.startMs[i]) <= ToleranceMs, qPrintable(what));
            QVERIFY2(std::abs(heard[i].endMs - recorded.endMs[i]) <= ToleranceMs, qPrintable(what));
            // The figures the benchmark gives, against what was put in.
            if (i > 0)
                QVERIFY2(std::abs(added[i] - (gapsMs[i - 1] - askedMs[i])) <= ToleranceMs + 0.05, qPrintable(what));
            QVERIFY2(std::abs(holes[i] - (i == holeClip ? holeMs : 0.0)) <= ToleranceMs + 0.05, qPrintable(what));
        }
    }

    // A clip never played is not found; one played twice is found twice.
    // The clips around them are placed as ever.
    void skippedAndRepeatedClipsTold_data()
    {
        QTest::addColumn<bool>("throughStream");
        QTest::newRow("plain") << false;
        QTest::newRow("through the stream") << true;
    }

    void skippedAndRepeatedClipsTold()
    {
        QFETCH(bool, throughStream);
        // Clip 1 twice, clip 2 never.
        const QList<Played> played{{.clip = 0}, {.clip = 1}, {.clip = 1}, {.clip = 3, .gapMs = 4}};
        const QList<QByteArray> clips = clipsAsHeard();
        const Recorded recorded = record(played, throughStream);
        const QList<HeardClip> heard = AlignClips(recorded.samples, Rate, clips);
        QCOMPARE(heard.size(), 4);
        QVERIFY(heard[0].Found());
        QCOMPARE(heard[0].heads, 1);
        QVERIFY(heard[1].Found());
        QCOMPARE(heard[1].heads, 2);
        QVERIFY2(heard[2].startMs < 0, qPrintable(QString::number(heard[2].headScore)));
        QCOMPARE(heard[2].heads, 0);
        QVERIFY(heard[3].Found());
        QCOMPARE(heard[3].heads, 1);
        QVERIFY(std::abs(heard[1].startMs - recorded.startMs[1]) <= ToleranceMs);
        QVERIFY(std::abs(heard[3].startMs - recorded.startMs[3]) <= ToleranceMs);
        const QList<double> added = AddedSilencesMs(heard);
        QVERIFY(std::isnan(added[2]));
        QVERIFY(std::isnan(added[3]));
        QVERIFY(std::abs(added[1]) <= ToleranceMs);
    }

    // The same sound recited again later (the sample data's tones repeat
    // every nine ayahs): each recital is found in its turn, the first not
    // at a later one.
    void sameClipAgainFoundInTurn()
    {
        const QList<Played> played{{.clip = 1}, {.clip = 2}, {.clip = 1, .gapMs = 3}, {.clip = 2}, {.clip = 1}};
        const QList<QByteArray> all = clipsAsHeard();
        const QList<QByteArray> clips{all[1], all[2], all[1], all[2], all[1]};
        const Recorded recorded = record(played, true);
        const QList<HeardClip> heard = AlignClips(recorded.samples, Rate, clips);
        QCOMPARE(heard.size(), clips.size());
        for (qsizetype i = 0; i < heard.size(); ++i) {
            const QString what = QStringLiteral("recital %1 at %2 ms, laid out at %3 ms")
                                     .arg(i).arg(heard[i].startMs).arg(recorded.startMs[i]);
            QVERIFY2(heard[i].Found(), qPrintable(what));
            QVERIFY2(std::abs(heard[i].startMs - recorded.startMs[i]) <= ToleranceMs, qPrintable(what));
            QVERIFY2(heard[i].heads == 1, qPrintable(what));
        }
    }

    // Nothing heard: no clip is found, however much noise there is.
    void nothingHeardFindsNothing()
    {
        QByteArray noise(Rate * 2 * 2, '\0');
        QRandomGenerator random(11);
        auto *s = reinterpret_cast<qint16 *>(noise.data());
        for (qsizetype i = 0; i < noise.size() / 2; ++i)
            s[i] = qint16(int(random.bounded(8001)) - 4000);
        const QList<HeardClip> heard = AlignClips(noise, Rate, clipsAsHeard());
        for (const HeardClip &h : heard) {
            QVERIFY(!h.Found());
            QCOMPARE(h.heads, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestHeardSound)
#include "test_heard_sound.moc"
