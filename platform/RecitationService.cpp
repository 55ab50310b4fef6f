/*
 * Runs one process-wide service on a libpulse threaded main loop, started by the first post and
 * ended once everything is idle. Tasks from any thread are wrapped, handed to the loop with
 * pa_mainloop_api_once, and run through runTask and Run, which then check for idleness. When no
 * task is pending, no HasOutput question waits, the connection asks nothing and every engine is
 * idle, a stop is queued to the application thread. There stopIfIdle checks again under the loop
 * lock before freeing the connection and the loop. m_life orders starting, handing and stopping.
 */
#include "platform/RecitationService.h"

#include "platform/RecitationEngine.h"

#include <QCoreApplication>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <condition_variable>

namespace {
// Set once Get has built the service, so HeldAheadBytes can answer 0 without building it.
std::atomic<RecitationService *> made = nullptr;

void runTask(pa_mainloop_api *, void *task)
{
    // Takes back the Task that hand allocated, so it is deleted once it has run.
    std::unique_ptr<RecitationService::Task> owned(static_cast<RecitationService::Task *>(task));
    RecitationService::Get().Run(*owned);
}
}

RecitationService &RecitationService::Get()
{
    // A function-local static: the service is built once, on the first call from any thread.
    static RecitationService *service = [] {
        auto *service = new RecitationService;
        made = service;
        return service;
    }();
    return *service;
}

qint64 RecitationService::HeldAheadBytes()
{
    RecitationService *service = made;
    return service ? service->m_loader.HeldBytes() : 0;
}

// The loader calls this from its own thread, so it only posts to the service's thread.
RecitationService::RecitationService() : m_loader([this](ClipOwner owner) { onLoaderProgressed(owner); }) {}

void RecitationService::start()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        qFatal("the sound server's main loop could not be made");
    // Named before it starts, so that it bears its name from its first moment.
    pa_threaded_mainloop_set_name(m_loop, "recitation out");
    m_connection = std::make_unique<PulseConnection>(pa_threaded_mainloop_get_api(m_loop));
    m_connection->SetOnLost([this](const QString &why) { onConnectionLost(why); });
    m_stopAsked = false;
    if (pa_threaded_mainloop_start(m_loop) < 0)
        qFatal("the sound server's main loop could not start");
}

void RecitationService::hand(Task task)
{
    pa_threaded_mainloop_lock(m_loop);
    // Counted before queuing, so allIdle treats the task as pending until Run takes it.
    ++m_pending;
    pa_mainloop_api_once(pa_threaded_mainloop_get_api(m_loop), &runTask, new Task(std::move(task)));
    pa_threaded_mainloop_unlock(m_loop);
}

void RecitationService::Run(Task &task)
{
    // Dropped before running, so the idle check after the task counts only tasks still queued.
    --m_pending;
    task(*this);
    // Whatever it did, everything may be silent now.
    MaybeIdle();
}

void RecitationService::Post(Task task)
{
    std::lock_guard life(m_life);
    if (!m_loop)
        start();
    hand(std::move(task));
}

bool RecitationService::PostIfRunning(Task task)
{
    std::lock_guard life(m_life);
    if (!m_loop)
        return false;
    hand(std::move(task));
    return true;
}

void RecitationService::RemoveEngine(ClipOwner id)
{
    {
        std::lock_guard life(m_life);
        if (!m_loop) {
            // Nothing runs: the engine holds nothing at the server.
            m_engines.erase(id);
            return;
        }
    }
    // Erased on the service's thread, where the engine and its server stream live.
    Post([id](RecitationService &service) { service.m_engines.erase(id); });
}

RecitationEngine *RecitationService::FindEngine(ClipOwner id)
{
    const auto engine = m_engines.find(id);
    return engine == m_engines.end() ? nullptr : engine->second.get();
}

RecitationEngine &RecitationService::Engine(ClipOwner id, std::function<void(const RecitationEvent &)> post)
{
    std::unique_ptr<RecitationEngine> &engine = m_engines[id];
    if (!engine)
        engine = std::make_unique<RecitationEngine>(*this, id, std::move(post));
    return *engine;
}

void RecitationService::onLoaderProgressed(ClipOwner owner)
{
    // On the loader's thread. Nothing to tell while nothing plays.
    PostIfRunning([owner](RecitationService &service) {
        if (RecitationEngine *engine = service.FindEngine(owner))
            engine->LoaderProgressed();
    });
}

void RecitationService::onConnectionLost(const QString &why)
{
    // Each engine that was at the server says so to its player.
    std::vector<RecitationEngine *> engines;
    // The pointers are gathered first, so the map is not walked while the engines react.
    for (const auto &[id, engine] : m_engines)
        engines.push_back(engine.get());
    for (RecitationEngine *engine : engines)
        engine->ConnectionLost(why);
}

bool RecitationService::allIdle() const
{
    return m_pending == 0 && m_questions == 0 && !m_connection->Asking()
           && std::all_of(m_engines.begin(), m_engines.end(), [](const auto &e) { return e.second->Idle(); });
}

void RecitationService::MaybeIdle()
{
    if (m_stopAsked || !allIdle())
        return;
    // Not here: this is the loop's own thread, which cannot end itself.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Keeps repeated MaybeIdle calls from queuing more than one stop; stopIfIdle clears it again.
    m_stopAsked = true;
    // Goes through Get rather than a captured pointer, so the queued call always reaches the one
    // service.
    QMetaObject::invokeMethod(application, [] { Get().stopIfIdle(); }, Qt::QueuedConnection);
}

void RecitationService::stopIfIdle()
{
    std::lock_guard life(m_life);
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    m_stopAsked = false;
    // A task handed over meanwhile (it runs soon, and looks again), or a
    // recitation it started, keeps the thread.
    if (!allIdle()) {
        pa_threaded_mainloop_unlock(m_loop);
        return;
    }
    // The connection goes with the loop: the next recitation connects anew.
    m_connection.reset();
    pa_threaded_mainloop_unlock(m_loop);
    // Stopping joins the loop's thread, so it comes after the unlock, and the free only after the
    // stop.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool RecitationService::HasOutput(QString *why, int timeoutMs)
{
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable came;
        bool answered = false;
        bool hasOutput = false;
        QString why = QStringLiteral("the sound server did not answer");
    };
    // Shared, so the callback can still write to it after this caller has stopped waiting.
    auto answer = std::make_shared<Answer>();
    Post([answer](RecitationService &service) {
        // Keeps allIdle false while the question is open, so the loop is not ended before the
        // answer comes.
        ++service.m_questions;
        service.Connection().AskOutput([answer, &service](std::optional<StreamFormat> format, const QString &reason) {
            {
                std::lock_guard lock(answer->mutex);
                answer->answered = true;
                answer->hasOutput = format.has_value();
                answer->why = reason;
            }
            answer->came.notify_all();
            --service.m_questions;
            service.MaybeIdle();
        });
    });
    std::unique_lock lock(answer->mutex);
    // With timeoutMs at 500 and no answer, the wait ends after 500 ms and the call returns false,
    // with why still holding the "did not answer" text.
    answer->came.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return answer->answered; });
    if (why)
        *why = answer->why;
    return answer->answered && answer->hasOutput;
}
