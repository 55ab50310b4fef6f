#pragma once
// The working part of the recitation player: one playback stream at the
// sound server and the timeline of the clips on it, kept on the server's
// side two seconds ahead of the listener.
//
// The clips of a sequence are placed back to back on the stream, each
// after the pause of the one before; silence fills the rest. The server
// asks for more as it plays (the stream's write callback), so feeding
// follows the server's clock, not a timer of ours, and two seconds of
// sound stand ready however busy the machine is. When what comes next
// changes (a clip ready later than due, the rest of a sequence replaced, a
// stop that lets a clip play out), the part of the timeline not yet heard
// is written over in place.
//
// Each clip's start and end are reported as the listener is about to hear
// them (LeadUs ahead), measured by the stream's own clock at the listener.
//
// Every call is made with the connection's lock held: from the player's
// window thread, from the loader, or from the server's callbacks on the
// connection's thread.
#include "platform/ClipBuffer.h"
#include "platform/RecitationSequence.h"
#include "platform/StreamFormat.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ClipLoader;
class PulseConnection;
struct pa_stream;
struct pa_time_event;

class RecitationEngine
{
public:
    // How long before the listener hears a clip's first or last sample
    // that is reported.
    static constexpr qint64 LeadUs = 100000;

    struct Event
    {
        enum Kind { Due, Ended, Failed, SequenceEnded, Lost } kind;
        quint64 run = 0;
        qint64 index = 0;    // the item's index in its run
        double seconds = 0;  // Due: the clip's length
        QString why;         // Failed, Lost
    };
    using Post = std::function<void(const Event &)>;

    RecitationEngine(PulseConnection &connection, ClipLoader &loader, Post post);
    ~RecitationEngine();
    RecitationEngine(const RecitationEngine &) = delete;
    RecitationEngine &operator=(const RecitationEngine &) = delete;

    // Recites the sequence afresh as run `run`: whatever played stops now.
    void Start(quint64 run, RecitationSequence sequence);
    // From the item `at` of the run on, the items come from sequence
    // (sequence(0) is item `at`); those already read that stay the same are
    // kept, the rest is replaced.
    void Splice(quint64 run, qint64 at, RecitationSequence sequence);
    // Silences the stream now; a clip whose end has been reported plays out.
    void Stop();
    void SetMuted(bool muted);
    // The last call: everything dropped, the connection closed.
    void Shutdown();
    // The loader has got further with a clip.
    void LoaderProgressed();

private:
    struct Entry
    {
        qint64 index = 0;
        std::shared_ptr<ClipBuffer> clip;
        qint64 start = -1; // stream byte of its first sample, once placed
        qint64 end = -1;   // and after its last, once its length is known
        double seconds = 0;
        bool failed = false;
        QString why;
        bool dueSaid = false;
        bool endSaid = false;
    };
    enum class Phase { Idle, Asking, Loading, Playing, Draining };

    std::optional<RecitationItem> itemAt(qint64 index) const;
    void fillAhead();
    void dropEntries(size_t from);
    void openStream();
    void closeStream();
    void lose(const QString &why);
    void feed();
    qint64 fill(qint64 from, qint64 length, char *out);
    void rewriteFrom(qint64 position);
    qint64 rewritableFrom() const;
    bool place();
    qint64 pauseBytes(const Entry &entry) const;
    qint64 heardBytes();
    void check();
    void arm(qint64 waitUs);
    void post(Event::Kind kind, qint64 index, double seconds = 0, const QString &why = {});
    static void onStreamState(pa_stream *stream, void *self);
    // A stream closed before the server had made it: it leaves the server
    // once made.
    static void onAbandonedStreamState(pa_stream *stream, void *);
    // Closes the stream once the server says it has played up to end.
    void closeOnceHeard(qint64 end);
    static void onTimingUpdated(pa_stream *stream, int success, void *self);
    static void onWrite(pa_stream *stream, size_t bytes, void *self);

    PulseConnection &m_connection;
    ClipLoader &m_loader;
    Post m_post;

    Phase m_phase = Phase::Idle;
    quint64 m_run = 0;
    // The sequence in force from each index on (the latest splice last).
    std::vector<std::pair<qint64, RecitationSequence>> m_sequences;
    qint64 m_nextIndex = 0;       // the next item to be read
    bool m_sequenceDone = false;  // no item at m_nextIndex
    bool m_sequenceEndSaid = false;
    std::deque<Entry> m_entries;  // read or being read, in order; popped once ended
    qint64 m_tailEnd = 0;         // the end of the last entry popped, and its pause
    qint64 m_tailPause = 0;
    bool m_tail = false;

    StreamFormat m_format;
    pa_stream *m_stream = nullptr;
    bool m_muted = false;
    bool m_shutDown = false;
    qint64 m_written = 0;  // the stream's write index
    qint64 m_owed = 0;     // bytes the server asked for that are not yet written
    qint64 m_heardUs = 0;  // never goes back
    qint64 m_drainTo = -1; // stopping: the end of the clip let play out
    bool m_confirming = false; // the server is asked whether it played up to m_confirmEnd
    qint64 m_confirmEnd = 0;
    pa_time_event *m_timer = nullptr;
    static constexpr quint64 NoTimer = ~quint64(0);
    quint64 m_timerAt = NoTimer; // when it goes off (the connection's real-time clock)
    qint64 m_lastRequestUs = 0; // when the server last asked (its real-time clock)
    bool m_anyRequest = false;
    std::vector<char> m_buffer;
};
