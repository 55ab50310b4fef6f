#include "platform/RecitationEngine.h"

#include "platform/PulseStream.h"
#include "platform/RecitationHost.h"
#include "platform/StreamDrain.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {
// The stream opens once its first fill is converted, or this long after
// the output was known, with what there is.
constexpr qint64 OpenWaitUs = 300000;
// Clips read ahead of the one playing (the loader converts them as far as
// its budget allows).
constexpr size_t MaxEntriesAhead = 16;
// While sound is owed, the stream is fed on this tick too.
constexpr qint64 OwedTickUs = 50000;
// The output is lost when the server has all it asked for and asks for
// nothing more for this long (more at the start: a server whose output was
// idle may first finish the long block it was playing). A server waiting
// for sound that is not ready yet waits on us, and is not lost.
constexpr qint64 LostAfterUs = 4000000;
constexpr qint64 StartAllowanceUs = 6000000;
// Before the output is called lost, the server is asked whether it took
// anything from the stream meanwhile; a server that does not answer within
// this more is lost too.
constexpr qint64 AnswerAllowanceUs = 2000000;
// An event within this of its time is due now.
constexpr qint64 SlackUs = 2000;

qint64 nowUs()
{
    return qint64(pa_rtclock_now());
}
}

RecitationEngine::RecitationEngine(RecitationHost &service, ClipOwner id, Post post)
    : m_service(service), m_id(id), m_post(std::move(post))
{
}

RecitationEngine::~RecitationEngine()
{
    m_post = nullptr;
    m_drains.clear();
    if (m_ticket)
        m_service.Connection().Forget(m_ticket);
    closeStream();
    if (m_timer)
        m_service.Connection().Api()->time_free(m_timer);
    // Its clips leave the loader, which may wait for the room they took.
    m_timeline.reset();
    m_service.Loader().Wake();
}

// ---- commands -------------------------------------------------------------------

void RecitationEngine::Start(quint64 run, SharedRunItems items)
{
    closeStream();
    m_timeline.reset();
    m_run = run;
    m_items = std::move(items);
    m_nextIndex = 0;
    // The server is asked at every recitation: whatever runs now, with its
    // output's own format, plays.
    PulseConnection &connection = m_service.Connection();
    if (m_ticket)
        connection.Forget(m_ticket);
    m_ticket = 0;
    m_phase = Phase::Asking;
    const quint64 ticket = connection.AskOutput([this](std::optional<StreamFormat> format, const QString &why) {
        m_ticket = 0;
        if (m_phase != Phase::Asking)
            return;
        if (!format) {
            lose(why);
            return;
        }
        m_timeline = std::make_unique<RecitationTimeline>(*format);
        m_phase = Phase::Loading;
        m_loadingSinceUs = nowUs();
        fillAhead();
        openWhenFilled();
    });
    // Answered at once (no server to connect to): nothing to forget.
    if (m_phase == Phase::Asking)
        m_ticket = ticket;
}

void RecitationEngine::Splice(quint64 run, SharedRunItems items)
{
    if (run != m_run || m_phase == Phase::Idle || !items)
        return;
    if (!m_timeline) {
        m_items = std::move(items);
        return;
    }
    const qint64 reach = PulseStream::Now(m_stream, m_heard, m_timeline->Format()).reach;
    const SharedRunItems next = items;
    m_nextIndex = m_timeline->Splice(
        items->From(),
        [next](qint64 index, const RecitationItem &item) {
            const std::optional<RecitationItem> now = next->At(index);
            return now && now->SameAs(item);
        },
        reach);
    m_items = std::move(items);
    m_service.Loader().Wake();
    fillAhead();
    feed();
    check();
}

