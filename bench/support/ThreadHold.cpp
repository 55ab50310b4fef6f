/*
 * HoldThread starts bench_hold_thread from the application's directory with the task id and the
 * plan. It then reads the helper's standard output through a pipe. A "held" line marks the start
 * of the hold. The end is marked by a following "runs N" line or by the pipe closing, and both
 * moments are stamped on the sound server's clock. LoaderHold polls on its own thread until due()
 * is true and a "recitation load" thread exists, then holds it. Finish cancels the polling, joins
 * the thread and returns the report.
 */
#include "ThreadHold.h"

#include "BenchSound.h"
#include "ProcessUse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

HoldReport HoldThread(int tid, HoldPlan plan)
{
    HoldReport report;
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_hold_thread"));
    QList<QByteArray> arguments{program, QByteArray::number(tid), QByteArray::number(plan.forMs)};
    // Without a crawl the helper gets only the task id and the duration.
    if (plan.Crawl())
        arguments << QByteArray::number(plan.runMs) << QByteArray::number(plan.cycleMs);
    std::vector<char *> argv;
    // argv points into the buffers of arguments, so arguments must outlive the spawn.
    for (QByteArray &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        report.why = QStringLiteral("no pipe");
        return report;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that fgets sees end of file once the helper exits.
    close(ends[1]);
    FILE *said = fdopen(ends[0], "r");
    if (failed != 0 || !said) {
        if (said)
            std::fclose(said);
        else
            close(ends[0]);
        report.why = QStringLiteral("bench_hold_thread did not start: ") + QString::fromLocal8Bit(strerror(failed));
        return report;
    }
    char line[256] = {};
    // The "held" line means the thread is stopped, so fromNs is taken just after the stop.
    if (std::fgets(line, sizeof line, said) && qstrcmp(line, "held\n") == 0) {
        report.held = true;
        report.fromNs = BenchSound::NowNs();
        // This read blocks until the hold ends, and its line gives how many times the thread was
        // let run.
        if (std::fgets(line, sizeof line, said))
            std::sscanf(line, "runs %d", &report.runs);
    } else {
        // Any other first line, or none, is taken as the helper's reason for not holding.
        report.why = QString::fromLocal8Bit(line).trimmed();
    }
    report.untilNs = BenchSound::NowNs();
    std::fclose(said);
    // The helper is reaped so that it does not linger as a zombie.
    waitpid(child, nullptr, 0);
    return report;
}

LoaderHold::LoaderHold(HoldPlan plan, std::function<bool()> due, int giveUpMs)
    : m_thread([this, plan, due = std::move(due), giveUpMs] { run(plan, due, giveUpMs); })
{
}

void LoaderHold::run(HoldPlan plan, const std::function<bool()> &due, int giveUpMs)
{
    QElapsedTimer sinceDue;
    while (!m_cancel) {
        // due() is asked only until it first says yes, and the give-up clock starts from that
        // moment.
        if (!sinceDue.isValid() && due())
            sinceDue.start();
        if (sinceDue.isValid()) {
            // ThreadNamed gives 0 while the loader is not running, so this check repeats every 200
            // µs.
            if (const int tid = ThreadNamed(QStringLiteral("recitation load"))) {
                m_report = HoldThread(tid, plan);
                return;
            }
            if (sinceDue.elapsed() > giveUpMs) {
                m_report.why = QStringLiteral("the loader did not run then");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    m_report.why = QStringLiteral("never due");
}

HoldReport LoaderHold::Finish()
{
    // Cancelling only ends the waiting. A hold already under way in HoldThread runs to its end
    // before the join returns. A second call finds nothing to join and returns the same report.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_report;
}
