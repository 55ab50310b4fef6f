#pragma once
// Makes the information windows answer to their names in the window
// registry (core/WindowHooks.h): "frmHelpWindow", "frmPreface" and
// "frmAboutUs" are shown modeless, without an owner, creating them on first
// use. The program calls this once at start-up; tests call it too.
void RegisterInformationWindows();

// Registers what the home subsystem offers the windows below it
// (core/HomeServices.h): the historic-lands window over its owner. The
// program calls this once at start-up.
void RegisterHomeServices();
