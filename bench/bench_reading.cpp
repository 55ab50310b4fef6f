// Stepping through the book with Next in the Malayalam reading window on the
// full data folder: each step queries the ayah, loads and underlines its
// page, puts the text, highlights it and fills the labels and the icon. The
// steps that stay on their page and those to a new page are told apart.
// The data folder: see BenchData.h.
#include "BenchData.h"
#include "app/AllServices.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "platform/DropDownList.h"
#include "reading/frmMalayalamTranslation.h"
#include "search/frmSearch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

bool openFullDataFolder()
{
    const QString data = BenchDataFolder();
    SetProgramFolder(QDir::cleanPath(data + QStringLiteral("/..")));
    DataFolder = data;
    ImageFolder = DataFolder;
    SoundFolder = DataFolder;
    MainDatabase = OpenMainDatabase(DataFolder + QStringLiteral("xlhq.qvd"));
    return MainDatabase != nullptr;
}

// The page an ayah is shown on.
qint64 pageOf(qint16 surath, qint16 ayath)
{
    Statement row(MainDatabase.get(),
                  QStringLiteral("SELECT ArabicTextPageNumber FROM SurathDetailsMain WHERE SurathNumber=? AND AyathNumber=?"));
    row.Bind(1, qint64(surath)).Bind(2, qint64(ayath));
    return row.Step() ? row.Int(0) : -1;
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_MalayalamNext(benchmark::State &state)
{
    QTemporaryDir logs;
    LogFolder = logs.path() + QLatin1Char('/');
    if (!openFullDataFolder()) {
        state.SkipWithError(qPrintable(QStringLiteral("no data folder at %1 (build the target sample_data_full "
                                                      "or set MARVENDI_BENCH_DATA)").arg(BenchDataFolder())));
        return;
    }
    // A Malayalam search record, so every step also runs the word-form rules.
    Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistM") + QString::fromLatin1("\x58\x6D");
    StartSurathNumber = 1;
    StartAyathNumber = 1;
    frmMalayalamTranslation &window = Forms::Get<frmMalayalamTranslation>();
    window.show();
    window.Form_Activate();
    std::vector<double> steps, samePage, newPage;
    steps.reserve(1000);
    qint64 page = pageOf(window.CurrentSurath, window.CurrentAyath);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.imgNextAyath_Click();
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        steps.push_back(seconds * 1e3);
        const qint64 shown = pageOf(window.CurrentSurath, window.CurrentAyath);
        (shown == page ? samePage : newPage).push_back(seconds * 1e3);
        page = shown;
    }
    const double median = medianOf(steps);
    state.counters["median_ms"] = median;
    state.counters["same_page_ms"] = medianOf(samePage);
    state.counters["new_page_ms"] = medianOf(newPage);
    std::printf("Malayalam window, Next: median %.3f ms per step over %zu steps (now at %s:%s);\n"
                "  same page: median %.3f ms over %zu steps; new page: median %.3f ms over %zu steps\n",
                median, steps.size(), qPrintable(window.cmbSurathNumber->currentText()),
                qPrintable(window.cmbAyathNumber->currentText()), medianOf(samePage), samePage.size(),
                medianOf(newPage), newPage.size());
    Forms::DestroyAll();
    MainDatabase.reset();
}
BENCHMARK(BM_MalayalamNext)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    RegisterAllServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
