#pragma once
// The recitation players' connection to the sound server, shared by every
// player of the process, and the thread it runs on (a libpulse main loop),
// which runs only while something needs it.
//
// Qt's audio engine shares one connection for the whole process and asks
// for the server's devices once: a server that starts after the program is
// never used. Here the server is asked afresh at every recitation: a
// connection that failed, or was let go of while nothing recited, is made
// again, and the default output's rate and channels are read anew, so
// whatever server runs now plays.
//
// Everything runs with the connection's lock held (Locked), on any thread,
// or on the loop's own thread in its callbacks; the callbacks given are
// called there too, lock held. The lock is the same for the whole process,
// whether the loop's thread runs or not.
#include "platform/StreamFormat.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct pa_context;
struct pa_mainloop;
struct pa_mainloop_api;
struct pa_operation;
struct pa_time_event;

class PulseConnection
{
public:
    PulseConnection() = default;
    // Stops the loop's thread; never call it from that thread.
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // The loop's interface for timers (null while its thread does not run).
    pa_mainloop_api *Api() const;

    // The connection, once it has answered (null before, and once lost).
    pa_context *Context() const { return m_ready ? m_context : nullptr; }

    // Asks the server for its default output, starting the loop's thread
    // and connecting first when needed. Every question asked before the
    // server answers gets the same answer: the output's format (its rate,
    // at most two channels, 16-bit samples), or none and why: no server, no
    // output, only the dummy output a server offers on a machine without a
    // sound card, or no answer within a few seconds. Answers a ticket for
    // Forget.
    using Answer = std::function<void(std::optional<StreamFormat> format, const QString &why)>;
    quint64 AskOutput(Answer answered);
    // The question of that ticket is never answered.
    void Forget(quint64 ticket);

    // Called once the connection fails after it had answered.
    void SetOnLost(std::function<void(const QString &why)> lost) { m_onLost = std::move(lost); }

    // When unused() holds (asked with the lock held), lets the connection
    // go (the next question connects anew) and ends the loop's thread.
    // Called without the lock, never on the loop's thread; joins that
    // thread, which ends at once.
    void StopIf(const std::function<bool()> &unused);

    // The connection's lock for a scope.
    class Locked
    {
    public:
        explicit Locked(const PulseConnection &connection) : m_lock(connection.m_mutex) {}

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
    };

private:
    void startLoop();
    void disconnect();
    static void onContextState(pa_context *context, void *self);
    void connect();
    void askServer();
    // Every question waiting gets this answer.
    void answer(std::optional<StreamFormat> format, const QString &why);
    void dropQuestion();
    QString contextError(const char *what) const;

    mutable std::recursive_mutex m_mutex; // the lock: held by the loop's thread but while it waits
    pa_mainloop *m_loop = nullptr;
    std::thread m_thread;
    std::atomic_bool m_stopping = false;

    pa_context *m_context = nullptr;
    bool m_ready = false;
    std::vector<std::pair<quint64, Answer>> m_waiting;
    quint64 m_tickets = 0;
    // The question under way, and what its reply said so far.
    pa_operation *m_question = nullptr;
    std::optional<StreamFormat> m_format;
    QString m_why;
    pa_time_event *m_deadline = nullptr;
    std::function<void(const QString &)> m_onLost;
};
