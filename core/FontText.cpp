/*
 * Converts Malayalam text between its stored font-byte form and the form it is shown in:
 * characters 0x80..0xFF move to U+F080..U+F0FF and back, all others pass unchanged, so length and
 * positions are kept.
 */
#include "core/FontText.h"

QString FontBytesToDisplay(const QString &fontText)
{
    QString out = fontText;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Example: U+00AD becomes U+F0AD.
        if (u >= 0x80 && u <= 0xFF)
            c = QChar(char16_t(0xF000 + u));
    }
    return out;
}

QString DisplayToFontBytes(const QString &displayText)
{
    QString out = displayText;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xF080 && u <= 0xF0FF)
            c = QChar(char16_t(u - 0xF000));
    }
    return out;
}

bool HoldsFontOnlyBytes(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u <= 0xFF) || (u >= 0xF080 && u <= 0xF0FF))
            return true;
    }
    return false;
}

QString FontTextFromBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray FontTextToBytes(const QString &fontText)
{
    return fontText.toLatin1();
}
