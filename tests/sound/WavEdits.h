#pragma once
// Changes to the WAVs of recitation/ToneWav.h for the decoder tests: header
// fields overwritten, chunks put before the samples, samples of one's own,
// and the same sound in another container.
#include "recitation/ToneWav.h"

#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace WavEdits {

// Offsets in a plain (44-byte) header.
constexpr int RiffSize = 4, FmtSize = 16, Tag = 20, Channels = 22, Rate = 24, Bits = 34, DataId = 36,
              DataSize = 40, PlainHeader = 44;

inline QByteArray WithU16(QByteArray wav, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, wav.data() + at);
    return wav;
}

inline QByteArray WithU32(QByteArray wav, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, wav.data() + at);
    return wav;
}

// The chunk put just before the data chunk, the RIFF size grown to match.
inline QByteArray WithChunkBeforeData(QByteArray wav, const QByteArray &id, const QByteArray &body)
{
    qsizetype at = 12;
    while (wav.mid(at, 4) != "data")
        at += 8 + qFromLittleEndian<quint32>(wav.constData() + at + 4);
    QByteArray chunk = id;
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    chunk.append(size, 4).append(body);
    if (body.size() % 2)
        chunk.append('\0');
    wav.insert(at, chunk);
    return WithU32(wav, RiffSize, quint32(wav.size() - 8));
}

// A LIST chunk's body of one comment, as recorders write it.
inline QByteArray InfoComment(qsizetype length)
{
    QByteArray text(length, 'c');
    text.append('\0');
    char size[4];
    qToLittleEndian<quint32>(quint32(text.size()), size);
    QByteArray body = QByteArray("INFOICMT") + QByteArray(size, 4) + text;
    if (text.size() % 2)
        body.append('\0');
    return body;
}

// A plain 16-bit PCM WAV of the given interleaved samples.
inline QByteArray Pcm16Wav(int rate, int channels, const QList<qint16> &samples)
{
    QByteArray wav = MakeWav(0, 0, rate, channels, WavForm::Pcm16);
    for (const qint16 s : samples) {
        char b[2];
        qToLittleEndian<qint16>(s, b);
        wav.append(b, 2);
    }
    wav = WithU32(wav, DataSize, quint32(samples.size() * 2));
    return WithU32(wav, RiffSize, quint32(wav.size() - 8));
}

// A 16-bit mono AIFF of a tone: a container other than WAV.
inline QByteArray AiffTone(int frames, int rate)
{
    auto u16 = [](QByteArray &b, quint16 v) { char c[2]; qToBigEndian<quint16>(v, c); b.append(c, 2); };
    auto u32 = [](QByteArray &b, quint32 v) { char c[4]; qToBigEndian<quint32>(v, c); b.append(c, 4); };
    QByteArray comm;
    u16(comm, 1);
    u32(comm, quint32(frames));
    u16(comm, 16);
    // The rate as an 80-bit extended float: exponent, then a 64-bit mantissa.
    int exponent = 0;
    while ((quint64(rate) >> (exponent + 1)) != 0)
        ++exponent;
    u16(comm, quint16(16383 + exponent));
    u32(comm, quint32(quint64(rate) << (31 - exponent)));
    u32(comm, 0);
    QByteArray ssnd;
    u32(ssnd, 0);
    u32(ssnd, 0);
    for (int i = 0; i < frames; ++i)
        u16(ssnd, quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    QByteArray form("AIFF");
    form.append("COMM");
    u32(form, quint32(comm.size()));
    form.append(comm).append("SSND");
    u32(form, quint32(ssnd.size()));
    form.append(ssnd);
    QByteArray file("FORM");
    u32(file, quint32(form.size()));
    return file + form;
}

} // namespace WavEdits
