#include "core/HandlerGuard.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The guards running for one owner, and whether its unload came meanwhile.
struct Hold
{
    QPointer<QObject> owner;   // null once freed: a new object at the address starts afresh
    int guards = 0;
    bool deletionAsked = false;
};

QHash<const QObject *, Hold> &holds()
{
    static QHash<const QObject *, Hold> table;
    return table;
}

// The hold of this owner (the same object, alive or freed), or null.
Hold *holdOf(const QObject *key, const QPointer<QObject> &owner)
{
    auto it = holds().find(key);
    return it != holds().end() && it->owner == owner ? &*it : nullptr;
}

} // namespace

HandlerGuard::HandlerGuard(QObject *owner, HandlerState &state)
    : m_owner(owner), m_key(owner), m_state(&state)
{
    if (m_state->running) {
        m_state->restartAsked = true;
        return;
    }
    m_state->running = true;
    m_state->restartAsked = false;
    m_entered = true;
    Hold &hold = holds()[m_key];
    if (hold.owner != m_owner || hold.guards == 0)
        hold = Hold{m_owner, 0, false};
    ++hold.guards;
}

HandlerGuard::~HandlerGuard()
{
    if (!m_entered)
        return;
    bool deleteOwner = false;
    if (Hold *hold = holdOf(m_key, m_owner); hold && --hold->guards == 0) {
        deleteOwner = hold->deletionAsked;
        holds().remove(m_key);
    }
    // The state lives in the owner: once the owner is freed it is gone too.
    if (!m_owner)
        return;
    m_state->running = false;
    m_state->restartAsked = false;
    if (deleteOwner)
        m_owner->deleteLater();   // after the callers up the stack are done with it
}

bool HandlerGuard::OwnerAlive() const
{
    if (!m_owner)
        return false;
    const Hold *hold = holdOf(m_key, m_owner);
    return !hold || !hold->deletionAsked;
}

bool HandlerGuard::LetEventsThrough()
{
    if (!OwnerAlive())
        return false;
    QCoreApplication::processEvents();
    return OwnerAlive();
}

bool HandlerGuard::RestartAsked() const
{
    return OwnerAlive() && m_state->restartAsked;
}

bool HandlerGuard::TakeRestart()
{
    if (!OwnerAlive() || !m_state->restartAsked)
        return false;
    m_state->restartAsked = false;
    return true;
}

bool HandlerGuard::HoldDeletion(QObject *owner)
{
    Hold *hold = holdOf(owner, owner);
    if (!hold || hold->guards == 0)
        return false;
    hold->deletionAsked = true;
    return true;
}
