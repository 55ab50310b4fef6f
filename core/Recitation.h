#pragma once
// Reciting an ayah: the stored recitation is read into memory, its WAV
// header is restored there, and the caller's player plays its samples on
// its recitation stream. Nothing is written anywhere: the stored file never
// changes, and no playable copy is made on disk.
#include <QString>
#include <functional>

class MediaPlayer;
class QLabel;
class QWidget;
struct HandlerState;

// Start true: recites the ayah and answers the status text ("Now Reciting
// Sura 2 Aya 5", or messages 5 and 6 in Malayalam); without a sound output
// it shows the no-sound-device message and answers the empty text; when the
// ayah has no stored recitation, or one that cannot be read or played (too
// large, not a WAV the player takes), it logs that with the ayah, plays
// nothing and answers the not-reciting text. Only the file's head is read
// here; a failure found once the player has read the rest is logged the
// same way, and the player reports it (ErrorOccurred, no end). Start false:
// stops the player and answers "Not Reciting" (message 32 in Malayalam).
QString StartRecite(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber, bool start);
// Stops the player, clears its file name, empties the label and answers
// false (the callers keep it in their recitation flags).
bool StopRecite(MediaPlayer &player, QLabel &label);
// Queues the ayah's recitation on the player behind the one playing, after
// silenceMs of silence, so that reciting it next goes on without a gap. An
// ayah without a playable recitation, or a system without sound output,
// gets nothing; the failure is for the recitation itself to report.
void PrepareRecitation(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber, qint64 silenceMs = 0);
// When the player's sound output is lost while it recites (the sound server
// went away): the loss is logged, stop() puts the window's recitation off
// as its own Stop does, and the no-sound-device message is shown once,
// through the window's guard state (shared with its other recitation
// handlers that show a message).
void WatchSoundOutput(MediaPlayer &player, QWidget &window, HandlerState &state, std::function<void()> stop);
// The name the player holds while it recites the ayah: its stored file.
QString RecitationName(qint16 surathNumber, qint16 ayathNumber);

// The fixed English texts.
inline const QString NotRecitingText = QStringLiteral("Not Reciting");
inline const QString NoSoundCardText =
    QStringLiteral("No Sound Card Installed...!!! Recitation will not Work...!!!");
