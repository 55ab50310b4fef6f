#include "platform/RecitationStream.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// The output's buffer: long enough to ride out a busy window thread, which
// feeds it; the ends are measured at the listener, so its length never
// shows in the timing.
constexpr qint64 OutputBufferUs = 250000;
constexpr int PollMs = 10;

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
}

// The sink pulls the stream's timeline from here: the clips' samples where
// they are due, silence everywhere else.
class StreamFeeder : public QIODevice
{
public:
    explicit StreamFeeder(RecitationStream *stream) : m_stream(stream) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }
    // The stream has let go of its sink: nothing more is read from it.
    void Detach() { m_stream = nullptr; }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_stream ? m_stream->fill(data, maxSize) : 0; }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    RecitationStream *m_stream;
};

qint64 SoundClip::DurationUs() const
{
    return format.isValid() ? format.durationForBytes(qint32(qMin<qsizetype>(samples.size(), INT_MAX))) : 0;
}

std::optional<SoundClip> SoundClip::FromWav(const QByteArray &wav, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<SoundClip> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("not a WAV file"));
    QAudioFormat format;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const qint64 size = u32(wav, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > wav.size())
                return fail(QStringLiteral("a short format chunk"));
            if (u16(wav, body) != 1)
                return fail(QStringLiteral("not PCM samples"));
            const int channels = u16(wav, body + 2);
            const int rate = int(u32(wav, body + 4));
            const int bits = u16(wav, body + 14);
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
                return fail(QStringLiteral("%1 channels at %2 Hz").arg(channels).arg(rate));
            format.setChannelCount(channels);
            format.setSampleRate(rate);
            switch (bits) {
            case 8: format.setSampleFormat(QAudioFormat::UInt8); break;
            case 16: format.setSampleFormat(QAudioFormat::Int16); break;
            case 32: format.setSampleFormat(QAudioFormat::Int32); break;
            default: return fail(QStringLiteral("%1 bits a sample").arg(bits));
            }
        } else if (id == "data") {
            if (!format.isValid())
                return fail(QStringLiteral("samples before their format"));
            // A data chunk longer than the file holds what the file holds.
            const qint64 length = std::min<qint64>(size, wav.size() - body);
            const int frame = format.bytesPerFrame();
            return SoundClip{format, wav.mid(body, length - length % frame)};
        }
        at = body + size + (size % 2);
    }
    return fail(QStringLiteral("no samples"));
}

RecitationStream::RecitationStream(QObject *parent) : QObject(parent)
{
    m_poll.setTimerType(Qt::PreciseTimer);
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &RecitationStream::check);
}

RecitationStream::~RecitationStream()
{
    close();
}

void RecitationStream::open(const QAudioFormat &format)
{
    close();
    m_format = format;
    m_fed = 0;
    m_open = true;
    m_clock.start();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return; // the clock alone keeps the time
    m_feeder = new StreamFeeder(this);
    // Unbuffered: what the device has been given is what the sink has read.
    m_feeder->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // No parent: the sink is let go of on its own (releaseSink).
    m_sink = new QAudioSink(device, format);
    m_sink->setBufferSize(format.bytesForDuration(OutputBufferUs));
    m_sink->setVolume(m_muted ? 0.0 : 1.0);
    m_sink->start(m_feeder);
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        // The device would not play: the clock keeps the time instead.
        releaseSink();
        m_clock.start();
    }
}

void RecitationStream::releaseSink()
{
    if (!m_sink)
        return;
    // Leaving the server drops what it still holds: the sound stops now.
    m_sink->stop();
    // Qt's PulseAudio sink runs the event loop while it is destroyed: that
    // must never happen below a caller, or below a window half torn down
    // that is deleting its player, so the sink goes from the event loop,
    // taking its feeder with it.
    m_feeder->Detach();
    m_feeder->setParent(m_sink);
    m_sink->deleteLater();
    m_sink = nullptr;
    m_feeder = nullptr;
}

