/*
 * Keeps one process-wide map from window names to opener functions. Set fills or empties it, Show
 * looks an opener up and runs it, and Clear empties it.
 */
#include "home/HomeOpeners.h"

#include <QMap>

namespace HomeOpeners {

namespace {
QMap<QString, std::function<void()>> &openers()
{
    static QMap<QString, std::function<void()>> map;
    return map;
}
}

void Set(const QString &windowName, std::function<void()> show)
{
    if (show)
        openers().insert(windowName, std::move(show));
    else
        openers().remove(windowName);
}

bool Show(const QString &windowName)
{
    const auto it = openers().constFind(windowName);
    if (it == openers().constEnd())
        return false;
    // Running a copy keeps the call valid even if the opener changes the map while it runs.
    const std::function<void()> show = *it; // the opener may register others
    show();
    return true;
}

void Clear()
{
    openers().clear();
}

} // namespace HomeOpeners
