#include "core/HandlerGuard.h"

#include <QCoreApplication>

HandlerGuard::HandlerGuard(QObject *owner, HandlerState &state)
    : m_owner(owner), m_state(&state)
{
    if (m_state->running) {
        m_state->restartAsked = true;
        return;
    }
    m_state->running = true;
    m_state->restartAsked = false;
    m_entered = true;
}

HandlerGuard::~HandlerGuard()
{
    // The state lives in the owner: once the owner is freed it is gone too.
    if (m_entered && m_owner) {
        m_state->running = false;
        m_state->restartAsked = false;
    }
}

bool HandlerGuard::LetEventsThrough()
{
    if (!m_owner)
        return false;
    QCoreApplication::processEvents();
    return !m_owner.isNull();
}

bool HandlerGuard::RestartAsked() const
{
    return m_owner && m_state->restartAsked;
}

bool HandlerGuard::TakeRestart()
{
    if (!m_owner || !m_state->restartAsked)
        return false;
    m_state->restartAsked = false;
    return true;
}
