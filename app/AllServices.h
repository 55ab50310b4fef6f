#pragma once
// Registers what each subsystem offers the others (core/*Services.h). The
// reader does it at start-up; the tests and the benchmarks do it too, so
// that they run the windows wired as the reader does.
void RegisterAllServices();
