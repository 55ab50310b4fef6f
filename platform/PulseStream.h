#pragma once
// A recitation's playback stream at the sound server: made with the
// properties a desktop's volume control and routing go by, and let go of
// so that the server drops at once whatever it still holds.
#include "platform/HeardClock.h"
#include "platform/StreamFormat.h"

#include <QtGlobal>

struct pa_context;
struct pa_stream;

namespace PulseStream {

// What the server holds ahead of the listener: a machine kept busy for
// nearly this long by other work changes nothing that is heard.
inline constexpr qint64 BufferUs = 2000000;
// The server asks for more this much at a time: a few wake-ups a second.
inline constexpr qint64 RequestUs = 250000;
// How deep an output may run for such a stream, until the server says how
// deep it runs: the server keeps two requests of the buffer for itself.
inline constexpr qint64 DeepestOutputUs = BufferUs - 2 * RequestUs;

// A new playback stream in the format, not yet connected (null when the
// server's library refuses).
pa_stream *Make(pa_context *context, const StreamFormat &format);
// Connects it to the default output. It starts playing once the whole
// buffer is filled: an output that takes its sound in long blocks, begun
// on less, drops what it took before the rest came.
bool Connect(pa_stream *stream, const StreamFormat &format);
// Lets it go: it leaves the server, which drops what it still holds. A
// stream not yet at the server leaves it as soon as it gets there. No
// callback of it comes any more.
void Leave(pa_stream *stream);

// Where a stream stands, in its bytes, by the server's own reports.
struct Position
{
    // What the listener has heard (never ahead of the sound's own time).
    qint64 heard = 0;
    // How far the output may have taken the stream: what is heard, and as
    // much again as the output holds ahead of the listener at most (its
    // configured latency), or what the server said it has taken, if more.
    qint64 reach = 0;
};
Position Now(pa_stream *stream, HeardClock &clock, const StreamFormat &format);
// The reach from what is heard, the output's depth (0: not reported yet)
// and what the server said it has taken (bytes).
qint64 Reach(qint64 heard, qint64 depthUs, qint64 taken, const StreamFormat &format);

} // namespace PulseStream
