// Every test program ends as the reader ends: through the exit routine,
// which ends the process at once, never taking its static objects apart.
// Taken apart, a program that used Qt Multimedia stops the library's
// PulseAudio loop from a static destructor while the loop's own thread may
// still be answering the server: it aborts (or hangs in QtTest's crash
// handler) after every test has passed.
#include "LeakCheck.h"
#include "core/ProgramExit.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// The last step before the end: the leak check that a normal exit runs,
// after the test's own report.
void checkLeaks()
{
    std::fflush(nullptr);
    LeakCheck::Now();
}

void endAsTheReaderEnds(int status, void *)
{
    // A test may have left its observer of the end in place, its test gone.
    SetEndProgramHandler({});
    AddExitCleanup(checkLeaks);
    EndProgram(status);
}

// The end is registered as the application object goes, once the tests have
// run and reported: registered last, it runs first when main returns, with
// main's status, before any static object of the program or of its
// libraries is taken apart.
void registerTheEnd()
{
    on_exit(endAsTheReaderEnds, nullptr);
}

void atStart()
{
    qAddPostRoutine(registerTheEnd);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(atStart)
