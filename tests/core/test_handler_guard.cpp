#include "core/HandlerGuard.h"
#include "Waits.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// A window stand-in whose handler walks a list and lets events through after
// each entry, as the find-as-you-type does; every call records what it saw.
class Walker : public QObject
{
public:
    HandlerState walking;
    QString text;
    QStringList finished;   // the text each completed walk ended on
    int deepest = 0;
    int depth = 0;

    void Walk()
    {
        HandlerGuard guard(this, walking);
        if (!guard.Entered())
            return;
        ++depth;
        deepest = std::max(deepest, depth);
        do {
            const QString seen = text;
            bool stale = false;
            for (int i = 0; i < 20; ++i) {
                if (!guard.LetEventsThrough())
                    return;   // freed: nothing of this object may be touched
                if (guard.RestartAsked()) {
                    stale = true;
                    break;
                }
            }
            if (!stale)
                finished << seen;
        } while (guard.TakeRestart());
        --depth;
    }
};

} // namespace

class TestHandlerGuard : public QObject
{
    Q_OBJECT

private slots:
    void callsArrivingDuringARunRestartItInsteadOfNesting()
    {
        Walker walker;
        // Far more changes are queued than one walk can take in.
        for (int i = 0; i < 500; ++i)
            QMetaObject::invokeMethod(&walker, [&walker, i] {
                walker.text = QString::number(i);
                walker.Walk();
            }, Qt::QueuedConnection);
        walker.text = QStringLiteral("start");
        walker.Walk();
        QCoreApplication::processEvents();
        QCOMPARE(walker.deepest, 1);
        QVERIFY(!walker.walking.running);
        QVERIFY(!walker.finished.isEmpty());
        // The last completed walk saw the newest text.
        QCOMPARE(walker.finished.last(), QStringLiteral("499"));
    }

    void ownerFreedDuringARunEndsItWithoutTouchingTheOwner()
    {
        QPointer<Walker> walker = new Walker;
        QTimer::singleShot(0, walker, [walker] { delete walker.data(); });
        walker->Walk();   // under the sanitizer a touch after the free would fail here
        QVERIFY(walker.isNull());
    }

    void ownerUnloadedByDeleteLaterDuringARunEndsIt()
    {
        QPointer<Walker> walker = new Walker;
        QTimer::singleShot(0, walker, [walker] { walker->deleteLater(); });
        walker->Walk();
        WAIT_VERIFY(walker.isNull());
    }

    void ownerUnloadedDuringARunIsDeletedOnceItsLastGuardEnds()
    {
        // An unload hands the deletion to the running guards: the handler
        // sees its owner gone at once, yet the owner stays in memory until
        // the outermost guarded call has returned.
        QPointer<Walker> walker = new Walker;
        QVERIFY(!HandlerGuard::HoldDeletion(walker));   // nothing runs: the unload deletes as usual
        bool held = false;
        bool aliveAfterInnerRun = false;
        HandlerState outerState;
        QTimer::singleShot(0, walker, [walker, &held] { held = HandlerGuard::HoldDeletion(walker); });
        {
            HandlerGuard outer(walker, outerState);
            QVERIFY(outer.Entered());
            walker->Walk();   // the unload comes while this inner run lets events through
            QVERIFY(held);
            QVERIFY(!outer.OwnerAlive());
            QVERIFY(!outer.LetEventsThrough());
            QVERIFY(!outer.TakeRestart());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveAfterInnerRun = !walker.isNull();
        }
        QVERIFY(aliveAfterInnerRun);
        QVERIFY(walker->finished.isEmpty());   // the inner run stopped
        WAIT_VERIFY(walker.isNull());
    }

    void guardWithoutEventsLeavesTheStateClean()
    {
        QObject owner;
        HandlerState state;
        {
            HandlerGuard outer(&owner, state);
            QVERIFY(outer.Entered());
            HandlerGuard inner(&owner, state);
            QVERIFY(!inner.Entered());
            QVERIFY(outer.RestartAsked());
            QVERIFY(outer.TakeRestart());
            QVERIFY(!outer.TakeRestart());
        }
        QVERIFY(!state.running);
        QVERIFY(!state.restartAsked);
        HandlerGuard again(&owner, state);
        QVERIFY(again.Entered());
    }
};

QTEST_MAIN(TestHandlerGuard)
#include "test_handler_guard.moc"
