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

// Font-encoded text from raw bytes, and back.
QString FontTextFromBytes(const QByteArray &bytes);
QByteArray FontTextToBytes(const QString &fontText);

// The face name of the data font.
inline const char *const MalayalamFontName = "Duvode Rizeda";
