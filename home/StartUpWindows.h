#pragma once
// Registers the windows that the start-up shows by name: the splash window
// (under SplashWindowName) and the home window.
void RegisterStartUpWindows();
