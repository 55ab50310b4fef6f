#include "platform/RecitationEngine.h"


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
// its budget allows).
constexpr size_t MaxEntriesAhead = 16;
// While sound is owed, the stream is fed on this tick too.
constexpr qint64 OwedTickUs = 50000;
// A clip whose sound is not converted in time goes silent (a gap in it)
// once the server holds less than this beyond what it may still take back:
// the server never runs dry itself, as its own restart after running dry
// drops some milliseconds of what comes next. Half of what the server
// holds: on a machine full of other work this thread may be late by a good
// part of a second.
constexpr qint64 StarveCushionUs = 1000000;
// A clip whose sound comes after a gap goes on at least this far beyond
// what the server may still take back by the last report, so that the
// server, which plays on meanwhile, has not passed it when the sound gets
// there: what is written behind the server's read is dropped unheard.
constexpr qint64 ResumeMarginUs = 200000;
// The output is lost when the server has all it asked for and asks for
// nothing more for this long (more at the start: a server whose output was
// idle may first finish the long block it was playing). A server waiting
// for sound that is not ready yet waits on us, and is not lost.
constexpr qint64 LostAfterUs = 4000000;
constexpr qint64 StartAllowanceUs = 6000000;
// An event within this of its time is due now.
constexpr qint64 SlackUs = 2000;

qint64 alignDown(qint64 bytes, int frame)
{
    return bytes - bytes % frame;
}

qint64 nowUs()
{
    return qint64(pa_rtclock_now());
}
}

RecitationEngine::RecitationEngine(RecitationService &service, Post post)
    : m_service(service), m_connection(service.Connection()), m_loader(service.Loader()), m_post(std::move(post))
{
    m_service.Add(this);
}

RecitationEngine::~RecitationEngine()
{
    Shutdown();
    m_service.Remove(this);
}

// ---- commands -------------------------------------------------------------------

void RecitationEngine::Start(quint64 run, SharedRunItems items)
{
    closeStream();
    dropEntries(0);
    m_run = run;
    m_items = std::move(items);
    m_nextIndex = 0;
    m_sequenceDone = false;
    m_sequenceEndSaid = false;
    m_tail = false;
    m_drainTo = -1;
    ask();
}

