// Long recitations: reads held up, the read-ahead budget, ten minutes of
// recitations of real length, and a whole pass through the book, with the
// reader's own windows on a private X display and the sound recorded at the
// 10 ms output of a private sound server (see bench/support).
//
// BM_HeldRead: a 60 s speech-like clip (the first minute of the full data's
// 36:3) recited alone in the reading window, its loader thread ("recitation
// load") held by bench_hold_thread: read slowly at its start (let run 2 ms
// in every 300 ms for its first 4 s), held 3 s inside it (once the listener
// is a quarter in: the loader runs ClipLoader::ReadAheadBytes ahead, 35 s at
// the null sink's 44.1 kHz stereo, and so still reads the clip's last part
// then, where at its middle it has read it all), and slowed so throughout; beside a run not held: each heard whole
// (every run of its sound going on where the one before stopped, nothing of
// the clip skipped or repeated), no message, and its end heard at most the
// time held later than the unheld run's.
// BM_ReadAheadBudget: 20 clips of 34 s in continuous recitation: the
// converted sound held ahead (RecitationService::HeldAheadBytes, sampled
// every 2 ms for 10 s, MARVENDI_BENCH_BUDGET_MS) at most
// ClipLoader::ReadAheadBytes + ClipLoader::MostPieceBytes.
// BM_RealLengthRecitation: a reading window open and not reciting runs no
// recitation thread; then 10 minutes (MARVENDI_BENCH_LONG_SECONDS) of
// continuous recitation of the real-length clips in turn: the reader's
// resident memory every 30 s, the last sample within 1 MB of the second;
// the whole process at most 1 % of a core and 25 wake-ups a second.
// BM_HandOversThroughTheBook: continuous recitation through the whole book
// (MARVENDI_BENCH_PASS_AYAHS), every ayah a 20 ms clip, the window handing
// over what follows at each: less than 1 MB of resident memory kept.
#include "BenchEvents.h"
#include "BenchReport.h"
#include "BenchSound.h"
#include "BenchWindows.h"
#include "HeardClips.h"
#include "HeardSound.h"
#include "OwnSounds.h"
#include "ProcessUse.h"
#include "RecitationThreads.h"
#include "ThreadHold.h"
#include "core/FileNameCodes.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/RestoredFile.h"
#include "platform/ClipLoader.h"
#include "platform/RecitationService.h"
#include "reading/frmMalayalamTranslation.h"
#include "tools/datagen/RealLengthRecitations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

