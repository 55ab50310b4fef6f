#pragma once
// The sound of one recitation stream, byte by byte, as it goes to the sound
// server: a short silence, then each clip followed by its pause, then
// silence for as long as the stream lives. It is written strictly in
// order, from the write position on, and knows nothing of the server: the
// engine says how far it must write and from where it may write again, and
// asks what to write and where each clip lies.
//
// Where a clip's sound is not converted yet (its read is held up), nothing
// is written as long as the output can wait; once it cannot, silence is
// written (a gap in the clip), and the clip goes on, once its sound comes,
// from the very sample where it stopped: nothing of it is ever skipped,
// and the server never runs dry.
//
// An item that cannot be played (the whole of it, or the rest of it) ends
// the sequence: nothing after it plays.
//
// What follows the clip now due can be replaced (a splice): what was
// written for it is written again, from where it began, but never where
// the output may already have taken it; a clip the output may have begun
// to take stays, whole, and is heard.
#include "platform/ClipBuffer.h"
#include "platform/StreamFormat.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class RecitationTimeline
{
public:
    // The silence a stream begins with: the output's own start eats some
    // milliseconds of what it is given first.
    static constexpr qint64 PrimeUs = 100000;
    // The output's reach is how far it may have taken the stream, from the
    // server's own reports (what it has taken, and what the listener has
    // heard and as much again as the output holds ahead at most).
    // Where sound is late, silence goes in this far beyond the reach: on a
    // machine full of other work the engine may come late by a good part
    // of a second, and the server must not run dry meanwhile (its own start
    // again after running dry drops some of what comes next).
    static constexpr qint64 StarveMarginUs = 1000000;
    // What a splice replaces is written again only this far beyond the
    // reach: never where the output may have taken it already.
    static constexpr qint64 CommitMarginUs = 100000;

    explicit RecitationTimeline(StreamFormat format);
    ~RecitationTimeline();
    RecitationTimeline(const RecitationTimeline &) = delete;
    RecitationTimeline &operator=(const RecitationTimeline &) = delete;

    const StreamFormat &Format() const { return m_format; }

    // The run's next item, at its index, with its clip (being read).
    void Append(qint64 index, std::shared_ptr<ClipBuffer> clip);
    // No item follows the ones appended: after the last one and its pause,
    // silence.
    void SequenceDone() { m_sequenceDone = true; }
    bool IsSequenceDone() const { return m_sequenceDone; }
    // The items appended whose end has not been reported.
    size_t Pending() const { return m_entries.size(); }

    // ---- writing ----------------------------------------------------------
    // How far the stream has been written.
    qint64 Written() const { return m_written; }
    // Where old sound, which a splice replaced, still lies at the server:
    // it must be written over from Written() on before the server takes
    // it, whatever it asks for (0: none).
    qint64 StaleUntil() const { return m_staleUntil; }
    // How much could be written now from Written() on, up to atMost,
    // without a gap: a stream opens once it has its first fill.
    qint64 ReadyBytes(qint64 atMost) const;
    // Writes the stream from Written() on into out, at most maxBytes: sound
    // as far as it is converted, and where it is not, silence as far as it
    // must go, a margin beyond the output's reach (and at least to fillTo).
    // Answers how many bytes (0: nothing can be written yet). What is stale
    // is written over first, whatever is converted.
    qint64 Write(char *out, qint64 maxBytes, qint64 reach, qint64 fillTo = 0);

    // ---- replacing what follows ---------------------------------------------
    // Keeps the items up to index current, those after it for which
    // same(index, item) holds (up to the first that does not), and every
    // item the output may have begun to take (it begins before a margin
    // beyond the output's reach); drops the rest. What was written after
    // the last one kept is written again, but not where the output may
    // have taken it. Answers the index the sequence goes on from.
    using Same = std::function<bool(qint64 index, const RecitationItem &item)>;
    qint64 Splice(qint64 current, const Same &same, qint64 reach);
    // Nothing more after the item at index: whatever followed it is
    // written over with silence, where the output has not taken it yet (a
    // stop that lets that item play out).
    void SilenceAfter(qint64 index, qint64 reach);

    // ---- what is heard, and when ------------------------------------------
    struct Event
    {
        enum Kind { Due, Ended, Failed, SequenceEnded } kind = Due;
        qint64 at = 0;         // the stream byte it is about
        qint64 index = 0;      // the item's index in the run
        quint64 key = 0;       // the item's own key
        double seconds = 0;    // Due: the clip's length
        QString why;           // Failed
    };
    // The next report to make, once the listener is about to hear the byte
    // it is about; none while it is not known yet.
    std::optional<Event> NextEvent() const;
    // It has been made. An item whose end is reported is done with: its
    // clip leaves the loader.
    void Reported(const Event &event);
    // The end of the clip reported last, and its index (-1: none yet).
    qint64 LastEndReported() const { return m_lastEnd; }
    qint64 LastIndexReported() const { return m_lastIndex; }
    // Whether a stop, with the listener at heard, lets the clip whose end
    // was reported play out: its end is not heard yet, or heard no longer
    // ago than the server may lag behind the reckoning of what is heard.
    bool LetsPlayOut(qint64 heard) const;

private:
    struct Entry
    {
        qint64 index = 0;
        std::shared_ptr<ClipBuffer> clip;
        qint64 start = -1;  // the stream byte of its first sound, once written
        qint64 taken = 0;   // bytes of its sound written
        qint64 end = -1;    // after its last, once all of it is written
        double seconds = 0; // its length, from its header
        bool failed = false;
        QString why;
        bool dueReported = false;
    };
    // Where the entry at i begins, as far as it is known: after the one
    // before it and its pause (-1: not known yet).
    qint64 naturalStart(size_t i) const;
    qint64 pauseBytes(const Entry &entry) const;
    qint64 align(qint64 bytes) const { return bytes - bytes % m_format.BytesPerFrame(); }
    // The entry being written: the first whose end is not known (the
    // number of entries when there is none).
    size_t writing() const;
    qint64 cut(qint64 current, const Same &same, qint64 floor, bool keepBegun);
    // The entry at failed could not be played: nothing after it.
    void endAfterFailure(size_t failed);

    const StreamFormat m_format;
    std::deque<Entry> m_entries; // in order; popped once their end is reported
    bool m_sequenceDone = false;
    bool m_sequenceEndReported = false;
    qint64 m_written = 0;
    qint64 m_staleUntil = 0;
    // Where what follows the last entry popped may begin: its end and
    // pause (at first, after the prime).
    qint64 m_afterPopped = 0;
    qint64 m_lastEnd = -1;
    qint64 m_lastIndex = -1;
    qint64 m_failedIndex = -1; // the item that ended the sequence, failing
};
