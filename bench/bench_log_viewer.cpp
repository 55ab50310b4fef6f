// Showing a large error log in the administrator's viewer: View reads the
// log, unscrambles its newest part and puts it into the text box.
//
// The log is taken from MARVENDI_BENCH_LOG when it names a file; otherwise
// a 5 MB log of tiny items (one character each, comma-separated), the case
// that once took minutes, is made in a temporary folder.
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "home/ErrorLogFile.h"
#include "home/frmViewer.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A log folder holding "Pembrik.Log": the given log copied, or a made one.
// Answers the log's path; empty (and the benchmark skipped) when it fails.
QString PrepareLog(const QTemporaryDir &folder, benchmark::State &state)
{
    const QString target = folder.filePath(QStringLiteral("Pembrik.Log"));
    const QString given = qEnvironmentVariable("MARVENDI_BENCH_LOG");
    QString why;
    if (!folder.isValid()) {
        why = QStringLiteral("No temporary folder");
    } else if (!given.isEmpty()) {
        if (!QFileInfo(given).isFile() || !QFile::copy(given, target))
            why = QStringLiteral("MARVENDI_BENCH_LOG names no readable file: ") + given;
    } else {
        const QByteArray item = RemoveSpace_Encrypt(QStringLiteral("x")).toLatin1() + ',';
        QFile log(target);
        if (!log.open(QIODevice::WriteOnly) || log.write(item.repeated(5 * 1024 * 1024 / item.size())) < 0)
            why = QStringLiteral("The log could not be made in ") + folder.path();
    }
    if (why.isEmpty())
        return target;
    state.SkipWithError(qPrintable(why));
    return QString();
}

void BM_ViewLargeLog(benchmark::State &state)
{
    QTemporaryDir folder;
    if (PrepareLog(folder, state).isEmpty())
        return;
    LogFolder = folder.path() + QLatin1Char('/');
    frmViewer viewer;
    viewer.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        viewer.imgViewLog_Click();
        benchmark::DoNotOptimize(viewer.txtViewer->document());
        QCoreApplication::processEvents(); // the box lays out what it was given
    }
    state.counters["log_MB"] = double(QFileInfo(LogFilePath()).size()) / (1024.0 * 1024.0);
    state.counters["shown_chars"] = double(viewer.txtViewer->Text().size());
}
BENCHMARK(BM_ViewLargeLog)->Unit(benchmark::kMillisecond);

// The read and unscrambling alone, without the text box.
void BM_ReadLargeLog(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = PrepareLog(folder, state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        const ErrorLogFile::ReadResult result = ErrorLogFile::Read(path);
        benchmark::DoNotOptimize(result.text.constData());
    }
}
BENCHMARK(BM_ReadLargeLog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
