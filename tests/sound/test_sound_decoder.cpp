// The decoder of recitation WAVs: each form a recitation may take, converted
// to the stream's formats at its length and with its sound; the channels
// mapped; silence kept silent; samples far into the file; a clip too long
// refused unread; broken, hostile and foreign files refused or cut, with a
// reason, each its own when many open at once; a read error said; the work
// of a call bounded; a short clip's buffers as short as the clip.
#include "platform/SoundDecoder.h"
#include "sound/CountingDevice.h"
#include "sound/WavEdits.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <new>
#include <numeric>
#include <thread>

using namespace WavEdits;

// The bytes asked of operator new while counting is on. The decoder's
// buffers are its own std::vectors, so a buffer sized by anything but the
// clip shows here; libsndfile's and libsoxr's own memory (malloc) does not.
// Not in the thread-sanitizer build (ALLOCATIONS_UNCOUNTED), whose runtime
// defines operator new and delete itself: the other builds count them.
namespace Allocations {
std::atomic<bool> counting{false};
std::atomic<qint64> bytes{0};
std::atomic<qint64> largest{0};

void *take(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed)) {
        bytes += qint64(size);
        qint64 seen = largest.load();
        while (qint64(size) > seen && !largest.compare_exchange_weak(seen, qint64(size))) {
        }
    }
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace Allocations

