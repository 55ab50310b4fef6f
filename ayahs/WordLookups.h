#pragma once
// Lookups in the search tables that the highlighting and the search engine
// share (bound parameters; a failure is logged and answers as "no row").
#include <QString>

// Equivalents in the other language, as shown (stored forms converted
// back), or "***" when there is none. The English word comes in stored form
// ("@" for an apostrophe), the Malayalam one as shown ("[").
QString GetMeaningMalayalam(const QString &englishWord);
QString GetMeaningEnglish(const QString &malayalamWord);

// Level of a verb whose stem is cut differently: 1 cuts two letters, 2 cuts
// one, any other value three; 0 when the word is not listed.
qint16 GetVerbLevel(const QString &word);
// True when the two letters are a listed verb ending.
bool CompareVerbLetter(const QString &letters);
