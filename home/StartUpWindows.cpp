/*
 * Registers the splash shower under SplashWindowName, then the home window.
 */
#include "home/StartUpWindows.h"

#include "core/StartUp.h"
#include "core/WindowHooks.h"
#include "home/frmHomeWindow.h"
#include "home/frmSplash.h"

void RegisterStartUpWindows()
{
    RegisterWindowShower(SplashWindowName, &frmSplash::ShowSplash);
    RegisterHomeWindow();
}
