#pragma once
// Malayalam text is held in the 8-bit encoding of the data font: a QString
// whose every character is one byte (U+0000..U+00FF), so comparisons are
// byte comparisons. To show it, bytes from 0x80 move to U+F000 + byte (the
// font maps both ranges to the same glyphs; U+00AD would vanish as a soft
// hyphen). One character per byte either way, so positions agree.
#include <QByteArray>
#include <QString>

QString FontBytesToDisplay(const QString &fontText);
QString DisplayToFontBytes(const QString &displayText);

// True when the text holds a byte from 0x80 (in either form): the conjuncts
// and chillus that only the font's encoding gives. A text of plain ASCII
// may be English as well as Malayalam.
bool HoldsFontOnlyBytes(const QString &text);

// Font-encoded text from raw bytes, and back.
QString FontTextFromBytes(const QByteArray &bytes);
QByteArray FontTextToBytes(const QString &fontText);

// The face name of the data font.
inline const char *const MalayalamFontName = "Duvode Rizeda";
