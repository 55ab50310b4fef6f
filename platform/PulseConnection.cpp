#include "platform/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {
// How long a question may wait for the server: one that hangs (stopped, or
// too busy to answer) is taken for no server.
constexpr pa_usec_t AnswerTimeoutUs = 5 * PA_USEC_PER_SEC;

QString text(const char *s)
{
    return QString::fromUtf8(s ? s : "");
}
}

PulseConnection::PulseConnection()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    pa_threaded_mainloop_set_name(m_loop, "recitation out");
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    {
        Locked lock(*this);
        Disconnect();
    }
    pa_threaded_mainloop_stop(m_loop); // joins the loop's thread
    pa_threaded_mainloop_free(m_loop);
}

PulseConnection::Locked::Locked(const PulseConnection &connection) : m_loop(connection.m_loop)
{
    if (m_loop)
        pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Locked::~Locked()
{
    if (m_loop)
        pa_threaded_mainloop_unlock(m_loop);
}

void PulseConnection::Disconnect()
{
    stopDeadline();
    m_pending = nullptr;
    ++m_question;
    m_ready = false;
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        // Its questions still under way are cancelled: no callback comes.
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_questions.clear();
}

QString PulseConnection::contextError(const char *what) const
{
    const int error = m_context ? pa_context_errno(m_context) : PA_OK;
    QString why = text(what);
    if (error != PA_OK)
        why += QStringLiteral(": ") + text(pa_strerror(error));
    return why;
}

void PulseConnection::AskOutput(Answer answered)
{
    if (!m_loop) {
        answered(std::nullopt, QStringLiteral("no sound server main loop"));
        return;
    }
    ++m_question;
    m_pending = std::move(answered);
    startDeadline();
    if (m_ready)
        askServer();
    else if (!m_context)
        connect();
    // else: still connecting; the state callback asks once it is ready
}

void PulseConnection::connect()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Marvendi");
    if (!m_context) {
        answer(std::nullopt, QStringLiteral("no sound server connection"));
        return;
    }
    pa_context_set_state_callback(m_context, &PulseConnection::onContextState, this);
    // NOAUTOSPAWN: a reader never starts a sound server of its own.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString why = contextError("no sound server");
        Disconnect();
        m_pending = nullptr;
        answer(std::nullopt, why);
    }
}

void PulseConnection::onContextState(pa_context *context, void *self)
{
    auto *connection = static_cast<PulseConnection *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        connection->m_ready = true;
        if (connection->m_pending)
            connection->askServer();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        const bool wasReady = connection->m_ready;
        const QString why = connection->contextError(wasReady ? "the sound server went away" : "no sound server");
        Answer pending = std::move(connection->m_pending);
        // The next question connects anew.
        connection->Disconnect();
        if (pending)
            pending(std::nullopt, why);
        else if (wasReady && connection->m_onLost)
            connection->m_onLost(why);
        break;
    }
    default:
        break;
    }
}

// What a callback of a question needs: its connection, and which question
// it answers. Kept by the connection, so that a question whose callback
// never comes (its connection dropped meanwhile) is let go of with it.
struct PulseConnection::Question
{
    PulseConnection *connection;
    quint64 id;
    bool Current() const { return id == connection->m_question; }
    void Done() { connection->forget(this); }
};

PulseConnection::Question *PulseConnection::newQuestion()
{
    m_questions.push_back(std::make_unique<Question>(Question{this, m_question}));
    return m_questions.back().get();
}

void PulseConnection::forget(Question *question)
{
    std::erase_if(m_questions, [question](const std::unique_ptr<Question> &q) { return q.get() == question; });
}

void PulseConnection::askServer()
{
    Question *question = newQuestion();
    pa_operation *o = pa_context_get_server_info(
        m_context,
        [](pa_context *context, const pa_server_info *info, void *userdata) {
            auto *q = static_cast<Question *>(userdata);
            PulseConnection *connection = q->connection;
            const bool current = q->Current();
            q->Done();
            if (!current)
                return; // asked again meanwhile
            if (!info || !info->default_sink_name || !*info->default_sink_name) {
                connection->answer(std::nullopt, QStringLiteral("the sound server has no output"));
                return;
            }
            Question *sinkQuestion = connection->newQuestion();
            pa_operation *s = pa_context_get_sink_info_by_name(
                context, info->default_sink_name,
                [](pa_context *, const pa_sink_info *sink, int eol, void *userdata) {
                    auto *q = static_cast<Question *>(userdata);
                    PulseConnection *connection = q->connection;
                    if (eol != 0) {
                        // The end of the list: answered already, or no such sink.
                        const bool unanswered = q->Current() && connection->m_pending;
                        q->Done();
                        if (unanswered)
                            connection->answer(std::nullopt, QStringLiteral("the sound server's output is gone"));
                        return;
                    }
                    if (!q->Current() || !sink)
                        return;
                    // The output's own rate and channels, so that the server
                    // converts nothing; 16-bit samples whatever it prefers.
                    StreamFormat format;
                    if (sink->sample_spec.rate >= 8000 && sink->sample_spec.rate <= 192000)
                        format.sampleRate = int(sink->sample_spec.rate);
                    if (sink->sample_spec.channels >= 1)
                        format.channels = std::min<int>(sink->sample_spec.channels, 2);
                    connection->answer(format, QString());
                },
                sinkQuestion);
            if (s) {
                pa_operation_unref(s);
            } else {
                connection->forget(sinkQuestion);
                connection->answer(std::nullopt, connection->contextError("the sound server's output could not be asked"));
            }
        },
        question);
    if (o) {
        pa_operation_unref(o);
    } else {
        forget(question);
        answer(std::nullopt, contextError("the sound server could not be asked"));
    }
}

void PulseConnection::answer(std::optional<StreamFormat> format, const QString &why)
{
    stopDeadline();
    Answer pending = std::move(m_pending);
    m_pending = nullptr;
    if (pending)
        pending(format, why);
}

void PulseConnection::startDeadline()
{
    stopDeadline();
    if (!m_loop)
        return;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    timeval when;
    pa_gettimeofday(&when);
    pa_timeval_add(&when, AnswerTimeoutUs);
    m_deadline = api->time_new(
        api, &when,
        [](pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self) {
            auto *connection = static_cast<PulseConnection *>(self);
            api->time_free(event);
            connection->m_deadline = nullptr;
            if (!connection->m_pending)
                return;
            // A server that does not answer is no server: the next question
            // connects anew.
            Answer pending = std::move(connection->m_pending);
            connection->Disconnect();
            pending(std::nullopt, QStringLiteral("the sound server did not answer"));
        },
        this);
}

void PulseConnection::stopDeadline()
{
    if (m_deadline && m_loop) {
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        api->time_free(m_deadline);
    }
    m_deadline = nullptr;
}
