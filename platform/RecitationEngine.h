#pragma once
// The working part of a recitation player: its stream at the sound server,
// fed from the recitation's timeline (RecitationTimeline). It lives on the
// recitation service's thread: the player and the loader post what they
// have to it there, and it posts its reports back to the player.
//
// The stream opens once its first fill is converted (or a moment later
// with what there is), and starts playing once the server holds the whole
// of it. From then on the server never runs dry: it is fed whenever sound
// is owed to it (its request, another piece converted, a short tick while
// anything is owed), and where a clip's sound is late, silence goes in
// before the output would need it, as far as the output's depth (from the
// server's own reports) and a margin reach.
//
// Each clip's start and end are reported as the listener is about to hear
// them (LeadUs ahead), by the stream's own clock, never ahead of the
// sound's own time (HeardClock).
#include "platform/ClipBuffer.h"
#include "platform/HeardClock.h"
#include "platform/RecitationSequence.h"
#include "platform/RecitationTimeline.h"
#include "platform/StreamFormat.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class RecitationHost;
class StreamDrain;
struct pa_operation;
struct pa_stream;
struct pa_time_event;

// What the engine tells its player.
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

class RecitationEngine final
{
public:
    // How long before the listener hears a clip's first or last sample
    // that is reported.
    static constexpr qint64 LeadUs = 100000;

    using Event = RecitationEvent;
    using Post = std::function<void(const Event &)>;

    RecitationEngine(RecitationHost &service, ClipOwner id, Post post);
    // Silent at once.
    ~RecitationEngine();
    RecitationEngine(const RecitationEngine &) = delete;
    RecitationEngine &operator=(const RecitationEngine &) = delete;

    // Recites the items from index 0 afresh as run `run`: whatever played
    // stops now.
    void Start(quint64 run, SharedRunItems items);
    // From the item items->From() of the run on, the items come from these;
    // those read already that stay the same are kept, and so is any the
    // output may have begun to take; the rest is replaced.
    void Splice(quint64 run, SharedRunItems items);
    // Silences the stream now; a clip whose end has been reported plays out.
    void Stop();
    // The loader has got further with a clip of this engine.
    void LoaderProgressed();
    // The connection to the server failed.
    void ConnectionLost(const QString &why);
    // Nothing at the server, nothing asked of it.
    bool Idle() const { return m_phase == Phase::Idle && m_drains.empty(); }

private:
    enum class Phase { Idle, Asking, Loading, Playing };

    void becomeIdle();
    void fillAhead();
    void openWhenFilled();
    void openStream();
    void closeStream();
    void lose(const QString &why);
    void feed();
    void check();
    bool outputAlive(qint64 nowUs);
    void arm(qint64 waitUs);
    void drainsDone();
    void post(const RecitationTimeline::Event &event);
    void postLost(const QString &why, bool noOutput);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWrite(pa_stream *stream, size_t bytes, void *self);
    static void onUnderflow(pa_stream *stream, void *self);
    static void onProgressAnswer(pa_stream *stream, int success, void *self);
    void forgetProgressQuestion();

    RecitationHost &m_service;
    const ClipOwner m_id;
    Post m_post;

    Phase m_phase = Phase::Idle;
    quint64 m_run = 0;
    quint64 m_ticket = 0;         // the question to the server this engine waits for (0: none)
    SharedRunItems m_items;       // the items of the run from the last hand-over on
    qint64 m_nextIndex = 0;       // the next item to be read
    std::unique_ptr<RecitationTimeline> m_timeline;
    qint64 m_loadingSinceUs = 0;  // when the format was known (the stream opens at most a moment later)

    pa_stream *m_stream = nullptr;
    qint64 m_serverWritten = 0;   // the stream's write index at the server
    bool m_owed = false;          // the server asked for sound that could not be given yet
    bool m_refill = false;        // it ran dry: it starts again once it holds a whole buffer
    HeardClock m_heard;
    std::vector<std::unique_ptr<StreamDrain>> m_drains;
    pa_time_event *m_timer = nullptr;
    static constexpr quint64 NoTimer = ~quint64(0);
    quint64 m_timerAt = NoTimer;  // when it goes off (the connection's real-time clock)
    // When the server last showed it plays (asked for more, or said it ran
    // dry), on its real-time clock, and whether it has asked since the
    // first fill.
    qint64 m_lastSignUs = 0;
    bool m_anyRequest = false;
    // Asked, before calling the output lost, whether the server took
    // anything from the stream since m_takenWhenAsked; answered that it did not.
    pa_operation *m_progressQuestion = nullptr;
    qint64 m_takenWhenAsked = -1;
    bool m_progressAnswered = false;
};
