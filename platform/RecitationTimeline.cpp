#include "platform/RecitationTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace {
// The pause after a clip: its whole seconds times the factor, plus the
// extra seconds; a clip that played nothing counts as 0 seconds.
double pauseSeconds(const RecitationItem &item, double seconds, bool playedNothing)
{
    const double whole = playedNothing ? 0.0 : std::floor(std::max(0.0, seconds));
    return whole * item.pauseFactor + std::max(0.0, item.pauseExtraSeconds);
}
}

RecitationTimeline::RecitationTimeline(StreamFormat format)
    : m_format(format), m_afterPopped(align(format.BytesForUs(PrimeUs)))
{
}

RecitationTimeline::~RecitationTimeline()
{
    for (Entry &entry : m_entries)
        entry.clip->Cancel();
}

void RecitationTimeline::Append(qint64 index, std::shared_ptr<ClipBuffer> clip)
{
    Entry entry;
    entry.index = index;
    entry.clip = std::move(clip);
    m_entries.push_back(std::move(entry));
}

qint64 RecitationTimeline::pauseBytes(const Entry &entry) const
{
    const double seconds =
        pauseSeconds(entry.clip->Item(), entry.seconds, entry.failed && entry.end <= entry.start);
    return align(m_format.BytesForUs(qint64(seconds * 1e6)));
}

qint64 RecitationTimeline::naturalStart(size_t i) const
{
    if (i == 0)
        return m_afterPopped;
    const Entry &before = m_entries[i - 1];
    return before.end < 0 ? -1 : before.end + pauseBytes(before);
}

size_t RecitationTimeline::writing() const
{
    size_t i = 0;
    while (i < m_entries.size() && m_entries[i].end >= 0)
        ++i;
    return i;
}

qint64 RecitationTimeline::ReadyBytes(qint64 atMost) const
{
    qint64 at = m_written;
    qint64 next = -1; // where the next entry may begin, once the one before has been followed
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.end >= 0)
            continue;
        if (entry.start < 0)
            at = std::max(at, next >= 0 ? next : naturalStart(i));
        const ClipBuffer::State state = entry.clip->Look();
        at += state.produced - entry.taken;
        if (at - m_written >= atMost)
            return atMost;
        if (state.failed)
            return atMost; // nothing after it: silence
        if (!state.finished)
            return at - m_written; // its sound stops here for now
        next = at + align(m_format.BytesForUs(
                   qint64(pauseSeconds(entry.clip->Item(), state.seconds, state.failed && state.produced == 0) * 1e6)));
    }
    // After the last item: silence, once the sequence is known to end.
    return m_sequenceDone ? atMost : std::min(atMost, std::max<qint64>(at, next) - m_written);
}

qint64 RecitationTimeline::Write(char *out, qint64 maxBytes, qint64 reach, qint64 fillTo)
{
    const int frame = m_format.BytesPerFrame();
    maxBytes = align(maxBytes);
    // Silence may be written up to here: a whole frame further, not short of it.
    const qint64 mustReach = std::max({reach + m_format.BytesForUs(StarveMarginUs), fillTo, m_staleUntil});
    const qint64 need = align(mustReach + frame - 1);
    qint64 done = 0;
    auto silence = [&](qint64 until) {
        const qint64 n = align(std::min(until - m_written, maxBytes - done));
        if (n <= 0)
            return false;
        std::memset(out + done, 0, size_t(n));
        done += n;
        m_written += n;
        return true;
    };
    // Where the next sound is not there yet: silence as far as it must go.
    auto waitOrSilence = [&] { return m_written < need && silence(need); };
    while (done < maxBytes) {
        const size_t at = writing();
        if (at == m_entries.size()) {
            // After the last item: silence, once the sequence ends there;
            // else the next item is not known yet.
            if (m_sequenceDone ? silence(m_written + maxBytes - done) : waitOrSilence())
                continue;
            break;
        }
        Entry *entry = &m_entries[at];
        if (entry->start < 0) {
            const qint64 natural = naturalStart(at);
            if (m_written < natural) {
                if (silence(natural)) // the pause before it
                    continue;
                break;
            }
            const ClipBuffer::State state = entry->clip->Look();
            if (state.produced == 0 && !state.finished && !state.failed) {
                // Nothing of it yet: it begins later.
                if (waitOrSilence())
                    continue;
                break;
            }
            entry->start = m_written;
            entry->seconds = state.seconds;
        }
        const ClipBuffer::State state = entry->clip->Look();
        const qint64 ready = align(std::min(state.produced - entry->taken, maxBytes - done));
        if (ready > 0) {
            const qint64 got = align(entry->clip->Read(entry->taken, out + done, ready));
            entry->taken += got;
            m_written += got;
            done += got;
            if (got == ready)
                continue;
            break;
        }
        if (state.finished || state.failed) {
            entry->end = m_written;
            entry->seconds = state.seconds;
            entry->failed = state.failed;
            entry->why = state.why;
            if (state.failed)
                endAfterFailure(at);
            continue;
        }
        // Its read is held up: a gap in it, where it must be.
        if (waitOrSilence())
            continue;
        break;
    }
    if (m_written >= m_staleUntil)
        m_staleUntil = 0;
    return done;
}

