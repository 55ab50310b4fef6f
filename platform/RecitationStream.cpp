#include "platform/RecitationStream.h"

#include "platform/StreamEngine.h"

#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// The output's buffer: it rides out an audio thread kept waiting by a busy
// machine; the ends are measured at the listener, so its length never shows
// in the timing. (The server may grant less.)
constexpr qint64 OutputBufferUs = 300000;
// The audio thread tops the output's buffer up this often, and looks then
// for the ends due before the next top-up. Far less than the buffer, and
// seldom enough that the thread wakes a few dozen times a second.
constexpr int FeedMs = 40;
// A fresh stream starts with this much silence, so that the output's own
// start eats silence and not the first sound of the clip.
constexpr qint64 PrimeUs = 30000;
// The output's health is looked at this often while clips are due; it is
// lost when the server has taken nothing for LostAfterMs. A server whose
// output was idle may first finish the long block it was playing (a null
// sink's is two seconds): a fresh stream gets StartAllowanceMs for its first
// request.
constexpr int WatchMs = 250;
constexpr int LostAfterMs = 1000;
constexpr int StartAllowanceMs = 3000;
// Near an end (within two top-ups), it is looked for again at least this
// often: the output's estimate of what the listener has heard moves in
// steps as the server reports it. Without a sound device the clock keeps
// the time exactly, and an end is waited for directly.
constexpr int NearEndMs = 2 * FeedMs;
constexpr int LongestWaitMs = 20;

StreamFormat chooseFormat()
{
    // The device's own rate and channels, so that the server converts
    // nothing; 16-bit samples whatever the device prefers.
    StreamFormat format;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return format;
    const QAudioFormat preferred = device.preferredFormat();
    if (preferred.sampleRate() >= 8000 && preferred.sampleRate() <= 192000)
        format.sampleRate = preferred.sampleRate();
    if (preferred.channelCount() >= 1)
        format.channels = std::min(preferred.channelCount(), 2);
    return format;
}
}

// ---- the loader ----------------------------------------------------------------

void ClipLoader::Load(StreamEngine *engine, quint64 id, const SoundReader &read, const CancelFlag &cancelled)
{
    if (*cancelled)
        return;
    SoundFile file = read ? read() : SoundFile{{}, QStringLiteral("nothing to read")};
    QString why = file.error;
    QByteArray samples;
    if (why.isEmpty() && file.wav.size() > RecitationStream::MaxFileBytes)
        why = QStringLiteral("%1 bytes, more than a recitation can be").arg(file.wav.size());
    if (why.isEmpty() && !*cancelled) {
        samples = ConvertWav(file.wav, m_format, &why);
        file.wav = QByteArray(); // the samples are held once, converted
    }
    if (*cancelled)
        return;
    if (samples.isEmpty()) {
        if (why.isEmpty())
            why = QStringLiteral("no samples");
        QMetaObject::invokeMethod(engine, [engine, id, why] { engine->LoadFailed(id, why); }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(engine, [engine, id, samples = std::move(samples)] { engine->Loaded(id, samples); },
                                  Qt::QueuedConnection);
    }
}

// ---- the engine (audio thread) ---------------------------------------------------

StreamEngine::StreamEngine(StreamFormat format, ClipLoader *loader)
    : m_format(format), m_loader(loader), m_endTimer(this), m_watch(this), m_feed(this)
{
    // The timers are children, so that they move to the audio thread with it.
    m_feed.setInterval(FeedMs);
    m_feed.setTimerType(Qt::PreciseTimer);
    connect(&m_feed, &QTimer::timeout, this, [this] {
        feed();
        check();
    });
    m_endTimer.setSingleShot(true);
    m_endTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_endTimer, &QTimer::timeout, this, &StreamEngine::check);
    m_watch.setInterval(WatchMs);
    connect(&m_watch, &QTimer::timeout, this, &StreamEngine::watch);
}

