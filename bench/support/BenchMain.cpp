// The main of every recitation benchmark program: the reader's own windows
// on a private Xvfb started for the whole program (QT_QPA_PLATFORM given by
// hand is honoured, but is not what the goals are measured under), its
// sound on private sound servers (BenchSound; the 10 ms output first), the
// full data folder (build/bin/Data1 unless MARVENDI_BENCH_DATA names
// another), and every message box answered at once and said.
#include "BenchData.h"
#include "BenchReport.h"
#include "BenchSound.h"
#include "BenchWindows.h"
#include "PrivateDisplay.h"
#include "SoundOutputs.h"
#include "app/AllServices.h"
#include "core/Database.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "home/frmHomeWindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char **argv)
{
    PrivateDisplay display;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QString why;
        if (!display.Start(&why)) {
            std::fprintf(stderr, "no X display: %s\n", qPrintable(why));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        std::printf("on a private Xvfb, display :%d\n", display.Display());
        if (!Keyboard::Open())
            std::printf("no xdotool (scripts/setup.sh installs it): no key is pressed\n");
    } else {
        std::printf("on QT_QPA_PLATFORM=%s as given (the goals are measured on a private Xvfb: leave it unset)\n",
                    qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    }
    QApplication app(argc, argv);
    // The reader goes on between windows, as its own main does.
    QApplication::setQuitOnLastWindowClosed(false);
    SoundOutputs outputs;
    BenchSound::Attach(&outputs);
    QString why;
    if (!BenchSound::UseDepth(10, &why)) {
        std::fprintf(stderr, "no private sound server: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("recording at %d Hz; %d cores; load average %.2f\n", BenchSound::RecordRate(),
                QThread::idealThreadCount(), LoadAverage());
    RegisterAllServices();
    RegisterHomeWindow();
    SetMessageBoxHook([](frmMessageBox &box) {
        std::printf("  message box: %s\n", qPrintable(box.Tag.simplified()));
        MessagesShown() << box.Tag.simplified();
        box.close();
    });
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
    Forms::DestroyAll();
    MainDatabase.reset();
    RunExitCleanup();
    Keyboard::Close();
    return 0;
}
