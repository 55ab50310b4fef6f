#pragma once
// The search engine: turns a word chosen in the search window into a hit
// list ("S-A," pairs) and a highlight text, and fills the search window's
// word list. No state is kept between calls.
//
// Words come in stored form (Malayalam in the font encoding with "~" for
// "[", English with "@" for an apostrophe). Kinds are "WordSearch",
// "SubjectSearch", "NameSearch"; languages "English", "Malayalam"; match
// modes "SearchWordOnly", "StartingWithTheWord", "ContainingWord";
// translator keys "Merquist", "Dornavel". Table and column names are built
// from these fixed lists only; every value goes in as a bound parameter.
//
// The translation patterns (a delimiter class, the word, a trail class ...)
// are matched here, not in SQL: the word is always taken literally. English
// patterns compare the letters A-Z without regard to case; Malayalam ones
// compare byte for byte, since in the font encoding a capital and a small
// letter are two different Malayalam letters. The English delimiter classes
// also take the start and the end of the text, so a word that begins or ends
// a translation is found. The database only narrows the rows first with
// LIKE '%piece%' on a literal piece of the pattern, '%', '_' and '\' of the
// piece escaped.
//
// The row loops of the translation searches let the window's pending events
// through before each row when the caller gives them a pump; the pump
// answers false when the search must end (its window is gone, or the search
// was asked again or called off), and the search then gives no hits.
//
// Failures are logged under "MainModule" and the procedure's name (the
// searched word in the surah-name field, "None" for the list procedures)
// and the procedure goes on; a query that cannot run gives no hits.
#include "ayahs/WordEdges.h"   // the character classes of the patterns

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QListWidget;

// Lets pending window events through during a search; false ends the search.
using SearchPump = std::function<bool()>;

// One element of a translation pattern.
struct PatternElement
{
    enum Kind { Literal, Class } kind = Literal;
    QString text;   // the literal text, or the characters of the class
    // A class that, as the first element, also matches the start of the
    // text and, as the last, its end.
    bool orTextEdge = false;
};

// A pattern "*" + elements + "*": the elements in a row anywhere in a text.
struct TranslationPattern
{
    QList<PatternElement> elements;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;   // letters A-Z only
    // Readable form: classes in brackets, e.g. "*[ ,(]word*".
    QString Text() const;
    bool MatchesIn(const QString &text) const;
};

// What CreateCriteria builds for a Malayalam search: the patterns (a row is
// a match when any of them matches) and the out-values.
struct MalayalamCriteria
{
    QList<TranslationPattern> patterns;   // empty: the mode was not known
    QString HighlightText;
    qint16 EffectiveLength = 0;
    QString Stem;
};

// The letter of an alphabet button (table "Alphabet" + language); empty
// when there is no such row.
QString GetAlphabet(qint16 index, const QString &language);

// Refills the list with the words of table kind + language in display form
// (all of them, or those filed under the letter), sets its font and height
// and selects its first entry when it has one.
void FillSearchWordListBox(QListWidget &list, const QString &language, const QString &kind,
                           const std::optional<QString> &letter = std::nullopt);

// The stored hit list of a subject (kind "SubjectSearch").
QString GetAppearanceString(const QString &word, const QString &language, const QString &kind);

// English word and name search over the translator's translation.
QString GetAppearanceStringEnglish(const QString &word, const QString &translatorKey, const QString &matchMode,
                                   QString &highlightText, const SearchPump &pump = {});

// Malayalam word and name search.
QString GetAppearanceStringMalayalam(const QString &word, const QString &matchMode, QString &highlightText,
                                     const SearchPump &pump = {});

// The query road of a Malayalam search (what GetAppearanceStringMalayalam
// does when no stored list serves the word).
QString QueryMalayalamHits(const QString &word, const QString &matchMode, QString &highlightText,
                           const SearchPump &pump = {});

// The patterns of a Malayalam search with the word's ending rules.
MalayalamCriteria CreateCriteria(const QString &word, const QString &matchMode);

// A text for LIKE with '%', '_' and '\' escaped (ESCAPE '\').
QString EscapeLike(const QString &text);