void StreamEngine::Play(quint64 id, const SoundReader &read, const QAudioDevice &device)
{
    // A fresh stream: what the server holds of the stream before is dropped
    // with it, so the new clip is heard from its start at once. The output
    // opens once the clip is ready, with the clip in its first pull.
    close();
    if (m_shutDown)
        return;
    m_device = device;
    m_open = true;
    m_entries.push_back({.id = id, .silence = m_format.BytesForUs(PrimeUs)});
    load(m_entries.back(), read);
}

void StreamEngine::Queue(quint64 id, const SoundReader &read, qint64 silenceUs)
{
    if (!m_open) {
        emit Failed(id, QStringLiteral("the stream is closed"));
        return;
    }
    m_entries.push_back({.id = id, .silence = m_format.BytesForUs(silenceUs)});
    load(m_entries.back(), read);
}

void StreamEngine::load(Entry &entry, const SoundReader &read)
{
    entry.cancelled = std::make_shared<std::atomic_bool>(false);
    QMetaObject::invokeMethod(
        m_loader,
        [loader = m_loader, engine = this, id = entry.id, read, cancelled = entry.cancelled] {
            loader->Load(engine, id, read, cancelled);
        },
        Qt::QueuedConnection);
}

void StreamEngine::drop(std::deque<Entry>::iterator from, std::deque<Entry>::iterator to)
{
    for (auto it = from; it != to; ++it)
        if (it->cancelled)
            *it->cancelled = true;
    m_entries.erase(from, to);
}

void StreamEngine::Unqueue(quint64 id)
{
    for (auto it = m_entries.begin() + std::min<size_t>(1, m_entries.size()); it != m_entries.end();) {
        if (it->id == id) {
            if (it->cancelled)
                *it->cancelled = true;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void StreamEngine::Stop()
{
    // A clip whose end has been reported (a little ahead) is let play out:
    // a stop that follows its end must not cut its last sound. Anything
    // still due goes now.
    const qint64 fed = fedBytes();
    const bool onlyEndedAudio = std::all_of(m_entries.begin(), m_entries.end(),
                                            [fed](const Entry &e) { return e.start < 0 || e.start >= fed; });
    if (m_output && onlyEndedAudio && heardBytes() < m_endedUpTo) {
        drop(m_entries.begin(), m_entries.end());
        m_draining = true;
        m_open = false;
        check();
        return;
    }
    close();
}

void StreamEngine::SetMuted(bool muted)
{
    m_muted = muted;
    if (m_output)
        m_output->SetMuted(muted);
}

void StreamEngine::Shutdown()
{
    m_shutDown = true;
    close();
}

void StreamEngine::Loaded(quint64 id, const QByteArray &samples)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (it == m_entries.end())
        return; // taken off meanwhile
    it->samples = samples;
    it->loaded = true;
    check();
}

void StreamEngine::LoadFailed(quint64 id, const QString &why)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    // What was queued behind it would follow a clip that never played.
    drop(it, m_entries.end());
    emit Failed(id, why);
    check();
}

bool StreamEngine::startOutput()
{
    m_started = true;
    m_fed = 0;
    m_clock.start();
    if (m_device.isNull())
        return true; // the clock alone keeps the time
    QString why;
    m_output = PulseOutput::Open(m_format, OutputBufferUs, &why);
    if (!m_output) {
        lose(why);
        return false;
    }
    if (m_muted)
        m_output->SetMuted(true);
    m_taken = false;
    m_sinceProgress.start();
    m_watch.start();
    m_feed.start();
    feed();
    return true;
}

void StreamEngine::close()
{
    m_endTimer.stop();
    m_watch.stop();
    m_feed.stop();
    drop(m_entries.begin(), m_entries.end());
    m_open = false;
    m_started = false;
    m_draining = false;
    m_endedUpTo = 0;
    m_fed = 0;
    // Leaving the server drops what it still holds: the sound stops now.
    m_output.reset();
}

void StreamEngine::lose(const QString &why)
{
    close();
    emit Lost(why);
}

qint64 StreamEngine::heardBytes() const
{
    if (!m_started)
        return 0;
    if (m_output)
        return std::min(m_fed, m_format.BytesForUs(m_output->HeardUs()));
    return m_format.BytesForUs(m_clock.nsecsElapsed() / 1000);
}

qint64 StreamEngine::fedBytes() const
{
    return m_output ? m_fed : heardBytes();
}

bool StreamEngine::place()
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        if (e.start >= 0)
            continue;
        if (!e.loaded)
            break;
        if (!m_started) {
            // The output opens with this clip in its first pull.
            e.start = e.silence;
            e.end = e.start + e.samples.size();
            if (!startOutput())
                return false;
            continue;
        }
        const qint64 before = i == 0 ? m_endedUpTo : m_entries[i - 1].end;
        e.start = std::max(before + e.silence, fedBytes());
        e.end = e.start + e.samples.size();
    }
    return true;
}

