#pragma once
// Reciting ayahs: a window's recitation player is handed the ayah shown and
// what follows it (the next ayahs for continuous recitation, a lesson's
// recitations with their pauses), and recites them back to back. The
// stored recitations are read as they play, their WAV header restored as
// they are read; nothing is written anywhere: the stored files never
// change, and no playable copy is made on disk.
#include "core/AyahReciter.h"

#include <QString>
#include <functional>

class QLabel;
class QWidget;
struct HandlerState;

// Start true: recites the ayah, then the ayahs onward names after it
// (onward(0) is the ayah itself; without onward, the ayah alone), and
// answers the status text ("Now Reciting Sura 2 Aya 5", or messages 5 and
// 6 in Malayalam). When the player has moved on to this ayah by itself (the
// window shows the ayah after the one that ended), it plays on. When the
// ayah has no stored recitation it logs that with the ayah, plays nothing
// and answers the not-reciting text. The sound output is the player's own
// question, asked on its own thread so that a server that does not answer
// never holds up the window: without one the player says so (OutputLost),
// and WatchRecitation shows the no-sound-device message. A recitation that
// cannot be played is found once the player reads it: it is logged then
// (WatchRecitation) and the player says so (ItemFailed). Start false: stops
// the player and answers "Not Reciting" (message 32 in Malayalam).
QString StartRecite(AyahReciter &player, qint16 surathNumber, qint16 ayathNumber, bool start,
                    const AyahSequence &onward = {});
// Stops the player, empties the label and answers false (the callers keep
// it in their recitation flags).
bool StopRecite(AyahReciter &player, QLabel &label);
// A lesson's recitations (recitations(0) first), each followed by its
// pause, handed to the player at once, and the status text of the first.
// Without a sound output the player says so, as for StartRecite. A
// recitation missing, the first too, plays nothing and is reported
// (ItemFailed) and logged in its turn.
QString ReciteLesson(AyahReciter &player, const AyahSequence &recitations, RecitationPause pause);
// The status text of a recitation under way, and of none.
QString RecitingText(qint16 surathNumber, qint16 ayathNumber);
QString NotRecitingStatus();
// What a window's player reports, handled once for all windows: an ayah
// whose recitation cannot be played is logged with the ayah (the surah's
// name from the surah table, in the interface language); when there is no
// sound output, or it is lost while reciting (the sound server went away),
// that is logged, stop(status) puts the window's recitation off as its own
// Stop does (status: the empty text without a sound output, as for a
// machine without a sound device, else the not-reciting text), and the
// no-sound-device message is shown, once at a time, through the window's
// guard state.
void WatchRecitation(AyahReciter &player, QWidget &window, HandlerState &state,
                     std::function<void(const QString &status)> stop);

// The fixed English texts.
inline const QString NotRecitingText = QStringLiteral("Not Reciting");
inline const QString NoSoundCardText =
    QStringLiteral("No Sound Card Installed...!!! Recitation will not Work...!!!");
