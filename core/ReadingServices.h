#pragma once
// What the reading windows offer the windows beside and above them: the
// pop-up menu of one ayah. Registered by RegisterReadingServices
// (reading/ReadingWindows.h) at start-up.
#include "core/WindowHooks.h"

#include <QString>

struct ReadingServices
{
    std::function<void(const QString &entry, qint16 x, qint16 y)> ShowMenu =
        NotRegistered<void(const QString &, qint16, qint16)>{"ShowMenu"};
};

// Opens the ayah menu for a result-list entry with its left edge at x and
// its bottom edge at y (screen twips).
inline void ShowMenu(const QString &entry, qint16 x, qint16 y)
{
    Services<ReadingServices>().ShowMenu(entry, x, y);
}
