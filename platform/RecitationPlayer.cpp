#include "platform/RecitationPlayer.h"

#include "platform/RecitationEngine.h"
#include "platform/RecitationService.h"

#include <QPointer>

#include <mutex>
#include <utility>
#include <vector>

static_assert(RecitationPlayer::LeadUs == RecitationEngine::LeadUs);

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
        QMetaObject::invokeMethod(target, [target, event] { target->onEvent(event); }, Qt::QueuedConnection);
    }
};

// The commands on their way to the engine, taken by one task on the
// service's thread. A hand-over that follows another not yet taken
// replaces it: a window that hands over faster than the engine takes it
// leaves one waiting, not a queue.
struct RecitationPlayer::Mailbox
{
    enum Kind { Start, Splice, Stop };
    struct Command
    {
        Kind kind;
        quint64 run;
        SharedRunItems items;
    };
    std::mutex mutex;
    std::vector<Command> commands; // under the mutex
    bool posted = false;           // a task is on its way to take them

    // True when a task must be posted to take them.
    bool Put(Command command)
    {
        std::lock_guard lock(mutex);
        if (command.kind == Splice && !commands.empty() && commands.back().kind == Splice)
            commands.back() = std::move(command);
        else
            commands.push_back(std::move(command));
        return !std::exchange(posted, true);
    }
    std::vector<Command> Take()
    {
        std::lock_guard lock(mutex);
        posted = false;
        return std::exchange(commands, {});
    }
};

RecitationPlayer::RecitationPlayer(QObject *parent)
    : QObject(parent), m_relay(std::make_shared<Relay>()), m_mailbox(std::make_shared<Mailbox>())
{
    m_relay->player = this;
}

RecitationPlayer::~RecitationPlayer()
{
    {
        std::lock_guard lock(m_relay->mutex);
        m_relay->player = nullptr;
    }
    // Silent at once: the stream leaves the server as soon as the
    // service's thread gets to it. Nothing here waits for it.
    if (m_engine)
        RecitationService::Get().RemoveEngine(*m_engine);
}

std::optional<RecitationItem> RecitationPlayer::ItemAt(qint64 index) const
{
    return m_reciting && m_items ? m_items->At(index) : std::nullopt;
}

qint64 RecitationPlayer::movedOnTo(const QString &name) const
{
    // The items the player reached by itself, latest first.
    if (!m_reciting || !m_items)
        return -1;
    for (qint64 k = m_current; k > m_items->From(); --k) {
        const std::optional<RecitationItem> item = m_items->At(k);
        if (item && item->name == name)
            return k;
    }
    return -1;
}

void RecitationPlayer::handOver(qint64 from, const RecitationSequence &sequence, bool fresh)
{
    m_items = std::make_shared<const RunItems>(from, sequence);
    send(fresh ? Mailbox::Start : Mailbox::Splice);
}

void RecitationPlayer::send(int kind)
{
    RecitationService &service = RecitationService::Get();
    if (!m_engine)
        m_engine = service.NewOwner();
    const bool stop = kind == Mailbox::Stop;
    if (!m_mailbox->Put({Mailbox::Kind(kind), m_run, stop ? nullptr : m_items}))
        return;
    auto take = [id = *m_engine, relay = m_relay, mailbox = m_mailbox](RecitationService &s) {
        for (Mailbox::Command &command : mailbox->Take()) {
            if (command.kind == Mailbox::Stop) {
                if (RecitationEngine *engine = s.FindEngine(id))
                    engine->Stop();
                continue;
            }
            RecitationEngine &engine = s.Engine(id, [relay](const RecitationEvent &event) { relay->Post(event); });
            if (command.kind == Mailbox::Start)
                engine.Start(command.run, std::move(command.items));
            else
                engine.Splice(command.run, std::move(command.items));
        }
    };
    // Nothing runs on that thread when nothing recites: a stop then has
    // nothing to stop.
    if (!stop)
        service.Post(take);
    else if (!service.PostIfRunning(take))
        m_mailbox->Take();
}

qint64 RecitationPlayer::Recite(const RecitationSequence &sequence)
{
    const std::optional<RecitationItem> first = sequence ? sequence(0) : std::nullopt;
    if (!first) {
        Stop();
        return -1;
    }
    if (const qint64 at = movedOnTo(first->name); at >= 0) {
        handOver(at, sequence, false);
        return at;
    }
    ++m_run;
    m_reciting = true;
    m_current = 0;
    handOver(0, sequence, true);
    return 0;
}

qint64 RecitationPlayer::ReplaceFollowing(const RecitationSequence &following)
{
    if (!m_reciting || !following)
        return -1;
    handOver(m_current, following, false);
    return m_current;
}

void RecitationPlayer::Stop()
{
    m_reciting = false;
    m_items.reset();
    ++m_run; // whatever the engine still reports belongs to nothing
    if (m_engine)
        send(Mailbox::Stop);
}

void RecitationPlayer::onEvent(const RecitationEvent &event)
{
    if (event.run != m_run || !m_reciting)
        return;
    switch (event.kind) {
    case RecitationEvent::Due:
        emit ItemDue(event.index, event.seconds, event.key);
        break;
    case RecitationEvent::Ended:
        m_current = event.index + 1;
        emit ItemEnded(event.index, event.key);
        break;
    case RecitationEvent::Failed:
        m_current = event.index + 1;
        emit ItemFailed(event.index, event.why, event.key);
        break;
    case RecitationEvent::SequenceEnded:
        m_reciting = false;
        m_items.reset();
        emit SequenceEnded();
        break;
    case RecitationEvent::Lost:
        m_reciting = false;
        m_items.reset();
        emit OutputLost(event.why, event.noOutput);
        break;
    }
}
