// Recitation as a listener hears it, on the full data folder, with the
// reader's own windows on a private X display and the sound recorded at a
// private sound server's null sink (see bench/support).
//
// BM_HeardAtDepth/{single,continuous,lesson}/DEPTH: at an output DEPTH ms
// deep (10: a 10 ms listener, as a sound card runs; 200 and 1000: a
// listener at that latency; 2000: none, the recorder at its default
// latency, as a desktop's output runs with one program playing), 1:7 alone,
// continuous recitation from 1:1 to 2:5 (across the surah's end) in the
// Malayalam reading window, and a lesson of 1:1 to 1:7, each recited 3
// times with a second's pause: every clip found whole in the recording, in
// order; none skipped, none repeated; no hole of 20 ms or more inside a clip.
//
// BM_ContinuousShown: continuous recitation at the 10 ms output over 300
// ayahs in two stretches, 102:1 to the end of the book (68) and 1:1 to
// 2:225 (232), across the sample data's changes of sample format
// (MARVENDI_BENCH_STRETCHES, "surah:ayah+count,...", chooses others); each
// ayah looked for on the screen (the X server's damage reports of the page
// viewport, against how the window showed it when stepped to with Next)
// and shown there 60-120 ms before its sound is heard (the recording stamped
// as it arrives), for 99 % of ayahs, never after it; every clip whole, no
// hole of 20 ms, added silence between clips of median 0 and p90 at most
// 5 ms; the whole process (the recorder's and the screen watch's threads
// left out) at most 2 % of a core and 40 wake-ups a second.
// window_held: the same with the window thread held up 3 s
// (MARVENDI_BENCH_HOLD_MS) at every 4th ayah end (MARVENDI_BENCH_HOLD_EVERY):
// nothing heard may change (when the ayah is shown is not judged).
//
// BM_Lesson50: a lesson of 3:1 to 3:50, factor 0 and 0 seconds, at the
// 10 ms output, the window free and held up: every clip whole, in order,
// back to back.
//
// MARVENDI_BENCH_DEBUG prints each clip's place in the recording.
#include "AyahScreens.h"
#include "BenchEvents.h"
#include "BenchReport.h"
#include "BenchSound.h"
#include "BenchWindows.h"
#include "HeardReport.h"
#include "ProcessUse.h"
#include "WindowRecitation.h"
#include "core/Forms.h"
#include "reading/frmMalayalamTranslation.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr double CpuGoalPct = 2;
constexpr double WakeupGoal = 40;

// Plays on the output that deep from now on, and says how things stand.
bool begin(benchmark::State &state, int depthMs)
{
    QString why;
    if (!BenchSound::UseDepth(depthMs, &why)) {
        state.SkipWithError(qPrintable(why));
        return false;
    }
    PrintStart();
    return true;
}

void sayDepth(int depthMs, const Recited &r)
{
    std::printf("  at %s (the sink ran %.0f ms deep while reciting, as the server says)\n",
                qPrintable(BenchSound::NameOfDepth(depthMs)), r.sinkMs.value_or(-1));
}

// ---- at every depth -------------------------------------------------------------------

enum class Case { Single, Continuous, Lesson };

void BM_HeardAtDepth(benchmark::State &state, Case what)
{
    const int depthMs = int(state.range(0));
    for (auto _ : state) {
        if (!begin(state, depthMs))
            return;
        const char *names[] = {"1:7 alone", "Continuous recitation from 1:1 to 2:5",
                               "A lesson of 1:1 to 1:7, 3 times each, a second's pause"};
        const QString title = QStringLiteral("%1, at %2").arg(QLatin1String(names[int(what)]),
                                                            BenchSound::NameOfDepth(depthMs));
        Recited r;
        if (what == Case::Lesson)
            r = ReciteLesson({1, 1}, {1, 7}, 3, 1, {}, depthMs);
        else if (what == Case::Single)
            r = ReciteInReadingWindow({1, 7}, 1, {}, depthMs);
        else
            r = ReciteInReadingWindow({1, 1}, int(AyahsBetween({1, 1}, {2, 5}).size()), {}, depthMs);
        sayDepth(depthMs, r);
        Figures figures;
        // The timing of what is heard counts at the 10 ms output only: deep,
        // the monitor carries what the sink rendered, ahead of the listener.
        AnalyseHeard(qPrintable(title), r.clips, r.recording, -1, figures, r.required);
        const bool met = ReportHeard(state, qPrintable(title), figures, {.addedSilence = false, .shown = false});
        std::printf("== %s: %s\n", qPrintable(title), Verdict(met && r.inTime));
        state.counters["met"] = met && r.inTime;
        PrintEnd();
        if (!r.inTime)
            state.SkipWithError("recitation did not end");
        Forms::DestroyAll();
        WaitMs(1000);
    }
}
BENCHMARK_CAPTURE(BM_HeardAtDepth, single, Case::Single)
    ->Arg(10)->Arg(200)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeardAtDepth, continuous, Case::Continuous)
    ->Arg(10)->Arg(200)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeardAtDepth, lesson, Case::Lesson)
    ->Arg(10)->Arg(200)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// ---- 300 ayahs at the 10 ms output, shown at the screen --------------------------------

