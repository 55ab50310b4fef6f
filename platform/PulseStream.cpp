#include "platform/PulseStream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {
void leaveOnceThere(pa_stream *stream, void *)
{
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        pa_stream_disconnect(stream);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // The reference Leave kept (libpulse holds its own while it calls this).
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        break;
    default:
        break;
    }
}
}

namespace PulseStream {

pa_stream *Make(pa_context *context, const StreamFormat &format)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(format.sampleRate), uint8_t(format.channels)};
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Recitation");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Marvendi");
    pa_stream *stream = pa_stream_new_with_proplist(context, "Recitation", &spec, nullptr, properties);
    pa_proplist_free(properties);
    return stream;
}

bool Connect(pa_stream *stream, const StreamFormat &format)
{
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(format.BytesForUs(BufferUs));
    buffer.prebuf = buffer.tlength;
    buffer.minreq = uint32_t(format.BytesForUs(RequestUs));
    buffer.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    return pa_stream_connect_playback(stream, nullptr, &buffer, flags, nullptr, nullptr) == 0;
}

void Leave(pa_stream *stream)
{
    if (!stream)
        return;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
        // Not at the server yet, it cannot leave it (libpulse refuses to
        // disconnect it) and would stay there, silent, for as long as the
        // connection lives once the server's answer comes: it leaves as
        // soon as it gets there, and is let go of then.
        pa_stream_set_state_callback(stream, &leaveOnceThere, nullptr);
        return;
    }
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

Position Now(pa_stream *stream, HeardClock &clock, const StreamFormat &format)
{
    pa_usec_t usec = 0;
    if (stream && pa_stream_get_time(stream, &usec) == 0)
        clock.Update(qint64(usec), qint64(pa_rtclock_now()));
    Position position;
    position.heard = format.BytesForUs(clock.HeardUs());
    qint64 depthUs = 0;
    qint64 taken = 0;
    if (const pa_timing_info *timing = stream ? pa_stream_get_timing_info(stream) : nullptr) {
        depthUs = qint64(std::max(timing->configured_sink_usec, timing->sink_usec));
        if (!timing->read_index_corrupt)
            taken = timing->read_index;
    }
    position.reach = Reach(position.heard, depthUs, taken, format);
    return position;
}

qint64 Reach(qint64 heard, qint64 depthUs, qint64 taken, const StreamFormat &format)
{
    // Until the server has said how deep its output runs, as deep as it
    // may run for this stream.
    if (depthUs <= 0)
        depthUs = DeepestOutputUs;
    return std::max(heard + format.BytesForUs(depthUs), taken);
}

} // namespace PulseStream