void RecitationEngine::Stop()
{
    if (m_phase == Phase::Idle)
        return;
    if (m_ticket)
        m_service.Connection().Forget(m_ticket);
    m_ticket = 0;
    if (m_stream && m_timeline) {
        const StreamFormat format = m_timeline->Format();
        const PulseStream::Position position = PulseStream::Now(m_stream, m_heard, format);
        const qint64 end = m_timeline->LastEndReported();
        if (m_timeline->LetsPlayOut(position.heard)) {
            // The clip whose end has been reported (a little ahead) plays
            // out: a stop that follows its end must not cut its last
            // sound. Whatever followed it is silenced, where the output
            // has not taken it yet; the stream leaves once the end is
            // heard, and the server drops the rest.
            m_timeline->SilenceAfter(m_timeline->LastIndexReported(), position.reach);
            feed();
            if (m_stream) {
                forgetProgressQuestion();
                m_drains.push_back(std::make_unique<StreamDrain>(m_stream, m_service.Connection().Api(), m_heard,
                                                                 format, end, [this] { arm(0); }));
                m_stream = nullptr;
            }
        }
    }
    closeStream();
    becomeIdle();
}

void RecitationEngine::ConnectionLost(const QString &why)
{
    lose(why);
}

void RecitationEngine::becomeIdle()
{
    m_phase = Phase::Idle;
    m_items.reset();
    m_timeline.reset();
    m_service.Loader().Wake(); // the clips have left it
    m_owed = false;
    if (m_drains.empty() && m_timer) {
        m_service.Connection().Api()->time_free(m_timer);
        m_timer = nullptr;
        m_timerAt = NoTimer;
    }
    m_service.MaybeIdle();
}

void RecitationEngine::drainsDone()
{
    std::erase_if(m_drains, [](const std::unique_ptr<StreamDrain> &drain) { return drain->Done(); });
    if (m_drains.empty() && m_phase == Phase::Idle)
        becomeIdle();
}

void RecitationEngine::lose(const QString &why)
{
    const bool active = m_phase != Phase::Idle;
    const bool noOutput = m_phase == Phase::Asking;
    if (m_ticket)
        m_service.Connection().Forget(m_ticket);
    m_ticket = 0;
    m_drains.clear();
    closeStream();
    becomeIdle();
    if (active)
        postLost(why, noOutput);
}

// ---- the sequence ---------------------------------------------------------------

void RecitationEngine::fillAhead()
{
    if (!m_timeline)
        return;
    while (!m_timeline->IsSequenceDone() && m_timeline->Pending() < MaxEntriesAhead) {
        std::optional<RecitationItem> item = m_items ? m_items->At(m_nextIndex) : std::nullopt;
        if (!item) {
            m_timeline->SequenceDone();
            break;
        }
        auto clip = std::make_shared<ClipBuffer>(std::move(*item), m_timeline->Format(), m_id);
        m_service.Loader().Load(clip);
        m_timeline->Append(m_nextIndex++, std::move(clip));
    }
}

void RecitationEngine::LoaderProgressed()
{
    if (m_phase == Phase::Loading) {
        openWhenFilled();
        return;
    }
    if (m_phase != Phase::Playing)
        return;
    fillAhead();
    if (m_owed)
        feed(); // what the server asked for and the loader had not yet
    check();
}

// ---- the stream -----------------------------------------------------------------

void RecitationEngine::openWhenFilled()
{
    if (m_phase != Phase::Loading)
        return;
    const qint64 full = m_timeline->Format().BytesForUs(PulseStream::BufferUs);
    const qint64 waited = nowUs() - m_loadingSinceUs;
    if (m_timeline->ReadyBytes(full) >= full || waited >= OpenWaitUs)
        openStream();
    else
        arm(OpenWaitUs - waited);
}

