#pragma once
// The recitation player's own connection to the sound server, on a thread
// of its own (libpulse's threaded main loop).
//
// Qt's audio engine shares one connection for the whole process and asks
// the server once: a server that starts after the program, or one that
// went away and came back, is never used again. Here the server is asked
// afresh at every recitation: a connection that failed is made again, and
// the default output's rate and channels are read anew, so whatever server
// runs now plays.
//
// Everything but the constructor and the destructor runs with the main
// loop's lock held (Locked), on any thread, or on the loop's own thread in
// its callbacks; the callbacks given are called there too, lock held.
#include "platform/StreamFormat.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>
#include <optional>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;

class PulseConnection
{
public:
    PulseConnection();
    // Stops the loop's thread; never call it from that thread.
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // False when the loop could not be made (no stream can then be had).
    bool Usable() const { return m_loop != nullptr; }
    pa_threaded_mainloop *Loop() const { return m_loop; }

    // The connection, once it has answered (null before, and once lost).
    pa_context *Context() const { return m_ready ? m_context : nullptr; }

    // Asks the server for its default output: connects first when there is
    // no connection, then reads the default sink's rate and channels (at
    // most two). answered gets the format, or none and why (no server, no
    // output, no answer within a few seconds). A new question replaces one
    // still unanswered, which is then never answered.
    using Answer = std::function<void(std::optional<StreamFormat> format, const QString &why)>;
    void AskOutput(Answer answered);

    // Called once the connection fails after it had answered.
    void SetOnLost(std::function<void(const QString &why)> lost) { m_onLost = std::move(lost); }

    // Drops the connection and any question (the next question connects
    // anew).
    void Disconnect();

    // The main loop's lock for a scope.
    class Locked
    {
    public:
        explicit Locked(const PulseConnection &connection);
        ~Locked();
        Locked(const Locked &) = delete;
        Locked &operator=(const Locked &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

private:
    struct Question;
    Question *newQuestion();
    void forget(Question *question);
    static void onContextState(pa_context *context, void *self);
    void connect();
    void askServer();
    void answer(std::optional<StreamFormat> format, const QString &why);
    void startDeadline();
    void stopDeadline();
    QString contextError(const char *what) const;

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
    Answer m_pending;
    quint64 m_question = 0; // counts questions, so that a late answer to an old one is dropped
    pa_time_event *m_deadline = nullptr;
    std::function<void(const QString &)> m_onLost;
    std::vector<std::unique_ptr<Question>> m_questions;
};