struct Stretch
{
    Ayah from;
    int count = 0;
};

QList<Stretch> stretches()
{
    const QString spec = qEnvironmentVariable("MARVENDI_BENCH_STRETCHES", QStringLiteral("102:1+68,1:1+232"));
    QList<Stretch> list;
    for (const QString &part : spec.split(u',', Qt::SkipEmptyParts)) {
        const QStringList fromCount = part.split(u'+');
        const QStringList from = fromCount.value(0).split(u':');
        list.append({{from.value(0).toInt(), from.value(1, QStringLiteral("1")).toInt()},
                     fromCount.value(1, QStringLiteral("100")).toInt()});
    }
    return list;
}

void BM_ContinuousShown(benchmark::State &state, bool held)
{
    const Hold hold = held ? HeldWindow() : Hold{};
    for (auto _ : state) {
        if (!begin(state, 10))
            return;
        if (held)
            std::printf("the window thread held %d ms at every %d ayah ends\n", hold.ms, hold.every);
        Figures figures;
        double cpuS = 0, switches = 0, seconds = 0;
        bool inTime = true;
        for (const Stretch &stretch : stretches()) {
            AyahScreens screens;
            if (!held) {
                QString why;
                frmMalayalamTranslation &window = OpenReadingWindow(stretch.from, false);
                if (!screens.Learn(window, stretch.count, &why))
                    std::printf("  the ayahs' screens could not be learnt: %s\n", qPrintable(why));
                else if (screens.Alike() > 0)
                    std::printf("  %d ayahs looked alike on the screen\n", screens.Alike());
                Forms::DestroyAll();
                WaitMs(500);
            }
            const Recited r = ReciteInReadingWindow(stretch.from, stretch.count, hold, 10, held ? nullptr : &screens);
            inTime = inTime && r.inTime;
            const QString what = QStringLiteral("Continuous recitation from %1 (%2 ayahs)")
                                     .arg(NameOf(stretch.from)).arg(r.required);
            std::printf("%s\n", qPrintable(what));
            if (!held) {
                const Usage usage = UsageBetween(r.before, r.after, r.measuring, WakeupGoal, CpuGoalPct);
                cpuS += usage.cpuPct / 100 * usage.seconds;
                switches += usage.wakeups * usage.seconds;
                seconds += usage.seconds;
            }
            AnalyseHeard(qPrintable(what), r.clips, r.recording, r.recordingStartNs, figures, r.required);
            Forms::DestroyAll();
            WaitMs(1000);
        }
        if (!held) {
            const double cpu = 100 * cpuS / seconds, wakeups = switches / seconds;
            std::printf("== the whole process while reciting (%.0f s): %.2f %% of a core (goal: <= %.0f %%): %s, "
                        "%.1f wake-ups a second (goal: <= %.0f): %s\n",
                        seconds, cpu, CpuGoalPct, Verdict(cpu <= CpuGoalPct), wakeups, WakeupGoal,
                        Verdict(wakeups <= WakeupGoal));
            state.counters["process_cpu_pct"] = cpu;
            state.counters["process_wakeups_per_s"] = wakeups;
        }
        ReportHeard(state, held ? "Continuous recitation, the window held up" : "Continuous recitation", figures,
                    {.addedSilence = true, .shown = !held});
        PrintEnd();
        if (!inTime)
            state.SkipWithError("recitation did not end");
    }
}
BENCHMARK_CAPTURE(BM_ContinuousShown, window_free, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ContinuousShown, window_held, true)->Iterations(1)->Unit(benchmark::kSecond);

// ---- a long lesson at the 10 ms output -----------------------------------------------

void BM_Lesson50(benchmark::State &state, bool held)
{
    const Hold hold = held ? HeldWindow() : Hold{};
    for (auto _ : state) {
        if (!begin(state, 10))
            return;
        const char *what = held ? "Lesson of 3:1 to 3:50, factor 0 and 0 seconds, the window held up"
                                : "Lesson of 3:1 to 3:50, factor 0 and 0 seconds";
        const Recited r = ReciteLesson({3, 1}, {3, 50}, 1, 0, hold, 10);
        if (!held) {
            const Usage usage = UsageBetween(r.before, r.after, r.measuring, WakeupGoal, CpuGoalPct);
            std::printf("== the whole process during the lesson: %.2f %% of a core: %s, %.1f wake-ups a second: %s\n",
                        usage.cpuPct, Verdict(usage.cpuPct <= CpuGoalPct), usage.wakeups,
                        Verdict(usage.wakeups <= WakeupGoal));
        }
        Figures figures;
        AnalyseHeard(what, r.clips, r.recording, r.recordingStartNs, figures);
        ReportHeard(state, what, figures, {.addedSilence = true, .shown = false});
        PrintEnd();
        if (!r.inTime)
            state.SkipWithError("the lesson did not end");
        Forms::DestroyAll();
        WaitMs(1000);
    }
}
BENCHMARK_CAPTURE(BM_Lesson50, window_free, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Lesson50, window_held, true)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
