#pragma once
// How long a test waits for something that must come. The sanitizer build on
// two busy cores runs many times slower than a quiet machine, so the deadline
// is far beyond what anything takes there: a wait fails only when the thing
// never comes, never because the machine is slow. A fixed pause that shows
// that something does not happen is no deadline: Pause and NeverWithin below.
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Waits {

// Milliseconds.
inline constexpr int Deadline = 60000;

// Runs the event loop until the condition holds; false when it never did.
// Each step lets through the events posted meanwhile as well (as QTRY_VERIFY
// does, and QTest::qWaitFor does not): a chain of queued calls goes on at
// full speed.
template <typename Condition>
[[nodiscard]] bool For(Condition condition, int takesMs = 0)
{
    // Something that takes its own time first (a recitation a minute long)
    // has the deadline beyond that.
    const QDeadlineTimer deadline(Deadline + takesMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

[[nodiscard]] inline bool Active(QWidget *window)
{
    return QTest::qWaitForWindowActive(window, Deadline);
}

[[nodiscard]] inline bool Exposed(QWidget *window)
{
    return QTest::qWaitForWindowExposed(window, Deadline);
}

// Runs the step from the event loop once the condition holds (true), or at
// the deadline (false): for a step inside an event loop that the code under
// test runs itself (a modal window's), which a wait there would hold up. The
// step is dropped with the answer if it has not run by then.
[[nodiscard]] inline std::unique_ptr<QTimer> WhenReady(std::function<bool()> ready, std::function<void(bool)> step)
{
    auto poll = std::make_unique<QTimer>();
    QTimer *timer = poll.get();
    const QDeadlineTimer deadline(Deadline);
    QObject::connect(timer, &QTimer::timeout, [=] {
        const bool isReady = ready();
        if (!isReady && !deadline.hasExpired())
            return;
        timer->stop();
        step(isReady);
    });
    timer->start(10);
    return poll;
}

// Not deadlines: fixed pauses of the event loop, for a test that shows that
// something does NOT happen (no second end, no report after a stop), or that
// lets a player run a moment before the test acts. A slow machine can only
// make such a pause see less, never fail a test that holds; nothing that
// must come is ever waited for with one.
inline void Pause(int ms)
{
    QTest::qWait(ms);
}

// Runs the event loop for ms; true when the condition held at no point
// meanwhile (checked as events come, and at the end).
template <typename Condition>
[[nodiscard]] bool NeverWithin(int ms, Condition condition)
{
    const QDeadlineTimer end(ms);
    while (!end.hasExpired()) {
        if (condition())
            return false;
        QTest::qWait(int(qMin<qint64>(10, qMax<qint64>(1, end.remainingTime()))));
    }
    return !condition();
}

} // namespace Waits

// QTRY_VERIFY and QTRY_COMPARE with the deadline above. Unlike those, a wait
// that runs out fails at once, not after a second wait of twice the deadline
// that only tells how much later it would have held.
#define WAIT_VERIFY(expr) QVERIFY2(Waits::For([&]() -> bool { return (expr); }), "never came: " #expr)

#define WAIT_COMPARE(actual, expected) \
    do { \
        static_cast<void>(Waits::For([&]() -> bool { return (actual) == (expected); })); \
        QCOMPARE(actual, expected); \
    } while (false)