namespace {
constexpr double LongCpuGoalPct = 1;
constexpr double LongWakeupGoal = 25;
constexpr qint64 FlatGoalKb = 1024;
constexpr qint64 HandOverGoalKb = 1024;
// The held clip: the first minute of a real-length recitation.
constexpr Ayah HeldClipSource{36, 3};
constexpr double HeldClipSeconds = 60;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

bool noRecitationThreads()
{
    return RecitationThreads::Gone();
}

// ---- reads held up -----------------------------------------------------------------------

struct HeldReadCase
{
    QString what;
    bool inside = false; // held once the listener is a quarter into the clip, else from its start
    HoldPlan plan;       // forMs 0: not held
};

struct HeldReadResult
{
    LongClipHeard heard;
    HoldReport hold;
    double clickMs = 0;  // Recite, in ms of the recording
    double lengthMs = 0;
    double dueMs = -1;   // when the clip's sound was due to begin, in ms of the recording
    QStringList boxes;
    QString lost;        // OutputLost or ItemFailed
    qint64 stallMs = 0;  // the window thread's longest stall
    bool ended = false;
};

// The held clip, 16-bit at its own rate, stored as the ayah's recitation.
bool writeHeldClip(OwnSounds &sounds, Ayah as)
{
    const RealLengthRecitation *source = FindRealLengthRecitation(HeldClipSource.surah, HeldClipSource.ayah);
    const std::unique_ptr<QIODevice> device = OpenRestoredFile(
        StoredRecitationFileName(SoundFolder, qint16(HeldClipSource.surah), qint16(HeldClipSource.ayah)),
        ScrambledKind::Wav);
    if (!source || !device)
        return false;
    const StreamFormat own{source->sampleRate, source->channels};
    const QByteArray samples = ConvertedSamples(device->readAll(), own);
    const qsizetype minute = qsizetype(own.BytesForUs(qint64(HeldClipSeconds * 1e6)));
    return samples.size() >= minute && sounds.Samples(as, samples.left(minute), own.sampleRate, own.channels);
}

// Recites one ayah in the Malayalam reading window (continuous recitation
// cleared), its loader held as the case says.
HeldReadResult heldRead(const HeldReadCase &c, Ayah ayah, const Clip &clip)
{
    HeldReadResult r;
    r.lengthMs = 1000.0 * double(clip.samples.size() / 2) / BenchSound::RecordRate();
    if (!WaitFor(noRecitationThreads, 60000))
        std::printf("  the recitation threads of before still run\n");
    frmMalayalamTranslation &window = OpenReadingWindow(ayah, false);
    std::atomic<qint64> dueNs = -1;
    QObject context;
    QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context, [&] {
        if (dueNs < 0)
            dueNs = BenchSound::NowNs();
    });
    QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] { r.ended = true; });
    SayFailures(window.MP1, context, r.lost);
    PrivateSoundServer &server = BenchSound::Server();
    QString why;
    if (!server.StartRecording(&why, BenchSound::RecordRate())) {
        r.lost = QStringLiteral("no recording: ") + why;
        Forms::DestroyAll();
        return r;
    }
    MessagesShown().clear();
    const qint64 insideNs = qint64(r.lengthMs / 4 * 1e6) + RecitationPlayer::LeadUs * 1000;
    std::optional<LoaderHold> hold;
    if (c.plan.forMs > 0) {
        if (c.inside)
            hold.emplace(c.plan, [&dueNs, insideNs] { return dueNs >= 0 && BenchSound::NowNs() >= dueNs + insideNs; },
                         1000);
        else
            hold.emplace(c.plan, [] { return true; }, 10000);
    }
    StallWatch stalls;
    PlayerWatch watch(window.MP1);
    stalls.Start();
    const qint64 clickNs = BenchSound::NowNs();
    window.imgRecitation_Click();
    WaitFor([&] { return r.ended || !r.lost.isEmpty() || !window.ReciteActive || watch.Stalled(); },
            int(r.lengthMs) + 60000);
    if (watch.Stalled())
        r.lost = watch.What();
    r.stallMs = stalls.LongestMs();
    stalls.Stop();
    if (hold)
        r.hold = hold->Finish();
    WaitMs(1500);
    const QByteArray recording = server.TakeRecording();
    r.clickMs = double(clickNs - server.RecordingStartNs()) / 1e6;
    if (dueNs >= 0)
        r.dueMs = double(dueNs - server.RecordingStartNs()) / 1e6 + RecitationPlayer::LeadUs / 1000.0;
    r.heard = HeardLong(recording, clip.samples);
    r.boxes = MessagesShown();
    Forms::DestroyAll();
    WaitMs(500);
    return r;
}

void printHold(const HeldReadCase &c, const HeldReadResult &r)
{
    if (c.plan.forMs == 0) {
        std::printf("\n");
        return;
    }
    const double fromMs = double(r.hold.fromNs - BenchSound::Server().RecordingStartNs()) / 1e6;
    if (r.hold.held)
        std::printf("held %.0f ms (let run %d times) from %.0f ms after Recite, %.0f ms into its sound\n",
                    r.hold.HeldMs(), r.hold.runs, fromMs - r.clickMs, fromMs - r.dueMs);
    else
        std::printf("NOT held (%s)\n", qPrintable(r.hold.why));
}

