#pragma once
// Synthetic Malayalam text for the sample data: the Latin transliteration of
// the recitation written in Malayalam script, then put into the 8-bit
// encoding of the data font.
#include <QString>

// Latin transliteration ("Bismi Allahi alrrahmani") -> Malayalam script
// (Unicode). Letters it does not know are dropped; blanks and punctuation stay.
QString TransliterateToMalayalam(const QString &latin);

// Malayalam script (Unicode) -> font-encoded text (one character per byte,
// U+0000..U+00FF), as the database stores it before the "[" -> "~" step.
QString MalayalamToFontText(const QString &malayalam);

// Both steps at once.
QString LatinToFontText(const QString &latin);