void StreamEngine::waitFor(qint64 bytes)
{
    const qint64 ms = m_format.UsForBytes(bytes) / 1000 + 1;
    if (!m_output)
        m_endTimer.start(int(std::clamp<qint64>(ms, 1, std::numeric_limits<int>::max())));
    else if (ms > NearEndMs)
        m_endTimer.stop(); // each top-up looks again
    else
        m_endTimer.start(int(std::clamp<qint64>(ms, 1, LongestWaitMs)));
}

void StreamEngine::check()
{
    if (m_draining) {
        const qint64 left = m_endedUpTo - heardBytes();
        if (left <= 0)
            close();
        else
            waitFor(left);
        return;
    }
    if (!place())
        return; // the output was lost
    if (!m_started)
        return; // the first clip is still being read
    // Reported once heard (but for the lead), and only once the device has
    // all of its samples.
    const qint64 lead = m_format.BytesForUs(RecitationStream::EndLeadUs);
    while (!m_entries.empty() && m_entries.front().start >= 0) {
        const Entry &front = m_entries.front();
        if (front.end > heardBytes() + lead || front.end > fedBytes())
            break;
        const quint64 id = front.id;
        m_endedUpTo = front.end;
        m_entries.pop_front();
        // The stream stays open, feeding silence until the next clip is due.
        emit Ended(id);
        if (!place())
            return;
    }
    if (m_entries.empty() || m_entries.front().start < 0) {
        m_endTimer.stop();
        return; // nothing due until a clip is queued or read
    }
    waitFor(m_entries.front().end - lead - heardBytes());
}

void StreamEngine::watch()
{
    if (!m_output)
        return;
    if (QString why; m_output->Failed(&why)) {
        lose(why);
        return;
    }
    const bool due = !m_entries.empty() || m_draining;
    if (!due)
        m_sinceProgress.start();
    else if (m_sinceProgress.elapsed() >= (m_taken ? LostAfterMs : StartAllowanceMs))
        lose(QStringLiteral("the sound output played nothing for %1 ms").arg(m_sinceProgress.elapsed()));
}

void StreamEngine::feed()
{
    if (!m_output)
        return;
    if (QString why; m_output->Failed(&why)) {
        lose(why);
        return;
    }
    qint64 room = m_output->Free();
    room -= room % m_format.BytesPerFrame();
    if (room <= 0)
        return;
    const bool first = m_fed == 0;
    if (m_buffer.size() < room)
        m_buffer.resize(qsizetype(room));
    Fill(m_buffer.data(), room);
    const qint64 written = m_output->Write(m_buffer.constData(), room);
    // Room again after the first fill: the server plays what it was given.
    if (!first)
        m_taken = true;
    m_sinceProgress.start();
    // What the output did not take is fed again.
    m_fed -= room - std::max<qint64>(written, 0);
}

qint64 StreamEngine::Fill(char *data, qint64 length)
{
    const int frame = m_format.BytesPerFrame();
    length -= length % frame;
    std::memset(data, 0, size_t(length));
    const qint64 from = m_fed;
    const qint64 to = m_fed + length;
    for (const Entry &e : m_entries) {
        if (e.start < 0)
            break;
        const qint64 a = std::max(from, e.start);
        const qint64 b = std::min(to, e.end);
        if (a < b)
            std::memcpy(data + (a - from), e.samples.constData() + (a - e.start), size_t(b - a));
    }
    m_fed = to;
    return length;
}

