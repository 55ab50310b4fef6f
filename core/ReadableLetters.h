#pragma once
// The readable floor of the reader's letters at 800 x 600: a Malayalam
// letter body (the main row of letters, without the marks above and below)
// at least 6 pixels tall, an English capital at least 7 (6 on a button at
// most 13 pixels tall). Sizes are judged by the dark ink a reference letter
// leaves, whatever face the system resolved for the font.
#include <QFont>

inline constexpr int MalayalamBodyFloor = 6;
inline constexpr int EnglishCapitalFloor = 7;
inline constexpr int SmallButtonCapitalFloor = 6;
inline constexpr int SmallButtonHeight = 13;

// Rows of dark ink (at least half covered) that the text leaves, drawn in the font.
int DarkInkRows(const QFont &font, const QString &text);
// Those of the reference letter in the font: the Malayalam consonant ka
// (a letter body without marks above or below), or the English capital H.
int LetterInkHeight(const QFont &font, bool malayalam);

// The floor for words of the language; on a button of this height (0: not on a button).
int LetterFloor(bool malayalam, int buttonHeight = 0);

// The font at the smallest pixel size of its family and weight whose
// letters reach the floor (the font as it is when it already draws smaller
// letters than any size would mend, which no real face does).
QFont SmallestReadableFont(QFont font, bool malayalam, int floor);

// Whether the font's letters reach the floor.
bool ReachesFloor(const QFont &font, bool malayalam, int floor);
