#pragma once
// A recitation stream let play out up to a point, the end of the clip
// whose end has been reported, with nothing after it: the clip's last
// sound is heard after a stop (the report comes a little ahead of the
// sound), and a recitation started meanwhile on a stream of its own does
// not wait for it. It is fed silence while it plays out, and leaves the
// server once the server itself reports that the listener has heard that
// point: what is heard is reckoned on this machine's clock between the
// server's reports, and a server that lags behind that reckoning would
// have the last sound cut.
//
// It runs on the recitation service's thread, as its engine does.
#include "platform/HeardClock.h"
#include "platform/StreamFormat.h"

#include <functional>

struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_time_event;

class StreamDrain
{
public:
    // Takes the stream over; done is called, on the service's thread, once
    // it has left the server.
    StreamDrain(pa_stream *stream, pa_mainloop_api *api, const HeardClock &clock, const StreamFormat &format,
                qint64 end, std::function<void()> done);
    // Leaves the server at once.
    ~StreamDrain();
    StreamDrain(const StreamDrain &) = delete;
    StreamDrain &operator=(const StreamDrain &) = delete;

    bool Done() const { return !m_stream; }

private:
    void check();
    void leave();
    void arm(qint64 waitUs);
    void cancelQuestion();
    static void onWrite(pa_stream *stream, size_t bytes, void *self);
    static void onState(pa_stream *stream, void *self);
    static void onTimingUpdated(pa_stream *stream, int success, void *self);

    pa_stream *m_stream;
    pa_mainloop_api *const m_api;
    HeardClock m_clock;
    const StreamFormat m_format;
    const qint64 m_end;
    std::function<void()> m_done;
    pa_operation *m_question = nullptr; // has the server played up to the end?
    bool m_confirmed = false;           // it said so: the stream stays a moment longer
    pa_time_event *m_timer = nullptr;
};
