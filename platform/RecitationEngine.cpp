#include "platform/RecitationEngine.h"

#include "platform/ClipLoader.h"
#include "platform/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// What the server holds ahead of the listener: a machine kept busy for
// nearly this long by other work changes nothing that is heard. The ends
// are measured at the listener, so its length never shows in the timing;
// a stop leaves the server, which drops it at once.
constexpr qint64 BufferUs = 2000000;
// The server asks for more this much at a time: a few wake-ups a second.
constexpr qint64 RequestUs = 250000;
// After running dry, playing starts again once this much is there.
constexpr qint64 RestartUs = 250000;
// A run's first clip follows this much silence, so that the output's own
// start eats silence and not the clip's first sound.
constexpr qint64 PrimeUs = 30000;
// How far the server may lag behind the reckoning of what it played.
constexpr qint64 LagAllowanceUs = 500000;
// What is written over lies at least this far beyond what the server has
// taken from the stream already.
constexpr qint64 RewriteMarginUs = 50000;
// Clips read ahead of the one playing (the loader converts them as far as
// its own bound allows).
constexpr size_t MaxEntriesAhead = 16;
// The output is lost when the server asks for nothing for this long while
// something is due (more at the start: a server whose output was idle may
// first finish the long block it was playing, two seconds on a null sink).
constexpr qint64 LostAfterUs = 2500000;
constexpr qint64 StartAllowanceUs = 5000000;
// An event within this of its time is due now.
constexpr qint64 SlackUs = 2000;

qint64 alignDown(qint64 bytes, int frame)
{
    return bytes - bytes % frame;
}
}

RecitationEngine::RecitationEngine(PulseConnection &connection, ClipLoader &loader, Post post)
    : m_connection(connection), m_loader(loader), m_post(std::move(post))
{
    m_connection.SetOnLost([this](const QString &why) { lose(why); });
}

RecitationEngine::~RecitationEngine()
{
    Shutdown();
    m_connection.SetOnLost(nullptr);
}

// ---- commands -------------------------------------------------------------------

void RecitationEngine::Start(quint64 run, RecitationSequence sequence)
{
    closeStream();
    dropEntries(0);
    m_phase = Phase::Idle;
    m_run = run;
    m_sequences.assign(1, {0, std::move(sequence)});
    m_nextIndex = 0;
    m_sequenceDone = false;
    m_sequenceEndSaid = false;
    m_tail = false;
    m_drainTo = -1;
    if (m_shutDown)
        return;
    // The server is asked at every recitation: whatever runs now, with its
    // output's own format, plays.
    m_phase = Phase::Asking;
    m_connection.AskOutput([this, run](std::optional<StreamFormat> format, const QString &why) {
        if (m_shutDown || run != m_run || m_phase != Phase::Asking)
            return;
        if (!format) {
            lose(why);
            return;
        }
        m_format = *format;
        m_phase = Phase::Loading;
        fillAhead();
        LoaderProgressed();
    });
}

void RecitationEngine::Splice(quint64 run, qint64 at, RecitationSequence sequence)
{
    if (run != m_run || m_phase == Phase::Idle || m_phase == Phase::Draining)
        return;
    // The entries after `at` that the new sequence names the same stay.
    size_t k = 0;
    for (; k < m_entries.size(); ++k) {
        const Entry &e = m_entries[k];
        if (e.index <= at)
            continue;
        const std::optional<RecitationItem> item = sequence(e.index - at);
        if (!item || !item->SameAs(e.clip->Item()))
            break;
    }
    qint64 writtenFrom = -1;
    for (size_t i = k; i < m_entries.size(); ++i)
        if (m_entries[i].start >= 0) {
            writtenFrom = m_entries[i].start;
            break;
        }
    const qint64 next = k < m_entries.size() ? m_entries[k].index : m_nextIndex;
    dropEntries(k);
    m_sequences.push_back({at, std::move(sequence)});
    m_nextIndex = next;
    m_sequenceDone = false;
    m_sequenceEndSaid = false;
    m_confirming = false; // the stream goes on: no end to confirm
    // Where the dropped clips were written, silence, until what replaces
    // them is ready.
    if (writtenFrom >= 0 && m_stream)
        rewriteFrom(std::max(writtenFrom, rewritableFrom()));
    fillAhead();
    place();
    check();
}

