#pragma once
// Makes the reading windows answer to their names in the window registry
// (core/WindowHooks.h), so the home window and the ayah menu open them by
// name. Called once by the start-up.
void RegisterReadingWindows();

// Registers what the reading windows offer the others (core/ReadingServices.h).
// Called once by the start-up.
void RegisterReadingServices();
