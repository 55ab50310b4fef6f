/*
 * Moves a handle's top-level window with the mouse: a left press records the pointer's offset from
 * the window, moves with the left button held keep that offset, and a left release ends the drag.
 */
#include "home/DragHandle.h"

#include <QMouseEvent>
#include <QWidget>

void DragHandle::Attach(QWidget *handle)
{
    // Parented to the handle, the filter is deleted along with it.
    handle->installEventFilter(new DragHandle(handle));
}

bool DragHandle::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWidget *>(watched);
    if (!handle)
        return false;
    QWidget *window = handle->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // Pointer at (500,300) over a window at (400,250) gives offset (100,50); the pointer
            // at (520,310) then puts the window at (420,260).
            m_offset = mouse->globalPosition().toPoint() - window->pos();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton))
            window->move(mouse->globalPosition().toPoint() - m_offset);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_dragging = false;
        break;
    default:
        break;
    }
    // Nothing is consumed, so the handle still receives its own mouse events.
    return false;
}
