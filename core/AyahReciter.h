#pragma once
// A window's recitation player for ayahs: the recitation player, handed a
// sequence of ayahs (each read from its stored recitation, header restored
// as it is read, and followed by its pause). Each item carries its ayah as
// its key, so every report says which ayah it is about.
#include "platform/RecitationPlayer.h"

#include <functional>
#include <optional>

struct RecitedAyah
{
    qint16 surath = 0;
    qint16 ayath = 0;
    bool operator==(const RecitedAyah &) const = default;
};

// The ayah recited at an index (from 0), none past the last. Called on the
// player's threads too: it must depend on nothing that changes.
using AyahSequence = std::function<std::optional<RecitedAyah>(qint64 index)>;

// The pause after each recitation: its whole seconds times the factor, plus
// the extra seconds.
struct RecitationPause
{
    int factor = 0;
    int extraSeconds = 0;
};

class AyahReciter : public RecitationPlayer
{
    Q_OBJECT
public:
    explicit AyahReciter(QObject *parent = nullptr);

    // Recites the ayahs in turn (see RecitationPlayer::Recite: when the
    // player has moved on by itself to the first of them, it plays on).
    void ReciteAyahs(const AyahSequence &ayahs, RecitationPause pause = {});
    // Keeps the ayah now due and replaces what follows it (ayahs(0) is the
    // ayah now due).
    void ReplaceFollowingAyahs(const AyahSequence &ayahs);
    // True when the player is reciting and has moved on by itself to the
    // ayah, so that reciting it plays on.
    bool MovedOnTo(RecitedAyah ayah) const;
    // The ayah now due: the first whose end has not been signalled.
    std::optional<RecitedAyah> CurrentAyah() const;
    // The ayah of an index in the run, from the item now due on (none for
    // those recited before it).
    std::optional<RecitedAyah> AyahAt(qint64 index) const;

    // The ayah a report's key names, and the key of an ayah.
    static RecitedAyah AyahOf(quint64 key);
    static quint64 KeyOf(RecitedAyah ayah);
    // The name of an ayah's recitation: its stored file.
    static QString NameOf(RecitedAyah ayah);

private:
    RecitationSequence sequenceOf(const AyahSequence &ayahs, RecitationPause pause) const;

    RecitationPause m_pause;
};