void RecitationStream::close()
{
    m_poll.stop();
    m_entries.clear();
    m_open = false;
    m_draining = false;
    m_endedUpTo = 0;
    releaseSink();
}

qint64 RecitationStream::bytesFor(qint64 us) const
{
    const int frame = m_format.bytesPerFrame();
    if (frame <= 0 || us <= 0)
        return 0;
    const qint64 frames = us * m_format.sampleRate() / 1000000;
    return frames * frame;
}

qint64 RecitationStream::heardBytes() const
{
    if (m_sink)
        return std::min(fedBytes(), bytesFor(m_sink->processedUSecs()));
    return bytesFor(m_clock.nsecsElapsed() / 1000);
}

qint64 RecitationStream::fedBytes() const
{
    return m_sink ? m_fed : heardBytes();
}

void RecitationStream::Play(quint64 id, const SoundClip &clip)
{
    // A fresh stream: what the server holds of the stream before is dropped
    // with it, so the new clip is heard from its start at once.
    open(clip.format);
    m_entries.push_back({id, 0, clip.samples.size(), clip.samples});
    m_poll.start();
}

bool RecitationStream::Queue(quint64 id, const SoundClip &clip, qint64 silenceUs)
{
    if (!m_open || m_entries.empty() || clip.format != m_format)
        return false;
    const qint64 start = std::max(m_entries.back().end + bytesFor(silenceUs), fedBytes());
    m_entries.push_back({id, start, start + clip.samples.size(), clip.samples});
    return true;
}

void RecitationStream::Stop()
{
    // A clip whose end has been reported (a little ahead) is let play out:
    // a stop that follows its end must not cut its last sound. Anything
    // still due goes now.
    const bool onlyEndedAudio = std::all_of(m_entries.begin(), m_entries.end(),
                                            [this](const Entry &e) { return e.start >= fedBytes(); });
    if (m_sink && onlyEndedAudio && heardBytes() < m_endedUpTo) {
        m_entries.clear();
        m_draining = true;
        m_poll.start();
        return;
    }
    close();
}

bool RecitationStream::Holds(quint64 id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
}

void RecitationStream::Unqueue(quint64 id)
{
    if (m_entries.size() > 1)
        m_entries.erase(std::remove_if(m_entries.begin() + 1, m_entries.end(),
                                       [id](const Entry &e) { return e.id == id; }),
                        m_entries.end());
}

void RecitationStream::SetMuted(bool muted)
{
    m_muted = muted;
    if (m_sink)
        m_sink->setVolume(muted ? 0.0 : 1.0);
}

void RecitationStream::check()
{
    if (m_draining) {
        if (heardBytes() >= m_endedUpTo)
            close();
        return;
    }
    if (m_entries.empty()) {
        m_poll.stop();
        return;
    }
    // Reported once heard (but for the lead), and only once the device has
    // all of its samples.
    const qint64 heard = heardBytes() + bytesFor(EndLeadUs);
    if (m_entries.front().end > heard || m_entries.front().end > fedBytes())
        return;
    const quint64 id = m_entries.front().id;
    m_endedUpTo = m_entries.front().end;
    m_entries.pop_front();
    // The samples are all with the device; the stream stays open, feeding
    // silence until the next clip is due.
    emit ClipEnded(id);
}

qint64 RecitationStream::fill(char *data, qint64 length)
{
    const int frame = m_format.bytesPerFrame();
    length -= length % std::max(frame, 1);
    // Silence of PCM samples: zero, or the middle value for unsigned bytes.
    std::memset(data, m_format.sampleFormat() == QAudioFormat::UInt8 ? 0x80 : 0, size_t(length));
    const qint64 from = m_fed;
    const qint64 to = m_fed + length;
    for (const Entry &e : m_entries) {
        const qint64 a = std::max(from, e.start);
        const qint64 b = std::min(to, e.end);
        if (a < b)
            std::memcpy(data + (a - from), e.samples.constData() + (a - e.start), size_t(b - a));
    }
    m_fed = to;
    return length;
}
