#pragma once
// Short PCM tone WAVs for the player tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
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

inline bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
