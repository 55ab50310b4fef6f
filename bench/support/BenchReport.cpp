/*
 * Summary figures for the benchmark reports: a nearest-rank percentile, extremes and a verdict
 * over plain vectors, NaN for an empty one, and load lines printed around a run.
 */
#include "BenchReport.h"

#include "platform/RecitationService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    // Rounds p times the last index to the nearest: for 5 values and p 0.9, 0.9*4+0.5 = 4.1 gives
    // index 4; the min keeps a p above 1 inside the vector.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

double MaxOf(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

double MinOf(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::min_element(values.begin(), values.end());
}

const char *Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double LoadAverage()
{
    double load[1] = {0};
    // getloadavg returns how many samples it filled; anything but 1 means unknown.
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void PrintStart()
{
    std::printf("load average at the start: %.2f; converted sound held before reciting: %lld bytes\n", LoadAverage(),
                qlonglong(RecitationService::HeldAheadBytes()));
}

void PrintEnd()
{
    std::printf("load average at the end: %.2f\n", LoadAverage());
}