#ifndef ALLOCATIONS_UNCOUNTED
void *operator new(std::size_t size) { return Allocations::take(size); }
void *operator new[](std::size_t size) { return Allocations::take(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return Allocations::take(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &t) noexcept { return operator new(size, t); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
#endif

Q_DECLARE_METATYPE(WavForm)
Q_DECLARE_METATYPE(StreamFormat)

namespace {
std::unique_ptr<SoundDecoder> openBytes(const QByteArray &wav, const StreamFormat &to, QString *why)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(wav);
    return SoundDecoder::Open(std::move(buffer), to, why);
}

// Every frame of the clip, asking for maxFrames a call. False, with why, on
// an error, a call that gives more than a quarter second or part of a frame,
// or no end.
bool decodeAll(SoundDecoder &decoder, const StreamFormat &to, QByteArray &out, QString &why, qint64 maxFrames = 4096)
{
    const qint64 mostPerCall = std::min<qint64>(maxFrames, to.sampleRate / 4);
    for (qint64 calls = 0; !decoder.Finished(); ++calls) {
        if (calls > 10000000) {
            why = QStringLiteral("no end");
            return false;
        }
        const qsizetype before = out.size();
        if (!decoder.Next(out, maxFrames, &why))
            return false;
        const qsizetype added = out.size() - before;
        if (added % to.BytesPerFrame() != 0 || added / to.BytesPerFrame() > mostPerCall) {
            why = QStringLiteral("a call gave %1 bytes").arg(added);
            return false;
        }
    }
    return true;
}

qint16 sampleAt(const QByteArray &samples, const StreamFormat &to, qint64 frame, int channel)
{
    return qFromLittleEndian<qint16>(samples.constData() + (frame * to.channels + channel) * 2);
}

// The RMS difference between one channel and the tone at the stream's rate,
// relative to the tone's level. The first and last 20 ms, where the rate
// converter's filter meets the clip's edges, are left out.
double toneError(const QByteArray &samples, const StreamFormat &to, int channel, double frequency, double level)
{
    const qint64 frames = samples.size() / to.BytesPerFrame();
    const qint64 margin = to.sampleRate / 50;
    double sum = 0;
    qint64 count = 0;
    for (qint64 f = margin; f < frames - margin; ++f) {
        const double heard = sampleAt(samples, to, f, channel) / 32768.0;
        const double e = heard - level * std::sin(2 * M_PI * frequency * double(f) / to.sampleRate);
        sum += e * e;
        ++count;
    }
    return count > 0 ? std::sqrt(sum / double(count)) / level : 1.0;
}

QString formName(WavForm form)
{
    switch (form) {
    case WavForm::Pcm8: return QStringLiteral("pcm8");
    case WavForm::Pcm16: return QStringLiteral("pcm16");
    case WavForm::Pcm24: return QStringLiteral("pcm24");
    case WavForm::Pcm32: return QStringLiteral("pcm32");
    case WavForm::Float32: return QStringLiteral("float32");
    }
    return {};
}

// The tone of the clips that are decoded whole.
constexpr double Tone = 440;
constexpr double Level = 0.25;

// The WAV of the tone at rate decoded whole: frames long by its header, as
// long at the stream's rate, and the tone on every channel to within most.
void expectTone(const QByteArray &wav, int rate, qint64 frames, const StreamFormat &to, double most = 0.002)
{
    QString why;
    auto decoder = openBytes(wav, to, &why);
    QVERIFY2(decoder, qPrintable(why));
    QCOMPARE(decoder->Seconds(), double(frames) / rate);
    QByteArray out;
    QVERIFY2(decodeAll(*decoder, to, out, why), qPrintable(why));
    const qint64 expected = qRound64(double(frames) * to.sampleRate / rate);
    const qint64 given = out.size() / to.BytesPerFrame();
    QVERIFY2(qAbs(given - expected) <= 2, qPrintable(QStringLiteral("%1 frames, not %2").arg(given).arg(expected)));
    for (int c = 0; c < to.channels; ++c) {
        const double error = toneError(out, to, c, Tone, Level);
        QVERIFY2(error < most, qPrintable(QStringLiteral("channel %1 off the tone by %2").arg(c).arg(error)));
    }
}
} // namespace

class TestSoundDecoder : public QObject
{
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
    void channelMap_data();
    void channelMap();
    void silence_data();
    void silence();
    void lateSamples_data();
    void lateSamples();
    void tooLong_data();
    void tooLong();
    void refused_data();
    void refused();
    void cut_data();
    void cut();
    void reasonsApart();
    void readError_data();
    void readError();
    void pieces_data();
    void pieces();
    void shortClips_data();
    void shortClips();
};

void TestSoundDecoder::forms_data()
{
    QTest::addColumn<WavForm>("form");
    QTest::addColumn<bool>("extensible");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<StreamFormat>("to");
    const int rates[] = {8000, 11025, 16000, 22050, 44100, 48000};
    int row = 0;
    for (const WavForm form : {WavForm::Pcm8, WavForm::Pcm16, WavForm::Pcm24, WavForm::Pcm32, WavForm::Float32})
        for (const bool extensible : {false, true})
            for (const int channels : {1, 2, 6})
                for (const StreamFormat to : {StreamFormat{44100, 2}, StreamFormat{22050, 1}}) {
                    const int rate = rates[row++ % 6];
                    QTest::addRow("%s %s %dch %d to %dx%d", qPrintable(formName(form)), extensible ? "ext" : "plain",
                                  channels, rate, to.sampleRate, to.channels)
                        << form << extensible << channels << rate << to;
                }
    // Every rate to both streams, in the most common form.
    for (const int rate : rates)
        for (const StreamFormat to : {StreamFormat{44100, 2}, StreamFormat{22050, 1}})
            QTest::addRow("pcm16 plain 1ch %d to %dx%d", rate, to.sampleRate, to.channels)
                << WavForm::Pcm16 << false << 1 << rate << to;
}

void TestSoundDecoder::forms()
{
    QFETCH(WavForm, form);
    QFETCH(bool, extensible);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(StreamFormat, to);
    const int ms = 1100;
    // 8-bit samples are a coarse copy of the tone; every other form, a close one.
    expectTone(MakeWav(ms, Tone, rate, channels, form, extensible, Level), rate, qint64(rate) * ms / 1000, to,
               form == WavForm::Pcm8 ? 0.03 : 0.002);
}

void TestSoundDecoder::channelMap_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<StreamFormat>("to");
    QTest::addColumn<int>("rate");
    for (const int channels : {1, 2, 3, 6})
        for (const StreamFormat to : {StreamFormat{22050, 2}, StreamFormat{22050, 1}})
            for (const int rate : {22050, 16000})
                QTest::addRow("%dch at %d to %dx%d", channels, rate, to.sampleRate, to.channels) << channels << to << rate;
}

// Each channel of the file holds a level of its own, so that where each
// stream channel comes from can be told.
void TestSoundDecoder::channelMap()
{
    QFETCH(int, channels);
    QFETCH(StreamFormat, to);
    QFETCH(int, rate);
    QList<int> levels;
    for (int c = 0; c < channels; ++c)
        levels << (c % 2 ? -1000 : 1000) * (c + 1);
    QList<qint16> samples;
    for (int f = 0; f < rate / 2; ++f)
        for (const int level : levels)
            samples << qint16(level);
    QString why;
    auto decoder = openBytes(Pcm16Wav(rate, channels, samples), to, &why);
    QVERIFY2(decoder, qPrintable(why));
    QByteArray out;
    QVERIFY2(decodeAll(*decoder, to, out, why), qPrintable(why));
    QList<int> expected;
    if (to.channels == 1)
        expected << qRound(std::accumulate(levels.begin(), levels.end(), 0.0) / channels);
    else
        expected << levels[0] << levels[std::min(1, channels - 1)];
    // Equal at the file's rate; within the rate converter's ripple otherwise.
    const int off = rate == to.sampleRate ? 0 : 2;
    const qint64 frames = out.size() / to.BytesPerFrame();
    QVERIFY(frames > to.sampleRate / 4);
    for (qint64 f = to.sampleRate / 50; f < frames - to.sampleRate / 50; ++f)
        for (int c = 0; c < to.channels; ++c)
            if (qAbs(sampleAt(out, to, f, c) - expected[c]) > off)
                QFAIL(qPrintable(QStringLiteral("frame %1 channel %2: %3, not %4")
                                     .arg(f).arg(c).arg(sampleAt(out, to, f, c)).arg(expected[c])));
}

void TestSoundDecoder::silence_data()
{
    QTest::addColumn<WavForm>("form");
    QTest::addColumn<int>("rate");
    QTest::addColumn<StreamFormat>("to");
    for (const WavForm form : {WavForm::Pcm8, WavForm::Pcm16, WavForm::Pcm24, WavForm::Float32})
        for (const int rate : {8000, 48000})
            for (const StreamFormat to : {StreamFormat{44100, 2}, StreamFormat{22050, 1}})
                QTest::addRow("%s %d to %dx%d", qPrintable(formName(form)), rate, to.sampleRate, to.channels)
                    << form << rate << to;
}

// No dither: a pause in a recitation is heard as silence, not as noise.
void TestSoundDecoder::silence()
{
    QFETCH(WavForm, form);
    QFETCH(int, rate);
    QFETCH(StreamFormat, to);
    QString why;
    auto decoder = openBytes(MakeWav(500, Tone, rate, 2, form, false, 0.0), to, &why);
    QVERIFY2(decoder, qPrintable(why));
    QByteArray out;
    QVERIFY2(decodeAll(*decoder, to, out, why), qPrintable(why));
    QCOMPARE(out.size() / to.BytesPerFrame(), qint64(to.sampleRate) / 2);
    QCOMPARE(out.count('\0'), out.size());
}

void TestSoundDecoder::lateSamples_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("LIST comment of 70 KB") << QByteArray("LIST") << InfoComment(70000);
    QTest::newRow("JUNK of 64 KB") << QByteArray("JUNK") << QByteArray(65536, '\0');
    QTest::newRow("unknown chunk of 1 MB") << QByteArray("xtra") << QByteArray(1 << 20, 'Z');
}