void BM_HeldRead(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        OwnSounds sounds;
        const Ayah ayah{2, 1};
        if (!sounds.Valid() || !writeHeldClip(sounds, ayah)) {
            state.SkipWithError("the 60 s clip could not be made from the data folder's recitation");
            return;
        }
        SoundFolderFor folder(sounds.Folder());
        const Clip clip = ClipOf(ayah);
        const HoldPlan slowly{4000, 2, 300};
        const HoldPlan stopped{3000};
        const HoldPlan throughout{int(HeldClipSeconds * 1000) + 5000, 2, 300};
        const QList<HeldReadCase> cases{
            {QStringLiteral("not held (the reference)")},
            {QStringLiteral("read slowly at its start (2 ms in every 300 ms for 4 s)"), false, slowly},
            {QStringLiteral("held 3 s inside it, a quarter in"), true, stopped},
            {QStringLiteral("read slowly throughout (2 ms in every 300 ms)"), false, throughout},
        };
        double referenceStartMs = std::nan("");
        int whole = 0, quiet = 0, inTime = 0, judged = 0;
        for (const HeldReadCase &c : cases) {
            const HeldReadResult r = heldRead(c, ayah, clip);
            const LongClipHeard &h = r.heard;
            const double startMs = h.zeroMs - r.clickMs; // Recite to its first sample heard
            if (c.plan.forMs == 0)
                referenceStartMs = startMs;
            // Recite to its last sample heard, beyond its length and the
            // reference's start.
            const double lostMs = (h.endMs - r.clickMs) - r.lengthMs - referenceStartMs;
            const bool noMessage = r.boxes.isEmpty() && r.lost.isEmpty();
            const double allowedMs = r.hold.HeldMs();
            const bool lostInTime = h.endMs >= 0 && lostMs <= std::max(allowedMs, 0.0) + (c.plan.forMs == 0 ? 20 : 0);
            std::printf("  %.0f s clip %s: ", r.lengthMs / 1000, qPrintable(c.what));
            printHold(c, r);
            std::printf("    heard in %d runs%s; from its start: %s, to its end: %s; silence added inside it %.0f ms "
                        "(largest %.0f ms); of it skipped %.0f ms, repeated %.0f ms: %s\n"
                        "    its first sample heard %.0f ms after Recite, its last %.0f ms after Recite; lost %.0f ms "
                        "(goal: <= the time held, %.0f ms): %s\n"
                        "    messages: %s%s: %s; the window thread's longest stall %lld ms\n",
                        h.pieces, h.unplaced ? qPrintable(QStringLiteral(" (%1 not of the clip)").arg(h.unplaced)) : "",
                        h.fromItsStart ? "yes" : "NO", h.toItsEnd ? "yes" : "NO", h.holesMs, h.largestHoleMs,
                        h.skippedMs, h.repeatedMs, Verdict(h.Whole()), startMs, h.endMs - r.clickMs, lostMs, allowedMs,
                        Verdict(lostInTime), r.boxes.isEmpty() ? "none" : qPrintable(r.boxes.join(QStringLiteral("; "))),
                        r.lost.isEmpty() ? "" : qPrintable(QStringLiteral(", ") + r.lost), Verdict(noMessage),
                        qlonglong(r.stallMs));
            if (c.plan.forMs > 0 && r.hold.held) {
                ++judged;
                whole += h.Whole();
                quiet += noMessage;
                inTime += lostInTime;
            }
        }
        const int cases_ = int(cases.size()) - 1;
        std::printf("== A 60 s clip whose reading is held or slowed: heard whole, nothing of it skipped, in %d of %d: "
                    "%s; no message in %d of %d: %s; at most the time held lost in %d of %d: %s\n",
                    whole, judged, Verdict(judged == cases_ && whole == judged), quiet, judged,
                    Verdict(judged == cases_ && quiet == judged), inTime, judged,
                    Verdict(judged == cases_ && inTime == judged));
        PrintEnd();
        state.counters["held_heard_whole"] = whole;
        state.counters["held_in_time"] = inTime;
    }
}
BENCHMARK(BM_HeldRead)->Iterations(1)->Unit(benchmark::kSecond);

// ---- the read-ahead budget ----------------------------------------------------------------

