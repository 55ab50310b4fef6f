// Memory while reciting the largest clips the reader takes, and a recitation
// file far larger than any it takes, with the reader's own windows on a
// private X display and the sound recorded at the 10 ms output of a
// private sound server (see bench/support).
//
// BM_LargeClipMemory: peak resident memory while reciting the largest
// clips taken (SoundDecoder::MaxSeconds long: 8-bit mono at 1 kHz, 16-bit
// stereo at 48 kHz, 16-bit mono at 384 kHz), 20 s each
// (MARVENDI_BENCH_MEMORY_MS): at most 150 MB above the peak while reciting
// the sample data; a clip a second longer is refused. The process's threads
// are shown too: the cost of one clip playing, nothing else.
// BM_OversizedRecitation: 2:1 to 2:3 with 2:3 a 200 MB recitation file:
// 2:3 is refused and logged (with its surah's name), 2:2 before it plays
// whole and on time, and memory does not grow.
#include "BenchEvents.h"
#include "BenchReport.h"
#include "BenchSound.h"
#include "BenchWindows.h"
#include "HeardReport.h"
#include "OwnSounds.h"
#include "ProcessUse.h"
#include "WindowRecitation.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "platform/SoundDecoder.h"
#include "reading/frmMalayalamTranslation.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr double MemoryGoalMb = 150;
constexpr double CpuGoalPct = 2;
constexpr double WakeupGoal = 40;
constexpr qint64 OversizedBytes = 200LL * 1024 * 1024;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Whether anything was heard in a recording.
bool anySound(const QByteArray &recording, int threshold = 300)
{
    for (qsizetype i = 0; i + 1 < recording.size(); i += 2)
        if (std::abs(int(qFromLittleEndian<qint16>(recording.constData() + i))) > threshold)
            return true;
    return false;
}

struct MemoryRun
{
    qint64 residentBeforeKb = 0, peakKb = 0;
    bool heard = false;
    QString failed; // the player's ItemFailed, if any
};

// Recites from an ayah in the reading window for a while (continuous
// recitation or the ayah alone), the peak resident size reset at the start.
MemoryRun reciteFor(Ayah from, bool continuous, int ms)
{
    MemoryRun run;
    frmMalayalamTranslation &window = OpenReadingWindow(from, continuous);
    QObject context;
    QObject::connect(window.MP1, &RecitationPlayer::ItemFailed, &context,
                     [&](qint64, const QString &why) { run.failed = why; });
    QString why;
    BenchSound::Server().StartRecording(&why, BenchSound::RecordRate());
    WaitMs(200);
    ResetPeak();
    run.residentBeforeKb = StatusKb("VmRSS:");
    window.imgRecitation_Click();
    WaitMs(1000);
    const ProcessSample before = SampleProcess();
    WaitMs(std::max(0, ms - 1000));
    const ProcessSample after = SampleProcess();
    if (window.ReciteActive)
        window.imgRecitation_Click();
    run.peakKb = StatusKb("VmHWM:");
    UsageBetween(before, after, {BenchSound::Server().RecorderThreadId()}, WakeupGoal, CpuGoalPct);
    run.heard = anySound(BenchSound::Server().TakeRecording());
    Forms::DestroyAll();
    WaitMs(500);
    return run;
}

void BM_LargeClipMemory(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        const int ms = envInt("MARVENDI_BENCH_MEMORY_MS", 20000);
        const MemoryRun base = reciteFor({1, 1}, true, ms);
        std::printf("  the sample data (continuous from 1:1), %d s: resident %lld KB before, peak %lld KB\n", ms / 1000,
                    qlonglong(base.residentBeforeKb), qlonglong(base.peakKb));
        struct Large
        {
            QString what;
            int rate, channels, bits;
        };
        const double longest = SoundDecoder::MaxSeconds;
        const QList<Large> clips{
            {QStringLiteral("8-bit mono 1 kHz"), 1000, 1, 8},
            {QStringLiteral("16-bit stereo 48 kHz"), 48000, 2, 16},
            {QStringLiteral("16-bit mono 384 kHz"), 384000, 1, 16},
        };
        double worstMb = 0;
        for (const Large &l : clips) {
            OwnSounds sounds;
            if (!sounds.Valid() || !sounds.Tone({2, 1}, l.rate, l.channels, l.bits, longest)) {
                state.SkipWithError("a large clip could not be written");
                return;
            }
            SoundFolderFor folder(sounds.Folder());
            const MemoryRun run = reciteFor({2, 1}, false, ms);
            const double aboveMb = double(run.peakKb - base.peakKb) / 1024;
            worstMb = std::max(worstMb, aboveMb);
            std::printf("  %s, %.0f s (%.0f MB file), %d s of it: resident %lld KB before, peak %lld KB, %.1f MB above "
                        "the sample data's (goal: <= %.0f MB): %s; %s%s\n",
                        qPrintable(l.what), longest, double(QFileInfo(sounds.PathOf({2, 1})).size()) / 1e6, ms / 1000,
                        qlonglong(run.residentBeforeKb), qlonglong(run.peakKb), aboveMb, MemoryGoalMb,
                        Verdict(aboveMb <= MemoryGoalMb), run.heard ? "heard" : "NOT HEARD",
                        run.failed.isEmpty() ? "" : qPrintable(QStringLiteral(", failed: ") + run.failed));
        }
        {
            // A second longer than the longest taken: refused from its header.
            OwnSounds sounds;
            sounds.Tone({2, 1}, 1000, 1, 8, longest + 1);
            SoundFolderFor folder(sounds.Folder());
            const MemoryRun run = reciteFor({2, 1}, false, 2000);
            std::printf("  8-bit mono 1 kHz, %.0f s: %s\n", longest + 1,
                        run.failed.isEmpty() ? "NOT refused" : qPrintable(QStringLiteral("refused: ") + run.failed));
        }
        std::printf("== Peak memory reciting the largest clips taken: at most %.1f MB above the sample data's "
                    "(goal: <= %.0f MB): %s\n",
                    worstMb, MemoryGoalMb, Verdict(worstMb <= MemoryGoalMb));
        PrintEnd();
        state.counters["peak_above_sample_mb"] = worstMb;
    }
}
BENCHMARK(BM_LargeClipMemory)->Iterations(1)->Unit(benchmark::kSecond);

