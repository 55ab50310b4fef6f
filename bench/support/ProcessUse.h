#pragma once
// What the whole process costs while it recites, from /proc and getrusage:
// its time on a processor and its wake-ups (voluntary and involuntary
// context switches), thread by thread, the measurement's own threads (the
// recorder's, the screen watch's) left out; and its memory.
#include <QList>
#include <QString>

#include <map>

struct ThreadUse
{
    QString name;
    qint64 voluntary = 0;   // it slept and was woken
    qint64 involuntary = 0; // it was preempted
    double cpuS = 0;
    double waitS = 0;       // runnable, waiting for a processor
    qint64 slices = 0;      // times it ran
};

// The process as a whole at a moment, threads ended before it included.
struct ProcessSample
{
    std::map<qint64, ThreadUse> threads; // by task id
    double cpuS = 0;
    qint64 switches = 0;
    qint64 atNs = 0; // on the clock of the sound server in use
};
ProcessSample SampleProcess();

struct Usage
{
    double seconds = 0;
    double cpuPct = 0;  // the process but the measurement's threads, % of a core
    double wakeups = 0; // its context switches a second
};

// What the process did between two samples, the measurement's threads
// (task ids) left out, printed thread by thread against the goals.
Usage UsageBetween(const ProcessSample &before, const ProcessSample &after, const QList<qint64> &measuring,
                   double wakeupGoal, double cpuGoalPct);

// A field of /proc/self/status in KB ("VmRSS:", "VmHWM:"); -1 when absent.
qint64 StatusKb(const char *field);
// Sets the peak resident size back to the resident size now.
bool ResetPeak();
// A thread of this process by its name (its task id), 0 when none runs.
int ThreadNamed(const QString &name);
