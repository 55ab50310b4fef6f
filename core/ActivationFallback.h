#pragma once
// A window whose activation opens or starts something (the start and end
// screens, the quick-media window) must do those steps even where the
// window system never activates it (no window manager, a focus rule that
// keeps new windows in the background): once shown, the steps run once from
// the event queue unless an activation has run them first. The activation
// that arrives late after such a queued run is the same activation and is
// passed over.
#include <QPointer>
#include <QWidget>
#include <functional>

class ActivationFallback
{
public:
    // For a window just shown: queues one run of the steps.
    void Queue(QWidget *window, std::function<void()> steps);
    // For each activation of the window: false when it is the late twin of
    // the queued run, whose steps must not run again.
    bool TakeActivation();
    // The steps have run (from either path).
    void Ran() { m_ran = true; }
    bool HasRun() const { return m_ran; }

private:
    bool m_ran = false;
    bool m_ranFromQueue = false;
};
