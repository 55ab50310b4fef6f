/*
 * Looks up word equivalents, verb levels and verb endings in the main database. firstValue runs
 * one query with a bound parameter and reports through found whether a row came, so a null or
 * empty value still counts as found. equivalent tries the word column first, then the reverse
 * meaning column, and answers "***" when neither has a row. A missing database or a failed query
 * is logged and answers as no row.
 */
#include "ayahs/WordLookups.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/StoredText.h"

namespace {

// Callers compare against this before converting stored forms, so "***" passes through unchanged.
const QString NoMeaning = QStringLiteral("***");

void logLookup(const QString &procedure, const QString &description, const QString &word)
{
    LogError(QueryFailedError, description, QStringLiteral("Marvendi"), QStringLiteral("MainModule"), procedure,
             0, word, 0);
}

// The first value of a one-column query with one text parameter; null when
// no row comes back or the query fails (the failure is logged).
QString firstValue(const char *sql, const QString &value, const QString &procedure, bool *found)
{
    *found = false;
    if (!MainDatabase) {
        logLookup(procedure, QStringLiteral("No database"), value);
        return QString();
    }
    Statement query(MainDatabase.get(), QString::fromLatin1(sql));
    // The parameter fills ?1 in each query.
    query.Bind(1, value);
    // Only the first row is read.
    if (query.Step()) {
        *found = true;
        // A null value is found but answers an empty string.
        if (query.IsNull(0))
            return QString();
        return query.Text(0);
    }
    // Only a query that is not Ok is logged; an empty result is not.
    if (!query.Ok())
        logLookup(procedure, query.Error(), value);
    return QString();
}

QString equivalent(const char *byWord, const char *byMeaning, const QString &key, const QString &procedure)
{
    bool found = false;
    QString answer = firstValue(byWord, key, procedure, &found);
    if (found)
        return answer;
    // The reverse lookup matches the meaning column and answers the word column.
    answer = firstValue(byMeaning, key, procedure, &found);
    return found ? answer : NoMeaning;
}

} // namespace

QString GetMeaningMalayalam(const QString &englishWord)
{
    // The Malayalam answer is stored with "~" for "["; the text shows "[".
    const QString answer = equivalent("SELECT Meaning FROM WordSearchEnglish WHERE Word=?1",
                                "SELECT Word FROM WordSearchMalayalam WHERE Meaning=?1", englishWord,
                                QStringLiteral("GetMeaningMalayalam"));
    // ReplaceTild turns "~" back into "[".
    return answer == NoMeaning ? answer : ReplaceTild(answer);
}

QString GetMeaningEnglish(const QString &malayalamWord)
{
    // Malayalam words are looked up in stored form; the English answer is
    // stored with "@" for an apostrophe, and the text shows the apostrophe.
    const QString stored = ReplaceBracket(malayalamWord);
    const QString answer = equivalent("SELECT Meaning FROM WordSearchMalayalam WHERE Word=?1",
                                "SELECT Word FROM WordSearchEnglish WHERE Meaning=?1", stored,
                                QStringLiteral("GetMeaningEnglish"));
    return answer == NoMeaning ? answer : AddSingleQuote(answer);
}

qint16 GetVerbLevel(const QString &word)
{
    bool found = false;
    const QString level = firstValue("SELECT LevelOfVerb FROM SpecialVerbWords WHERE Word=?1", word,
                                     QStringLiteral("GetVerbLevel"), &found);
    if (!found)
        return 0;
    bool ok = false;
    // " 2 " gives 2. Text that is not a number, or lies outside 16 bits, is logged as an overflow
    // and answers 0, the same as an unlisted word.
    const int value = level.trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767) {
        LogError(OverflowError, QStringLiteral("LevelOfVerb is not a 16-bit integer: ") + level,
                 QStringLiteral("Marvendi"), QStringLiteral("MainModule"), QStringLiteral("GetVerbLevel"), 0, word, 0);
        return 0;
    }
    return qint16(value);
}

bool CompareVerbLetter(const QString &letters)
{
    bool found = false;
    // Only whether a row exists matters; the value read is ignored.
    firstValue("SELECT VerbEnd FROM VerbEndings WHERE VerbEnd=?1", letters, QStringLiteral("CompareVerbLetter"),
               &found);
    return found;
}