void RecitationEngine::Stop()
{
    if (m_phase == Phase::Idle || m_phase == Phase::Draining)
        return;
    // Within a while of the reckoned end too: the server may lag behind
    // the reckoning (see closeOnceHeard).
    const bool playOut =
        m_phase == Phase::Playing && m_tail && m_tailEnd + m_format.BytesForUs(LagAllowanceUs) > heardBytes();
    dropEntries(0);
    m_sequenceDone = true;
    m_sequenceEndSaid = true;
    if (!playOut) {
        closeStream();
        m_phase = Phase::Idle;
        return;
    }
    // The clip whose end has been reported (a little ahead) is let play
    // out: a stop that follows its end must not cut its last sound.
    // Anything after it goes.
    m_phase = Phase::Draining;
    m_drainTo = m_tailEnd;
    rewriteFrom(std::max(m_tailEnd, rewritableFrom()));
    check();
}

void RecitationEngine::SetMuted(bool muted)
{
    m_muted = muted;
    pa_context *context = m_connection.Context();
    if (!m_stream || !context || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    // The stream's own mute: at once, whatever the server still holds.
    if (pa_operation *o = pa_context_set_sink_input_mute(context, pa_stream_get_index(m_stream), muted ? 1 : 0,
                                                         nullptr, nullptr))
        pa_operation_unref(o);
}

void RecitationEngine::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    closeStream();
    dropEntries(0);
    m_phase = Phase::Idle;
    m_connection.Disconnect();
}

// ---- the sequence ---------------------------------------------------------------

std::optional<RecitationItem> RecitationEngine::itemAt(qint64 index) const
{
    for (auto it = m_sequences.rbegin(); it != m_sequences.rend(); ++it)
        if (it->first <= index)
            return it->second ? it->second(index - it->first) : std::nullopt;
    return std::nullopt;
}

void RecitationEngine::fillAhead()
{
    if (m_phase != Phase::Loading && m_phase != Phase::Playing)
        return;
    while (!m_sequenceDone && m_entries.size() < MaxEntriesAhead) {
        std::optional<RecitationItem> item = itemAt(m_nextIndex);
        if (!item) {
            m_sequenceDone = true;
            break;
        }
        Entry entry;
        entry.index = m_nextIndex++;
        entry.clip = std::make_shared<ClipBuffer>(std::move(*item), m_format);
        m_loader.Load(entry.clip);
        m_entries.push_back(std::move(entry));
    }
}

void RecitationEngine::dropEntries(size_t from)
{
    if (from >= m_entries.size())
        return;
    for (size_t i = from; i < m_entries.size(); ++i)
        m_entries[i].clip->Cancel();
    m_entries.erase(m_entries.begin() + qsizetype(from), m_entries.end());
    m_loader.Wake();
}

qint64 RecitationEngine::pauseBytes(const Entry &entry) const
{
    const RecitationItem &item = entry.clip->Item();
    const double whole = entry.failed && entry.end <= entry.start ? 0.0 : std::floor(std::max(0.0, entry.seconds));
    const double seconds = whole * item.pauseFactor + std::max(0.0, item.pauseExtraSeconds);
    return alignDown(m_format.BytesForUs(qint64(seconds * 1e6)), m_format.BytesPerFrame());
}

bool RecitationEngine::place()
{
    if (!m_stream)
        return false;
    const int frame = m_format.BytesPerFrame();
    bool changed = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        const ClipBuffer::State state = e.clip->Look();
        const bool done = state.finished || state.failed;
        if (e.start >= 0) {
            if (e.end < 0 && done) {
                e.end = e.start + state.produced;
                e.failed = state.failed;
                e.why = state.why;
                changed = true;
            }
            if (e.end < 0)
                break; // its length decides where the next one goes
            continue;
        }
        if (!done && state.held == 0)
            break; // not ready: placed once it is
        qint64 start = 0;
        if (i > 0)
            start = m_entries[i - 1].end + pauseBytes(m_entries[i - 1]);
        else if (m_tail)
            start = m_tailEnd + m_tailPause;
        else
            start = alignDown(m_format.BytesForUs(PrimeUs), frame);
        if (start < m_written) {
            // Due where silence has been written already: written over, as
            // early as the server still takes it, once enough of the clip
            // is there to cover what is written over.
            start = std::max(start, rewritableFrom());
            if (start < m_written && !done && state.produced < m_written - start)
                break;
        }
        e.start = start;
        e.seconds = state.seconds;
        if (done) {
            e.end = start + state.produced;
            e.failed = state.failed;
            e.why = state.why;
        }
        changed = true;
        if (start < m_written && state.produced > 0)
            rewriteFrom(start);
        if (e.end < 0)
            break;
    }
    return changed;
}

