/*
 * Builds and checks RIFF media in memory: 16-bit PCM WAV (from samples, from a sine tone or from
 * espeak-ng) and MJPEG AVI from frames. Every writer wraps its parts with chunk, which writes the
 * id, a little-endian size, the body and a pad byte to an even length. The two checkers walk the
 * chunk list the same way, moving from one chunk to the next by 8 + size + pad.
 */
#include "tools/datagen/MediaWriters.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

namespace {
void putU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// There is no range check here. Each caller first makes sure that offset + 4 lies within the data.
quint32 readU32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 readU16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

// The size field leaves out the pad byte. For example, a 5-byte body takes 8 + 5 + 1 = 14 bytes,
// so the next chunk starts at an even offset.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    putU32(out, quint32(body.size()));
    out.append(body);
    if (body.size() % 2)
        out.append('\0');
    return out;
}

// The LIST size covers the four-letter type as well as the nested chunks.
QByteArray list(const char *type, const QByteArray &body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}
}

QByteArray EncodeWav(const QList<qint16> &samples, int sampleRate, int channels)
{
    QByteArray fmt;
    putU16(fmt, 1); // PCM
    putU16(fmt, quint16(channels));
    putU32(fmt, quint32(sampleRate));
    // Byte rate and block alignment for 16-bit samples. For example, 22050 Hz mono gives 44100
    // bytes per second and 2 bytes per frame.
    putU32(fmt, quint32(sampleRate * 2 * channels));
    putU16(fmt, quint16(2 * channels));
    putU16(fmt, 16);
    QByteArray data;
    data.reserve(samples.size() * 2);
    for (qint16 s : samples)
        putU16(data, quint16(s));
    // fmt comes first, so the header is the fixed 44-byte layout whose offsets PcmWavFormOf reads
    // directly.
    return chunk("RIFF", QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("data", data));
}

QByteArray ToneWav(int seed, double seconds, int sampleRate)
{
    // The seed picks one of nine pitches from 330 to 770 Hz, 55 Hz apart. For example, seed 11
    // gives 11 % 9 = 2, which is 440 Hz.
    const double frequency = 330.0 + 55.0 * (seed % 9);
    // Truncates: 0.35 s at 22050 Hz is 7717 samples.
    const int count = int(seconds * sampleRate);
    const int edge = sampleRate / 50; // 20 ms fade in and out
    QList<qint16> samples;
    samples.reserve(count);
    for (int i = 0; i < count; ++i) {
        double envelope = 1.0;
        if (i < edge)
            envelope = double(i) / edge;
        else if (count - i < edge)
            envelope = double(count - i) / edge;
        // A peak of 0.35 of full scale keeps the samples well inside the 16-bit range.
        const double value = std::sin(2.0 * M_PI * frequency * i / sampleRate) * 0.35 * envelope;
        samples.append(qint16(value * 32767));
    }
    return EncodeWav(samples, sampleRate);
}

QByteArray SpeechWav(const QString &text, const QString &voice)
{
    // The folder and the speech file are deleted when dir goes out of scope, which happens after
    // the file has been read.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString out = dir.filePath(QStringLiteral("speech.wav"));
    QProcess process;
    // "--" ends the options, so text that starts with '-' is spoken instead of being read as a
    // flag.
    process.start(QStringLiteral("espeak-ng"),
                  {QStringLiteral("-v"), voice, QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("-w"), out,
                   QStringLiteral("--"), text});
    // A program that fails to start, crashes, exits non-zero or runs for more than 30 s gives an
    // empty result.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    return IsPcmWav(wav) ? wav : QByteArray();
}

bool IsPcmWav(const QByteArray &wav)
{
    return PcmWavFormOf(wav).frames > 0;
}

PcmWavForm PcmWavFormOf(const QByteArray &wav)
{
    // The fixed offsets expect fmt to be the first chunk: format tag at 20, channels at 22, sample
    // rate at 24 and bits at 34.
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 8) != "WAVEfmt ")
        return {};
    if (readU16(wav, 20) != 1) // PCM
        return {};
    const int channels = readU16(wav, 22);
    const int bits = readU16(wav, 34);
    // Bits are rounded up to whole bytes. For example, 2 channels at 16 bits take 4 bytes per
    // frame.
    const qint64 frameBytes = qint64(channels) * ((bits + 7) / 8);
    if (frameBytes <= 0)
        return {};
    // Starts after "RIFF", the size and "WAVE", and skips chunks other than data by their padded
    // size.
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = readU32(wav, at + 4);
        if (id == "data") {
            if (size == 0 || at + 8 + qsizetype(size) > wav.size())
                return {};
            // Frames are data bytes divided by frame bytes. For example, 15434 bytes of mono
            // 16-bit audio give 7717 frames.
            return {int(readU32(wav, 24)), channels, bits, qint64(size) / frameBytes};
        }
        at += 8 + size + (size % 2);
    }
    return {};
}

