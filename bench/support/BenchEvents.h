#pragma once
// Waiting in the benchmarks while the window thread goes on with its events,
// and how long that thread was held up meanwhile.
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class QEventLoop;

// Runs the event loop for a while.
void WaitMs(int ms);
// Runs the loop until it quits, or the time runs out (false then).
bool RunLoop(QEventLoop &loop, int limitMs);
// Until done() or the time runs out (false then), looking every few ms.
bool WaitFor(const std::function<bool()> &done, int limitMs);

// The window thread's longest stall: the longest time between the ticks of
// a 5 ms timer (a handler that blocks holds up the next tick).
class StallWatch
{
public:
    StallWatch();
    void Start();
    // Counts the time since the last tick too.
    qint64 LongestMs();
    void Stop() { m_ticks.stop(); }

private:
    void tick();
    QTimer m_ticks;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};
