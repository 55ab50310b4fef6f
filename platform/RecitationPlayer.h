#pragma once
// The recitation player of a window: it recites a whole sequence of clips
// (RecitationSequence) on one stream at the sound server, back to back,
// each after the pause of the one before, and holds what comes next
// itself: the clips ahead are read and converted by the process's
// recitation service and stand ready at the server two seconds ahead of
// the listener. A window thread held up for seconds changes nothing that is
// heard; the window follows the sequence through the signals, which say
// when each clip is about to be heard and when it has been.
//
// The server is asked at every Recite that starts afresh, on the service's
// own thread, so a server that came up or came back after the reader
// started plays, and a server that does not answer never holds up the
// window: no output (or only a dummy one) is said by OutputLost. Stop, a
// new Recite and the player's destruction take effect at once and never
// wait for a clip being read or a server that does not answer. A player
// that has recited nothing has started no thread.
//
// All calls and signals are on the thread that made the player.
#include "platform/ClipBuffer.h"
#include "platform/RecitationSequence.h"

#include <QObject>

#include <memory>

class RecitationEngine;
class RecitationService;
struct RecitationEvent;

class RecitationPlayer : public QObject
{
    Q_OBJECT
public:
    // How long before the listener hears an item's first or last sample
    // that is signalled.
    static constexpr qint64 LeadUs = 100000;

    explicit RecitationPlayer(QObject *parent = nullptr);
    ~RecitationPlayer() override;

    // Recites the sequence from its first item, and answers where that item
    // lies in the run (the items recited since the last fresh start, from
    // 0, as the signals count them), -1 for an empty sequence, which stops.
    // When the player has moved on by itself to that very item (the one
    // after a clip that ended, as the window shows it and asks for it, or
    // one it passed while the window was held up), it plays on, and only
    // what follows it is taken from the new sequence. Anything else starts
    // a fresh run: whatever played stops now.
    qint64 Recite(const RecitationSequence &sequence);
    // Keeps the item now due and replaces what follows it with
    // following(1), following(2), ... (following(0) is the item now due).
    // Answers where the item now due lies in the run; -1 (and nothing done)
    // when nothing is due.
    qint64 ReplaceFollowing(const RecitationSequence &following);
    // True when reciting and the player has moved on by itself to the item
    // named so, or past it: a Recite starting with it plays on.
    bool MovedOnToName(const QString &name) const { return movedOnTo(name) >= 0; }
    // Silences the stream now; a clip whose end has been signalled plays
    // out. The sequence is let go of.
    void Stop();

    // True from a Recite until its sequence has ended, it was stopped or
    // the output was lost.
    bool Reciting() const { return m_reciting; }
    // The item now due: the first of the sequence whose end has not been
    // signalled (none when not reciting).
    std::optional<RecitationItem> CurrentItem() const { return ItemAt(CurrentIndex()); }
    // The item at an index of the run, from the last hand-over on (none for
    // the items before it, which are recited and let go of).
    std::optional<RecitationItem> ItemAt(qint64 index) const;
    // Its index in the run, as the signals count (-1 when not reciting).
    qint64 CurrentIndex() const { return m_reciting ? m_current : -1; }

signals:
    // The item at index (in the run), whose key is key, is about to be
    // heard; seconds is its length.
    void ItemDue(qint64 index, double seconds, quint64 key);
    // Its last sample is about to be heard.
    void ItemEnded(qint64 index, quint64 key);
    // It could not be read or played (why says why), told when it was due
    // (when some of it played, at the end of that): nothing after it plays,
    // and the sequence ends after its pause (as for a clip of 0 seconds):
    // every window ends its recitation there, and one that comes late to
    // it hears nothing more meanwhile.
    void ItemFailed(qint64 index, const QString &why, quint64 key);
    // The sequence's last item and its pause are over: Reciting() is false.
    void SequenceEnded();
    // The sound output failed or played nothing for a while, or there is
    // none at all (noOutput: no server, no output, only a dummy one, no
    // answer; for recitation, no sound card): the recitation is over
    // (Reciting() is false).
    void OutputLost(const QString &why, bool noOutput);

private:
    struct Relay;
    struct Mailbox;
    void onEvent(const RecitationEvent &event);
    qint64 movedOnTo(const QString &name) const;
    // Hands the engine the items from `from` on: what is now due and what
    // follows it, nothing before.
    void handOver(qint64 from, const RecitationSequence &sequence, bool fresh);
    // Hands the engine a command, after those handed before.
    void send(int kind);

    // The engine's name at the recitation service, given by the first
    // recitation (none before: a player that has recited nothing has no
    // engine and starts no thread).
    std::optional<ClipOwner> m_engine;
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_run = 0;
    bool m_reciting = false;
    // The items of the run from the last hand-over on, shared with the
    // engine; the player moves on by itself to the items after the first.
    SharedRunItems m_items;
    qint64 m_current = 0; // the first item of the run whose end has not been signalled
};
