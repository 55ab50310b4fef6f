// The silence between two ayahs of continuous recitation in the Malayalam
// reading window: from the end of one clip (the player reports its end) to
// the start of the next (the player has the next clip buffered and playing),
// over 100 clip changes on the tones of the tiny data folder. Prints the
// median and the 90th percentile. Goal: median at most 20 ms, p90 at most
// 40 ms.
// The data folder is build/testdata/Data1 unless MARVENDI_BENCH_DATA names another.
#include "app/AllServices.h"
#include "core/Database.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "reading/frmMalayalamTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {
constexpr int ClipChanges = 100;

class WithSound : public PlatformFacts
{
public:
    bool HasSoundOutput() const override { return true; }
};

double percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty())
        return 0.0;
    std::sort(sorted.begin(), sorted.end());
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

void BM_RecitationGap(benchmark::State &state)
{
    StartSurathNumber = 1;
    StartAyathNumber = 1;
    frmMalayalamTranslation &window = Forms::Get<frmMalayalamTranslation>();
    window.show();
    window.Form_Activate();
    window.chkRecitation->setChecked(true);
    std::vector<double> gaps;
    std::vector<double> handOvers; // the window's part: the end to the next clip asked to play
    QElapsedTimer clock;
    clock.start();
    qint64 endedAt = -1;
    bool askedToPlay = false;
    QEventLoop loop;
    // The end as the window learns it; the start when the next clip plays.
    // The reading window's player may play on more than one Qt player (one
    // opens the next clip while the other plays), so every one is watched.
    QSet<QMediaPlayer *> watched;
    // Started: asked to play with the clip buffered, whichever comes last.
    auto started = [&](QMediaPlayer *player) {
        if (endedAt < 0 || player->playbackState() != QMediaPlayer::PlayingState
            || player->mediaStatus() != QMediaPlayer::BufferedMedia)
            return;
        gaps.push_back(double(clock.nsecsElapsed() - endedAt) / 1e6);
        endedAt = -1;
        if (int(gaps.size()) >= ClipChanges)
            loop.quit();
    };
    auto watchPlayers = [&] {
        for (QMediaPlayer *player : window.MP1->findChildren<QMediaPlayer *>()) {
            if (watched.contains(player))
                continue;
            watched.insert(player);
            QObject::connect(player, &QMediaPlayer::playbackStateChanged, player,
                             [&, player](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::PlayingState && endedAt >= 0 && !askedToPlay) {
                    askedToPlay = true;
                    handOvers.push_back(double(clock.nsecsElapsed() - endedAt) / 1e6);
                }
                started(player);
            });
            QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                             [&, player](QMediaPlayer::MediaStatus) { started(player); });
        }
    };
    watchPlayers();
    QObject::connect(window.MP1, &MediaPlayer::EndOfStream, &loop, [&](qint32) {
        watchPlayers();
        endedAt = clock.nsecsElapsed();
        askedToPlay = false;
    });
    // Recitation that stops by itself, or never gets far, ends the run too.
    QTimer watch;
    QElapsedTimer run;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!window.ReciteActive || run.elapsed() > 300000)
            loop.quit();
    });

    for (auto _ : state) {
        gaps.clear();
        handOvers.clear();
        run.start();
        window.imgRecitation_Click();
        watch.start(200);
        loop.exec();
        watch.stop();
        state.SetIterationTime(double(run.nsecsElapsed()) / 1e9);
        if (window.ReciteActive)
            window.imgRecitation_Click();
    }
    const double median = percentile(gaps, 0.5);
    const double p90 = percentile(gaps, 0.9);
    const double worst = gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = p90;
    state.counters["changes"] = double(gaps.size());
    std::printf("Gap between ayahs: median %.1f ms, p90 %.1f ms, max %.1f ms over %zu clip changes (now at %d:%d);\n"
                "  of which the window's part (end to the next clip asked to play): median %.1f ms, p90 %.1f ms\n",
                median, p90, worst, gaps.size(), window.CurrentSurath, window.CurrentAyath,
                percentile(handOvers, 0.5), percentile(handOvers, 0.9));
    if (int(gaps.size()) < ClipChanges)
        state.SkipWithError("continuous recitation stopped before 100 clip changes");
    Forms::DestroyAll();
}
BENCHMARK(BM_RecitationGap)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllServices();
    QString data = qEnvironmentVariable("MARVENDI_BENCH_DATA", QStringLiteral(MARVENDI_BENCH_TINY_DATA));
    if (!data.endsWith(QLatin1Char('/')))
        data += QLatin1Char('/');
    QTemporaryDir logs;
    LogFolder = logs.path() + QLatin1Char('/');
    SetProgramFolder(QDir::cleanPath(data + QStringLiteral("/..")));
    DataFolder = ImageFolder = SoundFolder = data;
    MainDatabase = OpenMainDatabase(data + QStringLiteral("xlhq.qvd"));
    if (!MainDatabase) {
        std::fprintf(stderr, "no data folder at %s (build the target sample_data_tiny)\n", qPrintable(data));
        return 1;
    }
    SetPlatform(std::make_unique<WithSound>());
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
