/*
 * Measures what this process costs. SampleProcess reads each task under /proc/self/task (name,
 * context switches, scheduler times) and getrusage for the whole process, stamped on the sound
 * server's clock. UsageBetween takes the difference of two samples thread by thread. It sets aside
 * the measurement's own threads, merges the rest by name and prints them as a table. Whatever the
 * whole process did beyond the listed threads is charged to threads that have ended. The remaining
 * functions read memory fields of /proc/self/status, reset the peak resident size, and find a
 * running thread by name.
 */
#include "ProcessUse.h"

#include "BenchSound.h"
#include "ProcessThreads.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QByteArray readTaskFile(const QDir &tasks, const QString &tid, const char *file)
{
    QFile f(tasks.filePath(tid + QLatin1Char('/') + QLatin1String(file)));
    // A thread can end between being listed and being read. Its files then read empty and its
    // counts stay zero.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::map<qint64, ThreadUse> threadUse()
{
    std::map<qint64, ThreadUse> use;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadUse u;
        u.name = QString::fromUtf8(readTaskFile(tasks, tid, "comm").trimmed());
        // A line such as "voluntary_ctxt_switches:\t42" gives 42, the trimmed text after the
        // colon.
        for (const QByteArray &line : readTaskFile(tasks, tid, "status").split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches"))
                u.voluntary = line.split(':').last().trimmed().toLongLong();
            else if (line.startsWith("nonvoluntary_ctxt_switches"))
                u.involuntary = line.split(':').last().trimmed().toLongLong();
        }
        // Its time on a processor to the nanosecond (the scheduler's own
        // count; the tick-sampled times of stat are coarse for a thread
        // that wakes briefly), its time waiting for one, and its runs.
        const QList<QByteArray> fields = readTaskFile(tasks, tid, "schedstat").trimmed().split(' ');
        // The fields are nanoseconds on a processor, nanoseconds runnable but waiting, and the
        // number of runs. A field that is missing reads as 0.
        u.cpuS = fields.value(0).toDouble() / 1e9;
        u.waitS = fields.value(1).toDouble() / 1e9;
        u.slices = fields.value(2).toLongLong();
        use[tid.toLongLong()] = u;
    }
    return use;
}

void add(ThreadUse &to, const ThreadUse &d)
{
    to.voluntary += d.voluntary;
    to.involuntary += d.involuntary;
    to.cpuS += d.cpuS;
    to.waitS += d.waitS;
    to.slices += d.slices;
}

void subtract(ThreadUse &from, const ThreadUse &d)
{
    from.voluntary -= d.voluntary;
    from.involuntary -= d.involuntary;
    from.cpuS -= d.cpuS;
    from.waitS -= d.waitS;
    from.slices -= d.slices;
}
}

ProcessSample SampleProcess()
{
    ProcessSample s;
    s.threads = threadUse();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added together. For example, 1 s 500000 µs plus 0 s 250000 µs gives
    // 1.75 s.
    s.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
             + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // getrusage counts threads that have already ended, which the task list no longer shows.
    s.switches = usage.ru_nvcsw + usage.ru_nivcsw;
    s.atNs = BenchSound::NowNs();
    return s;
}

Usage UsageBetween(const ProcessSample &before, const ProcessSample &after, const QList<qint64> &measuring,
                   double wakeupGoal, double cpuGoalPct)
{
    Usage usage;
    usage.seconds = double(after.atNs - before.atNs) / 1e9;
    const double s = usage.seconds;
    std::map<QString, ThreadUse> byName;
    ThreadUse listed, left;
    for (const auto &[tid, a] : after.threads) {
        ThreadUse d = a;
        // A thread not in the earlier sample is new since then, so its whole count falls between
        // the two samples.
        if (const auto b = before.threads.find(tid); b != before.threads.end())
            subtract(d, b->second);
        // The measurement's threads are summed apart and taken off the process totals.
        if (measuring.contains(tid)) {
            add(left, d);
            continue;
        }
        // The main thread's task id equals the process id. Other threads that share a name are
        // merged into one row.
        add(byName[tid == qint64(getpid()) ? QStringLiteral("(window thread)") : d.name], d);
        add(listed, d);
    }
    // For example, 3.5 s of process CPU with 0.5 s from the measurement's threads gives 3 s. Over
    // 60 s that is 5 % of a core.
    const double cpuS = after.cpuS - before.cpuS - left.cpuS;
    const qint64 switches = after.switches - before.switches - left.voluntary - left.involuntary;
    usage.cpuPct = 100 * cpuS / s;
    usage.wakeups = double(switches) / s;
    std::printf("  the process while reciting (%.0f s), woken / preempted a second, CPU %% of a core, "
                "ms waiting for a processor a run (mean):\n", s);
    // Threads with no switches and under 0.5 ms of CPU are left out of the table.
    for (const auto &[name, u] : byName)
        if (u.voluntary + u.involuntary > 0 || u.cpuS > 0.0005)
            std::printf("    %-20s %7.1f %7.1f %6.2f %7.2f\n", qPrintable(name), double(u.voluntary) / s,
                        double(u.involuntary) / s, 100 * u.cpuS / s,
                        u.slices > 0 ? 1000 * u.waitS / double(u.slices) : 0.0);
    // Counts in the process totals that no listed thread explains belong to threads gone by the
    // time of the second sample.
    const qint64 goneSwitches = switches - listed.voluntary - listed.involuntary;
    const double goneCpu = cpuS - listed.cpuS;
    if (goneSwitches > 0 || goneCpu > 0.0005)
        std::printf("    %-20s %7.1f %7s %6.2f\n", "(threads ended)", double(goneSwitches) / s, "", 100 * goneCpu / s);
    std::printf("    %-20s %7.1f a second, %.2f %% (goals: <= %.0f, <= %.0f %%)\n", "(whole process)", usage.wakeups,
                usage.cpuPct, wakeupGoal, cpuGoalPct);
    return usage;
}

qint64 StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Succeeds only if the file opens and its single byte is written.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

int ThreadNamed(const QString &name)
{
    // The first running thread with that name wins. Its id is parsed from text, and a failed parse
    // also gives 0.
    for (const ProcessThreads::Thread &thread : ProcessThreads::Running())
        if (thread.name == name)
            return thread.id.toInt();
    return 0;
}
