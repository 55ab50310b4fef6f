#include "platform/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {
// How long an open waits for the server to answer: a server that hangs must
// not hold the audio thread (and whoever waits for it) for ever.
constexpr pa_usec_t AnswerTimeoutUs = 5 * PA_USEC_PER_SEC;
// How much the server asks for at a time.
constexpr qint64 RequestUs = 100000;

// The main loop's lock for a scope.
class Locked
{
public:
    explicit Locked(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~Locked() { pa_threaded_mainloop_unlock(m_loop); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

struct Wait
{
    pa_threaded_mainloop *loop;
    bool timedOut = false;
};

void onTimeout(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
{
    auto *wait = static_cast<Wait *>(userdata);
    wait->timedOut = true;
    pa_threaded_mainloop_signal(wait->loop, 0);
}
}

std::unique_ptr<PulseOutput> PulseOutput::Open(const StreamFormat &format, qint64 bufferUs, QString *why)
{
    std::unique_ptr<PulseOutput> output(new PulseOutput);
    if (!output->open(format, bufferUs, why))
        return nullptr;
    return output;
}

bool PulseOutput::open(const StreamFormat &format, qint64 bufferUs, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return refuse(QStringLiteral("no sound server main loop"));
    pa_threaded_mainloop_set_name(m_loop, "recitation out");
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return refuse(QStringLiteral("the sound server main loop would not start"));
    }

    Locked lock(m_loop);
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Marvendi");
    if (!m_context)
        return refuse(QStringLiteral("no sound server connection"));
    pa_context_set_state_callback(m_context, &PulseOutput::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return refuse(QStringLiteral("no sound server: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));

    Wait wait{m_loop};
    pa_time_event *deadline = pa_context_rttime_new(m_context, pa_rtclock_now() + AnswerTimeoutUs, onTimeout, &wait);
    while (!m_failed && !wait.timedOut && pa_context_get_state(m_context) != PA_CONTEXT_READY)
        pa_threaded_mainloop_wait(m_loop);

    if (!m_failed && !wait.timedOut) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(format.sampleRate), uint8_t(format.channels)};
        m_stream = pa_stream_new(m_context, "Recitation", &spec, nullptr);
        if (!m_stream) {
            fail("the stream could not be made");
        } else {
            pa_stream_set_state_callback(m_stream, &PulseOutput::onStreamState, this);
            // The server asks for more RequestUs at a time (left to it, it
            // asks for a few milliseconds at a time and wakes this
            // connection's thread about a hundred times a second), and
            // holds at least bufferUs ahead of the listener when it asks.
            // The rest as it chooses.
            pa_buffer_attr buffer;
            buffer.maxlength = uint32_t(-1);
            buffer.tlength = uint32_t(format.BytesForUs(bufferUs + RequestUs));
            buffer.prebuf = uint32_t(-1);
            buffer.minreq = uint32_t(format.BytesForUs(RequestUs));
            buffer.fragsize = uint32_t(-1);
            const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                                 | PA_STREAM_ADJUST_LATENCY);
            if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0)
                fail("the stream would not connect");
        }
        while (!m_failed && !wait.timedOut && pa_stream_get_state(m_stream) != PA_STREAM_READY)
            pa_threaded_mainloop_wait(m_loop);
    }
    if (deadline)
        pa_threaded_mainloop_get_api(m_loop)->time_free(deadline);
    if (m_failed)
        return refuse(m_why);
    if (wait.timedOut)
        return refuse(QStringLiteral("the sound server did not answer"));
    return true;
}

PulseOutput::~PulseOutput()
{
    if (!m_loop)
        return;
    {
        Locked lock(m_loop);
        // Leaving the server drops what it still holds: the sound stops now.
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
    }
    pa_threaded_mainloop_stop(m_loop); // joins the connection's thread
    pa_threaded_mainloop_free(m_loop);
}

void PulseOutput::fail(const char *what)
{
    // Called with the main loop's lock held.
    if (!m_failed) {
        const int error = m_context ? pa_context_errno(m_context) : PA_OK;
        m_why = QString::fromUtf8(what);
        if (error != PA_OK)
            m_why += QStringLiteral(": ") + QString::fromUtf8(pa_strerror(error));
        m_failed = true;
    }
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseOutput::onContextState(pa_context *context, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output->fail("the sound server went away");
        break;
    default:
        pa_threaded_mainloop_signal(output->m_loop, 0);
        break;
    }
}

void PulseOutput::onStreamState(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output->fail("the sound output stream failed");
        break;
    default:
        pa_threaded_mainloop_signal(output->m_loop, 0);
        break;
    }
}

qint64 PulseOutput::Free()
{
    Locked lock(m_loop);
    if (m_failed)
        return 0;
    const size_t free = pa_stream_writable_size(m_stream);
    return free == size_t(-1) ? 0 : qint64(free);
}

qint64 PulseOutput::Write(const char *data, qint64 length)
{
    Locked lock(m_loop);
    if (m_failed || length <= 0)
        return 0;
    // The server copies the bytes.
    return pa_stream_write(m_stream, data, size_t(length), nullptr, 0, PA_SEEK_RELATIVE) < 0 ? 0 : length;
}

qint64 PulseOutput::HeardUs()
{
    Locked lock(m_loop);
    pa_usec_t heard = 0;
    if (m_failed || pa_stream_get_time(m_stream, &heard) < 0)
        return m_heardUs;
    // The server's estimate never goes back.
    m_heardUs = std::max(m_heardUs, qint64(heard));
    return m_heardUs;
}

bool PulseOutput::Failed(QString *why) const
{
    if (!m_failed)
        return false;
    if (why) {
        Locked lock(m_loop);
        *why = m_why;
    }
    return true;
}

void PulseOutput::SetMuted(bool muted)
{
    Locked lock(m_loop);
    if (m_failed)
        return;
    // The stream's own mute: at once, whatever the server still holds.
    if (pa_operation *o = pa_context_set_sink_input_mute(m_context, pa_stream_get_index(m_stream), muted ? 1 : 0,
                                                         nullptr, nullptr))
        pa_operation_unref(o);
}
