#include "platform/RecitationPlayer.h"

#include "platform/ClipLoader.h"
#include "platform/PulseConnection.h"
#include "platform/RecitationEngine.h"

#include <QPointer>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

static_assert(RecitationPlayer::LeadUs == RecitationEngine::LeadUs);

namespace {
// The threads that take players apart. A window closing never waits for
// them, but the process ending does (for a while): one still at work when
// the process's own teardown runs would take apart what it still uses.
class Closers
{
public:
    static Closers &Get()
    {
        // Never destroyed: a closer later than the wait at the exit still
        // finds it.
        static Closers *closers = [] {
            auto *made = new Closers;
            std::atexit([] { Get().WaitForAll(); });
            return made;
        }();
        return *closers;
    }
    void WaitForAll()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_running == 0; });
    }
    void Started()
    {
        std::lock_guard lock(m_mutex);
        ++m_running;
    }
    void Finished()
    {
        std::lock_guard lock(m_mutex);
        --m_running;
        m_done.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_running = 0;
};
} // namespace

// The player's working parts: the connection (its thread feeds the
// stream), the loader (its thread converts clips) and the engine between
// them. Taken apart on a thread of its own, so that nobody waits for it.
struct RecitationPlayer::Core
{
    std::unique_ptr<PulseConnection> connection;
    std::unique_ptr<ClipLoader> loader;
    std::unique_ptr<RecitationEngine> engine;

    explicit Core(RecitationEngine::Post post)
    {
        connection = std::make_unique<PulseConnection>();
        loader = std::make_unique<ClipLoader>([this] {
            PulseConnection::Locked lock(*connection);
            if (engine)
                engine->LoaderProgressed();
        });
        PulseConnection::Locked lock(*connection);
        engine = std::make_unique<RecitationEngine>(*connection, *loader, std::move(post));
    }

    ~Core()
    {
        // The loader first: once its thread is joined it calls nothing more.
        loader->Quit();
        {
            PulseConnection::Locked lock(*connection);
            engine->Shutdown();
        }
        loader.reset();
        {
            PulseConnection::Locked lock(*connection);
            engine.reset();
        }
        connection.reset(); // joins the connection's thread
    }
};

// Carries the engine's events to the player's thread, for as long as the
// player lives.
struct RecitationPlayer::Relay
{
    std::mutex mutex;
    QPointer<RecitationPlayer> player; // read and cleared under the mutex only

    void Post(const RecitationEngine::Event &event)
    {
        std::lock_guard lock(mutex);
        if (!player)
            return;
        RecitationPlayer *target = player.data();
        QMetaObject::invokeMethod(
            target,
            [target, event] {
                target->onEvent(event.run, int(event.kind), event.index, event.seconds, event.why);
            },
            Qt::QueuedConnection);
    }
};

RecitationPlayer::RecitationPlayer(QObject *parent) : QObject(parent), m_relay(std::make_shared<Relay>())
{
    m_relay->player = this;
    m_core = std::make_shared<Core>([relay = m_relay](const RecitationEngine::Event &event) { relay->Post(event); });
}

RecitationPlayer::~RecitationPlayer()
{
    {
        std::lock_guard lock(m_relay->mutex);
        m_relay->player = nullptr;
    }
    {
        // Silent at once: the stream leaves the server now.
        PulseConnection::Locked lock(*m_core->connection);
        m_core->engine->Shutdown();
    }
    m_core->loader->Quit();
    // The threads are joined elsewhere: a clip half read or a server that
    // does not answer never holds up whoever lets the player go.
    Closers &closers = Closers::Get();
    closers.Started();
    std::thread([core = std::move(m_core), &closers]() mutable {
        pthread_setname_np(pthread_self(), "recitation end");
        core.reset();
        closers.Finished();
    }).detach();
}

std::optional<RecitationItem> RecitationPlayer::itemAt(qint64 runIndex) const
{
    for (auto it = m_sequences.rbegin(); it != m_sequences.rend(); ++it)
        if (it->first <= runIndex)
            return it->second ? it->second(runIndex - it->first) : std::nullopt;
    return std::nullopt;
}

QString RecitationPlayer::CurrentName() const
{
    if (!m_reciting)
        return {};
    const std::optional<RecitationItem> item = itemAt(m_current);
    return item ? item->name : QString();
}

qint64 RecitationPlayer::movedOnTo(const QString &name) const
{
    // The items the player reached by itself, latest first.
    if (!m_reciting)
        return -1;
    for (qint64 k = m_current; k > m_base; --k) {
        const std::optional<RecitationItem> item = itemAt(k);
        if (item && item->name == name)
            return k;
    }
    return -1;
}

qint64 RecitationPlayer::Recite(const RecitationSequence &sequence)
{
    const std::optional<RecitationItem> first = sequence ? sequence(0) : std::nullopt;
    if (!first) {
        Stop();
        return -1;
    }
    if (const qint64 at = movedOnTo(first->name); at >= 0) {
        m_base = at;
        m_sequences.push_back({at, sequence});
        PulseConnection::Locked lock(*m_core->connection);
        m_core->engine->Splice(m_run, at, sequence);
        return at;
    }
    ++m_run;
    m_reciting = true;
    m_base = 0;
    m_current = 0;
    m_currentSeconds = 0;
    m_sequences.assign(1, {0, sequence});
    PulseConnection::Locked lock(*m_core->connection);
    m_core->engine->Start(m_run, sequence);
    return 0;
}

qint64 RecitationPlayer::ReplaceFollowing(const RecitationSequence &following)
{
    if (!m_reciting || !following)
        return -1;
    m_base = m_current;
    m_sequences.push_back({m_current, following});
    PulseConnection::Locked lock(*m_core->connection);
    m_core->engine->Splice(m_run, m_current, following);
    return m_current;
}

void RecitationPlayer::Stop()
{
    m_reciting = false;
    m_currentSeconds = 0;
    ++m_run; // whatever the engine still reports belongs to nothing
    PulseConnection::Locked lock(*m_core->connection);
    m_core->engine->Stop();
}

void RecitationPlayer::SetMuted(bool muted)
{
    m_muted = muted;
    PulseConnection::Locked lock(*m_core->connection);
    m_core->engine->SetMuted(muted);
}

void RecitationPlayer::onEvent(quint64 run, int kind, qint64 index, double seconds, const QString &why)
{
    if (run != m_run || !m_reciting)
        return;
    switch (RecitationEngine::Event::Kind(kind)) {
    case RecitationEngine::Event::Due:
        m_currentSeconds = seconds;
        emit ItemDue(index, seconds);
        break;
    case RecitationEngine::Event::Ended:
        m_current = index + 1;
        emit ItemEnded(index);
        break;
    case RecitationEngine::Event::Failed:
        m_current = index + 1;
        emit ItemFailed(index, why);
        break;
    case RecitationEngine::Event::SequenceEnded:
        m_reciting = false;
        emit SequenceEnded();
        break;
    case RecitationEngine::Event::Lost:
        m_reciting = false;
        emit OutputLost(why);
        break;
    }
}
