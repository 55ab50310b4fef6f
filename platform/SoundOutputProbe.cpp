/*
 * Asks the running PulseAudio server, over a main loop and context made just for this call,
 * whether its default output is a real sink. The context's state callback waits for READY, then
 * asks for the sink named "@DEFAULT_SINK@". That answer, any failure, or the deadline records a
 * verdict in a Probe through finish. The loop runs until there is a verdict, then the context and
 * loop are freed.
 */
#include "platform/SoundOutputProbe.h"

#include <pulse/pulseaudio.h>

namespace {
// The whole exchange, connecting included, must be answered within two seconds; after that the
// server counts as absent.
constexpr pa_usec_t AnswerTimeoutUs = 2 * PA_USEC_PER_SEC;

struct Probe
{
    pa_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    bool done = false;
    bool hasOutput = false;
    QString why;

    // Only the first verdict counts. The sink query calls back once with the sink and again with
    // eol set to 1; without this guard, that second call would turn a found output into "no
    // output".
    void finish(bool output, const QString &reason)
    {
        if (done)
            return;
        done = true;
        hasOutput = output;
        why = reason;
    }
};
}

bool IsDummyOutput(const char *sinkName)
{
    return sinkName && qstrcmp(sinkName, "auto_null") == 0;
}

bool SoundServerHasOutput(QString *why)
{
    Probe probe;
    probe.loop = pa_mainloop_new();
    if (!probe.loop) {
        if (why)
            *why = QStringLiteral("no sound server main loop");
        return false;
    }
    pa_mainloop_api *api = pa_mainloop_get_api(probe.loop);
    probe.context = pa_context_new(api, "Marvendi");
    // The deadline is taken before connecting, so a slow connect uses up the same two seconds.
    const pa_usec_t deadline = pa_rtclock_now() + AnswerTimeoutUs;
    if (!probe.context) {
        probe.finish(false, QStringLiteral("no sound server connection"));
    } else {
        pa_context_set_state_callback(
            probe.context,
            [](pa_context *context, void *userdata) {
                auto *p = static_cast<Probe *>(userdata);
                const pa_context_state_t state = pa_context_get_state(context);
                if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                    p->finish(false, QStringLiteral("no sound server: ")
                                         + QString::fromUtf8(pa_strerror(pa_context_errno(context))));
                    return;
                }
                if (state != PA_CONTEXT_READY)
                    return;
                // The default output by its special name: one question.
                pa_operation *o = pa_context_get_sink_info_by_name(
                    context, "@DEFAULT_SINK@",
                    [](pa_context *, const pa_sink_info *sink, int eol, void *userdata) {
                        auto *p = static_cast<Probe *>(userdata);
                        // Only the eol == 0 call carries a sink. An eol call that comes first,
                        // with no sink, means the default output does not exist.
                        if (eol == 0 && sink && IsDummyOutput(sink->name))
                            p->finish(false, QStringLiteral("the sound server has only its dummy output: no sound card"));
                        else if (eol == 0 && sink)
                            p->finish(true, QString());
                        else
                            p->finish(false, QStringLiteral("the sound server has no output"));
                    },
                    p);
                if (o)
                    pa_operation_unref(o);
                else
                    p->finish(false, QStringLiteral("the sound server's output could not be asked"));
            },
            &probe);
        // A reader never starts a sound server of its own.
        if (pa_context_connect(probe.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            probe.finish(false, QStringLiteral("no sound server: ")
                                    + QString::fromUtf8(pa_strerror(pa_context_errno(probe.context))));
    }
    // Each pass polls for at most the time left, so the loop ends by the deadline even if the
    // server stays silent.
    while (!probe.done) {
        const pa_usec_t now = pa_rtclock_now();
        if (now >= deadline) {
            probe.finish(false, QStringLiteral("the sound server did not answer"));
            break;
        }
        // Waits for the server at most until the deadline.
        if (pa_mainloop_prepare(probe.loop, int(deadline - now)) < 0 || pa_mainloop_poll(probe.loop) < 0
            || pa_mainloop_dispatch(probe.loop) < 0)
            probe.finish(false, QStringLiteral("the sound server's main loop failed"));
    }
    if (probe.context) {
        // The callback is cleared first, so disconnecting does not call back into the probe.
        pa_context_set_state_callback(probe.context, nullptr, nullptr);
        pa_context_disconnect(probe.context);
        pa_context_unref(probe.context);
    }
    pa_mainloop_free(probe.loop);
    // The reason is left empty when an output was found.
    if (why)
        *why = probe.why;
    return probe.hasOutput;
}
