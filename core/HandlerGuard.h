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
//
// A window unloaded while a guarded handler of its own runs is not deleted
// under it, nor under the controls that called the handler and are still at
// work further up the stack (a text box sending its change): the unload hands
// the deletion to the guard (HoldDeletion), the handler sees the owner as gone
// and returns, and the window is deleted once its last guard has ended.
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

    // True while the owner exists and is not being unloaded; once it is gone
    // the handler must return without touching it.
    bool OwnerAlive() const;

    // Runs the pending events; false once the owner is gone.
    bool LetEventsThrough();

    // True when a call arrived while this one ran (it stays asked).
    bool RestartAsked() const;

    // True, once per request, when the handler should run again; false when
    // the owner is gone.
    bool TakeRestart();

    // Called by an unload instead of deleteLater: true when a guard of the
    // owner runs, which then deletes the owner once the last one has ended.
    static bool HoldDeletion(QObject *owner);

private:
    QPointer<QObject> m_owner;
    const QObject *m_key;   // the owner's address, also once it is freed
    HandlerState *m_state;
    bool m_entered = false;
};