void BM_ReadAheadBudget(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        constexpr int Clips = 20;
        constexpr double ClipSeconds = 34;
        OwnSounds sounds;
        bool written = sounds.Valid() && sounds.Tone({2, 1}, 44100, 2, 16, ClipSeconds);
        for (int i = 2; written && i <= Clips; ++i)
            written = sounds.LinkFile({2, i}, sounds.PathOf({2, 1}));
        if (!written) {
            state.SkipWithError("the clips could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        WaitFor(noRecitationThreads, 60000);
        frmMalayalamTranslation &window = OpenReadingWindow({2, 1}, true);
        QString failed;
        QObject context;
        SayFailures(window.MP1, context, failed);
        WaitMs(200);
        ResetPeak();
        const qint64 rssBefore = StatusKb("VmRSS:");
        const int ms = envInt("MARVENDI_BENCH_BUDGET_MS", 10000);
        // Sampled off the window thread, every 2 ms.
        std::atomic_bool done = false;
        qint64 most = 0, mostAtNs = 0, samples = 0;
        const qint64 startNs = BenchSound::NowNs();
        std::thread sampler([&] {
            while (!done) {
                const qint64 held = RecitationService::HeldAheadBytes();
                if (held > most) {
                    most = held;
                    mostAtNs = BenchSound::NowNs();
                }
                ++samples;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        window.imgRecitation_Click();
        WaitMs(ms);
        done = true;
        sampler.join();
        const qint64 peakKb = StatusKb("VmHWM:");
        if (window.ReciteActive)
            window.imgRecitation_Click();
        Forms::DestroyAll();
        WaitMs(500);
        const qint64 keptBytes = RecitationService::HeldAheadBytes();
        const qint64 budget = ClipLoader::ReadAheadBytes + ClipLoader::MostPieceBytes;
        std::printf("== Converted sound held ahead, %d clips of %.0f s (44.1 kHz stereo) in continuous recitation, "
                    "%d s from Recite (%lld samples): at most %lld bytes (%.2f MB), %.1f s after Recite (goal: <= the "
                    "budget %lld + a piece %lld = %lld bytes): %s%s\n"
                    "  reader RSS %lld KB before Recite, peak %lld KB (%.1f MB above); converted sound still held "
                    "once stopped and the window closed: %lld bytes\n",
                    Clips, ClipSeconds, ms / 1000, qlonglong(samples), qlonglong(most), double(most) / 1048576,
                    double(mostAtNs - startNs) / 1e9, qlonglong(ClipLoader::ReadAheadBytes),
                    qlonglong(ClipLoader::MostPieceBytes), qlonglong(budget), Verdict(most > 0 && most <= budget),
                    failed.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + failed + QLatin1Char(')')),
                    qlonglong(rssBefore), qlonglong(peakKb), double(peakKb - rssBefore) / 1024, qlonglong(keptBytes));
        PrintEnd();
        state.counters["held_ahead_max_bytes"] = double(most);
    }
}
BENCHMARK(BM_ReadAheadBudget)->Iterations(1)->Unit(benchmark::kSecond);

// ---- ten minutes of real length -------------------------------------------------------------

// The real-length recitations in turn, as 36:1, 36:2, ... for at least
// `seconds`; answers their lengths.
QList<double> linkRealLengthInTurn(OwnSounds &sounds, int seconds)
{
    QList<double> lengths;
    for (double total = 0; total < seconds + 60;) {
        const RealLengthRecitation &r = RealLengthRecitations[size_t(lengths.size()) % RealLengthRecitations.size()];
        if (!sounds.LinkFile({36, int(lengths.size()) + 1},
                             StoredRecitationFileName(SoundFolder, qint16(r.surah), qint16(r.ayah))))
            break;
        lengths << r.seconds;
        total += r.seconds;
    }
    return lengths;
}

void BM_RealLengthRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        Forms::DestroyAll();
        QElapsedTimer sinceClosed;
        sinceClosed.start();
        const bool ended = WaitFor(noRecitationThreads, 60000);
        const qint64 endedMs = sinceClosed.elapsed();
        frmMalayalamTranslation &window = OpenReadingWindow({36, 1}, false);
        WaitMs(3000);
        const QStringList idleThreads = RecitationThreads::Running();
        std::printf("== A window open and not reciting: recitation threads %s (goal: none): %s (those of the "
                    "recitations before had ended %s)\n",
                    idleThreads.isEmpty() ? "none" : qPrintable(idleThreads.join(QStringLiteral(", "))),
                    Verdict(idleThreads.isEmpty()),
                    ended ? qPrintable(QStringLiteral("%1 ms after their window closed").arg(endedMs))
                          : "NOT within 60 s of their window closing");
        const int seconds = std::max(60, envInt("MARVENDI_BENCH_LONG_SECONDS", 600));
        constexpr int SampleMs = 30000;
        OwnSounds sounds;
        linkRealLengthInTurn(sounds, seconds);
        SoundFolderFor folder(sounds.Folder());
        window.chkRecitation->setChecked(true);
        QString failed;
        std::vector<std::pair<qint64, double>> dues; // when each was due, and its length
        QObject context;
        QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context,
                         [&](qint64, double s) { dues.emplace_back(BenchSound::NowNs(), s); });
        SayFailures(window.MP1, context, failed);
        std::vector<qint64> rss{StatusKb("VmRSS:")};
        QEventLoop loop;
        QTimer sampler;
        PlayerWatch watch(window.MP1);
        QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
            rss.push_back(StatusKb("VmRSS:"));
            if (qint64(rss.size() - 1) * SampleMs >= qint64(seconds) * 1000)
                loop.quit();
            if (watch.Stalled()) {
                failed = watch.What();
                loop.quit();
            }
        });
        MessagesShown().clear();
        const ProcessSample before = SampleProcess();
        window.imgRecitation_Click();
        sampler.start(SampleMs);
        RunLoop(loop, seconds * 1000 + 60000);
        const ProcessSample after = SampleProcess();
        const bool reciting = window.ReciteActive;
        if (reciting)
            window.imgRecitation_Click();
        std::printf("Continuous recitation of real-length clips (20, 45, 90, 150 s in turn), %d s:\n", seconds);
        const Usage usage = UsageBetween(before, after, {}, LongWakeupGoal, LongCpuGoalPct);
        // Each clip due once the one before has had its length.
        double worstMs = 0;
        for (size_t i = 1; i < dues.size(); ++i)
            worstMs = std::max(worstMs, std::abs(double(dues[i].first - dues[i - 1].first) / 1e6 - 1000 * dues[i - 1].second));
        QStringList samples;
        for (const qint64 kb : rss)
            samples << QString::number(kb);
        const qint64 grownKb = rss.size() >= 3 ? rss.back() - rss[1] : 0;
        // Judged only over a recitation that went on to the end.
        const bool whole = failed.isEmpty() && reciting && qint64(rss.size() - 1) * SampleMs >= qint64(seconds) * 1000;
        const QStringList &boxes = MessagesShown();
        std::printf("  %zu clips due, each %.0f ms at most from the end of the one before%s%s; still reciting at the "
                    "end: %s\n"
                    "  reader RSS every 30 s (KB): %s\n"
                    "== Reader RSS over %d s of continuous recitation of real-length clips: the last sample %+lld KB "
                    "from the second (goal: within %lld KB): %s\n"
                    "== The whole process reciting real-length clips (%.0f s): %.2f %% of a core (goal: <= %.0f %%): "
                    "%s, %.1f wake-ups a second (goal: <= %.0f): %s\n",
                    dues.size(), worstMs, failed.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + failed),
                    boxes.isEmpty() ? "" : qPrintable(QStringLiteral("; message: ") + boxes.join(QStringLiteral("; "))),
                    reciting ? "yes" : "NO", qPrintable(samples.join(QStringLiteral(" "))), seconds, qlonglong(grownKb),
                    qlonglong(FlatGoalKb), Verdict(whole && std::abs(grownKb) <= FlatGoalKb), usage.seconds,
                    usage.cpuPct, LongCpuGoalPct, Verdict(whole && usage.cpuPct <= LongCpuGoalPct), usage.wakeups,
                    LongWakeupGoal, Verdict(whole && usage.wakeups <= LongWakeupGoal));
        Forms::DestroyAll();
        WaitMs(1000);
        std::printf("  reader RSS with the window closed: %lld KB; converted sound still held: %lld bytes\n",
                    qlonglong(StatusKb("VmRSS:")), qlonglong(RecitationService::HeldAheadBytes()));
        PrintEnd();
        state.counters["rss_grown_kb"] = double(grownKb);
        state.counters["process_cpu_pct"] = usage.cpuPct;
        state.counters["process_wakeups_per_s"] = usage.wakeups;
    }
}
BENCHMARK(BM_RealLengthRecitation)->Iterations(1)->Unit(benchmark::kSecond);

