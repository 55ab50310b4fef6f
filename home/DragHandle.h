#pragma once
// Lets a control drag its window with the left button, whatever
// WindowMovable holds (the administrator's dialogs and their title areas).
#include <QObject>
#include <QPoint>

class QWidget;

class DragHandle : public QObject
{
public:
    // The handle drags its top-level window; the filter lives with the handle.
    static void Attach(QWidget *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DragHandle(QObject *parent) : QObject(parent) {}
    bool m_dragging = false;
    QPoint m_offset; // pointer position minus the window's position, global
};