// ---- the stream (window thread) -------------------------------------------------

RecitationStream::RecitationStream(QObject *parent) : QObject(parent), m_format(chooseFormat())
{
    m_audioThread = new QThread;
    m_audioThread->setObjectName(QStringLiteral("recitation audio"));
    m_loaderThread = new QThread;
    m_loaderThread->setObjectName(QStringLiteral("recitation loader"));
    m_loader = new ClipLoader(m_format);
    m_loader->moveToThread(m_loaderThread);
    m_engine = new StreamEngine(m_format, m_loader);
    m_engine->moveToThread(m_audioThread);
    // Each is deleted on its own thread as that thread ends.
    connect(m_audioThread, &QThread::finished, m_engine, &QObject::deleteLater);
    connect(m_loaderThread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(m_engine, &StreamEngine::Ended, this, &RecitationStream::onEnded);
    connect(m_engine, &StreamEngine::Failed, this, &RecitationStream::onFailed);
    connect(m_engine, &StreamEngine::Lost, this, &RecitationStream::onLost);
    m_loaderThread->start();
    m_audioThread->start(QThread::TimeCriticalPriority);
}

RecitationStream::~RecitationStream()
{
    // The output is closed and deleted on its own thread, which runs no
    // event of any object but its own; then both threads are joined.
    QMetaObject::invokeMethod(m_engine, &StreamEngine::Shutdown, Qt::BlockingQueuedConnection);
    m_loaderThread->quit();
    m_loaderThread->wait();
    m_audioThread->quit();
    m_audioThread->wait();
    delete m_loaderThread;
    delete m_audioThread;
}

void RecitationStream::Play(quint64 id, SoundReader read)
{
    m_clips.assign(1, id);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, id, read = std::move(read), device] { engine->Play(id, read, device); },
        Qt::QueuedConnection);
}

bool RecitationStream::Queue(quint64 id, SoundReader read, qint64 silenceUs)
{
    if (m_clips.empty())
        return false;
    m_clips.push_back(id);
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, id, read = std::move(read), silenceUs] { engine->Queue(id, read, silenceUs); },
        Qt::QueuedConnection);
    return true;
}

void RecitationStream::Unqueue(quint64 id)
{
    if (m_clips.size() < 2)
        return;
    m_clips.erase(std::remove(m_clips.begin() + 1, m_clips.end(), id), m_clips.end());
    QMetaObject::invokeMethod(m_engine, [engine = m_engine, id] { engine->Unqueue(id); }, Qt::QueuedConnection);
}

void RecitationStream::Stop()
{
    m_clips.clear();
    QMetaObject::invokeMethod(m_engine, &StreamEngine::Stop, Qt::QueuedConnection);
}

bool RecitationStream::Holds(quint64 id) const
{
    return std::find(m_clips.begin(), m_clips.end(), id) != m_clips.end();
}

void RecitationStream::SetMuted(bool muted)
{
    m_muted = muted;
    QMetaObject::invokeMethod(m_engine, [engine = m_engine, muted] { engine->SetMuted(muted); }, Qt::QueuedConnection);
}

void RecitationStream::onEnded(quint64 id)
{
    // An end of a clip stopped or taken off meanwhile belongs to nothing.
    const auto it = std::find(m_clips.begin(), m_clips.end(), id);
    if (it == m_clips.end())
        return;
    m_clips.erase(m_clips.begin(), it + 1);
    emit ClipEnded(id);
}

void RecitationStream::onFailed(quint64 id, const QString &why)
{
    const auto it = std::find(m_clips.begin(), m_clips.end(), id);
    if (it == m_clips.end())
        return;
    m_clips.erase(it, m_clips.end());
    emit ClipFailed(id, why);
}

void RecitationStream::onLost(const QString &why)
{
    if (m_clips.empty())
        return; // nothing was due: the next play opens afresh
    m_clips.clear();
    emit OutputLost(why);
}
