#pragma once
// What the search window offers the windows beside it: the window to return
// to, and the record of the last search, from which the reading windows take
// the text to highlight. Registered by RegisterSearchServices
// (search/frmSearch.h) at start-up. Each service creates the search window,
// hidden, when it does not exist yet.
#include "core/WindowHooks.h"

#include <QString>

struct SearchServices
{
    std::function<void()> ShowWindow = NotRegistered<void()>{"ShowSearchWindow"};
    std::function<void()> HideWindow = NotRegistered<void()>{"HideSearchWindow"};
    std::function<QString()> QueryRecord = NotRegistered<QString()>{"SearchQueryRecord"};
};

// Shows the search window (a reading or learning window closing returns to it).
inline void ShowSearchWindow()
{
    Services<SearchServices>().ShowWindow();
}

// Hides the search window; it keeps all its state.
inline void HideSearchWindow()
{
    Services<SearchServices>().HideWindow();
}

// The record of the last search: characters 1 to 8 the translator key,
// character 9 "E" or "M" (the search language), then the highlight text.
// Empty before the first search and after the home window activates.
inline QString SearchQueryRecord()
{
    return Services<SearchServices>().QueryRecord();
}

// The parts of a record: the highlight text (characters 10 on), the search
// language letter (character 9) and the translator key (characters 1 to 8).
inline QString SearchHighlightText(const QString &record)
{
    return record.mid(9);
}

inline QString SearchLanguageLetter(const QString &record)
{
    return record.mid(8, 1);
}

inline QString SearchTranslatorKey(const QString &record)
{
    return record.left(8);
}
