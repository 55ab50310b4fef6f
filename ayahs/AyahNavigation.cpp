/*
 * Reads the leading ASCII digits of a list's text as a 16-bit number: "12 Yusuf" gives 12; "Yusuf"
 * or "40000" give 0, with ok false.
 */
#include "ayahs/AyahNavigation.h"

qint16 ListNumber(const QString &text, bool *ok)
{
    int end = 0;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 0x80)
        ++end;
    bool converted = end > 0;
    const int value = converted ? text.left(end).toInt(&converted) : 0;
    if (converted && value > 32767)
        converted = false;
    if (ok)
        *ok = converted;
    return converted ? qint16(value) : 0;
}