void RecitationEngine::openStream()
{
    pa_context *context = m_service.Connection().Context();
    if (!context) {
        lose(QStringLiteral("the sound server went away"));
        return;
    }
    m_stream = PulseStream::Make(context, m_timeline->Format());
    if (!m_stream) {
        lose(QStringLiteral("the sound output stream could not be made"));
        return;
    }
    pa_stream_set_state_callback(m_stream, &RecitationEngine::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &RecitationEngine::onWrite, this);
    pa_stream_set_underflow_callback(m_stream, &RecitationEngine::onUnderflow, this);
    m_serverWritten = 0;
    m_owed = false;
    m_refill = false;
    m_heard.Restart(nowUs());
    m_anyRequest = false;
    m_lastSignUs = nowUs();
    m_phase = Phase::Playing;
    if (!PulseStream::Connect(m_stream, m_timeline->Format()))
        lose(QStringLiteral("the sound output stream would not connect"));
}

void RecitationEngine::closeStream()
{
    forgetProgressQuestion();
    PulseStream::Leave(m_stream);
    m_stream = nullptr;
    m_serverWritten = 0;
    m_owed = false;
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
    default:
        break;
    }
}

void RecitationEngine::onWrite(pa_stream *, size_t, void *self)
{
    auto *engine = static_cast<RecitationEngine *>(self);
    // Asked again after the first fill: the server plays what it was given.
    if (engine->m_serverWritten > 0)
        engine->m_anyRequest = true;
    engine->m_lastSignUs = nowUs();
    engine->feed();
    engine->check();
}

void RecitationEngine::onUnderflow(pa_stream *, void *self)
{
    // The stream ran dry (this thread came too late): the server plays and
    // waits for us, it is not lost. It starts again once it holds a whole
    // buffer, which it is given at once.
    auto *engine = static_cast<RecitationEngine *>(self);
    engine->m_lastSignUs = nowUs();
    engine->m_refill = true;
    engine->feed();
    engine->check();
}

void RecitationEngine::feed()
{
    if (!m_stream || !m_timeline || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const StreamFormat &format = m_timeline->Format();
    const int frame = format.BytesPerFrame();
    const qint64 reach = PulseStream::Now(m_stream, m_heard, format).reach;
    // Once it ran dry, it starts again only with a whole buffer.
    const qint64 fillTo = m_refill ? m_timeline->Written() + format.BytesForUs(PulseStream::BufferUs) : 0;
    bool wrote = false;
    m_owed = false;
    for (;;) {
        const size_t writable = pa_stream_writable_size(m_stream);
        if (writable == size_t(-1))
            break;
        const qint64 stale = m_timeline->StaleUntil() - m_timeline->Written();
        qint64 want = std::max<qint64>(qint64(writable), stale);
        want -= want % frame;
        if (want < frame)
            break;
        // Written in place, in the library's own buffer.
        void *data = nullptr;
        size_t size = size_t(want);
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data) {
            lose(QStringLiteral("the sound output took nothing"));
            return;
        }
        const qint64 at = m_timeline->Written();
        const qint64 given = qint64(size) - qint64(size) % frame;
        const qint64 filled = m_timeline->Write(static_cast<char *>(data), given, reach, fillTo);
        if (filled <= 0) {
            pa_stream_cancel_write(m_stream);
            m_owed = true;
            break;
        }
        // Relative to the write index, so that the library's count of what
        // the server asks for stays true (an absolute seek would throw it
        // off); back to where a splice writes again.
        if (pa_stream_write(m_stream, data, size_t(filled), nullptr, at - m_serverWritten, PA_SEEK_RELATIVE) < 0) {
            lose(QStringLiteral("the sound output took nothing"));
            return;
        }
        m_serverWritten = at + filled;
        wrote = true;
        if (filled < given) {
            m_owed = true;
            break;
        }
    }
    if (wrote) {
        m_refill = false;
        m_service.Loader().Wake(); // room for more ahead
    }
}

// ---- what is heard --------------------------------------------------------------