// ---- the stream -----------------------------------------------------------------

void RecitationEngine::LoaderProgressed()
{
    if (m_shutDown)
        return;
    if (m_phase == Phase::Loading && !m_entries.empty()) {
        const ClipBuffer::State first = m_entries.front().clip->Look();
        // The stream opens once the first clip is ready, with it in its
        // first fill.
        if (first.failed || first.finished || first.held > 0)
            openStream();
    }
    if (m_phase != Phase::Playing)
        return;
    fillAhead();
    place();
    feed(); // what the server asked for and the loader had not yet
    check();
}

void RecitationEngine::openStream()
{
    pa_context *context = m_connection.Context();
    if (!context) {
        lose(QStringLiteral("the sound server went away"));
        return;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(m_format.sampleRate), uint8_t(m_format.channels)};
    m_stream = pa_stream_new(context, "Recitation", &spec, nullptr);
    if (!m_stream) {
        lose(QStringLiteral("the sound output stream could not be made"));
        return;
    }
    pa_stream_set_state_callback(m_stream, &RecitationEngine::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &RecitationEngine::onWrite, this);
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(m_format.BytesForUs(BufferUs));
    buffer.prebuf = uint32_t(m_format.BytesForUs(RestartUs));
    buffer.minreq = uint32_t(m_format.BytesForUs(RequestUs));
    buffer.fragsize = uint32_t(-1);
    auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (m_muted)
        flags = pa_stream_flags_t(flags | PA_STREAM_START_MUTED);
    m_written = 0;
    m_heardUs = 0;
    m_anyRequest = false;
    m_lastRequestUs = qint64(pa_rtclock_now());
    m_phase = Phase::Playing;
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        lose(QStringLiteral("the sound output stream would not connect"));
        return;
    }
    place();
}

void RecitationEngine::closeStream()
{
    if (m_timer) {
        pa_threaded_mainloop_get_api(m_connection.Loop())->time_free(m_timer);
        m_timer = nullptr;
    }
    m_timerAt = NoTimer;
    if (m_stream) {
        // Leaving the server drops what it still holds: the sound stops now.
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        if (pa_stream_get_state(m_stream) == PA_STREAM_CREATING) {
            // Not at the server yet, it cannot leave it (libpulse refuses
            // to disconnect it) and would stay there, silent, for as long
            // as the connection lives once the server's answer comes: it
            // leaves as soon as it gets there, and is let go of then.
            pa_stream_set_state_callback(m_stream, &RecitationEngine::onAbandonedStreamState, nullptr);
        } else {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        m_stream = nullptr;
    }
    m_written = 0;
    m_drainTo = -1;
    m_confirming = false;
}

void RecitationEngine::closeOnceHeard(qint64 end)
{
    // What is heard is reckoned on this machine's clock between the
    // server's reports; on a busy machine the server may lag behind that
    // reckoning by some milliseconds, and leaving then would cut the last
    // sound. The stream goes once the server itself reports it played.
    if (m_confirming)
        return;
    pa_operation *o = pa_stream_update_timing_info(m_stream, &RecitationEngine::onTimingUpdated, this);
    if (!o) {
        closeStream();
        m_phase = Phase::Idle;
        return;
    }
    pa_operation_unref(o);
    m_confirming = true;
    m_confirmEnd = end;
}

void RecitationEngine::onTimingUpdated(pa_stream *stream, int success, void *self)
{
    // Not called once the stream has left: leaving cancels the question.
    auto *engine = static_cast<RecitationEngine *>(self);
    if (stream != engine->m_stream || !engine->m_confirming)
        return;
    engine->m_confirming = false;
    const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    qint64 played = engine->m_confirmEnd; // no report: taken as played
    if (timing && !timing->read_index_corrupt)
        played = timing->read_index - engine->m_format.BytesForUs(qint64(timing->sink_usec));
    if (played >= engine->m_confirmEnd) {
        engine->closeStream();
        engine->m_phase = Phase::Idle;
        return;
    }
    engine->arm(std::max<qint64>(engine->m_format.UsForBytes(engine->m_confirmEnd - played), 1000));
}

void RecitationEngine::lose(const QString &why)
{
    const bool active = m_phase != Phase::Idle && m_phase != Phase::Draining;
    closeStream();
    dropEntries(0);
    m_phase = Phase::Idle;
    if (active)
        post(Event::Lost, 0, 0, why);
}

void RecitationEngine::onAbandonedStreamState(pa_stream *stream, void *)
{
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        pa_stream_disconnect(stream);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // The reference closeStream kept (libpulse holds its own while it
        // calls this).
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        break;
    default:
        break;
    }
}

