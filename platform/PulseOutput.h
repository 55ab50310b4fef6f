#pragma once
// One playback stream on the sound server, with a connection of its own.
//
// Qt's audio sink shares one connection for the whole process: once that
// connection is lost and its single retry has failed, no sink opens again
// until the program restarts, and while it is being torn down a sink used
// from another thread can reach into a main loop already freed. Here every
// stream opens its own connection, so a server that comes back plays at the
// next open, and everything is torn down by the one thread that uses it.
//
// All calls come from one thread (the recitation's audio thread); the
// connection's own thread only hears the server and marks a failure.
#include "platform/SoundClip.h"

#include <QString>

#include <atomic>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

class PulseOutput
{
public:
    // Opens a stream of the format on the default output of the default
    // server, holding at least bufferUs ahead of the listener. None, with why,
    // when no server answers or the stream cannot be made.
    static std::unique_ptr<PulseOutput> Open(const StreamFormat &format, qint64 bufferUs, QString *why);
    ~PulseOutput();
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // Bytes the server takes now (0 once failed).
    qint64 Free();
    // Hands the bytes over; answers how many were taken.
    qint64 Write(const char *data, qint64 length);
    // How much of the stream the listener has heard, in microseconds.
    qint64 HeardUs();
    // True once the server or the stream has failed; why says how.
    bool Failed(QString *why = nullptr) const;
    // Muted, the stream goes on in silence.
    void SetMuted(bool muted);

private:
    PulseOutput() = default;
    bool open(const StreamFormat &format, qint64 bufferUs, QString *why);
    void fail(const char *what);
    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::atomic_bool m_failed{false};
    QString m_why;       // why it failed, under the main loop's lock
    qint64 m_heardUs = 0; // the latest estimate of what was heard
};
