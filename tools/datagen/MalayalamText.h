#pragma once
// Synthetic Malayalam text for the sample data: the Latin transliteration of
// the recitation written in Malayalam script, then put into the 8-bit
// encoding of the data font.
#include <QString>

// Latin transliteration ("Bismi Allahi alrrahmani") -> Malayalam script
// (Unicode). Letters it does not know are dropped; blanks and punctuation stay.
QString TransliterateToMalayalam(const QString &latin);

// Latin transliteration -> font-encoded text (one character per byte), as the
// database stores it before the "[" -> "~" step.
QString LatinToFontText(const QString &latin);

// Fixed Malayalam text of the builder -> font-encoded text. A character that
// the encoding cannot hold is a fault of the builder: it is named in *error.
QString FixedMalayalam(const QString &unicode, QString *error);
