/*
 * Waits that keep the calling thread's events running, and StallWatch, which measures the longest
 * gap between the ticks of a 5 ms precise timer.
 */
#include "BenchEvents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>

void WaitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunLoop(QEventLoop &loop, int limitMs)
{
    bool late = false;
    QTimer::singleShot(limitMs, &loop, [&] {
        late = true;
        loop.quit();
    });
    loop.exec();
    return !late;
}

bool WaitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs)
            return false;
        // Each pass handles events for at most 5 ms and then sleeps 2 ms, so done() is polled
        // about every 7 ms. The limit is checked only between polls.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

StallWatch::StallWatch()
{
    m_ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
}

void StallWatch::Start()
{
    m_longestMs = 0;
    m_since.start();
    m_ticks.start(5);
}

qint64 StallWatch::LongestMs()
{
    tick();
    return m_longestMs;
}

void StallWatch::tick()
{
    // Before Start, m_since is invalid and a tick changes nothing. restart() returns the time
    // since the last tick, so ticks at 0, 5 and 45 ms give a longest stall of 40.
    if (m_since.isValid())
        m_longestMs = std::max(m_longestMs, m_since.restart());
}
