#pragma once
// Conversion between Unicode Malayalam and the 8-bit visual-order encoding of
// the data font "Duvode Rizeda" (see core/FontText.h for how font-encoded text
// is held). The byte table lives in core/MalayalamEncodingTable.inc, shared
// with the font tool.
//
// The font encoding is visual: a conjunct that the font draws as one glyph is
// one byte (ക്ക -> 0xA1), chillus are bytes of their own (ൻ -> 0xB3), and the
// signs that are drawn before a consonant (െ "s", േ "t", ൈ "ss") and the ra
// sign "{" are stored before the consonant or conjunct they draw before:
// "ചെയ്യാൻ" -> 73 4E BF 6D B3.
#include <QByteArray>
#include <QString>
#include <vector>

struct MalayalamEncodingRow {
    QByteArray bytes; // one or more bytes of the encoding
    QString kind;     // vowel, cons, chillu, sign, pre, split, virama, post, ra, ascii, alias
    QString unicode;  // what the bytes mean, in Unicode (logical order)
};

// Every row of the byte table, in table order.
const std::vector<MalayalamEncodingRow> &MalayalamEncodingTable();

// Every byte value that the encoding uses on its own (every single-byte row).
QByteArray MalayalamEncodingBytes();

// Unicode Malayalam -> font-encoded text (one char U+0000..U+00FF per byte).
// Blanks, line breaks, digits and the ASCII punctuation the encoding keeps
// pass through. Characters the encoding cannot hold (Latin letters, "[",
// other scripts) are left out; when `unconverted` is given, each one left
// out is appended to it. The result is the shown form: the letter ധ is the
// byte 0x5B ("["), which stored text writes as "~" (see ReplaceBracket).
QString MalayalamToFontText(const QString &unicode, QString *unconverted = nullptr);
// Malayalam words written in the code in Unicode, in the font encoding.
QString MalayalamWords(const char16_t *unicode);

// Font-encoded text -> Unicode Malayalam in logical order (NFC, atomic
// chillus). The inverse of MalayalamToFontText on the text it produces.
QString FontTextToMalayalam(const QString &fontText);
