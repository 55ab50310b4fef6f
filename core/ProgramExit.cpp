/*
 * Ends the process at once after running registered clean-up steps; a handler can replace the
 * ending.
 */
#include "core/ProgramExit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}
std::function<void(int)> &endHandler()
{
    static std::function<void(int)> handler;
    return handler;
}
}

void AddExitCleanup(std::function<void()> step)
{
    cleanups().push_back(std::move(step));
}

void RunExitCleanup()
{
    for (auto &step : cleanups()) {
        // A throwing step is swallowed, so the steps after it still run.
        try {
            step();
        } catch (...) {
        }
    }
}

void SetEndProgramHandler(std::function<void(int)> handler)
{
    endHandler() = std::move(handler);
}

void EndProgram(int code)
{
    RunExitCleanup();
    if (endHandler()) {
        endHandler()(code);
        return;
    }
    // _Exit runs no atexit handlers or destructors, so buffered output is flushed first.
    std::fflush(nullptr);
    std::_Exit(code);
}