void RecitationEngine::onStreamState(pa_stream *stream, void *self)
{
    auto *engine = static_cast<RecitationEngine *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: {
        pa_context *context = pa_stream_get_context(stream);
        QString why = QStringLiteral("the sound output stream failed");
        if (context && pa_context_errno(context) != PA_OK)
            why += QStringLiteral(": ") + QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        engine->lose(why);
        break;
    }
    case PA_STREAM_READY:
        if (engine->m_muted)
            engine->SetMuted(true);
        break;
    default:
        break;
    }
}

void RecitationEngine::onWrite(pa_stream *, size_t, void *self)
{
    auto *engine = static_cast<RecitationEngine *>(self);
    // Asked again after the first fill: the server plays what it was given.
    if (engine->m_written > 0)
        engine->m_anyRequest = true;
    engine->m_lastRequestUs = qint64(pa_rtclock_now());
    engine->feed();
    engine->check();
}

void RecitationEngine::feed()
{
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    place();
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable == size_t(-1) || writable == 0)
        return;
    const qint64 want = alignDown(qint64(writable), m_format.BytesPerFrame());
    if (want <= 0)
        return;
    if (m_buffer.size() < size_t(want))
        m_buffer.resize(size_t(want));
    // As far as the clips are converted: the rest is asked for again.
    const qint64 filled = alignDown(fill(m_written, want, m_buffer.data()), m_format.BytesPerFrame());
    if (filled <= 0)
        return;
    if (pa_stream_write(m_stream, m_buffer.data(), size_t(filled), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        lose(QStringLiteral("the sound output took nothing"));
        return;
    }
    m_written += filled;
    m_loader.Wake(); // room for more ahead
}

qint64 RecitationEngine::fill(qint64 from, qint64 length, char *out)
{
    std::memset(out, 0, size_t(length));
    qint64 filled = length;
    for (const Entry &e : m_entries) {
        if (e.start < 0 || e.start >= from + length)
            break;
        const qint64 end = e.end >= 0 ? e.end : from + length;
        const qint64 a = std::max(from, e.start);
        const qint64 b = std::min(from + length, end);
        if (a >= b)
            continue;
        const qint64 got = e.clip->Read(a - e.start, out + (a - from), b - a);
        if (got < b - a && e.end < 0) {
            // The loader is behind: the stream waits for it, so that no
            // sample of the clip is ever skipped.
            filled = a - from + got;
            break;
        }
    }
    return filled;
}

qint64 RecitationEngine::rewritableFrom() const
{
    // The server's read index, as far as it is known, and beyond what is
    // heard by the output's own latency.
    qint64 from = 0;
    if (m_stream) {
        const qint64 heard = m_format.BytesForUs(m_heardUs);
        from = heard;
        if (const pa_timing_info *t = pa_stream_get_timing_info(m_stream)) {
            from = std::max(from, heard + m_format.BytesForUs(qint64(t->sink_usec)));
            if (!t->read_index_corrupt)
                from = std::max<qint64>(from, t->read_index);
        }
    }
    from += m_format.BytesForUs(RewriteMarginUs);
    return alignDown(from + m_format.BytesPerFrame() - 1, m_format.BytesPerFrame());
}

