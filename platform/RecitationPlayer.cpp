#include "platform/RecitationPlayer.h"

#include "platform/RecitationEngine.h"
#include "platform/RecitationService.h"

#include <QPointer>

#include <mutex>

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

RecitationPlayer::RecitationPlayer(QObject *parent) : QObject(parent), m_relay(std::make_shared<Relay>())
{
    m_relay->player = this;
}

RecitationPlayer::~RecitationPlayer()
{
    {
        std::lock_guard lock(m_relay->mutex);
        m_relay->player = nullptr;
    }
    if (!m_engine)
        return;
    // Silent at once: the stream leaves the server now. Nothing here waits
    // for a thread; the service's lock is only ever held for a moment.
    PulseConnection::Locked lock(RecitationService::Get().Connection());
    m_engine.reset();
}

RecitationEngine &RecitationPlayer::engine()
{
    if (!m_engine) {
        RecitationService &service = RecitationService::Get();
        PulseConnection::Locked lock(service.Connection());
        m_engine = std::make_unique<RecitationEngine>(
            service, [relay = m_relay](const RecitationEngine::Event &event) { relay->Post(event); });
        m_engine->SetMuted(m_muted);
    }
    return *m_engine;
}

std::optional<RecitationItem> RecitationPlayer::ItemAt(qint64 index) const
{
    return m_reciting && m_items ? m_items->At(index) : std::nullopt;
}

QString RecitationPlayer::CurrentName() const
{
    const std::optional<RecitationItem> item = CurrentItem();
    return item ? item->name : QString();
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
    RecitationEngine &e = engine();
    m_items = std::make_shared<const RunItems>(from, sequence);
    PulseConnection::Locked lock(RecitationService::Get().Connection());
    if (fresh)
        e.Start(m_run, m_items);
    else
        e.Splice(m_run, m_items);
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
    m_currentSeconds = 0;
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
    m_currentSeconds = 0;
    m_items.reset();
    ++m_run; // whatever the engine still reports belongs to nothing
    if (!m_engine)
        return;
    PulseConnection::Locked lock(RecitationService::Get().Connection());
    m_engine->Stop();
}

void RecitationPlayer::SetMuted(bool muted)
{
    m_muted = muted;
    if (!m_engine)
        return;
    PulseConnection::Locked lock(RecitationService::Get().Connection());
    m_engine->SetMuted(muted);
}

void RecitationPlayer::onEvent(const RecitationEvent &event)
{
    if (event.run != m_run || !m_reciting)
        return;
    switch (event.kind) {
    case RecitationEvent::Due:
        m_currentSeconds = event.seconds;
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
