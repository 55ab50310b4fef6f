/*
 * Builds a folder of ayah clips under m_dir for the benchmarks. Each ayah's file is replaced by a
 * link to a data folder's file, a generated tone or the given samples, under the stored file name
 * and, when written, with its header scrambled as stored WAVs are. SoundFolderFor points the
 * global SoundFolder elsewhere for its lifetime and restores it on destruction.
 */
#include "OwnSounds.h"

#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {
// A WAV header (44 bytes) for PCM samples, scrambled as the data folder's are.
QByteArray storedHeader(int rate, int channels, int bits, qint64 dataBytes)
{
    QByteArray head(44, '\0');
    auto u32 = [&head](int at, quint32 v) { qToLittleEndian<quint32>(v, head.data() + at); };
    auto u16 = [&head](int at, quint16 v) { qToLittleEndian<quint16>(v, head.data() + at); };
    memcpy(head.data(), "RIFF", 4);
    // The RIFF size is the data plus the 36 header bytes after the size field, clamped to what 32
    // bits hold.
    u32(4, quint32(std::min<qint64>(dataBytes + 36, 0xffffffffLL)));
    memcpy(head.data() + 8, "WAVEfmt ", 8);
    u32(16, 16);
    u16(20, 1);
    u16(22, quint16(channels));
    u32(24, quint32(rate));
    // Byte rate and block align: 44100 Hz stereo 16-bit gives 176400 and 4.
    u32(28, quint32(rate * channels * bits / 8));
    u16(32, quint16(channels * bits / 8));
    u16(34, quint16(bits));
    memcpy(head.data() + 36, "data", 4);
    u32(40, quint32(dataBytes));
    ScrambleHeader(head, ScrambledKind::Wav);
    return head;
}

// One second of a 440 Hz tone (whole periods: it repeats seamlessly).
QByteArray toneSecond(int rate, int channels, int bits)
{
    const int frameBytes = channels * bits / 8;
    // One second holds rate frames and exactly 440 cycles, so repeated seconds join without a
    // step.
    QByteArray second(qsizetype(rate) * frameBytes, Qt::Uninitialized);
    for (int i = 0; i < rate; ++i) {
        const double v = 0.35 * std::sin(2 * M_PI * 440 * double(i) / rate);
        for (int c = 0; c < channels; ++c) {
            char *at = second.data() + qsizetype(i) * frameBytes + c * (bits / 8);
            // 8-bit WAV is unsigned around 128, 16-bit is signed little-endian; the tone peaks at
            // 0.35 of full scale.
            if (bits == 8)
                *at = char(quint8(std::lrint(128 + 127 * v)));
            else
                qToLittleEndian<qint16>(qint16(std::lrint(32767 * v)), at);
        }
    }
    return second;
}
}

OwnSounds::OwnSounds() : m_folder(m_dir.path() + QLatin1Char('/')) {}

QString OwnSounds::PathOf(Ayah a) const
{
    return StoredRecitationFileName(m_folder, qint16(a.surah), qint16(a.ayah));
}

bool OwnSounds::Link(Ayah a, const QString &dataFolder)
{
    return LinkFile(a, StoredRecitationFileName(dataFolder, qint16(a.surah), qint16(a.ayah)));
}

bool OwnSounds::LinkFile(Ayah a, const QString &target)
{
    // The old file is removed first, since QFile::link does not replace an existing one.
    QFile::remove(PathOf(a));
    return QFile::link(target, PathOf(a));
}

bool OwnSounds::Tone(Ayah a, int rate, int channels, int bits, double seconds)
{
    QFile::remove(PathOf(a));
    QFile file(PathOf(a));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Data bytes from the rounded frame count: 2.5 s at 8000 Hz mono 16-bit is 20000 frames, 40000
    // bytes.
    const qint64 bytes = qint64(std::llround(seconds * rate)) * channels * bits / 8;
    const QByteArray head = storedHeader(rate, channels, bits, bytes);
    if (file.write(head) != head.size())
        return false;
    // Written a second at a time: a clip may be far larger than memory wants.
    const QByteArray second = toneSecond(rate, channels, bits);
    // The last write takes only what is left, so the file ends partway through a second when
    // seconds is not whole.
    for (qint64 left = bytes; left > 0; left -= second.size())
        if (file.write(second.constData(), std::min<qint64>(left, second.size())) < 0)
            return false;
    return file.flush();
}

bool OwnSounds::Samples(Ayah a, const QByteArray &samples, int rate, int channels)
{
    QFile::remove(PathOf(a));
    QFile file(PathOf(a));
    // The samples are written as 16-bit, and the header write must take all 44 bytes.
    return file.open(QIODevice::WriteOnly) && file.write(storedHeader(rate, channels, 16, samples.size())) == 44
           && file.write(samples) == samples.size() && file.flush();
}

// Saves the folder in force before pointing SoundFolder at the given one.
SoundFolderFor::SoundFolderFor(const QString &folder) : m_saved(SoundFolder)
{
    SoundFolder = folder;
}

SoundFolderFor::~SoundFolderFor()
{
    SoundFolder = m_saved;
}
