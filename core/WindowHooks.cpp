/*
 * Keeps one registry of showers by window name, filled by RegisterWindowShower and read by
 * ShowWindowNamed.
 */
#include "core/WindowHooks.h"

#include <QHash>

namespace {
QHash<QString, std::function<void()>> &showers()
{
    static QHash<QString, std::function<void()>> registered;
    return registered;
}
}

void RegisterWindowShower(const QString &name, std::function<void()> show)
{
    if (show)
        showers().insert(name, std::move(show));
    else
        showers().remove(name);
}

bool ShowWindowNamed(const QString &name)
{
    const auto it = showers().constFind(name);
    if (it == showers().constEnd())
        return false;
    // The copy is what runs, so a shower that registers or removes names while it runs cannot
    // change the function being called.
    const std::function<void()> show = it.value();
    show();
    return true;
}