// Samples that start after the first 64 KB play whole.
void TestSoundDecoder::lateSamples()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, body);
    const int rate = 22050;
    const QByteArray wav = WithChunkBeforeData(MakeWav(1100, Tone, rate, 1, WavForm::Pcm16, false, Level), id, body);
    QVERIFY(wav.indexOf("data", 36) > 65536);
    expectTone(wav, rate, rate * 1100 / 1000, StreamFormat{44100, 2});
}

void TestSoundDecoder::tooLong_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<WavForm>("form");
    QTest::addColumn<qint64>("dataBytes");
    QTest::addColumn<bool>("taken");
    const qint64 longest = qint64(SoundDecoder::MaxSeconds) * 8000;
    QTest::newRow("the longest taken") << 8000 << 1 << WavForm::Pcm8 << longest << true;
    QTest::newRow("a frame more") << 8000 << 1 << WavForm::Pcm8 << longest + 1 << false;
    QTest::newRow("an hour of CD sound") << 44100 << 2 << WavForm::Pcm16 << qint64(3600) * 44100 * 4 << false;
    QTest::newRow("the longest a header can say") << 8000 << 1 << WavForm::Pcm8 << qint64(0xFFFFFFF0) << false;
}

// A clip's length is judged from its header, before any sample is read: the
// file is as long as the header says, all silence, and costs no memory.
void TestSoundDecoder::tooLong()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(WavForm, form);
    QFETCH(qint64, dataBytes);
    QFETCH(bool, taken);
    QByteArray header = WithU32(MakeWav(0, Tone, rate, channels, form), DataSize, quint32(dataBytes));
    header = WithU32(header, RiffSize, quint32(std::min<qint64>(0xFFFFFFFF, PlainHeader - 8 + dataBytes)));
    auto device = std::make_unique<CountingDevice>(header, PlainHeader + dataBytes);
    const std::shared_ptr<qint64> read = device->Counter();
    QString why;
    auto decoder = SoundDecoder::Open(std::move(device), StreamFormat{44100, 2}, &why);
    QCOMPARE(bool(decoder), taken);
    QCOMPARE(why.isEmpty(), taken);
    if (!taken)
        QVERIFY2(why.contains(QLatin1String("600")), qPrintable(why));
    else
        QCOMPARE(decoder->Seconds(), SoundDecoder::MaxSeconds);
    // The header and what reading ahead brings with it, nothing like the samples.
    QVERIFY2(*read < 65536, qPrintable(QString::number(*read)));
}

