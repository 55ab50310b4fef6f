#pragma once
// What the tests of the recitation player hand it and hear of it: WAVs held
// in memory and read as files are (each read counted, and held up or slowed
// down when a test asks), sequences of them, and the player's reports in
// the order they came.
#include "platform/RecitationPlayer.h"
#include "recitation/ToneWav.h"
#include "Waits.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace PlayerClips {

inline QByteArray ToneWav(int ms, double frequency, int rate = 22050, int channels = 1)
{
    return MakeWav(ms, frequency, rate, channels, WavForm::Pcm16, false, 0.25, 5);
}

// How long a noise clip fades in and out: its first and last moments are
// too quiet to be told from silence.
inline constexpr double FadeMs = 5;

// Noise, mono 16-bit, the same for the same seed: every moment of it
// sounds different, so that what is heard can be placed in the clip to the
// sample (a tone repeats itself every period).
inline QByteArray NoiseWav(int ms, int rate = 22050, quint32 seed = 1)
{
    const qint64 frames = qint64(rate) * ms / 1000;
    const double fade = FadeMs / 1000 * rate;
    QByteArray data(frames * 2, '\0');
    quint32 state = seed;
    for (qint64 i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        const double v = (double(state >> 8) / double(1u << 24)) * 2 - 1;
        const double envelope = std::min({1.0, i / fade, (frames - i) / fade});
        qToLittleEndian<qint16>(qint16(qRound(0.3 * envelope * v * 32767)), data.data() + 2 * i);
    }
    QByteArray wav = MakeWav(0, 0, rate, 1, WavForm::Pcm16);
    wav.append(data);
    qToLittleEndian<quint32>(quint32(wav.size() - 8), wav.data() + 4);
    qToLittleEndian<quint32>(quint32(data.size()), wav.data() + 40);
    return wav;
}

// What a clip's reads share with the test.
struct ReadState
{
    std::atomic<qint64> read = 0;      // bytes read so far
    std::atomic_bool reading = false;  // a read has begun
    // A read that reaches holdFrom (a byte offset) waits until Release().
    std::atomic<qint64> holdFrom = -1;
    std::atomic_bool heldNow = false; // a read waits there now
    // Each read before slowUntil (a byte offset) is answered slowMs late.
    std::atomic<qint64> slowUntil = 0;
    std::atomic_int slowMs = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool held = false; // every read waits until Release() (set before the first read)

    void Release()
    {
        std::lock_guard lock(mutex);
        held = false;
        holdFrom = -1;
        released.notify_all();
    }
};

// A WAV held in memory, read as a file is.
class ClipBytes : public QBuffer
{
public:
    ClipBytes(const QByteArray &wav, std::shared_ptr<ReadState> state) : m_state(std::move(state)) { setData(wav); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_state->reading = true;
        {
            std::unique_lock lock(m_state->mutex);
            const auto mustWait = [this] {
                const qint64 from = m_state->holdFrom;
                return m_state->held || (from >= 0 && pos() >= from);
            };
            if (mustWait()) {
                m_state->heldNow = true;
                m_state->released.wait(lock, [&] { return !mustWait(); });
                m_state->heldNow = false;
            }
        }
        if (pos() < m_state->slowUntil && m_state->slowMs > 0)
            QThread::msleep(unsigned(m_state->slowMs.load()));
        const qint64 got = QBuffer::readData(data, maxSize);
        if (got > 0)
            m_state->read += got;
        return got;
    }

private:
    std::shared_ptr<ReadState> m_state;
};

struct Clip
{
    QString name;
    QByteArray wav;
    double pauseSeconds = 0;
    std::shared_ptr<ReadState> state = std::make_shared<ReadState>();
};

inline RecitationSequence SequenceOf(const QList<Clip> &clips)
{
    return [clips](qint64 index) -> std::optional<RecitationItem> {
        if (index < 0 || index >= clips.size())
            return std::nullopt;
        const Clip clip = clips[qsizetype(index)];
        return RecitationItem{.name = clip.name,
                              .open = [clip](QString *) -> std::unique_ptr<QIODevice> {
                                  return std::make_unique<ClipBytes>(clip.wav, clip.state);
                              },
                              .pauseFactor = 0,
                              .pauseExtraSeconds = clip.pauseSeconds};
    };
}

// Named tones of one length, each of its own pitch.
inline QList<Clip> Tones(int count, int ms, const QString &prefix = QStringLiteral("clip"))
{
    QList<Clip> clips;
    for (int i = 0; i < count; ++i)
        clips << Clip{prefix + QString::number(i), ToneWav(ms, 330.0 + 40.0 * (i % 12))};
    return clips;
}

// The player's reports in the order they came: "due 0", "end 0", "failed
// 1", "over", "lost".
struct Reports
{
    explicit Reports(RecitationPlayer &player)
    {
        QObject::connect(&player, &RecitationPlayer::ItemDue, &player,
                         [this](qint64 i, double) { said << QStringLiteral("due %1").arg(i); });
        QObject::connect(&player, &RecitationPlayer::ItemEnded, &player,
                         [this](qint64 i) { said << QStringLiteral("end %1").arg(i); });
        QObject::connect(&player, &RecitationPlayer::ItemFailed, &player, [this](qint64 i, const QString &w) {
            said << QStringLiteral("failed %1").arg(i);
            why << w;
        });
        QObject::connect(&player, &RecitationPlayer::SequenceEnded, &player, [this] { said << QStringLiteral("over"); });
        QObject::connect(&player, &RecitationPlayer::OutputLost, &player, [this](const QString &w) {
            said << QStringLiteral("lost");
            why << w;
        });
    }
    [[nodiscard]] bool WaitFor(const QString &report)
    {
        return Waits::For([&] { return said.contains(report); });
    }
    // True when the sequence ended, false when the output was lost or
    // nothing came; takesMs: how long the sequence takes to be heard, when
    // that is more than a moment.
    [[nodiscard]] bool WaitForTheEnd(int takesMs = 0)
    {
        return Waits::For([&] { return said.contains(QStringLiteral("over")) || said.contains(QStringLiteral("lost")); },
                          takesMs)
               && !said.contains(QStringLiteral("lost"));
    }
    QByteArray What() const { return (said.join(u',') + QStringLiteral(" | ") + why.join(u';')).toUtf8(); }

    QStringList said;
    QStringList why;
};

// The reports of a sequence of clips played whole.
inline QStringList PlayedWhole(int count)
{
    QStringList said;
    for (int i = 0; i < count; ++i)
        said << QStringLiteral("due %1").arg(i) << QStringLiteral("end %1").arg(i);
    return said << QStringLiteral("over");
}

} // namespace PlayerClips
