#pragma once
// The recitation players' connection to the sound server, shared by every
// player of the process. It lives on the recitation service's thread (a
// libpulse threaded main loop) and is used there only.
//
// Qt's audio engine shares one connection for the whole process and asks
// for the server's devices once: a server that starts after the program is
// never used. Here the server is asked afresh at every recitation: a
// connection that failed, or was let go of while nothing recited, is made
// again, and the default output's rate and channels are read anew, so
// whatever server runs now plays.
#include "platform/StreamFormat.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct pa_context;
struct pa_mainloop_api;
struct pa_operation;
struct pa_time_event;

class PulseConnection
{
public:
    // On the main loop whose interface this is.
    explicit PulseConnection(pa_mainloop_api *api) : m_api(api) {}
    // Lets the connection go (no question is answered any more).
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    pa_mainloop_api *Api() const { return m_api; }
    // The connection, once it has answered (null before, and once lost).
    pa_context *Context() const { return m_ready ? m_context : nullptr; }

    // Asks the server for its default output, connecting first when
    // needed. Every question asked before the server answers gets the same
    // answer: the output's format (its rate, at most two channels, 16-bit
    // samples), or none and why: no server, no output, only the dummy
    // output a server offers on a machine without a sound card, or no
    // answer within a few seconds. Answers a ticket for Forget.
    using Answer = std::function<void(std::optional<StreamFormat> format, const QString &why)>;
    quint64 AskOutput(Answer answered);
    // The question of that ticket is never answered.
    void Forget(quint64 ticket);
    // True while a question waits for its answer.
    bool Asking() const { return !m_waiting.empty(); }

    // Called once the connection fails after it had answered.
    void SetOnLost(std::function<void(const QString &why)> lost) { m_onLost = std::move(lost); }

private:
    void disconnect();
    static void onContextState(pa_context *context, void *self);
    void connect();
    void askServer();
    // Every question waiting gets this answer.
    void answer(std::optional<StreamFormat> format, const QString &why);
    void dropQuestion();
    QString contextError(const char *what) const;

    pa_mainloop_api *const m_api;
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