void TestSoundDecoder::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // a part of why, when the decoder's own words give it
    const QByteArray wav = MakeWav(300, Tone, 22050, 2, WavForm::Pcm16, false, Level);
    QByteArray noise(4096, '\0');
    QRandomGenerator random(34);
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("RIFF alone") << wav.left(4) << QString();
    QTest::newRow("cut in the format chunk") << wav.left(30) << QString();
    QTest::newRow("cut before the samples' chunk") << wav.left(DataId) << QString();
    QTest::newRow("no samples") << WithU32(wav.left(PlainHeader), DataSize, 0) << QStringLiteral("no samples");
    QTest::newRow("noise") << noise << QString();
    QTest::newRow("noise in a WAV") << wav.left(12) + noise << QString();
    QTest::newRow("zero channels") << WithU16(wav, Channels, 0) << QString();
    QTest::newRow("9 channels") << WithU16(wav, Channels, 9) << QStringLiteral("9 channels");
    QTest::newRow("65535 channels") << WithU16(wav, Channels, 65535) << QString();
    QTest::newRow("rate 0") << WithU32(wav, Rate, 0) << QString();
    QTest::newRow("rate 100") << WithU32(wav, Rate, 100) << QStringLiteral("100 Hz");
    QTest::newRow("rate 10 MHz") << WithU32(wav, Rate, 10000000) << QStringLiteral("10000000 Hz");
    QTest::newRow("rate 2^31") << WithU32(wav, Rate, 0x80000000) << QString();
    QTest::newRow("0 bits") << WithU16(wav, Bits, 0) << QString();
    QTest::newRow("format chunk of 4 GB") << WithU32(wav, FmtSize, 0xFFFFFFF0) << QString();
    QTest::newRow("a chunk of 4 GB before the samples")
        << WithU32(WithChunkBeforeData(wav, "xtra", QByteArray(8, '\0')), DataId + 4, 0xFFFFFFF0) << QString();
    QTest::newRow("A-law samples") << WithU16(WithU16(wav, Tag, 6), Bits, 8) << QStringLiteral("form not played");
    QTest::newRow("64-bit float samples") << WithU16(WithU16(wav, Tag, 3), Bits, 64) << QStringLiteral("form not played");
    // Other containers are refused before any of their readers sees them.
    QTest::newRow("AIFF") << AiffTone(4000, 22050) << QStringLiteral("not a WAV");
    QTest::newRow("RIFF of another form") << QByteArray(wav).replace(8, 4, "AVI ") << QStringLiteral("not a WAV");
    QTest::newRow("RF64") << QByteArray(wav).replace(0, 4, "RF64") << QStringLiteral("not a WAV");
    QTest::newRow("FLAC magic") << QByteArray("fLaC") + noise << QStringLiteral("not a WAV");
    QTest::newRow("Ogg magic") << QByteArray("OggS") + noise << QStringLiteral("not a WAV");
}

// Refused at once, with a reason, whatever the bytes.
void TestSoundDecoder::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString why;
    auto decoder = openBytes(bytes, StreamFormat{44100, 2}, &why);
    QVERIFY(!decoder);
    QVERIFY(!why.isEmpty());
    if (!reason.isEmpty())
        QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestSoundDecoder::cut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("frames"); // as many as the file holds
    const int frames = 22050 * 700 / 1000;
    const QByteArray wav = MakeWav(700, Tone, 22050, 2, WavForm::Pcm16, false, Level);
    QTest::newRow("samples said twice as many") << WithU32(wav, DataSize, quint32(frames * 8)) << qint64(frames);
    QTest::newRow("samples said 2 GB") << WithU32(wav, DataSize, 0x80000000) << qint64(frames);
    QTest::newRow("samples said 4 GB") << WithU32(wav, DataSize, 0xFFFFFFFF) << qint64(frames);
    QTest::newRow("file cut in a frame") << wav.left(PlainHeader + 4000 * 4 + 3) << qint64(4000);
    QTest::newRow("file cut, its sizes not") << wav.left(PlainHeader + 6000 * 4) << qint64(6000);
    QTest::newRow("RIFF size too small") << WithU32(wav, RiffSize, 100) << qint64(frames);
    QTest::newRow("RIFF size 4 GB") << WithU32(wav, RiffSize, 0xFFFFFFFF) << qint64(frames);
}

