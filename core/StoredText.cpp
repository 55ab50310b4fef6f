/*
 * Swaps single characters between the stored and displayed forms of database text and trims
 * blanks; each function returns a new string and leaves its argument as it is.
 */
#include "core/StoredText.h"

namespace {
QString replaced(QString text, QChar from, QChar to)
{
    return text.replace(from, to);
}
}

QString ReplaceTild(const QString &text)
{
    return replaced(text, u'~', u'[');
}

QString ReplaceBracket(const QString &text)
{
    return replaced(text, u'[', u'~');
}

QString AddSingleQuote(const QString &text)
{
    return replaced(text, u'@', u'\'');
}

QString RemoveSingleQuote(const QString &text)
{
    return replaced(text, u'\'', u'@');
}

QString TrimBlanks(const QString &text)
{
    // Only the space character counts as a blank, so tabs and line ends stay; an all-blank text
    // yields an empty string.
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}
