#include "core/ActivationFallback.h"

#include <QTimer>

void ActivationFallback::Queue(QWidget *window, std::function<void()> steps)
{
    // The window is the timer's context: a window gone first takes the run with it.
    QTimer::singleShot(0, window, [this, steps = std::move(steps)] {
        if (m_ran)
            return;
        m_ranFromQueue = true;
        steps();
    });
}

bool ActivationFallback::TakeActivation()
{
    if (m_ranFromQueue) {
        m_ranFromQueue = false;
        return false;
    }
    return true;
}
