// Recitation as a listener hears it, on the full data folder: the reader
// plays on a private sound server with a null sink, and the sink's monitor is
// recorded. Two runs: continuous recitation in the Malayalam reading window
// over 200 ayahs (from 2:1), and a lesson of 50 ayahs (3:1 to 3:50) with
// factor 0 and 0 seconds. For each it prints what was heard:
//  - the silence added between two clips beyond the clips' own leading and
//    trailing silence (median, p90, max; first 20 against last 20);
//  - each clip's heard length against its file's;
//  - clips skipped or repeated (each clip is told by its length and tone);
//  - the time from an ayah shown to its first sound (negative: heard first).
// Goals: added silence median <= 20 ms and p90 <= 50 ms, last 20's median
// within 10 ms of the first 20's, every clip heard to >= 98 % of its length,
// none skipped or repeated; shown before heard by no more than 150 ms.
// The data folder is build/bin/Data1 unless MARVENDI_BENCH_DATA names another.
#include "BenchData.h"
#include "HeardSound.h"
#include "PrivateSoundServer.h"
#include "app/AllServices.h"
#include "core/Database.h"
#include "core/FileNameCodes.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/ScrambledFiles.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "platform/MediaPlayer.h"
#include "platform/RecitationStream.h"
#include "reading/frmMalayalamTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
constexpr int ContinuousAyahs = 200;
constexpr int LessonAyahs = 50;
// The same threshold and split as the tests: tones' fades stay short of it.
constexpr int Threshold = 2000;
constexpr double SplitMs = 3;

PrivateSoundServer *server = nullptr;

struct Clip
{
    int surah = 0, ayah = 0;
    double leadMs = 0, tailMs = 0, loudMs = 0, frequency = 0;
    qint64 shownNs = -1; // when the window showed the ayah (server clock)
};