void RecitationEngine::ask()
{
    // The server is asked at every recitation: whatever runs now, with its
    // output's own format, plays.
    if (m_ticket)
        m_connection.Forget(m_ticket);
    m_phase = Phase::Asking;
    m_ticket = 0;
    const quint64 ticket = m_connection.AskOutput([this](std::optional<StreamFormat> format, const QString &why) {
        m_ticket = 0;
        if (m_phase != Phase::Asking)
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
    // Answered at once (no main loop): nothing to forget.
    if (m_phase == Phase::Asking)
        m_ticket = ticket;
}

void RecitationEngine::Splice(quint64 run, SharedRunItems items)
{
    if (run != m_run || m_phase == Phase::Idle || m_phase == Phase::Draining || !items)
        return;
    const qint64 at = items->From();
    // The entries after `at` that the new items name the same stay.
    size_t k = 0;
    for (; k < m_entries.size(); ++k) {
        const Entry &e = m_entries[k];
        if (e.index <= at)
            continue;
        const std::optional<RecitationItem> item = items->At(e.index);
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
    // The items before `at` are read or recited: the new ones are all that
    // is kept from now on.
    m_items = std::move(items);
    m_nextIndex = std::max(next, at);
    m_sequenceDone = false;
    m_sequenceEndSaid = false;
    cancelConfirm(); // the stream goes on: no end to confirm
    // Where the dropped clips were written, silence, until what replaces
    // them is ready.
    if (writtenFrom >= 0 && m_stream)
        rewriteFrom(std::max(writtenFrom, rewritableFrom()));
    fillAhead();
    place();
    feed();
    check();
}

void RecitationEngine::Stop()
{
    if (m_phase == Phase::Idle || m_phase == Phase::Draining)
        return;
    if (m_ticket)
        m_connection.Forget(m_ticket);
    m_ticket = 0;
    // Within a while of the reckoned end too: the server may lag behind
    // the reckoning (see closeOnceHeard).
    const bool playOut =
        m_phase == Phase::Playing && m_tail && m_tailEnd + m_format.BytesForUs(LagAllowanceUs) > heardBytes();
    dropEntries(0);
    m_items.reset();
    m_sequenceDone = true;
    m_sequenceEndSaid = true;
    if (!playOut) {
        closeStream();
        becomeIdle();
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
    if (m_ticket)
        m_connection.Forget(m_ticket);
    m_ticket = 0;
    closeStream();
    dropEntries(0);
    m_items.reset();
    m_phase = Phase::Idle;
}

void RecitationEngine::becomeIdle()
{
    m_phase = Phase::Idle;
    m_items.reset();
    m_service.MemberIdle();
}

void RecitationEngine::ConnectionLost(const QString &why)
{
    lose(why);
}

// ---- the sequence ---------------------------------------------------------------

void RecitationEngine::fillAhead()
{
    if (m_phase != Phase::Loading && m_phase != Phase::Playing)
        return;
    while (!m_sequenceDone && m_entries.size() < MaxEntriesAhead) {
        std::optional<RecitationItem> item = m_items ? m_items->At(m_nextIndex) : std::nullopt;
        if (!item) {
            m_sequenceDone = true;
            break;
        }
        Entry entry;
        entry.index = m_nextIndex++;
        entry.clip = std::make_shared<ClipBuffer>(std::move(*item), m_format, static_cast<const Member *>(this));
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
    endGaps();
    const int frame = m_format.BytesPerFrame();
    bool changed = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        const ClipBuffer::State state = e.clip->Look();
        const bool done = state.finished || state.failed;
        if (e.start >= 0) {
            if (e.end < 0 && done && e.gapFrom < 0) {
                e.end = e.StreamAt(state.produced);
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
    if (m_owed)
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
    pa_stream_set_underflow_callback(m_stream, &RecitationEngine::onUnderflow, this);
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
    m_owed = false;
    m_heard.Restart(nowUs());
    m_anyRequest = false;
    m_lastSignUs = nowUs();
    m_phase = Phase::Playing;
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        lose(QStringLiteral("the sound output stream would not connect"));
        return;
    }
    place();
}

void RecitationEngine::closeStream()
{
    cancelConfirm();
    if (m_timer) {
        if (pa_mainloop_api *api = m_connection.Api())
            api->time_free(m_timer);
        m_timer = nullptr;
    }
    m_timerAt = NoTimer;
    if (m_stream) {
        // Leaving the server drops what it still holds: the sound stops now.
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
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
    m_owed = false;
    m_drainTo = -1;
}

void RecitationEngine::closeOnceHeard(qint64 end)
{
    // What is heard is reckoned on this machine's clock between the
    // server's reports; on a busy machine the server may lag behind that
    // reckoning by some milliseconds, and leaving then would cut the last
    // sound. The stream goes once the server itself reports it played.
    // (Draining the stream is not enough: the server says a stream is
    // drained once its output has taken the last sample, which may be a
    // long block before anyone hears it, and a stream that leaves then has
    // its sound taken back from the output.)
    if (m_confirm)
        return;
    m_confirm = pa_stream_update_timing_info(m_stream, &RecitationEngine::onTimingUpdated, this);
    if (!m_confirm) {
        closeStream();
        becomeIdle();
        return;
    }
    m_confirmEnd = end;
}

void RecitationEngine::cancelConfirm()
{
    // The answer may still be on its way when the stream leaves, or the
    // engine goes: cancelled, it never calls back.
    if (!m_confirm)
        return;
    pa_operation_cancel(m_confirm);
    pa_operation_unref(m_confirm);
    m_confirm = nullptr;
}

void RecitationEngine::onTimingUpdated(pa_stream *stream, int success, void *self)
{
    auto *engine = static_cast<RecitationEngine *>(self);
    pa_operation_unref(engine->m_confirm);
    engine->m_confirm = nullptr;
    if (stream != engine->m_stream)
        return;
    const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    qint64 played = engine->m_confirmEnd; // no report: taken as played
    if (timing && !timing->read_index_corrupt)
        played = timing->read_index - engine->m_format.BytesForUs(qint64(timing->sink_usec));
    if (played >= engine->m_confirmEnd) {
        engine->closeStream();
        engine->becomeIdle();
        return;
    }
    engine->arm(std::max<qint64>(engine->m_format.UsForBytes(engine->m_confirmEnd - played), 1000));
}

void RecitationEngine::lose(const QString &why)
{
    const bool active = m_phase != Phase::Idle && m_phase != Phase::Draining;
    const bool noOutput = m_phase == Phase::Asking;
    if (m_ticket)
        m_connection.Forget(m_ticket);
    m_ticket = 0;
    closeStream();
    dropEntries(0);
    m_items.reset();
    becomeIdle();
    if (active)
        post(Event::Lost, nullptr, 0, why, noOutput);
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
    engine->m_lastSignUs = nowUs();
    engine->feed();
    engine->check();
}

void RecitationEngine::onUnderflow(pa_stream *, void *self)
{
    // The stream ran dry: the server plays and waits for us, it is not lost.
    auto *engine = static_cast<RecitationEngine *>(self);
    engine->m_lastSignUs = nowUs();
    engine->feed();
    engine->check();
}

void RecitationEngine::feed()
{
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    place();
    const int frame = m_format.BytesPerFrame();
    bool wrote = false;
    m_owed = false;
    for (;;) {
        const size_t writable = pa_stream_writable_size(m_stream);
        if (writable == size_t(-1) || qint64(writable) < frame)
            break;
        // Written in place, in the library's own buffer.
        void *data = nullptr;
        size_t size = size_t(alignDown(qint64(writable), frame));
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data) {
            lose(QStringLiteral("the sound output took nothing"));
            return;
        }
        const qint64 want = alignDown(qint64(size), frame);
        // As far as the clips are converted: the rest is owed, unless the
        // server is about to run dry.
        const qint64 silenceUntil =
            m_written < rewritableFrom() + m_format.BytesForUs(StarveCushionUs) ? m_written + want : m_written;
        const qint64 filled =
            want > 0 ? alignDown(fill(m_written, want, static_cast<char *>(data), silenceUntil), frame) : 0;
        if (filled <= 0) {
            pa_stream_cancel_write(m_stream);
            m_owed = true;
            break;
        }
        if (pa_stream_write(m_stream, data, size_t(filled), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            lose(QStringLiteral("the sound output took nothing"));
            return;
        }
        m_written += filled;
        wrote = true;
        if (filled < want) {
            m_owed = true;
            break;
        }
    }
    if (wrote)
        m_loader.Wake(); // room for more ahead
}

qint64 RecitationEngine::Entry::GapBytesBefore(qint64 position) const
{
    qint64 bytes = 0;
    for (const Gap &gap : gaps)
        if (gap.from < position)
            bytes += std::min(gap.to, position) - gap.from;
    return bytes;
}

qint64 RecitationEngine::Entry::StreamAt(qint64 clipOffset) const
{
    qint64 position = start + clipOffset;
    for (const Gap &gap : gaps)
        if (gap.from <= position)
            position += gap.to - gap.from;
    return position;
}

qint64 RecitationEngine::readEntry(Entry &e, qint64 from, qint64 to, char *out, qint64 silenceUntil)
{
    qint64 at = from;
    while (at < to) {
        // Silence where a gap lies.
        bool inGap = false;
        for (const Gap &gap : e.gaps)
            if (gap.from <= at && at < gap.to) {
                at = std::min(to, gap.to);
                inGap = true;
                break;
            }
        if (inGap)
            continue;
        if (e.gapFrom >= 0 && at >= e.gapFrom) {
            // Still without its sound: silence as far as it may go.
            return std::max(at, std::min(to, silenceUntil));
        }
        // Sound up to the next gap.
        qint64 until = to;
        for (const Gap &gap : e.gaps)
            if (gap.from > at)
                until = std::min(until, gap.from);
        if (e.gapFrom >= 0)
            until = std::min(until, e.gapFrom);
        const qint64 want = until - at;
        const qint64 got = e.clip->Read(at - e.start - e.GapBytesBefore(at), out + (at - from), want);
        at += got;
        if (got < want) {
            if (e.end >= 0)
                return to; // its end: silence after it
            // The loader is behind: silence from here, when it must, as a
            // gap in the clip; else the stream waits for it, so that no
            // sample of the clip is ever skipped.
            if (silenceUntil <= at)
                return at;
            e.gapFrom = at;
            return std::max(at, std::min(to, silenceUntil));
        }
    }
    return to;
}

qint64 RecitationEngine::fill(qint64 from, qint64 length, char *out, qint64 silenceUntil)
{
    std::memset(out, 0, size_t(length));
    for (Entry &e : m_entries) {
        if (e.start < 0 || e.start >= from + length)
            break;
        const qint64 end = e.end >= 0 ? e.end : from + length;
        const qint64 a = std::max(from, e.start);
        const qint64 b = std::min(from + length, end);
        if (a >= b)
            continue;
        const qint64 got = readEntry(e, a, b, out + (a - from), silenceUntil);
        if (got < b)
            return got - from;
    }
    return length;
}

void RecitationEngine::endGaps()
{
    const int frame = m_format.BytesPerFrame();
    for (Entry &e : m_entries) {
        if (e.start < 0)
            break;
        if (e.gapFrom < 0)
            continue;
        const ClipBuffer::State state = e.clip->Look();
        const qint64 clipOffset = e.gapFrom - e.start - e.GapBytesBefore(e.gapFrom);
        if (state.produced <= clipOffset && !state.finished && !state.failed)
            break; // still without its sound
        if (state.produced <= clipOffset) {
            // It ended there: no gap, its end.
            e.gapFrom = -1;
            continue;
        }
        // Its sound goes on where the server still takes it; the silence
        // before that stays, as heard.
        const qint64 on = std::min(
            m_written, std::max(e.gapFrom, alignDown(rewritableFrom() + m_format.BytesForUs(ResumeMarginUs), frame)));
        if (on > e.gapFrom)
            e.gaps.push_back({e.gapFrom, on});
        e.gapFrom = -1;
        if (on < m_written)
            rewriteFrom(on);
    }
}

qint64 RecitationEngine::rewritableFrom()
{
    // The server's read index, as far as it is known, and beyond what is
    // heard now by the output's own latency.
    qint64 from = 0;
    if (m_stream) {
        const qint64 heard = heardBytes();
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
    const int frame = m_format.BytesPerFrame();
    position = alignDown(position, frame);
    if (!m_stream || position >= m_written || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    // Relative to the write index, so that the library's count of what the
    // server asks for stays true (an absolute seek would throw it off); in
    // the library's buffers, as large as it gives them.
    qint64 offset = position - m_written;
    qint64 at = position;
    while (at < m_written) {
        void *data = nullptr;
        size_t size = size_t(m_written - at);
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data) {
            lose(QStringLiteral("the sound output took nothing"));
            return;
        }
        const qint64 length = alignDown(std::min<qint64>(qint64(size), m_written - at), frame);
        if (length <= 0) {
            pa_stream_cancel_write(m_stream);
            return;
        }
        fill(at, length, static_cast<char *>(data), m_written);
        if (pa_stream_write(m_stream, data, size_t(length), nullptr, offset, PA_SEEK_RELATIVE) < 0) {
            lose(QStringLiteral("the sound output took nothing"));
            return;
        }
        at += length;
        offset = 0;
    }
}

qint64 RecitationEngine::heardBytes()
{
    pa_usec_t usec = 0;
    if (m_stream && pa_stream_get_time(m_stream, &usec) == 0)
        m_heard.Update(qint64(usec), nowUs());
    return m_format.BytesForUs(m_heard.HeardUs());
}

// ---- what is heard --------------------------------------------------------------

void RecitationEngine::check()
{
    if (!m_stream)
        return;
    if (m_owed)
        feed();
    if (!m_stream)
        return;
    const qint64 lead = m_format.BytesForUs(LeadUs);
    const qint64 slack = m_format.BytesForUs(SlackUs);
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
                post(Event::Failed, entry, 0, entry->why);
            } else {
                post(Event::Due, entry, entry->seconds);
            }
        } else if (what == End) {
            entry->endSaid = true;
            if (entry->failed)
                post(Event::Failed, entry, 0, entry->why);
            else
                post(Event::Ended, entry);
        } else {
            m_sequenceEndSaid = true;
            post(Event::SequenceEnded, nullptr);
        }
        // An entry whose end is reported is done with; the next one is
        // placed after its end and pause. Its clip goes from the loader
        // too: the last piece read stays in it, and would count against
        // the read-ahead budget for as long as the loader kept it.
        if (entry && entry->endSaid) {
            m_tail = true;
            m_tailEnd = entry->end;
            m_tailPause = pauseBytes(*entry);
            entry->clip->Cancel();
            m_entries.pop_front();
            m_loader.Wake();
            fillAhead();
            place();
        }
    }
    // Once everything is heard, the stream goes: no wake-ups while idle.
    if (m_sequenceEndSaid && m_entries.empty()) {
        const qint64 end = m_tailEnd + m_tailPause;
        const qint64 heard = heardBytes();
        if (heard >= end) {
            closeOnceHeard(end);
            return;
        }
        arm(m_format.UsForBytes(end - heard));
    }
    if (m_owed)
        arm(OwedTickUs);
    const qint64 now = nowUs();
    if (!outputAlive(now))
        return;
    const qint64 allowed = m_anyRequest ? LostAfterUs : StartAllowanceUs;
    arm(allowed - (now - m_lastSignUs));
}

bool RecitationEngine::outputAlive(qint64 now)
{
    // While the server waits for sound we owe it, its silence is ours.
    const size_t writable = pa_stream_writable_size(m_stream);
    if (m_owed || (writable != size_t(-1) && qint64(writable) >= m_format.BytesPerFrame()))
        m_lastSignUs = now;
    const qint64 allowed = m_anyRequest ? LostAfterUs : StartAllowanceUs;
    const qint64 silentFor = now - m_lastSignUs;
    if (silentFor < allowed)
        return true;
    lose(QStringLiteral("the sound output played nothing for %1 ms").arg(silentFor / 1000));
    return false;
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

void RecitationEngine::post(Event::Kind kind, const Entry *entry, double seconds, const QString &why, bool noOutput)
{
    if (m_post)
        m_post(Event{kind, m_run, entry ? entry->index : 0, seconds, why, entry ? entry->clip->Item().key : 0, noOutput});
}
