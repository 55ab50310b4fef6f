#pragma once
// Windows that lower layers show by name. The window that answers to a name
// registers itself (usually at start-up); a caller asks for the name and
// learns whether anyone answered. This keeps the reading windows from
// depending on the home window's class, which depends on them.
#include <QString>
#include <functional>

// Registers (or, with an empty function, removes) the shower for a name.
void RegisterWindowShower(const QString &name, std::function<void()> show);
// Shows the window registered under the name; false when none is.
bool ShowWindowNamed(const QString &name);
