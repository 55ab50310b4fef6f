#pragma once
// What the home subsystem offers the windows below it: the home window to
// return to (registered under its name by RegisterHomeWindow,
// home/frmHomeWindow.h) and the historic-lands window (registered by
// RegisterHomeServices, home/InformationWindows.h). Both at start-up.
#include "core/WindowHooks.h"

class QWidget;

struct HomeServices
{
    std::function<void(QWidget *owner)> ShowHistoricLandsOver =
        NotRegistered<void(QWidget *)>{"ShowHistoricLandsOver"};
};

// Shows the home window; false when none is registered.
inline bool ShowHomeWindow()
{
    return ShowWindowNamed(QStringLiteral("HomeWindow"));
}

// Shows the historic-lands window above its owner, centred on it.
inline void ShowHistoricLandsOver(QWidget *owner)
{
    Services<HomeServices>().ShowHistoricLandsOver(owner);
}
