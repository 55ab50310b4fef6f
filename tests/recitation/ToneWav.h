#pragma once
// Short PCM tone WAVs for the player tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>

inline QByteArray MakeToneWav(int milliseconds, double frequency = 440.0, int sampleRate = 8000)
{
    const int samples = sampleRate * milliseconds / 1000;
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        const auto v = qint16(8000 * std::sin(2 * M_PI * frequency * i / sampleRate));
        qToLittleEndian<qint16>(v, data.data() + 2 * i);
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian<quint32>(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian<quint16>(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    u32(36 + data.size());
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);              // PCM
    u16(1);              // mono
    u32(sampleRate);
    u32(sampleRate * 2); // bytes per second
    u16(2);              // block align
    u16(16);             // bits per sample
    wav.append("data");
    u32(data.size());
    wav.append(data);
    return wav;
}

// A tone WAV of any of the forms a recitation may take: 8, 16, 24 or 32-bit
// PCM or 32-bit float samples, one or more channels, with a plain or an
// extensible header. With fadeMs, the tone fades in and out over that time,
// so that where it starts and ends can be told from its sound.
enum class WavForm { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };
inline QByteArray MakeWav(int milliseconds, double frequency, int sampleRate, int channels, WavForm form,
                          bool extensible = false, double level = 0.25, double fadeMs = 0)
{
    const int bits = form == WavForm::Pcm8 ? 8 : form == WavForm::Pcm16 ? 16 : form == WavForm::Pcm24 ? 24 : 32;
    const int frames = int(qint64(sampleRate) * milliseconds / 1000);
    const double fade = fadeMs * sampleRate / 1000.0;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const double envelope = fade > 0 ? std::min({1.0, i / fade, (frames - i) / fade}) : 1.0;
        const double v = level * envelope * std::sin(2 * M_PI * frequency * i / sampleRate);
        for (int c = 0; c < channels; ++c) {
            char b[4];
            switch (form) {
            case WavForm::Pcm8: data.append(char(quint8(128 + qRound(v * 127)))); break;
            case WavForm::Pcm16: qToLittleEndian<qint16>(qint16(qRound(v * 32767)), b); data.append(b, 2); break;
            case WavForm::Pcm24: qToLittleEndian<qint32>(qint32(qRound(v * 8388607)), b); data.append(b, 3); break;
            case WavForm::Pcm32: qToLittleEndian<qint32>(qint32(qRound(v * 2147483647.0)), b); data.append(b, 4); break;
            case WavForm::Float32: qToLittleEndian<float>(float(v), b); data.append(b, 4); break;
            }
        }
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian<quint32>(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian<quint16>(v, b); wav.append(b, 2); };
    const quint16 tag = form == WavForm::Float32 ? 3 : 1;
    const int fmtSize = extensible ? 40 : 16;
    wav.append("RIFF");
    u32(quint32(4 + 8 + fmtSize + 8 + data.size()));
    wav.append("WAVEfmt ");
    u32(quint32(fmtSize));
    u16(extensible ? 0xFFFE : tag);
    u16(quint16(channels));
    u32(quint32(sampleRate));
    u32(quint32(sampleRate * channels * bits / 8));
    u16(quint16(channels * bits / 8));
    u16(quint16(bits));
    if (extensible) {
        u16(22);                 // the size of what follows
        u16(quint16(bits));      // valid bits
        u32(channels == 1 ? 0x4 : 0x3); // speaker mask
        u16(tag);                // the sub-format's first two bytes
        wav.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    wav.append("data");
    u32(quint32(data.size()));
    wav.append(data);
    return wav;
}

inline bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
