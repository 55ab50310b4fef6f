#pragma once
// Holding up a thread of this process, as a slow disk or a machine full of
// other work would: bench_hold_thread (beside the benchmark programs) stops
// it with ptrace, as no thread may trace a thread of its own process.
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// How a thread is held up: stopped for forMs, or (runMs > 0) slowed to a
// crawl for forMs, let run runMs in every cycleMs.
struct HoldPlan
{
    int forMs = 0;
    int runMs = 0;
    int cycleMs = 0;
    bool Crawl() const { return runMs > 0; }
};

struct HoldReport
{
    bool held = false;
    qint64 fromNs = -1, untilNs = -1; // on the sound server's clock
    int runs = 0;                     // times it was let run meanwhile
    QString why;                      // why it was not held
    double HeldMs() const { return held ? double(untilNs - fromNs) / 1e6 : 0; }
};

// Holds the thread as planned, and answers when it was held. Blocks until
// the thread is let go: called off the window thread.
HoldReport HoldThread(int tid, HoldPlan plan);

// Holds the recitation's loader ("recitation load") as planned, on a thread
// of its own: as soon as it runs and due() says its time has come, and only
// within giveUpMs of that time.
class LoaderHold
{
public:
    LoaderHold(HoldPlan plan, std::function<bool()> due, int giveUpMs);
    ~LoaderHold() { Finish(); }
    LoaderHold(const LoaderHold &) = delete;
    LoaderHold &operator=(const LoaderHold &) = delete;
    // Waits for a hold under way to end.
    HoldReport Finish();

private:
    void run(HoldPlan plan, const std::function<bool()> &due, int giveUpMs);
    std::atomic_bool m_cancel = false;
    HoldReport m_report;
    std::thread m_thread; // last: it starts once the rest is made
};
