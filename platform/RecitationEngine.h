#pragma once
// The working part of a recitation player: one playback stream at the
// sound server and the timeline of the clips on it, kept on the server's
// side two seconds ahead of the listener.
//
// The clips of a run are placed back to back on the stream, each after the
// pause of the one before; silence fills the rest. The stream is fed
// whenever sound is owed to the server: when it asks for more (its write
// callback), when the loader has converted another piece (a stream that ran
// dry because a clip was read slowly plays on at once, from where it
// stopped), and on a short tick while anything is owed. When what comes
// next changes (the rest of a run replaced, a stop that lets a clip play
// out), the part of the timeline not yet heard is written over in place.
//
// Each clip's start and end are reported as the listener is about to hear
// them (LeadUs ahead), measured by the stream's own clock at the listener,
// and never ahead of the sound's own time (HeardClock).
//
// The engine belongs to the process's recitation service: every call is
// made with the service's lock held (the connection's), from the player's
// window thread, from the loader, or from the server's callbacks on the
// connection's thread.
#include "platform/ClipBuffer.h"
#include "platform/HeardClock.h"
#include "platform/RecitationSequence.h"
#include "platform/RecitationService.h"
#include "platform/StreamFormat.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct pa_operation;
struct pa_stream;
struct pa_time_event;

// What the engine tells its player, on the service's threads.
struct RecitationEvent
{
    enum Kind { Due, Ended, Failed, SequenceEnded, Lost } kind;
    quint64 run = 0;
    qint64 index = 0;      // the item's index in its run
    double seconds = 0;    // Due: the clip's length
    QString why;           // Failed, Lost
    quint64 key = 0;       // the item's own key
    bool noOutput = false; // Lost: there was no output to begin with
};

class RecitationEngine final : public RecitationService::Member
{
public:
    // How long before the listener hears a clip's first or last sample
    // that is reported.
    static constexpr qint64 LeadUs = 100000;

    using Event = RecitationEvent;
    using Post = std::function<void(const Event &)>;

    // Joins the service (its lock held).
    RecitationEngine(RecitationService &service, Post post);
    // Leaves it, silent at once (its lock held).
    ~RecitationEngine();
    RecitationEngine(const RecitationEngine &) = delete;
    RecitationEngine &operator=(const RecitationEngine &) = delete;

    // Recites the items from index 0 afresh as run `run`: whatever played
    // stops now.
    void Start(quint64 run, SharedRunItems items);
    // From the item items->From() of the run on, the items come from these;
    // those already read that stay the same are kept, the rest is replaced.
    void Splice(quint64 run, SharedRunItems items);
    // Silences the stream now; a clip whose end has been reported plays out.
    void Stop();
    void SetMuted(bool muted);
    // The loader has got further with a clip of this engine.
    void LoaderProgressed() override;
    // The connection to the server failed.
    void ConnectionLost(const QString &why) override;
    // Nothing at the server, nothing asked of it.
    bool Idle() const override { return m_phase == Phase::Idle; }
    // The process ends: everything dropped now.
    void Shutdown() override;

private:
    // Silence inside a clip, where the stream ran out of converted sound
    // (its read was held up): stream bytes [from, to).
    struct Gap
    {
        qint64 from = 0;
        qint64 to = 0;
    };
    struct Entry
    {
        qint64 index = 0;
        std::shared_ptr<ClipBuffer> clip;
        qint64 start = -1; // stream byte of its first sample, once placed
        qint64 end = -1;   // and after its last, once its length is known
        std::vector<Gap> gaps;   // in order
        qint64 gapFrom = -1;     // a gap not yet over: where it began
        double seconds = 0;
        bool failed = false;
        QString why;
        bool dueSaid = false;
        bool endSaid = false;

        // The stream byte of a byte of the clip's sound.
        qint64 StreamAt(qint64 clipOffset) const;
        // The silence of its gaps before a stream byte.
        qint64 GapBytesBefore(qint64 position) const;
    };
    enum class Phase { Idle, Asking, Loading, Playing, Draining };

    void ask();
    void becomeIdle();
    void fillAhead();
    void dropEntries(size_t from);
    void openStream();
    void closeStream();
    void lose(const QString &why);
    void feed();
    // The stream's sound for [from, from + length) into out, as far as it
    // is converted: answers how far that is. Where a clip's sound is not
    // converted yet, silence is given up to silenceUntil (a gap in the
    // clip), no further.
    qint64 fill(qint64 from, qint64 length, char *out, qint64 silenceUntil);
    qint64 readEntry(Entry &entry, qint64 from, qint64 to, char *out, qint64 silenceUntil);
    // A clip whose gap is over (its sound has come) goes on where the
    // server still takes it.
    void endGaps();
    void rewriteFrom(qint64 position);
    qint64 rewritableFrom();
    bool place();
    qint64 pauseBytes(const Entry &entry) const;
    qint64 heardBytes();
    void check();
    bool outputAlive(qint64 nowUs);
    void arm(qint64 waitUs);
    void post(Event::Kind kind, const Entry *entry, double seconds = 0, const QString &why = {}, bool noOutput = false);
    static void onStreamState(pa_stream *stream, void *self);
    // A stream closed before the server had made it: it leaves the server
    // once made.
    static void onAbandonedStreamState(pa_stream *stream, void *);
    // Closes the stream once the server says it has played up to end.
    void closeOnceHeard(qint64 end);
    void cancelConfirm();
    static void onTimingUpdated(pa_stream *stream, int success, void *self);
    static void onWrite(pa_stream *stream, size_t bytes, void *self);
    static void onUnderflow(pa_stream *stream, void *self);

    RecitationService &m_service;
    PulseConnection &m_connection;
    ClipLoader &m_loader;
    Post m_post;

    Phase m_phase = Phase::Idle;
    quint64 m_run = 0;
    quint64 m_ticket = 0; // the question to the server this engine waits for (0: none)
    SharedRunItems m_items; // the items of the run from the last hand-over on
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
    qint64 m_written = 0;  // the stream's write index
    bool m_owed = false;   // the server asked for sound that could not be given yet
    HeardClock m_heard;
    qint64 m_drainTo = -1; // stopping: the end of the clip let play out
    pa_operation *m_confirm = nullptr; // the server is asked whether it played up to m_confirmEnd
    qint64 m_confirmEnd = 0;
    pa_time_event *m_timer = nullptr;
    static constexpr quint64 NoTimer = ~quint64(0);
    quint64 m_timerAt = NoTimer; // when it goes off (the connection's real-time clock)
    // When the server last showed it plays (asked for more, or said it ran
    // dry), on its real-time clock, and whether it has asked since the
    // first fill.
    qint64 m_lastSignUs = 0;
    bool m_anyRequest = false;
};
