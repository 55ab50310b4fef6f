// Holds up one thread of another process, the others running on, as a slow
// disk or a machine full of other work would: bench_recitation_long starts
// it on its own recitation loader (no thread may trace a thread of its own
// process, and a fork of a process with many threads would slow the whole
// process down while it lives).
//
//   bench_hold_thread TID FOR_MS [RUN_MS CYCLE_MS]
//
// Stops the thread TID for FOR_MS; with RUN_MS, lets it run RUN_MS in every
// CYCLE_MS meanwhile (a crawl). Prints "held" once the thread has stopped
// (or "failed: WHY"), and at the end "runs N": the times it was let run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
void sleepMs(long ms)
{
    timespec left{ms / 1000, (ms % 1000) * 1000000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

long nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Stops the traced thread; false when it is gone.
bool stop(pid_t tid)
{
    if (ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0)
        return false;
    for (;;) {
        int status = 0;
        if (waitpid(tid, &status, __WALL) != tid || WIFEXITED(status) || WIFSIGNALED(status))
            return false;
        if (status >> 16 == PTRACE_EVENT_STOP)
            return true;
        // A signal for the thread: handed on (the interrupt still stops it).
        if (ptrace(PTRACE_CONT, tid, nullptr, reinterpret_cast<void *>(long(WSTOPSIG(status)))) != 0)
            return false;
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s TID FOR_MS [RUN_MS CYCLE_MS]\n", argv[0]);
        return 2;
    }
    const pid_t tid = pid_t(std::atol(argv[1]));
    const long forMs = std::atol(argv[2]);
    const long runMs = argc == 5 ? std::atol(argv[3]) : 0;
    const long cycleMs = argc == 5 ? std::atol(argv[4]) : 0;
    if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0 || !stop(tid)) {
        std::printf("failed: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    const long start = nowMs();
    int runs = 0;
    bool alive = true;
    for (;;) {
        const long left = forMs - (nowMs() - start);
        if (left <= 0)
            break;
        sleepMs(runMs > 0 && cycleMs - runMs < left ? cycleMs - runMs : left);
        if (runMs <= 0 || nowMs() - start >= forMs)
            break;
        if (ptrace(PTRACE_CONT, tid, nullptr, nullptr) != 0) {
            alive = false;
            break;
        }
        sleepMs(runMs);
        ++runs;
        if (!stop(tid)) {
            alive = false;
            break;
        }
    }
    if (alive)
        ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
    std::printf("runs %d\n", runs);
    return 0;
}
