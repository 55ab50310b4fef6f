/*
 * Prints a benchmark's combined Figures against the HeardGoals and records them as Google
 * Benchmark counters. ReportHeard always judges wholeness and holes, and judges added silence and
 * shown timing only as HeardJudged asks. Each helper prints its own lines and returns whether its
 * goal was met.
 */
#include "HeardReport.h"

#include "BenchReport.h"
#include "platform/RecitationPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace HeardGoals;

namespace {
// To a hundredth: a measurement's float noise (1e-12 ms) is no figure.
double hundredths(double value)
{
    return std::round(value * 100) / 100;
}

long countIf(const std::vector<double> &values, const std::function<bool(double)> &pred)
{
    return long(std::count_if(values.begin(), values.end(), pred));
}

// The ayah shown to its sound, at the screen; true when met.
bool reportShown(benchmark::State &state, const Figures &f)
{
    // outside counts shown figures beyond 60 to 120 ms; after counts ayahs shown after their sound
    // began, and the goal allows none.
    const long outside = countIf(f.shownToSound, [](double s) { return s < ShownMinMs || s > ShownMaxMs; });
    const long after = countIf(f.shownToSound, [](double s) { return s < 0; });
    // Ayahs never seen on the screen count in the denominator but never as inside: 98 in range of
    // 99 shown plus 1 never seen gives 98 %, under the 99 % goal.
    const size_t judged = f.shownToSound.size() + size_t(f.notShown);
    const double inside = judged == 0 ? 0 : double(f.shownToSound.size() - size_t(outside)) / double(judged);
    // No judged ayah at all is a miss, not a pass.
    const bool met = judged > 0 && inside >= ShownShare && after == 0;
    std::printf("  ayah shown at the screen to its sound heard: median %.1f ms, p1 %.1f ms, p99 %.1f ms, min %.1f ms, "
                "max %.1f ms; %ld of %zu outside %.0f-%.0f ms, %d never seen on the screen (%.1f %% inside, goal "
                ">= %.0f %%), %ld after its sound (goal: none): %s\n",
                Percentile(f.shownToSound, 0.5), Percentile(f.shownToSound, 0.01), Percentile(f.shownToSound, 0.99),
                MinOf(f.shownToSound), MaxOf(f.shownToSound), outside, judged, ShownMinMs, ShownMaxMs, f.notShown,
                100 * inside, 100 * ShownShare, after, Verdict(met));
    if (!f.handledToSound.empty())
        std::printf("    the window handled the player's word (due %lld ms before the sound): median %.1f ms, min %.1f "
                    "ms before the sound; the screen showed it %.1f ms (median), %.1f ms (max) later\n",
                    RecitationPlayer::LeadUs / 1000, Percentile(f.handledToSound, 0.5), MinOf(f.handledToSound),
                    Percentile(f.handledToShown, 0.5), MaxOf(f.handledToShown));
    state.counters["shown_median_ms"] = Percentile(f.shownToSound, 0.5);
    state.counters["shown_inside_pct"] = 100 * inside;
    state.counters["shown_after"] = double(after);
    return met;
}

// Silence added between clips that follow each other with none asked for.
bool reportAdded(benchmark::State &state, const Figures &f)
{
    const double median = Percentile(f.added, 0.5), p90 = Percentile(f.added, 0.9);
    // The median must lie within half a millisecond of zero and p90 at or under 5 ms; an empty
    // list gives NaN, and both comparisons then fail.
    const bool met = std::abs(median) < 0.5 && p90 <= AddedP90Ms;
    std::printf("  added silence between clips: median %.2f ms (goal: 0): %s, p90 %.2f ms (goal: <= %.0f): %s, "
                "max %.2f ms (%zu pairs)\n"
                "  at the changes of sample format: %s\n",
                median, Verdict(std::abs(median) < 0.5), p90, AddedP90Ms, Verdict(p90 <= AddedP90Ms), MaxOf(f.added),
                f.added.size(), f.formatChanges.isEmpty() ? "none" : qPrintable(f.formatChanges.join(QStringLiteral(", "))));
    state.counters["added_median_ms"] = hundredths(median);
    state.counters["added_p90_ms"] = hundredths(p90);
    return met;
}
}

bool ReportHeard(benchmark::State &state, const char *what, const Figures &f, HeardJudged judged)
{
    const long holes = countIf(f.holes, [](double h) { return h >= HoleMs; });
    const long holes5 = countIf(f.holes, [](double h) { return h >= 5; });
    // With nothing recited the report is missed.
    const bool whole = f.recited > 0 && f.notFound == 0 && f.repeated == 0 && f.cut == 0;
    std::printf("== %s: %d clips\n"
                "  every clip found whole, in order: %d not found whole, %d with samples lost, %d repeated "
                "(goal: none): %s\n"
                "  holes inside clips: max %.2f ms; %ld of %.0f ms or more (goal: none): %s; %ld of 5 ms or more\n",
                what, f.recited, f.notFound, f.cut, f.repeated, Verdict(whole), MaxOf(f.holes), holes, HoleMs,
                Verdict(holes == 0), holes5);
    bool met = whole && holes == 0;
    if (judged.addedSilence)
        met = reportAdded(state, f) && met;
    if (judged.shown)
        met = reportShown(state, f) && met;
    QStringList notes = f.notes;
    if (!judged.shown)
        notes.removeIf([](const QString &n) { return n.contains(QLatin1String(" before its sound")); });
    // Prints at most 40 notes; the rest are only counted.
    for (const QString &note : notes.mid(0, 40))
        std::printf("  %s\n", qPrintable(note));
    if (notes.size() > 40)
        std::printf("  ... %lld more\n", qlonglong(notes.size() - 40));
    state.counters["hole_max_ms"] = hundredths(MaxOf(f.holes));
    state.counters["holes_20ms"] = double(holes);
    state.counters["skipped"] = f.notFound;
    state.counters["repeated"] = f.repeated;
    state.counters["cut"] = f.cut;
    return met;
}