// The clip's own sound: its leading and trailing silence and its loud part,
// found in its samples as in the recording.
Clip clipOf(int surah, int ayah)
{
    Clip clip{surah, ayah};
    const QByteArray wav = ReadRestoredFile(StoredRecitationFileName(SoundFolder, surah, ayah), ScrambledKind::Wav);
    const auto layout = WavLayout::Read(wav, wav.size());
    if (!layout)
        return clip;
    // Its samples as mono 16-bit at its own rate.
    const QByteArray samples = ConvertWav(wav, StreamFormat{layout->sampleRate, 1});
    const QList<SoundRun> runs = FindSoundRuns(samples, layout->sampleRate, Threshold, SplitMs, 5);
    if (runs.isEmpty())
        return clip;
    const double lengthMs = double(layout->DurationUs()) / 1000.0;
    clip.leadMs = runs.first().startMs;
    clip.tailMs = lengthMs - runs.last().endMs;
    clip.loudMs = runs.last().endMs - runs.first().startMs;
    clip.frequency = runs.first().frequency;
    return clip;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// What was heard against the clips recited, printed and put in counters.
void report(benchmark::State &state, const char *what, const std::vector<Clip> &clips, const QByteArray &recording)
{
    const QList<SoundRun> runs = FindSoundRuns(recording, PrivateSoundServer::RecordRate, Threshold, SplitMs, 20);
    int mismatched = 0;
    std::vector<double> added, heardShare, shownToSound;
    const qsizetype n = std::min<qsizetype>(runs.size(), qsizetype(clips.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const Clip &c = clips[size_t(i)];
        // A run that is not this clip (skipped, repeated or merged) shows in
        // its length or its tone.
        if (std::abs(runs[i].LengthMs() - c.loudMs) > 0.1 * c.loudMs + 10 || std::abs(runs[i].frequency - c.frequency) > 15) {
            if (++mismatched <= 3)
                std::printf("  clip %lld (%d:%d, %.0f ms at %.0f Hz) heard as %.0f ms at %.0f Hz, %.0f ms into the recording\n",
                            qlonglong(i), c.surah, c.ayah, c.loudMs, c.frequency, runs[i].LengthMs(),
                            runs[i].frequency, runs[i].startMs);
        }
        heardShare.push_back(c.loudMs > 0 ? runs[i].LengthMs() / c.loudMs : 0.0);
        if (i > 0)
            added.push_back(runs[i].startMs - runs[i - 1].endMs - clips[size_t(i - 1)].tailMs - c.leadMs);
        if (c.shownNs >= 0 && server->RecordingStartNs() >= 0) {
            const double soundMs = double(server->RecordingStartNs()) / 1e6 + runs[i].startMs - c.leadMs;
            shownToSound.push_back(soundMs - double(c.shownNs) / 1e6);
        }
    }
    const std::vector<double> first(added.begin(), added.begin() + std::min<size_t>(20, added.size()));
    const std::vector<double> last(added.end() - std::min<size_t>(20, added.size()), added.end());
    const double shortest = heardShare.empty() ? 0.0 : *std::min_element(heardShare.begin(), heardShare.end());
    const long under98 = std::count_if(heardShare.begin(), heardShare.end(), [](double s) { return s < 0.98; });
    std::printf("%s: %zu clips recited, %lld heard, %d not heard as their clip\n"
                "  added silence between clips: median %.1f ms, p90 %.1f ms, max %.1f ms; "
                "median of the first 20 %.1f ms, of the last 20 %.1f ms\n"
                "  heard length against the file's: shortest %.1f %%, median %.1f %%, %ld clips under 98 %%\n"
                "  ayah shown to its first sound: median %.1f ms, p90 %.1f ms, min %.1f ms, max %.1f ms\n",
                what, clips.size(), qlonglong(runs.size()), mismatched, percentile(added, 0.5),
                percentile(added, 0.9), added.empty() ? 0.0 : *std::max_element(added.begin(), added.end()),
                percentile(first, 0.5), percentile(last, 0.5), 100 * shortest, 100 * percentile(heardShare, 0.5),
                under98, percentile(shownToSound, 0.5), percentile(shownToSound, 0.9),
                shownToSound.empty() ? 0.0 : *std::min_element(shownToSound.begin(), shownToSound.end()),
                shownToSound.empty() ? 0.0 : *std::max_element(shownToSound.begin(), shownToSound.end()));
    state.counters["added_median_ms"] = percentile(added, 0.5);
    state.counters["added_p90_ms"] = percentile(added, 0.9);
    state.counters["growth_ms"] = percentile(last, 0.5) - percentile(first, 0.5);
    state.counters["shortest_heard_pct"] = 100 * shortest;
    state.counters["mismatched"] = mismatched;
    if (runs.size() != qsizetype(clips.size()) || mismatched > 0)
        state.SkipWithError("clips were skipped, repeated or cut");
}

// The window thread's wake-ups (context switches) and CPU time, and the
// whole process's CPU time, from /proc.
struct Usage
{
    qint64 switches = 0;
    double windowCpuS = 0, processCpuS = 0;
};
Usage usage()
{
    Usage u;
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(QCoreApplication::applicationPid());
    QFile status(task + QStringLiteral("status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches"))
                u.switches += line.split(':').last().trimmed().toLongLong();
    auto cpu = [](const QString &path) {
        QFile stat(path);
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        return fields.size() > 12 ? (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK)) : 0.0;
    };
    u.windowCpuS = cpu(task + QStringLiteral("stat"));
    u.processCpuS = cpu(QStringLiteral("/proc/self/stat"));
    return u;
}

// Runs the event loop until done() or five minutes have passed.
void runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer watch;
    QElapsedTimer run;
    run.start();
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (done() || run.elapsed() > 300000)
            loop.quit();
    });
    watch.start(250);
    loop.exec();
}

// Waits until the recording holds count clips and some silence after them.
QByteArray takeRecording(int count)
{
    runUntil([count] {
        const QByteArray r = server->Recorded();
        const QList<SoundRun> runs = FindSoundRuns(r, PrivateSoundServer::RecordRate, Threshold, SplitMs, 20);
        return runs.size() >= count && 1000.0 * double(r.size() / 2) / PrivateSoundServer::RecordRate > runs.last().endMs + 500;
    });
    return server->TakeRecording();
}

