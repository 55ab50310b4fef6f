#pragma once
// How the home window reaches windows of other folders that it opens by
// name (learning, images and videos, search, about, and the reading windows
// until they are linked directly). The program registers each opener when
// it starts; tests register their own. Each opener shows its window,
// creating it on first use.
#include <QString>
#include <functional>

namespace HomeOpeners {

// Registers the opener of the window; an empty opener removes it.
void Set(const QString &windowName, std::function<void()> show);
// Runs the opener; false when none is registered under the name.
bool Show(const QString &windowName);
// Removes every opener (tests).
void Clear();

// Empties the search window's record (its tag), creating it hidden first.
inline std::function<void()> ClearSearchRecord;

} // namespace HomeOpeners
