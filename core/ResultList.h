#pragma once
// Result lists: a hit list ("S-A," pairs, such as 2-5,2-6,) shown as one
// row per ayah, "Sura 002 - Aya 005  ( name )" in English or the same with
// the two Malayalam words, and the numbers read back out of a row.
#include <QString>
#include <QStringList>

class QListWidget;

// The two Malayalam words of a row, in the font encoding, each with its blank.
QString MalayalamSuraWord();
QString MalayalamAyaWord();

// The pairs of a hit list, in order, each without its comma and blanks:
// the last pair counts with or without its comma; empty pairs are skipped.
// The empty text, "***", "Nill" and "1-1" (blanks around them ignored) mean none.
QStringList HitListPairs(const QString &hitList);
bool HitListMeansNone(const QString &hitList);

// The row of one pair (such as 2-5; a pair without a dash, such as 7, is
// 7-7), in InterfaceLanguage, with the name from SurathNameArray. A surah
// number outside 1 to 114 is logged and gives the empty text.
QString CreateSearchResultListBoxEntry(const QString &pair);
// The numbers read back from a row (either language, font bytes or display
// form); 0 when there is no digit where they are looked for.
qint16 GetSurathNumberFromSearchResult(const QString &row);
qint16 GetAyathNumberFromSearchResult(const QString &row);
// The number of commas in the text.
qint16 NumberOfTopics(const QString &text);

// Fills SurathNameArray in the language (English names with apostrophes
// restored, Malayalam as stored), each name at its surah number's place.
void InitialiseSurathNameArray(const QString &language);
void CloseSurathNameArray();

// Clears the list and, when the hit list has pairs, fills it with their rows
// in the interface language's font ("Arial" 12, or the Malayalam font 13,
// Malayalam rows in display form) and selects the first row, which emits the
// list's currentRowChanged (its click). The search window sets its own
// pointer back after its fill.
void FillSearchResultListBox(QListWidget &list, const QString &hitList);