void BM_ContinuousRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        // MARVENDI_BENCH_FROM ("surah:ayah") and MARVENDI_BENCH_AYAHS choose the stretch.
        const QStringList from = qEnvironmentVariable("MARVENDI_BENCH_FROM", QStringLiteral("2:1")).split(u':');
        const int ayahs = qEnvironmentVariableIntValue("MARVENDI_BENCH_AYAHS") > 0
                              ? qEnvironmentVariableIntValue("MARVENDI_BENCH_AYAHS") : ContinuousAyahs;
        StartSurathNumber = qint16(from.value(0).toInt());
        StartAyathNumber = qint16(from.value(1, QStringLiteral("1")).toInt());
        frmMalayalamTranslation &window = Forms::Get<frmMalayalamTranslation>();
        window.show();
        window.Form_Activate();
        window.chkRecitation->setChecked(true);
        std::vector<Clip> clips;
        auto shown = [&] {
            clips.push_back(clipOf(window.CurrentSurath, window.CurrentAyath));
            clips.back().shownNs = server->Clock().nsecsElapsed();
        };
        // Queued after the window's own handling of the end: the next ayah
        // is shown by then. The last one recited clears the box, so it ends
        // the recitation.
        QObject::connect(window.MP1, &MediaPlayer::EndOfStream, &window, [&] {
            if (!window.ReciteActive)
                return;
            shown();
            if (int(clips.size()) == ayahs)
                window.imgRecite_Click();
        }, Qt::QueuedConnection);
        // MARVENDI_BENCH_NO_RECORDING: the recorder's own wake-ups of the
        // window thread stay out of the count; nothing is heard then.
        const bool recorded = !qEnvironmentVariableIsSet("MARVENDI_BENCH_NO_RECORDING");
        if (recorded)
            server->StartRecording(nullptr);
        window.imgRecitation_Click();
        shown();
        QElapsedTimer reciting;
        reciting.start();
        const Usage before = usage();
        runUntil([&] { return !window.ReciteActive; });
        const Usage after = usage();
        const double seconds = reciting.elapsed() / 1000.0;
        std::printf("while reciting (%.0f s): window thread %.1f wake-ups a second, %.2f %% CPU; process %.2f %% CPU\n",
                    seconds, double(after.switches - before.switches) / seconds,
                    100 * (after.windowCpuS - before.windowCpuS) / seconds,
                    100 * (after.processCpuS - before.processCpuS) / seconds);
        state.counters["window_wakeups_per_s"] = double(after.switches - before.switches) / seconds;
        if (!recorded) {
            Forms::DestroyAll();
            continue;
        }
        const QByteArray recording = takeRecording(int(clips.size()));
        report(state, "Continuous recitation", clips, recording);
        Forms::DestroyAll();
    }
}
BENCHMARK(BM_ContinuousRecitation)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Lesson(benchmark::State &state)
{
    for (auto _ : state) {
        frmLearning::ResetFields();
        StartSurathNumber = 3;
        StartAyathNumber = 1;
        frmLearning &window = Forms::Get<frmLearning>();
        window.show();
        window.Form_Activate();
        window.cmbSurathNumberTo->SetText(QStringLiteral("3"));
        window.cmbAyathNumberTo->SetText(QString::number(LessonAyahs));
        std::vector<Clip> clips;
        QObject::connect(&window.CurrentLesson(), &Lesson::Recited, &window, [&](qint16 s, qint16 a, int) {
            clips.push_back(clipOf(s, a));
            clips.back().shownNs = server->Clock().nsecsElapsed();
        });
        server->StartRecording(nullptr);
        window.imgRecitation_Click();
        runUntil([] { return !frmLearning::LessonRunning; });
        const QByteArray recording = takeRecording(int(clips.size()));
        report(state, "Lesson, factor 0 and 0 seconds", clips, recording);
        Forms::DestroyAll();
    }
}
BENCHMARK(BM_Lesson)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrivateSoundServer sound;
    QString why;
    // Before anything has used a sound device.
    if (!sound.Start(&why)) {
        std::fprintf(stderr, "no private sound server: %s\n", qPrintable(why));
        return 1;
    }
    server = &sound;
    RegisterAllServices();
    const QString data = BenchDataFolder();
    QTemporaryDir logs;
    LogFolder = logs.path() + QLatin1Char('/');
    SetProgramFolder(QDir::cleanPath(data + QStringLiteral("/..")));
    DataFolder = ImageFolder = SoundFolder = data;
    MainDatabase = OpenMainDatabase(data + QStringLiteral("xlhq.qvd"));
    if (!MainDatabase) {
        std::fprintf(stderr, "no data folder at %s (build the target sample_data_full)\n", qPrintable(data));
        return 1;
    }
    SetEndProgramHandler([](int) {
        std::fprintf(stderr, "the reader would end here (a page file is missing)\n");
        std::_Exit(1);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainDatabase.reset();
    RunExitCleanup();
    return 0;
}
