#include "platform/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {
// How long a question may wait for the server: one that hangs (stopped, or
// too busy to answer for this long) is taken for no server.
constexpr pa_usec_t AnswerTimeoutUs = 5 * PA_USEC_PER_SEC;

QString text(const char *s)
{
    return QString::fromUtf8(s ? s : "");
}

// The dummy output a sound server offers on a machine without a sound card
// ("auto_null"): it takes sound as fast as it is given and nobody hears it.
bool isDummyOutput(const char *sinkName)
{
    return sinkName && qstrcmp(sinkName, "auto_null") == 0;
}
}

PulseConnection::~PulseConnection()
{
    m_waiting.clear();
    disconnect();
}

QString PulseConnection::contextError(const char *what) const
{
    const int error = m_context ? pa_context_errno(m_context) : PA_OK;
    QString why = text(what);
    if (error != PA_OK)
        why += QStringLiteral(": ") + text(pa_strerror(error));
    return why;
}

void PulseConnection::dropQuestion()
{
    if (m_deadline) {
        m_api->time_free(m_deadline);
        m_deadline = nullptr;
    }
    if (m_question) {
        // Its callback never comes.
        pa_operation_cancel(m_question);
        pa_operation_unref(m_question);
        m_question = nullptr;
    }
}

void PulseConnection::disconnect()
{
    dropQuestion();
    m_ready = false;
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
}

quint64 PulseConnection::AskOutput(Answer answered)
{
    const quint64 ticket = ++m_tickets;
    m_waiting.emplace_back(ticket, std::move(answered));
    // One question at a time (its deadline runs until it is answered):
    // those asked meanwhile get its answer.
    if (m_deadline)
        return ticket;
    pa_mainloop_api *api = m_api;
    timeval when;
    pa_gettimeofday(&when);
    pa_timeval_add(&when, AnswerTimeoutUs);
    m_deadline = api->time_new(
        api, &when,
        [](pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self) {
            auto *connection = static_cast<PulseConnection *>(self);
            api->time_free(event);
            connection->m_deadline = nullptr;
            // A server that does not answer is no server: the next question
            // connects anew.
            connection->disconnect();
            connection->answer(std::nullopt, QStringLiteral("the sound server did not answer"));
        },
        this);
    if (m_ready)
        askServer();
    else if (!m_context)
        connect();
    // else: still connecting; the state callback asks once it is ready
    return ticket;
}

void PulseConnection::Forget(quint64 ticket)
{
    std::erase_if(m_waiting, [ticket](const auto &waiting) { return waiting.first == ticket; });
    // Nobody waits for the question under way any more: it goes.
    if (m_waiting.empty())
        dropQuestion();
}

void PulseConnection::answer(std::optional<StreamFormat> format, const QString &why)
{
    dropQuestion();
    // An answer may ask again: those go to the next question.
    std::vector<std::pair<quint64, Answer>> waiting;
    waiting.swap(m_waiting);
    for (auto &[ticket, answered] : waiting)
        answered(format, why);
}

void PulseConnection::connect()
{
    m_context = pa_context_new(m_api, "Marvendi");
    if (!m_context) {
        answer(std::nullopt, QStringLiteral("no sound server connection"));
        return;
    }
    pa_context_set_state_callback(m_context, &PulseConnection::onContextState, this);
    // NOAUTOSPAWN: a reader never starts a sound server of its own.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString why = contextError("no sound server");
        disconnect();
        answer(std::nullopt, why);
    }
}

void PulseConnection::onContextState(pa_context *context, void *self)
{
    auto *connection = static_cast<PulseConnection *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        connection->m_ready = true;
        if (!connection->m_waiting.empty())
            connection->askServer();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        const bool wasReady = connection->m_ready;
        const QString why = connection->contextError(wasReady ? "the sound server went away" : "no sound server");
        // The next question connects anew.
        connection->disconnect();
        if (!connection->m_waiting.empty())
            connection->answer(std::nullopt, why);
        else if (wasReady && connection->m_onLost)
            connection->m_onLost(why);
        break;
    }
    default:
        break;
    }
}

void PulseConnection::askServer()
{
    m_format.reset();
    m_why = QStringLiteral("the sound server has no output");
    // The default output by its special name: one question, not two.
    m_question = pa_context_get_sink_info_by_name(
        m_context, "@DEFAULT_SINK@",
        [](pa_context *context, const pa_sink_info *sink, int eol, void *self) {
            auto *connection = static_cast<PulseConnection *>(self);
            if (eol == 0 && sink) {
                if (isDummyOutput(sink->name)) {
                    connection->m_why = QStringLiteral("the sound server has only its dummy output, %1: no sound card")
                                            .arg(text(sink->name));
                    return;
                }
                // The output's own rate and channels, so that the server
                // converts nothing; 16-bit samples whatever it prefers.
                StreamFormat format;
                if (sink->sample_spec.rate >= 8000 && sink->sample_spec.rate <= 192000)
                    format.sampleRate = int(sink->sample_spec.rate);
                if (sink->sample_spec.channels >= 1)
                    format.channels = std::min<int>(sink->sample_spec.channels, 2);
                connection->m_format = format;
                return;
            }
            // The end of the reply: the question is over.
            if (eol < 0 && !connection->m_format)
                connection->m_why = connection->contextError("the sound server's output could not be asked");
            pa_operation_unref(connection->m_question);
            connection->m_question = nullptr;
            (void)context;
            connection->answer(connection->m_format, connection->m_format ? QString() : connection->m_why);
        },
        this);
    if (!m_question)
        answer(std::nullopt, contextError("the sound server could not be asked"));
}