// ---- hand-overs through the book --------------------------------------------------------------

// A whole pass through the book in continuous recitation, every ayah a
// 20 ms clip: the window hands over what follows at each ayah it shows,
// as it does with clips of any length. The same pass without recitation
// comes first, and one ayah recited, so that what the window's pages and a
// first recitation leave behind is not counted.
void BM_HandOversThroughTheBook(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        const QList<Ayah> book = AyahsFrom({1, 1}, envInt("MARVENDI_BENCH_PASS_AYAHS", 6236));
        OwnSounds sounds;
        bool written = sounds.Valid() && !book.isEmpty() && sounds.Tone(book.first(), 22050, 1, 16, 0.02);
        for (qsizetype i = 1; written && i < book.size(); ++i)
            written = sounds.LinkFile(book[i], sounds.PathOf(book.first()));
        if (!written) {
            state.SkipWithError("the clips could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        WaitFor(noRecitationThreads, 60000);
        QElapsedTimer took;
        {
            frmMalayalamTranslation &window = OpenReadingWindow(book.first(), false);
            const qint64 startKb = StatusKb("VmRSS:");
            took.start();
            for (qsizetype i = 1; i < book.size(); ++i) {
                window.imgNextAyath_Click();
                QCoreApplication::processEvents();
            }
            std::printf("  the pass without recitation: %lld ayahs shown in %.0f s, reader RSS %lld -> %lld KB\n",
                        qlonglong(book.size()), double(took.elapsed()) / 1000, qlonglong(startKb),
                        qlonglong(StatusKb("VmRSS:")));
            Forms::DestroyAll();
            WaitMs(500);
        }
        frmMalayalamTranslation &window = OpenReadingWindow(book.first(), false);
        window.imgRecitation_Click();
        WaitFor([&] { return !window.ReciteActive; }, 10000);
        WaitFor(noRecitationThreads, 60000);
        window.chkRecitation->setChecked(true);
        QString failed;
        int ended = 0;
        std::vector<qint64> every1000;
        QObject context;
        QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] {
            if (++ended % 1000 == 0)
                every1000.push_back(StatusKb("VmRSS:"));
            // A shorter pass ends where its clips do.
            if (ended + 1 >= int(book.size()) && window.ReciteActive)
                window.imgRecitation_Click();
        });
        SayFailures(window.MP1, context, failed);
        WaitMs(500);
        const qint64 beforeKb = StatusKb("VmRSS:");
        PlayerWatch watch(window.MP1);
        took.start();
        window.imgRecitation_Click();
        bool inTime = WaitFor([&] { return !window.ReciteActive || watch.Stalled(); }, int(book.size()) * 500);
        if (watch.Stalled()) {
            failed = watch.What();
            inTime = false;
        }
        const double passS = double(took.elapsed()) / 1000;
        const Ayah reached{window.ListSurath(), window.ListAyath()};
        if (window.ReciteActive)
            window.imgRecitation_Click();
        WaitFor(noRecitationThreads, 60000);
        WaitMs(500);
        const qint64 afterKb = StatusKb("VmRSS:");
        Forms::DestroyAll();
        WaitMs(1000);
        const qint64 closedKb = StatusKb("VmRSS:");
        const qint64 keptBytes = RecitationService::HeldAheadBytes();
        QStringList samples;
        for (const qint64 kb : every1000)
            samples << QString::number(kb);
        std::printf("  the pass with recitation: %d ayahs ended in %.0f s, the window at %s at the end%s%s\n"
                    "  reader RSS (KB): %lld before Recite; every 1000 ayahs %s; %lld after the pass (its threads "
                    "ended), %lld with the window closed; converted sound still held: %lld bytes\n"
                    "== A whole pass of hand-overs through the book (%lld ayahs): reader RSS %+lld KB after it (goal: "
                    "< %lld KB): %s\n",
                    ended, passS, qPrintable(NameOf(reached)), inTime ? "" : " (NOT ended in time)",
                    failed.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + failed), qlonglong(beforeKb),
                    qPrintable(samples.join(QStringLiteral(" "))), qlonglong(afterKb), qlonglong(closedKb),
                    qlonglong(keptBytes), qlonglong(book.size()), qlonglong(afterKb - beforeKb), qlonglong(HandOverGoalKb),
                    Verdict(inTime && ended + 1 >= int(book.size()) && afterKb - beforeKb < HandOverGoalKb));
        PrintEnd();
        state.counters["handover_pass_kb"] = double(afterKb - beforeKb);
    }
}
BENCHMARK(BM_HandOversThroughTheBook)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
