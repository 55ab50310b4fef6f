#pragma once
// The figures of a benchmark's report: percentiles, extremes, and a goal met
// or missed, as the reports print them.
#include <vector>

// The value at p (0 to 1) of the sorted values; NaN when there are none.
double Percentile(std::vector<double> values, double p);
double MaxOf(const std::vector<double> &values);
double MinOf(const std::vector<double> &values);
// "met" or "MISSED".
const char *Verdict(bool met);
// The load average of the last minute (-1 when unknown).
double LoadAverage();
// The load, and the converted sound the process's recitation service
// still holds, before a benchmark recites anything (0 unless something of
// an earlier recitation was kept).
void PrintStart();
void PrintEnd();
