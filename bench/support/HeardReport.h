#pragma once
// What was heard, printed against the goals and handed to Google Benchmark
// as counters.
#include "HeardClips.h"
#include "HeardGoals.h"

#include <benchmark/benchmark.h>

// Which goals a report judges.
struct HeardJudged
{
    bool addedSilence = true; // clips back to back, nothing added between them
    bool shown = true;        // the ayah shown at the screen before its sound
};

// True when every clip was heard whole, once and in order, without a hole
// of HoleMs (and the other goals judged met).
bool ReportHeard(benchmark::State &state, const char *what, const Figures &f, HeardJudged judged);
