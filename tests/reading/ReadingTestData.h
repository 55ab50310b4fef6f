#pragma once
// A small search-table database for the highlighting tests: only the rows a
// case needs, in stored form ("~" for "[", "@" for an apostrophe).
#include <QList>
#include <QPair>
#include <QString>

namespace ReadingTestData {

struct SearchRows
{
    QList<QPair<QString, QString>> wordSearchEnglish;     // Word, Meaning
    QList<QPair<QString, QString>> wordSearchMalayalam;   // Word, Meaning
    QList<QPair<QString, int>> specialVerbWords;          // Word, LevelOfVerb
    QStringList verbEndings;
};

// Replaces MainDatabase with a fresh in-memory database holding the rows.
bool InstallSearchTables(const SearchRows &rows);

} // namespace ReadingTestData