void RecitationEngine::check()
{
    if (m_phase == Phase::Loading) {
        openWhenFilled();
        return;
    }
    if (!m_stream || !m_timeline)
        return;
    if (m_owed)
        feed();
    if (!m_stream)
        return;
    const StreamFormat format = m_timeline->Format();
    const qint64 lead = format.BytesForUs(LeadUs);
    const qint64 slack = format.BytesForUs(SlackUs);
    while (std::optional<RecitationTimeline::Event> event = m_timeline->NextEvent()) {
        const qint64 heard = PulseStream::Now(m_stream, m_heard, format).heard;
        if (event->at - lead > heard + slack) {
            arm(format.UsForBytes(event->at - lead - heard));
            break;
        }
        m_timeline->Reported(*event);
        post(*event);
        if (event->kind == RecitationTimeline::Event::SequenceEnded) {
            // Heard to its end, then the stream goes: no wake-ups while idle.
            forgetProgressQuestion();
            m_drains.push_back(std::make_unique<StreamDrain>(m_stream, m_service.Connection().Api(), m_heard, format,
                                                             event->at, [this] { arm(0); }));
            m_stream = nullptr;
            becomeIdle();
            return;
        }
        if (event->kind != RecitationTimeline::Event::Due) {
            // Its clip has left the loader: room for the ones after it.
            m_service.Loader().Wake();
            fillAhead();
        }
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
    if (m_owed || (writable != size_t(-1) && qint64(writable) >= m_timeline->Format().BytesPerFrame()))
        m_lastSignUs = now;
    const qint64 allowed = m_anyRequest ? LostAfterUs : StartAllowanceUs;
    const qint64 silentFor = now - m_lastSignUs;
    if (silentFor < allowed) {
        m_progressAnswered = false;
        return true;
    }
    // This thread may have been held up itself, with the server's requests
    // still waiting to be read: the server is asked whether it took anything
    // from the stream since, and its answer comes after all it sent before.
    if (!m_progressQuestion && !m_progressAnswered) {
        const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
        m_takenWhenAsked = timing && !timing->read_index_corrupt ? timing->read_index : -1;
        m_progressQuestion = pa_stream_update_timing_info(m_stream, &RecitationEngine::onProgressAnswer, this);
    }
    if (m_progressQuestion && silentFor < allowed + AnswerAllowanceUs) {
        arm(allowed + AnswerAllowanceUs - silentFor);
        return true;
    }
    lose(QStringLiteral("the sound output played nothing for %1 ms").arg(silentFor / 1000));
    return false;
}

void RecitationEngine::onProgressAnswer(pa_stream *stream, int success, void *self)
{
    auto *engine = static_cast<RecitationEngine *>(self);
    pa_operation_unref(engine->m_progressQuestion);
    engine->m_progressQuestion = nullptr;
    const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    const bool took = timing && !timing->read_index_corrupt && timing->read_index > engine->m_takenWhenAsked;
    if (took)
        engine->m_lastSignUs = nowUs();
    else
        engine->m_progressAnswered = true; // the next check calls it lost
    engine->check();
}

void RecitationEngine::forgetProgressQuestion()
{
    m_progressAnswered = false;
    if (!m_progressQuestion)
        return;
    // Cancelled, its answer never calls back.
    pa_operation_cancel(m_progressQuestion);
    pa_operation_unref(m_progressQuestion);
    m_progressQuestion = nullptr;
}

void RecitationEngine::arm(qint64 waitUs)
{
    pa_context *context = m_service.Connection().Context();
    if (!context)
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
            engine->drainsDone();
            engine->check();
        },
        this);
}

void RecitationEngine::post(const RecitationTimeline::Event &event)
{
    static constexpr Event::Kind kinds[] = {Event::Due, Event::Ended, Event::Failed, Event::SequenceEnded};
    if (m_post)
        m_post(Event{kinds[event.kind], m_run, event.index, event.seconds, event.why, event.key, false});
}

void RecitationEngine::postLost(const QString &why, bool noOutput)
{
    if (m_post)
        m_post(Event{Event::Lost, m_run, 0, 0, why, 0, noOutput});
}