// A file that holds less than its header says gives what it holds.
void TestSoundDecoder::cut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, frames);
    expectTone(bytes, 22050, frames, StreamFormat{44100, 2});
}

// Files libsndfile refuses, each for a reason of its own, and one it takes.
// Opened from several threads at once, over and over, each file gets the
// reason it gets alone: the reason of a failed open is kept for the whole
// process, and every open, even one that succeeds, writes it.
void TestSoundDecoder::reasonsApart()
{
    const QByteArray wav = MakeWav(300, Tone, 22050, 2, WavForm::Pcm16, false, Level);
    const QList<QByteArray> files = {
        wav,
        WithU16(wav, Channels, 0),          // channel count is zero
        WithU16(wav, Channels, 65535),      // too many channels
        WithU32(wav, Rate, 0),              // incomplete
        WithU16(wav, Bits, 0),              // unimplemented format
        WithU16(wav, Tag, 2),               // ADPCM of a bad bit width
        WithU32(wav, FmtSize, 0xFFFFFFF0),  // short format chunk
        wav.left(30),                       // no data chunk
    };
    QStringList alone;
    for (const QByteArray &file : files) {
        QString why;
        const bool opened = bool(openBytes(file, StreamFormat{44100, 2}, &why));
        QCOMPARE(opened, why.isEmpty());
        QVERIFY2(!alone.contains(why), qPrintable(why));
        alone << why;
    }

    constexpr int Rounds = 300;
    std::latch start(files.size());
    std::vector<QString> wrong(size_t(files.size()));
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < files.size(); ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < Rounds && wrong[size_t(i)].isEmpty(); ++round) {
                QString why;
                openBytes(files[i], StreamFormat{44100, 2}, &why);
                if (why != alone[i])
                    wrong[size_t(i)] = QStringLiteral("round %1: \"%2\", not \"%3\"").arg(round).arg(why, alone[i]);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    for (qsizetype i = 0; i < files.size(); ++i)
        QVERIFY2(wrong[size_t(i)].isEmpty(), qPrintable(QStringLiteral("file %1, %2").arg(i).arg(wrong[size_t(i)])));
}

void TestSoundDecoder::readError_data()
{
    QTest::addColumn<qint64>("failFrom");
    QTest::addColumn<bool>("opens");
    QTest::newRow("in the header") << qint64(20) << false;
    QTest::newRow("in the first piece") << qint64(PlainHeader + 1000) << true;
    QTest::newRow("in the third piece") << qint64(PlainHeader + 2 * 22050 / 4 * 2 + 1000) << true;
}

// A device that fails is said, never taken for the clip's end.
void TestSoundDecoder::readError()
{
    QFETCH(qint64, failFrom);
    QFETCH(bool, opens);
    const StreamFormat to{44100, 2};
    auto device = std::make_unique<CountingDevice>(MakeWav(1000, Tone, 22050, 1, WavForm::Pcm16), -1, failFrom);
    // Unbuffered, so that the device is read where the decoder reads.
    QVERIFY(device->open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QString why;
    auto decoder = SoundDecoder::Open(std::move(device), to, &why);
    QCOMPARE(bool(decoder), opens);
    if (!opens) {
        QCOMPARE(why, QStringLiteral("the disk went away"));
        return;
    }
    QByteArray out;
    QVERIFY(!decodeAll(*decoder, to, out, why));
    QCOMPARE(why, QStringLiteral("the disk went away"));
    QVERIFY(!decoder->Finished());
    // Said again, not decoded on from a hole.
    why.clear();
    const QByteArray before = out;
    QVERIFY(!decoder->Next(out, 4096, &why));
    QCOMPARE(why, QStringLiteral("the disk went away"));
    QCOMPARE(out, before);
}

void TestSoundDecoder::pieces_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("maxFrames");
    for (const int rate : {22050, 44100})
        for (const qint64 maxFrames : {qint64(1), qint64(333), qint64(11025), qint64(1) << 40})
            QTest::addRow("%d, %lld frames a call", rate, maxFrames) << rate << maxFrames;
}

