#pragma once
// What a recitation player recites: a sequence of clips, each with the
// pause that follows it. A window hands over the whole sequence at once
// (continuous recitation to the end of the book, a lesson with its
// repetitions and pauses), and the player keeps the clips ahead read and
// converted, so that nothing heard waits for the window.
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct RecitationItem
{
    // The clip's name (a recitation's stored file): what the window asks for.
    QString name;
    // Opens the clip's WAV bytes, on the player's loader thread; none, with
    // why, when they cannot be had.
    std::function<std::unique_ptr<QIODevice>(QString *why)> open;
    // The pause after the clip: its whole seconds times the factor, plus
    // the extra seconds (a clip that cannot be played counts as 0 seconds).
    int pauseFactor = 0;
    double pauseExtraSeconds = 0;
    // What the caller knows the item by (an ayah, say): every report of the
    // item carries it back.
    quint64 key = 0;

    // The same clip with the same pause.
    bool SameAs(const RecitationItem &other) const
    {
        return name == other.name && key == other.key && pauseFactor == other.pauseFactor
               && pauseExtraSeconds == other.pauseExtraSeconds;
    }
};

// The item at an index (from 0), none past the end. It may be called on any
// of the player's threads: it must not depend on anything that changes.
using RecitationSequence = std::function<std::optional<RecitationItem>(qint64 index)>;

// The items of a run (everything recited since a fresh start, counted from
// 0) from the index `from` on: the sequence handed over last, whose first
// item is the run's item `from`. What came before `from` has been recited
// and is let go of. Never changed once made: a hand-over makes a new one,
// and the player and its engine share it.
class RunItems
{
public:
    RunItems(qint64 from, RecitationSequence sequence) : m_from(from), m_sequence(std::move(sequence)) {}

    qint64 From() const { return m_from; }
    std::optional<RecitationItem> At(qint64 index) const
    {
        return index >= m_from && m_sequence ? m_sequence(index - m_from) : std::nullopt;
    }

private:
    const qint64 m_from;
    const RecitationSequence m_sequence;
};
using SharedRunItems = std::shared_ptr<const RunItems>;