void RecitationTimeline::endAfterFailure(size_t failed)
{
    for (size_t i = failed + 1; i < m_entries.size(); ++i)
        m_entries[i].clip->Cancel();
    m_entries.erase(m_entries.begin() + qsizetype(failed + 1), m_entries.end());
    m_failedIndex = m_entries[failed].index;
    m_sequenceDone = true;
}

qint64 RecitationTimeline::Splice(qint64 current, const Same &same, qint64 reach)
{
    return cut(current, same, reach + m_format.BytesForUs(CommitMarginUs), true);
}

void RecitationTimeline::SilenceAfter(qint64 index, qint64 reach)
{
    cut(index, nullptr, reach + m_format.BytesForUs(CommitMarginUs), false);
    m_sequenceDone = true;
}

qint64 RecitationTimeline::cut(qint64 current, const Same &same, qint64 floor, bool keepBegun)
{
    size_t keep = 0;
    for (; keep < m_entries.size(); ++keep) {
        const Entry &entry = m_entries[keep];
        if (entry.index <= current)
            continue;
        const bool begun = keepBegun && entry.start >= 0 && entry.start < floor;
        if (!begun && !(same && same(entry.index, entry.clip->Item())))
            break;
    }
    const qint64 next = keep > 0 ? m_entries[keep - 1].index + 1 : std::max(current, m_lastIndex + 1);
    const qint64 from = naturalStart(keep);
    for (size_t i = keep; i < m_entries.size(); ++i) {
        m_entries[i].clip->Cancel();
        if (m_entries[i].index == m_failedIndex)
            m_failedIndex = -1; // replaced: what follows it plays
    }
    m_entries.erase(m_entries.begin() + qsizetype(keep), m_entries.end());
    // Nothing follows an item that could not be played.
    m_sequenceDone = m_failedIndex >= 0;
    // What was written after the last one kept is written again, from
    // where it begins, but not where the output may have taken it. While
    // the last one kept is being written, nothing lies after it yet.
    if (from >= 0) {
        const int frame = m_format.BytesPerFrame();
        const qint64 again = std::max(from, std::min(align(floor + frame - 1), m_written));
        if (again < m_written) {
            m_staleUntil = std::max(m_staleUntil, m_written);
            m_written = again;
        }
    }
    return next;
}

bool RecitationTimeline::LetsPlayOut(qint64 heard) const
{
    constexpr qint64 LagAllowanceUs = 500000;
    return m_lastEnd >= 0 && m_lastEnd + m_format.BytesForUs(LagAllowanceUs) > heard;
}

std::optional<RecitationTimeline::Event> RecitationTimeline::NextEvent() const
{
    if (m_entries.empty()) {
        if (m_sequenceDone && !m_sequenceEndReported)
            return Event{.kind = Event::SequenceEnded, .at = m_afterPopped};
        return std::nullopt;
    }
    const Entry &entry = m_entries.front();
    const quint64 key = entry.clip->Item().key;
    if (entry.start < 0)
        return std::nullopt;
    if (!entry.dueReported) {
        // Nothing of it plays: reported when it was due.
        if (entry.failed && entry.end == entry.start)
            return Event{.kind = Event::Failed, .at = entry.start, .index = entry.index, .key = key, .why = entry.why};
        return Event{.kind = Event::Due, .at = entry.start, .index = entry.index, .key = key, .seconds = entry.seconds};
    }
    if (entry.end < 0)
        return std::nullopt;
    return Event{.kind = entry.failed ? Event::Failed : Event::Ended, .at = entry.end, .index = entry.index,
                 .key = key, .why = entry.why};
}

void RecitationTimeline::Reported(const Event &event)
{
    if (event.kind == Event::SequenceEnded) {
        m_sequenceEndReported = true;
        return;
    }
    if (m_entries.empty() || m_entries.front().index != event.index)
        return;
    Entry &entry = m_entries.front();
    if (event.kind == Event::Due) {
        entry.dueReported = true;
        return;
    }
    // Its end: what follows it begins after its pause. Its clip leaves the
    // loader, which would otherwise keep its last piece.
    m_lastEnd = entry.end;
    m_lastIndex = entry.index;
    m_afterPopped = entry.end + pauseBytes(entry);
    entry.clip->Cancel();
    m_entries.pop_front();
}