// However much a call is asked for, it reads and gives a piece; the pieces
// make the same sound whatever their size.
void TestSoundDecoder::pieces()
{
    QFETCH(int, rate);
    QFETCH(qint64, maxFrames);
    const StreamFormat to{44100, 2};
    const QByteArray wav = MakeWav(3000, Tone, rate, 2, WavForm::Pcm16, false, Level);
    QString why;
    auto reference = openBytes(wav, to, &why);
    QVERIFY2(reference, qPrintable(why));
    QByteArray expected;
    QVERIFY2(decodeAll(*reference, to, expected, why, 4096), qPrintable(why));

    auto device = std::make_unique<CountingDevice>(wav);
    const std::shared_ptr<qint64> read = device->Counter();
    auto decoder = SoundDecoder::Open(std::move(device), to, &why);
    QVERIFY2(decoder, qPrintable(why));
    QByteArray out;
    QVERIFY(decoder->Next(out, maxFrames, &why));
    // A second of the file at most, and what reading ahead brings with it.
    QVERIFY2(*read < PlainHeader + rate * 4 + 16384, qPrintable(QString::number(*read)));
    QVERIFY(!decoder->Finished());
    QVERIFY2(decodeAll(*decoder, to, out, why, maxFrames), qPrintable(why));
    QCOMPARE(out.size(), expected.size());
    QVERIFY(out == expected);
    // Past the end: nothing more, and no error.
    QVERIFY(decoder->Next(out, maxFrames, &why));
    QCOMPARE(out.size(), expected.size());
}

void TestSoundDecoder::shortClips_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<StreamFormat>("to");
    for (const int frames : {1, 10})
        for (const StreamFormat to : {StreamFormat{384000, 2}, StreamFormat{384000, 1}, StreamFormat{44100, 2}})
            QTest::addRow("%d frames to %dx%d", frames, to.sampleRate, to.channels) << frames << to;
}

// A clip of a few frames under the largest header taken (384 kHz, 8
// channels), whose quarter second would be 3 MB of samples: its buffers are
// as short as the clip, and its samples come out right.
void TestSoundDecoder::shortClips()
{
    QFETCH(int, frames);
    QFETCH(StreamFormat, to);
    const int rate = 384000;
    const int channels = 8;
    // Channel c of frame f: the eight of a frame sum to a multiple of 8, so
    // that their mean is whole.
    QList<qint16> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples << qint16((f % 2 ? -1 : 1) * (100 * (f + 1) + 16 * c));
    const QByteArray wav = Pcm16Wav(rate, channels, samples);

    QString why;
    QByteArray out;
    Allocations::bytes = 0;
    Allocations::largest = 0;
    Allocations::counting = true;
    {
        auto decoder = openBytes(wav, to, &why);
        if (decoder)
            decodeAll(*decoder, to, out, why);
    }
    Allocations::counting = false;
    QVERIFY2(why.isEmpty(), qPrintable(why));
#ifndef ALLOCATIONS_UNCOUNTED
    // The decoder, its reader and a few frames' buffers: nothing near the
    // quarter second the header would ask for.
    QVERIFY2(Allocations::bytes < 16384 && Allocations::largest < 4096,
             qPrintable(QStringLiteral("%1 bytes, the largest %2").arg(Allocations::bytes.load()).arg(Allocations::largest.load())));
#endif

    const qint64 given = out.size() / to.BytesPerFrame();
    if (to.sampleRate != rate) {
        // Its length at the stream's rate; a few frames are too few to tell a tone.
        QVERIFY2(qAbs(given - qRound64(double(frames) * to.sampleRate / rate)) <= 2, qPrintable(QString::number(given)));
        return;
    }
    QCOMPARE(given, qint64(frames));
    for (int f = 0; f < frames; ++f) {
        const qint16 *frame = samples.constData() + f * channels;
        QList<int> expected;
        if (to.channels == 1)
            expected << std::accumulate(frame, frame + channels, 0) / channels;
        else
            expected << frame[0] << frame[1];
        for (int c = 0; c < to.channels; ++c)
            QCOMPARE(int(sampleAt(out, to, f, c)), expected[c]);
    }
}

QTEST_GUILESS_MAIN(TestSoundDecoder)
#include "test_sound_decoder.moc"
