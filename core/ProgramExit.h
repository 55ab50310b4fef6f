#pragma once
// Ending the program at once: clean-up steps run, then the process ends.
// No window is asked to close and nothing of the exit dialogue runs.
#include <functional>

// Ends the program now. Tests replace the final step to observe it, so a
// caller writes "EndProgram(); return;" and never relies on not coming back.
void EndProgram(int code = 0);

// Adds a step run by EndProgram before the process ends (temporary files, ...).
void AddExitCleanup(std::function<void()> step);

// Runs the clean-up steps without ending (a normal return from main uses it).
void RunExitCleanup();

// The final step; by default it ends the process. Tests install a handler
// that records the end; an empty handler restores the default.
void SetEndProgramHandler(std::function<void(int)> handler);
