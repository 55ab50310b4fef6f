#pragma once
// The stored-text conventions of the main database: Malayalam text stores
// "~" where "[" is meant; English text and surah names store "@" where an
// apostrophe is meant. Text read for display is converted back; a value
// compared with stored text is converted forward first. Each conversion
// works on a text of any length and never fails.
#include <QString>

QString ReplaceTild(const QString &text);        // "~" -> "["
QString ReplaceBracket(const QString &text);     // "[" -> "~"
QString AddSingleQuote(const QString &text);     // "@" -> "'"
QString RemoveSingleQuote(const QString &text);  // "'" -> "@"

// The text without leading and trailing blanks (only the blank character).
QString TrimBlanks(const QString &text);