// ---- a 200 MB recitation -------------------------------------------------------------------

QStringList logLines()
{
    QFile log(LogFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void BM_OversizedRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        // The recitations of 2:1 and 2:2 as stored, and a 200 MB one for
        // 2:3 (a 16-bit mono 11,025 Hz tone: far longer than any clip taken).
        OwnSounds sounds;
        sounds.Link({2, 1}, SoundFolder);
        sounds.Link({2, 2}, SoundFolder);
        if (!sounds.Tone({2, 3}, 11025, 1, 16, double(OversizedBytes - 44) / 22050)) {
            state.SkipWithError("the 200 MB file could not be written");
            break;
        }
        const QString huge = sounds.PathOf({2, 3});
        SoundFolderFor folder(sounds.Folder());
        const qsizetype logBefore = logLines().size();
        StallWatch stalls;
        qint64 rssBefore = 0;
        const Recited r = ReciteInReadingWindow({2, 1}, 3, {}, 10, nullptr, [&] {
            ResetPeak();
            rssBefore = StatusKb("VmRSS:");
            stalls.Start();
        });
        const qint64 longestStallMs = stalls.LongestMs();
        stalls.Stop();
        const qint64 rssAfter = StatusKb("VmRSS:"), peakAfter = StatusKb("VmHWM:");
        Figures figures;
        // 2:3 is refused: only 2:1 and 2:2 are heard.
        const std::vector<Clip> played(r.clips.begin(), r.clips.begin() + std::min<size_t>(2, r.clips.size()));
        AnalyseHeard("2:1 and 2:2, 2:3 a 200 MB file", played, r.recording, r.recordingStartNs, figures);
        QStringList logged;
        for (const QString &line : logLines().mid(logBefore))
            logged << AddSpace_Decrypt(line);
        const QString surahName = GetSurathName(2, InterfaceLanguage);
        const QString hugeName = QFileInfo(huge).fileName();
        const bool refusedAndLogged = std::any_of(logged.begin(), logged.end(), [&](const QString &e) {
            return e.contains(hugeName) && e.contains(QStringLiteral("longer than the"));
        });
        const bool named = std::any_of(logged.begin(), logged.end(), [&](const QString &e) {
            return e.contains(hugeName) && !surahName.isEmpty() && e.contains(surahName);
        });
        std::printf("  the window thread's longest stall %lld ms\n"
                    "  memory: resident %lld -> %lld KB, peak %lld KB (%.1f MB above the start)\n"
                    "  log entries written: %lld; the 200 MB file refused and logged: %s, with its surah's name: %s\n",
                    qlonglong(longestStallMs), qlonglong(rssBefore), qlonglong(rssAfter), qlonglong(peakAfter),
                    double(peakAfter - rssBefore) / 1024, qlonglong(logged.size()), refusedAndLogged ? "yes" : "NO",
                    named ? "yes" : "NO");
        for (const QString &e : logged)
            std::printf("    %s\n", qPrintable(e.simplified().left(300)));
        ReportHeard(state, "2:1 and 2:2 before a 200 MB 2:3", figures, {.addedSilence = true, .shown = false});
        PrintEnd();
        state.counters["peak_growth_kb"] = double(peakAfter - rssBefore);
        state.counters["longest_stall_ms"] = double(longestStallMs);
        if (!refusedAndLogged)
            state.SkipWithError("the 200 MB recitation was not refused and logged");
        if (!r.inTime)
            state.SkipWithError("recitation did not end");
        Forms::DestroyAll();
    }
}
BENCHMARK(BM_OversizedRecitation)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
