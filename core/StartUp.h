#pragma once
// The reader's start: the globals get their start values, the data folder
// and the main database are checked and the database opened, a hint is
// given when the screen does not fit the design, and the splash window
// (registered under SplashWindowName, see core/WindowHooks.h) carries the
// start on.
#include <QString>

class MediaPlayer;

inline const QString SplashWindowName = QStringLiteral("frmSplash");

// Returns once the splash window is shown; the event loop runs the rest.
// A missing "Data1", a missing database or one that cannot be opened:
// "Unexpected Error...!!!" and the end. It first makes
// ShowLowResolutionNotice the screen fitting's notice.
void SubMain();

// The low-resolution notice: the text in the message box, OK alone, bold.
void ShowLowResolutionNotice(const QString &text);

// Plays a sound file without waiting; looping repeats it until the next
// request. "NoFile" plays nothing (and ends a sound that is playing). A
// sound played once is let go of when it has ended.
void Play(const QString &fileName, bool looping);

// The player behind Play (created on first use), for tests.
MediaPlayer &PlaySoundPlayer();
