#pragma once
// What every recitation player of the process shares: one thread (a
// libpulse threaded main loop) on which every player's engine lives with
// the connection to the sound server, and one loader, on a thread of its
// own, which reads and converts the clips of all players within one
// read-ahead budget. The players and the loader post what they have to the
// service's thread; nothing of an engine is touched anywhere else. Both
// threads run only while something recites: a program that recites nothing
// runs neither, and once every engine is silent, the connection is let go
// of (the next recitation connects anew, so a server that started or came
// back meanwhile plays) and both threads end.
//
// The main loop's own lock is held only to hand it a task, never while an
// engine works.
#include "platform/RecitationHost.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class RecitationEngine;
struct pa_threaded_mainloop;

class RecitationService final : public RecitationHost
{
public:
    // Made on first use, never taken apart: the process ends without
    // taking anything apart (through its one exit routine).
    static RecitationService &Get();
    // The converted sound held ahead now, of all players (0 before any
    // recitation).
    static qint64 HeldAheadBytes();

    // A name for a new player's engine.
    ClipOwner NewOwner() { return ClipOwner(++m_owners); }

    // Runs the task on the service's thread, starting the thread when it
    // does not run. From any thread but that one.
    using Task = std::function<void(RecitationService &)>;
    void Post(Task task);
    // The same, when the thread runs; else nothing (every engine is
    // silent then), and false.
    bool PostIfRunning(Task task);
    // Lets the player's engine go, silent at once: on the service's
    // thread, or here when that thread does not run (the engine is silent
    // then).
    void RemoveEngine(ClipOwner id);

    // Whether the sound server that runs now has an output (none, or only
    // a dummy one: no sound card), asked on the service's thread; waits at
    // most timeoutMs for the answer. From any thread but the service's.
    bool HasOutput(QString *why, int timeoutMs);

    // ---- on the service's thread only --------------------------------------
    // Runs a task handed over.
    void Run(Task &task);
    PulseConnection &Connection() override { return *m_connection; }
    ClipLoader &Loader() override { return m_loader; }
    // The player's engine (null when it has none).
    RecitationEngine *FindEngine(ClipOwner id);
    // The player's engine, made when it has none yet.
    RecitationEngine &Engine(ClipOwner id, std::function<void(const struct RecitationEvent &)> post);
    // Something went silent: once everything is, the threads end soon.
    void MaybeIdle() override;

private:
    RecitationService();
    void start();
    // Under m_life, the loop running.
    void hand(Task task);
    void onLoaderProgressed(ClipOwner owner);
    void onConnectionLost(const QString &why);
    bool allIdle() const;
    // On the application's thread: ends the threads when everything is
    // still silent and no task waits.
    void stopIfIdle();

    ClipLoader m_loader;
    std::atomic<quint64> m_owners = 0;

    // The main loop's life: started by a post, ended once idle. Taken by
    // the posting threads and the thread that ends the loop, never by the
    // loop's own thread.
    std::mutex m_life;
    pa_threaded_mainloop *m_loop = nullptr;
    int m_pending = 0; // tasks handed to the loop, not yet run (under its lock)

    // On the service's thread.
    std::unique_ptr<PulseConnection> m_connection;
    std::map<ClipOwner, std::unique_ptr<RecitationEngine>> m_engines;
    int m_questions = 0; // HasOutput questions waiting for their answer
    bool m_stopAsked = false;
};
