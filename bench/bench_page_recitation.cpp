// Showing an ayah's page (read, restore, decode, underline, scroll) and
// starting a recitation (the check for a sound output, asked of the sound
// server that runs, and the ayah and those after it handed to a window's
// recitation player), over the full data folder. Goals: under 3 ms a page,
// under 5 ms a recitation start. The recitation starts play at a private
// sound server with a null sink, which the benchmark starts.
// The data folder: see BenchData.h.
#include "BenchData.h"
#include "core/Database.h"
#include "core/GlobalState.h"
#include "core/PageImage.h"
#include "core/PagePicture.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "core/ScrollBars.h"
#include "PrivateSoundServer.h"
#include "ayahs/RecitationOrder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {
struct Ayah {
    qint16 surath;
    qint16 ayath;
};

// The first ayah of every page, so the pages shown cover the whole book.
std::vector<Ayah> &spreadAyahs()
{
    static std::vector<Ayah> ayahs;
    return ayahs;
}

void BM_ShowPage(benchmark::State &state)
{
    QAbstractScrollArea area;
    cScrollBars bars;
    bars.Create(&area);
    bars.SetMax(1, 1000);
    PagePicture box(area.viewport());
    const auto &ayahs = spreadAyahs();
    size_t i = 0;
    for (auto _ : state) {
        const Ayah &a = ayahs[i++ % ayahs.size()];
        SetPicture(a.surath, a.ayath, box, bars);
        benchmark::DoNotOptimize(box.Picture().constBits());
    }
    state.counters["pages"] = double(ayahs.size());
}

void BM_StartRecitation(benchmark::State &state)
{
    AyahReciter player;
    const auto &ayahs = spreadAyahs();
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every start is a fresh one: the player stopped, and what it still
        // reports of the last run handled.
        StartRecite(player, 0, 0, false);
        QCoreApplication::processEvents();
        const Ayah &a = ayahs[i++ % ayahs.size()];
        state.ResumeTiming();
        // As the reading windows start continuous recitation.
        const QString status = StartRecite(player, a.surath, a.ayath, true, AyahsToTheEnd(a.surath, a.ayath));
        benchmark::DoNotOptimize(status.constData());
        state.PauseTiming();
        if (!player.Reciting()) {
            state.SkipWithError("the recitation did not start (no sound output?)");
            break;
        }
        // Let it get under way before the next start stops it.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
    StartRecite(player, 0, 0, false);
}
}

BENCHMARK(BM_ShowPage)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
// Each step lets the player get under way, untimed; Google Benchmark would
// size the count from the short timed part alone and never end, so the
// count is fixed.
BENCHMARK(BM_StartRecitation)->Iterations(50)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Before anything has used a sound device.
    PrivateSoundServer sound;
    QString why;
    if (!sound.Start(&why)) {
        std::fprintf(stderr, "no private sound server: %s\n", qPrintable(why));
        return 1;
    }
    const QString data = BenchDataFolder();
    LogFolder = QDir::tempPath() + QStringLiteral("/marvendi-bench-");
    DataFolder = ImageFolder = SoundFolder = data;
    MainDatabase = OpenMainDatabase(data + QStringLiteral("xlhq.qvd"));
    if (!MainDatabase) {
        std::fprintf(stderr, "no data folder at %s (build the target sample_data_full)\n", qPrintable(data));
        return 1;
    }
    {
        Statement rows(MainDatabase.get(), QStringLiteral("SELECT SurathNumber,AyathNumber,ArabicTextPageNumber "
                                                          "FROM SurathDetailsMain ORDER BY SurathNumber,AyathNumber"));
        qint64 lastPage = -1;
        while (rows.Step()) {
            if (rows.Int(2) == lastPage)
                continue;
            lastPage = rows.Int(2);
            spreadAyahs().push_back({qint16(rows.Int(0)), qint16(rows.Int(1))});
        }
    }
    std::fprintf(stderr, "%zu pages with an ayah\n", spreadAyahs().size());
    if (spreadAyahs().empty())
        return 1;
    SetEndProgramHandler([](int) {
        std::fprintf(stderr, "a page file is missing\n");
        std::_Exit(1);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunExitCleanup();
    return 0;
}