QByteArray EncodeMjpegAvi(const QList<QImage> &frames, int framesPerSecond)
{
    if (frames.isEmpty())
        return {};
    const int width = frames.first().width();
    const int height = frames.first().height();
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (const QImage &frame : frames) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 85);
        // The largest JPEG sets the suggested buffer size and the maximum data rate (largest ×
        // fps).
        largest = qMax(largest, quint32(jpeg.size()));
        jpegs.append(jpeg);
    }

    QByteArray avih;
    // Integer division: 30 fps gives 33333 µs per frame.
    putU32(avih, quint32(1000000 / framesPerSecond)); // microseconds per frame
    putU32(avih, largest * quint32(framesPerSecond)); // max bytes per second
    putU32(avih, 0);                                   // padding granularity
    // AVIF_HASINDEX: tells readers that an idx1 chunk follows.
    putU32(avih, 0x10);                                // has index
    putU32(avih, quint32(frames.size()));
    putU32(avih, 0);      // initial frames
    putU32(avih, 1);      // streams
    putU32(avih, largest); // suggested buffer size
    putU32(avih, quint32(width));
    putU32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        putU32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    putU32(strh, 0); // flags
    putU16(strh, 0); // priority
    putU16(strh, 0); // language
    putU32(strh, 0); // initial frames
    putU32(strh, 1); // scale
    putU32(strh, quint32(framesPerSecond)); // rate
    putU32(strh, 0);                        // start
    putU32(strh, quint32(frames.size()));   // length
    putU32(strh, largest);
    putU32(strh, 0xFFFFFFFFu); // quality
    putU32(strh, 0);           // sample size
    putU16(strh, 0);
    putU16(strh, 0);
    putU16(strh, quint16(width));
    putU16(strh, quint16(height));

    // A BITMAPINFOHEADER: size 40, one plane, 24 bits, MJPG compression and a size of width ×
    // height × 3.
    QByteArray strf;
    putU32(strf, 40);
    putU32(strf, quint32(width));
    putU32(strf, quint32(height));
    putU16(strf, 1);
    putU16(strf, 24);
    strf.append("MJPG", 4);
    putU32(strf, quint32(width * height * 3));
    for (int i = 0; i < 4; ++i)
        putU32(strf, 0);

    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    // movi starts with its own type, so each index offset is counted from that type. The first
    // frame is at offset 4.
    QByteArray movi("movi");
    QByteArray index;
    for (const QByteArray &jpeg : jpegs) {
        index.append("00dc", 4);
        // AVIIF_KEYFRAME: each MJPEG frame decodes on its own.
        putU32(index, 0x10); // key frame
        putU32(index, quint32(movi.size()));
        putU32(index, quint32(jpeg.size()));
        movi.append(chunk("00dc", jpeg));
    }
    const QByteArray body = QByteArray("AVI ") + hdrl + chunk("LIST", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

// Walks the top-level chunks and decodes each "00dc" chunk inside the movi LIST as a JPEG. The
// file is rejected as soon as a chunk runs past the end or a frame fails to decode.
bool IsPlayableMjpegAvi(const QByteArray &avi, int *frameCount)
{
    if (avi.size() < 12 || !avi.startsWith("RIFF") || avi.mid(8, 4) != "AVI ")
        return false;
    int frames = 0;
    qsizetype at = 12;
    while (at + 8 <= avi.size()) {
        const QByteArray id = avi.mid(at, 4);
        const quint32 size = readU32(avi, at + 4);
        if (at + 8 + qsizetype(size) > avi.size())
            return false;
        if (id == "LIST" && avi.mid(at + 8, 4) == "movi") {
            qsizetype inner = at + 12;
            const qsizetype end = at + 8 + size;
            while (inner + 8 <= end) {
                const quint32 frameSize = readU32(avi, inner + 4);
                if (avi.mid(inner, 4) == "00dc") {
                    QImage image;
                    if (!image.loadFromData(avi.mid(inner + 8, frameSize), "JPG"))
                        return false;
                    ++frames;
                }
                inner += 8 + frameSize + (frameSize % 2);
            }
        }
        at += 8 + size + (size % 2);
    }
    if (frameCount)
        *frameCount = frames;
    // A file with no frames is rejected, but *frameCount is still set to 0.
    return frames > 0;
}
