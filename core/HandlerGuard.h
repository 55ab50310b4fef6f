#pragma once
// A handler that lets pending events through (a long loop, a timed pause, a
// modal box) opens two doors: a queued key or text change may start the same
// handler again inside itself, and its window may be unloaded and freed under
// it. One guard shuts both.
//
//     HandlerGuard guard(this, m_finding);
//     if (!guard.Entered())
//         return;                      // the running call starts again instead
//     do {
//         ... if (!guard.LetEventsThrough()) return;   // the window is gone
//             if (guard.RestartAsked()) break;
//     } while (guard.TakeRestart());
//
// After a modal box, `if (!guard.OwnerAlive()) return;` before touching the window.
#include <QObject>
#include <QPointer>

// What one handler keeps in its window: whether it runs, and whether a call
// arrived meanwhile.
struct HandlerState
{
    bool running = false;
    bool restartAsked = false;
};

class HandlerGuard
{
public:
    HandlerGuard(QObject *owner, HandlerState &state);
    ~HandlerGuard();
    HandlerGuard(const HandlerGuard &) = delete;
    HandlerGuard &operator=(const HandlerGuard &) = delete;

    // False when the handler was already running: the running call has been
    // asked to start again, and this one returns at once.
    bool Entered() const { return m_entered; }

    // True while the owner exists; once it is gone the handler must return
    // without touching it.
    bool OwnerAlive() const { return !m_owner.isNull(); }

    // Runs the pending events; false once the owner is gone.
    bool LetEventsThrough();

    // True when a call arrived while this one ran (it stays asked).
    bool RestartAsked() const;

    // True, once per request, when the handler should run again; false when
    // the owner is gone.
    bool TakeRestart();

private:
    QPointer<QObject> m_owner;
    HandlerState *m_state;
    bool m_entered = false;
};
