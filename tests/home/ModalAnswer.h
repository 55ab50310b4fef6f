#pragma once
// Answers modal windows that the code under test opens: each step waits for
// a new modal window (the newest one on top) and then acts on it.
#include "core/MessageBox.h"
#include "Waits.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

class ModalAnswer
{
    static QList<QPointer<QTimer>> &pending()
    {
        static QList<QPointer<QTimer>> timers;
        return timers;
    }

public:
    // Runs the action on the next modal window whose object name is
    // `name` (any, when empty) that differs from the modal window on top now;
    // gives up on it after timeoutMs.
    static void Next(const QString &name, std::function<void(QWidget *)> action, int timeoutMs = Waits::Deadline)
    {
        auto before = std::make_shared<QPointer<QWidget>>(QApplication::activeModalWidget());
        auto timer = new QTimer;
        pending().append(timer);
        const QDeadlineTimer deadline(timeoutMs);
        QObject::connect(timer, &QTimer::timeout, [=] {
            QWidget *top = QApplication::activeModalWidget();
            const bool match = top && top != before->data() && top->isVisible()
                               && (name.isEmpty() || top->objectName() == name);
            if (!match && !deadline.hasExpired())
                return;
            timer->stop();
            timer->deleteLater();
            if (match)
                action(top);
        });
        timer->start(10);
    }

    // Drops every watcher still waiting (those whose window never came).
    static void CancelAll()
    {
        for (const QPointer<QTimer> &timer : pending())
            if (timer) {
                timer->stop();
                timer->deleteLater();
            }
        pending().clear();
    }

    // Clicks the child control with that object name.
    static void Click(QWidget *window, const QString &child)
    {
        QWidget *control = window->findChild<QWidget *>(child);
        QVERIFY2(control, qPrintable(child));
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }

    // The message a message box was given.
    static QString MessageText(QWidget *box)
    {
        auto *messageBox = qobject_cast<frmMessageBox *>(box);
        return messageBox ? messageBox->Tag : QString();
    }
};