void RecitationEngine::rewriteFrom(qint64 position)
{
    position = alignDown(position, m_format.BytesPerFrame());
    if (!m_stream || position >= m_written || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const qint64 length = m_written - position;
    if (m_buffer.size() < size_t(length))
        m_buffer.resize(size_t(length));
    fill(position, length, m_buffer.data());
    // Relative to the write index, so that the library's count of what the
    // server asks for stays true (an absolute seek would throw it off).
    if (pa_stream_write(m_stream, m_buffer.data(), size_t(length), nullptr, -length, PA_SEEK_RELATIVE) < 0)
        lose(QStringLiteral("the sound output took nothing"));
}

qint64 RecitationEngine::heardBytes()
{
    pa_usec_t usec = 0;
    if (m_stream && pa_stream_get_time(m_stream, &usec) == 0)
        m_heardUs = std::max(m_heardUs, qint64(usec));
    return m_format.BytesForUs(m_heardUs);
}

// ---- what is heard --------------------------------------------------------------

void RecitationEngine::check()
{
    if (!m_stream)
        return;
    const qint64 lead = m_format.BytesForUs(LeadUs);
    const qint64 slack = m_format.BytesForUs(SlackUs);
    const qint64 nowRt = qint64(pa_rtclock_now());
    if (m_phase == Phase::Draining) {
        const qint64 heard = heardBytes();
        if (heard >= m_drainTo)
            closeOnceHeard(m_drainTo);
        else
            arm(m_format.UsForBytes(m_drainTo - heard));
        return;
    }
    for (;;) {
        const qint64 heard = heardBytes();
        // The next event: the first entry's start or end (the ones after it
        // come later), or the end of the sequence and its last pause.
        qint64 at = -1;
        enum { None, Due, End, SequenceEnd } what = None;
        if (!m_entries.empty()) {
            const Entry &e = m_entries.front();
            if (e.start >= 0 && !e.dueSaid) {
                at = e.start;
                what = Due;
            } else if (e.start >= 0 && e.end >= 0 && e.end <= m_written) {
                at = e.end;
                what = End;
            }
        } else if (m_sequenceDone && !m_sequenceEndSaid && m_tail) {
            at = m_tailEnd + m_tailPause;
            what = SequenceEnd;
        }
        if (what == None)
            break;
        if (at - lead > heard + slack) {
            arm(m_format.UsForBytes(at - lead - heard));
            break;
        }
        Entry *entry = m_entries.empty() ? nullptr : &m_entries.front();
        if (what == Due) {
            entry->dueSaid = true;
            if (entry->failed && entry->end <= entry->start) {
                // Nothing of it plays: it is reported failed when it was due.
                entry->endSaid = true;
                post(Event::Failed, entry->index, 0, entry->why);
            } else {
                post(Event::Due, entry->index, entry->seconds);
            }
        } else if (what == End) {
            entry->endSaid = true;
            if (entry->failed)
                post(Event::Failed, entry->index, 0, entry->why);
            else
                post(Event::Ended, entry->index);
        } else {
            m_sequenceEndSaid = true;
            post(Event::SequenceEnded, 0);
        }
        // An entry whose end is reported is done with; the next one is
        // placed after its end and pause.
        if (entry && entry->endSaid) {
            m_tail = true;
            m_tailEnd = entry->end;
            m_tailPause = pauseBytes(*entry);
            m_entries.pop_front();
            fillAhead();
            place();
        }
    }
    // Once everything is heard, the stream goes: no wake-ups while idle.
    if (m_sequenceEndSaid && m_entries.empty() && heardBytes() >= m_tailEnd + m_tailPause) {
        closeOnceHeard(m_tailEnd + m_tailPause);
        return;
    }
    if (m_sequenceEndSaid && m_entries.empty())
        arm(m_format.UsForBytes(m_tailEnd + m_tailPause - heardBytes()));
    // The output's health: the server asks for more as it plays.
    const qint64 allowed = m_anyRequest ? LostAfterUs : StartAllowanceUs;
    const qint64 silentFor = nowRt - m_lastRequestUs;
    if (silentFor >= allowed) {
        lose(QStringLiteral("the sound output played nothing for %1 ms").arg(silentFor / 1000));
        return;
    }
    arm(allowed - silentFor);
}

void RecitationEngine::arm(qint64 waitUs)
{
    pa_context *context = m_connection.Context();
    if (!context || !m_stream)
        return;
    // Each check arms the timer for every thing it waits for: the earliest
    // counts, and the check it brings arms it again for the rest.
    const quint64 when = pa_rtclock_now() + pa_usec_t(std::max<qint64>(waitUs, 1000));
    if (when >= m_timerAt)
        return;
    m_timerAt = when;
    if (m_timer) {
        pa_context_rttime_restart(context, m_timer, when);
        return;
    }
    m_timer = pa_context_rttime_new(
        context, when,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) {
            auto *engine = static_cast<RecitationEngine *>(self);
            engine->m_timerAt = NoTimer;
            engine->check();
        },
        this);
}

void RecitationEngine::post(Event::Kind kind, qint64 index, double seconds, const QString &why)
{
    if (m_post)
        m_post(Event{kind, m_run, index, seconds, why});
}
