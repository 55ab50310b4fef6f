#pragma once
// Small file, folder, font and platform services.
#include <QString>

bool IsFile(const QString &path);
bool IsFolder(const QString &path);
// The system folder without a closing separator; empty when there is none.
QString SystemPath();
quint32 GetWinPlatform();
bool IsWindows95();
bool IsSoundCard();

// True when the font file, restored in memory, holds the family the
// Malayalam texts are set in ("Duvode Rizeda") and draws every letter of the
// font encoding; false for a missing, cut or damaged file.
bool FontFileDrawsMalayalam(const QString &fontFilePath);

// The font is restored in memory and added to the application's fonts;
// each call adds it once more. False, and nothing logged, when the file
// holds no font that can be added or one that does not draw the Malayalam
// letters (see FontFileDrawsMalayalam). UninstallFont removes one addition
// per call and answers false when none is left, which ends the removal loops.
bool InstallFont(const QString &fontFilePath);
bool UninstallFont(const QString &fontFilePath);

// "5" -> "005", "42" -> "042"; other lengths unchanged.
QString AddZeros_100(const QString &number);

// Opens a document or address with the desktop's default program, or starts
// a program detached (never through a shell). Answers whether it was accepted.
bool ShellOpen(const QString &file, qint32 showCommand, const QString &parameters,
               const QString &directory, const QString &operation, quintptr ownerWindow);
