#include "platform/StreamDrain.h"

#include "platform/PulseStream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <vector>

namespace {
// The least a stream stays after the server said its end was played.
constexpr qint64 MinimumStayUs = 500000;
}

StreamDrain::StreamDrain(pa_stream *stream, pa_mainloop_api *api, const HeardClock &clock,
                         const StreamFormat &format, qint64 end, std::function<void()> done)
    : m_stream(stream), m_api(api), m_clock(clock), m_format(format), m_end(end), m_done(std::move(done))
{
    pa_stream_set_write_callback(m_stream, &StreamDrain::onWrite, this);
    pa_stream_set_state_callback(m_stream, &StreamDrain::onState, this);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    check();
}

StreamDrain::~StreamDrain()
{
    m_done = nullptr;
    leave();
}

void StreamDrain::onWrite(pa_stream *stream, size_t bytes, void *)
{
    // Silence, so that the server never runs dry before the end is heard.
    const size_t frame = size_t(pa_frame_size(pa_stream_get_sample_spec(stream)));
    bytes -= bytes % frame;
    if (bytes == 0)
        return;
    const std::vector<char> silence(bytes, 0);
    pa_stream_write(stream, silence.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void StreamDrain::onState(pa_stream *stream, void *self)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        static_cast<StreamDrain *>(self)->leave();
}

void StreamDrain::check()
{
    if (!m_stream || m_question)
        return;
    if (m_confirmed) {
        leave();
        return;
    }
    const qint64 heard = PulseStream::Now(m_stream, m_clock, m_format).heard;
    if (heard < m_end) {
        arm(m_format.UsForBytes(m_end - heard));
        return;
    }
    // Reckoned heard: the server is asked whether it played it.
    m_question = pa_stream_update_timing_info(m_stream, &StreamDrain::onTimingUpdated, this);
    if (!m_question)
        leave();
}

void StreamDrain::onTimingUpdated(pa_stream *stream, int success, void *self)
{
    auto *drain = static_cast<StreamDrain *>(self);
    pa_operation_unref(drain->m_question);
    drain->m_question = nullptr;
    const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    qint64 played = drain->m_end; // no report: taken as played
    if (timing && !timing->read_index_corrupt)
        played = timing->read_index - drain->m_format.BytesForUs(qint64(timing->sink_usec));
    if (played >= drain->m_end) {
        // The latency in the report is the server's estimate: the stream,
        // fed silence, stays as long again before it leaves, so that the
        // end is heard even where the estimate falls short.
        drain->m_confirmed = true;
        drain->arm(std::max<qint64>(timing ? qint64(timing->sink_usec) : 0, MinimumStayUs));
        return;
    }
    drain->arm(std::max<qint64>(drain->m_format.UsForBytes(drain->m_end - played), 1000));
}

void StreamDrain::arm(qint64 waitUs)
{
    pa_context *context = pa_stream_get_context(m_stream);
    const pa_usec_t when = pa_rtclock_now() + pa_usec_t(std::max<qint64>(waitUs, 1000));
    if (m_timer) {
        pa_context_rttime_restart(context, m_timer, when);
        return;
    }
    m_timer = pa_context_rttime_new(
        context, when,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) { static_cast<StreamDrain *>(self)->check(); },
        this);
}

void StreamDrain::cancelQuestion()
{
    // Cancelled, its answer never calls back.
    if (!m_question)
        return;
    pa_operation_cancel(m_question);
    pa_operation_unref(m_question);
    m_question = nullptr;
}

void StreamDrain::leave()
{
    cancelQuestion();
    if (m_timer) {
        m_api->time_free(m_timer);
        m_timer = nullptr;
    }
    if (!m_stream)
        return;
    PulseStream::Leave(m_stream);
    m_stream = nullptr;
    if (m_done)
        m_done();
}
