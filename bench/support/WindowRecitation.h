#pragma once
// A recitation in one of the reader's windows, recorded as heard: the ayah
// alone or continuous recitation in the Malayalam reading window, and a
// lesson in the learning window, each set up and started through the
// window's own controls, followed through its player's signals, and
// recorded until what was recited last has been heard.
#include "HeardClips.h"
#include "ProcessUse.h"
#include "ScreenWatch.h"

#include <QList>

#include <functional>
#include <optional>
#include <vector>

class AyahScreens;

// The window thread held up: at every `every`-th ayah end it sleeps ms
// (0: never).
struct Hold
{
    int every = 0;
    int ms = 0;
    void AtEnd(int &ends) const;
};
// The benchmarks' holding up: 3 s (MARVENDI_BENCH_HOLD_MS) at every 4th
// ayah end (MARVENDI_BENCH_HOLD_EVERY).
Hold HeldWindow();

struct Recited
{
    std::vector<Clip> clips; // the ones asked for (or gone on to), then some that follow in the book
    size_t required = 0;     // of them, the ones that must have been heard
    ProcessSample before, after;
    bool inTime = true;
    QByteArray recording;
    qint64 recordingStartNs = -1;
    std::optional<double> sinkMs; // how deep the sink ran while reciting, as the server said
    QList<qint64> measuring;      // the measurement's threads
};

// Recites count ayahs from `from` in the Malayalam reading window: the ayah
// alone (count 1), or with continuous recitation, which is cleared (a click
// on its words) once the last is shown. With screens, the window's page
// viewport is watched meanwhile and each clip stamped with when the screen
// showed its ayah. atStart runs just before Recite is clicked.
Recited ReciteInReadingWindow(Ayah from, int count, Hold hold, int depthMs, const AyahScreens *screens = nullptr,
                              const std::function<void()> &atStart = {});
// A lesson of from..to, each recited `repetitions` times with a pause of
// extraSeconds after each (factor 0), in the learning window.
Recited ReciteLesson(Ayah from, Ayah to, int repetitions, int extraSeconds, Hold hold, int depthMs);
