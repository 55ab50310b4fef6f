#pragma once
// Reciting an ayah: the stored recitation is copied to a temporary playable
// file in the run's private temporary folder, the copy's WAV header is
// restored, and the caller's player plays it. The stored file never
// changes. A copy is reused while its ayah is recited again, and every copy
// is deleted at each stop and at the end of the run.
#include <QString>

class MediaPlayer;
class QLabel;

// Start true: recites the ayah and answers the status text ("Now Reciting
// Sura 2 Aya 5", or messages 5 and 6 in Malayalam); without a sound output
// it shows the no-sound-device message and answers the empty text; when the
// ayah has no stored recitation it logs that, plays nothing and answers the
// not-reciting text. Start false: stops the player, deletes the copies and
// answers "Not Reciting" (message 32 in Malayalam).
QString StartRecite(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber, bool start);
// Stops the player, clears its file name, deletes the copies, empties the
// label and answers false (the callers keep it in their recitation flags).
bool StopRecite(MediaPlayer &player, QLabel &label);
// Makes the ayah's recitation ready ahead while another ayah plays: its
// playable copy is made (copied, header restored) and the player opens it
// behind the one playing, so that starting it later leaves almost nothing
// to do. An ayah without a stored recitation, or a system without sound
// output, gets nothing; the failure is for the recitation itself to report.
void PrepareRecitation(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber);
// The full path of the ayah's temporary playable copy.
QString GetSoundFileName(qint16 surathNumber, qint16 ayathNumber);
// Copies the stored recitation to its temporary name unless that copy
// exists already (note the order: ayah first).
void CopySoundFile(qint16 ayathNumber, qint16 surathNumber);
// Deletes every temporary copy except the given ayah's (0, 0 names none).
void RemoveSoundFiles(qint16 surathNumber, qint16 ayathNumber);

// The run's private folder of the temporary copies, with a closing "/";
// created on first use and made anew when it has been removed meanwhile
// (empty when it cannot be made), removed at exit.
QString RecitationFolder();

// At start-up: removes the folders of temporary copies that earlier runs of
// the reader left in parent (a run ended by a signal leaves its folder) when
// those runs no longer run. Only the reader's own folders go: by their name,
// owned by this user, not links. Answers how many were removed.
int RemoveFinishedRunsRecitationFolders(const QString &parent);

// The fixed English texts.
inline const QString NotRecitingText = QStringLiteral("Not Reciting");
inline const QString NoSoundCardText =
    QStringLiteral("No Sound Card Installed...!!! Recitation will not Work...!!!");
