/*
 * Checks cScrollBars against the values it reports and the Change and Scroll signals it raises, on
 * the horizontal (index 0) and vertical (index 1) bars of a QAbstractScrollArea or a lone
 * QScrollBar. Most tests build a Viewport, set a start value and clear its EventLog. Each then
 * performs one action: a bar action, a key or mouse event, a SetValue, SetMin or SetMax call, or a
 * HandleScrollRequest code. It asserts the resulting value and exactly which values were reported,
 * so every case shows both the clamping and when an event is held back. init resets global state
 * before each test and turns flat bars back on.
 */
#include "core/GlobalState.h"
#include "core/ScrollBars.h"
#include "Waits.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The values the Change handlers saw, in order.
struct EventLog {
    // One entry per Change signal, holding the bar's value as read inside the handler rather than
    // anything the signal carries.
    QList<qint32> changeValues;
    // One entry per Scroll signal, read the same way; the bar-action tests require it to stay
    // empty.
    QList<qint32> scrollValues;
};
}

// Each private slot is one Qt test, and the temporary folder receives the LogFolder output of all
// of them for the whole run.
class TestScrollBars : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // A viewport with a vertical range of 0..100 and the given steps.
    struct Viewport {
        // Declared before bars, so the bars are destroyed first, since members are destroyed in
        // reverse order.
        QAbstractScrollArea area;
        cScrollBars bars;
        EventLog log;
        // The lambdas capture this, so a Viewport must stay where it was built. Using bars as the
        // connection context drops both connections when bars is destroyed. Only the vertical
        // bar's range and steps are set.
        Viewport(qint32 max = 100, qint32 large = 20, qint32 small = 2)
        {
            area.resize(300, 200);
            // Create comes before the setters because without a window SetValue changes nothing,
            // as defaultsBeforeAnything shows.
            bars.Create(&area);
            bars.SetMax(1, max);
            bars.SetLargeChange(1, large);
            bars.SetSmallChange(1, small);
            bars.SetVisible(1, true);
            QObject::connect(&bars, &cScrollBars::Change, &bars,
                             [this](qint32 bar) { log.changeValues << bars.Value(bar); });
            QObject::connect(&bars, &cScrollBars::Scroll, &bars,
                             [this](qint32 bar) { log.scrollValues << bars.Value(bar); });
        }
    };

private slots:
    void init()
    {
        ResetGlobalState();
        // LogFolder ends in a slash so that file names can be appended directly.
        LogFolder = dir.path() + QLatin1Char('/');
        // The styles test turns flat bars off, so this restores them for every test that follows.
        cScrollBars::SetFlatBarsAvailable(true);
    }

    void defaultsBeforeAnything()
    {
        cScrollBars bars;
        // Under orientation 2 the vertical bar shows again after SetOrientation(0) has hidden it,
        // as visibilityAndOrientation checks.
        QCOMPARE(bars.Orientation(), 2);
        QCOMPARE(bars.Style(), 0);
        // The default small step differs per bar: 1 for the horizontal bar, 2 for the vertical
        // one.
        QCOMPARE(bars.SmallChange(0), 1);
        QCOMPARE(bars.SmallChange(1), 2);
        QCOMPARE(bars.Enabled(0), false);
        QCOMPARE(bars.Enabled(1), false);
        QCOMPARE(bars.Visible(0), false);
        QCOMPARE(bars.Visible(1), false);
        QVERIFY(bars.CanBeFlat());
        // Without a window the values read 0 and lets change nothing.
        bars.SetValue(1, 5);
        QCOMPARE(bars.Value(1), 0);
    }

    // Growing the large step from 20 to 50 must leave Max at 100, and raising Min to 10 must not
    // move Max either.
    void maxStaysWhenTheLargeStepChanges()
    {
        QAbstractScrollArea area;
        cScrollBars bars;
        bars.Create(&area);
        bars.SetMax(1, 100);
        bars.SetLargeChange(1, 20);
        QCOMPARE(bars.Max(1), 100);
        QCOMPARE(bars.LargeChange(1), 20);
        bars.SetLargeChange(1, 50);
        QCOMPARE(bars.Max(1), 100);
        QCOMPARE(bars.LargeChange(1), 50);
        QCOMPARE(bars.Min(1), 0);
        bars.SetMin(1, 10);
        QCOMPARE(bars.Min(1), 10);
        QCOMPARE(bars.Max(1), 100);
    }

    // Every request as the bar itself raises it (arrows, page clicks, ends).
    void requests_data()
    {
        // The columns are the triggered action, the start value, the small step, the value
        // expected afterwards, and the number of Change signals, which is 0 when the bar already
        // sits at the limit it moves toward.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("changes");
        using A = QAbstractSlider;
        // 3 - 7 = -4, which clamps to Min 0; the value did change, so one Change is reported.
        QTest::newRow("line up from 3 by 7 stops at Min") << int(A::SliderSingleStepSub) << 3 << 7 << 0 << 1;
        QTest::newRow("line up from 20 by 7") << int(A::SliderSingleStepSub) << 20 << 7 << 13 << 1;
        QTest::newRow("line up at Min") << int(A::SliderSingleStepSub) << 0 << 7 << 0 << 0;
        // 95 + 7 = 102, which clamps to Max 100.
        QTest::newRow("line down from 95 by 7 stops at Max") << int(A::SliderSingleStepAdd) << 95 << 7 << 100 << 1;
        QTest::newRow("line down at Max") << int(A::SliderSingleStepAdd) << 100 << 7 << 100 << 0;
        QTest::newRow("line down by the class's step") << int(A::SliderSingleStepAdd) << 10 << 2 << 12 << 1;
        QTest::newRow("page down") << int(A::SliderPageStepAdd) << 0 << 2 << 20 << 1;
        // 90 + 20 = 110, which clamps to 100; the page is the large change of 20 that Viewport
        // sets.
        QTest::newRow("page down near Max") << int(A::SliderPageStepAdd) << 90 << 2 << 100 << 1;
        // 10 - 20 = -10, which clamps to 0.
        QTest::newRow("page up near Min") << int(A::SliderPageStepSub) << 10 << 2 << 0 << 1;
        QTest::newRow("page up at Min") << int(A::SliderPageStepSub) << 0 << 2 << 0 << 0;
        QTest::newRow("top end") << int(A::SliderToMinimum) << 50 << 2 << 0 << 1;
        QTest::newRow("bottom end") << int(A::SliderToMaximum) << 50 << 2 << 100 << 1;
        QTest::newRow("bottom end at Max") << int(A::SliderToMaximum) << 100 << 2 << 100 << 0;
    }
    void requests()
    {
        QFETCH(int, action);
        QFETCH(int, start);
        QFETCH(int, small);
        QFETCH(int, expected);
        QFETCH(int, changes);
        // Only the small step varies per row; every row uses the range 0..100 and a page of 20.
        Viewport v(100, 20, small);
        v.bars.SetValue(1, start);
        // Clearing the log after SetValue leaves only the action's own Change in it.
        v.log = {};
        v.bars.Bar(1)->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(v.bars.Value(1), expected);
        // The Qt bar's slider position must agree with Value, so the wrapper and the widget cannot
        // drift apart.
        QCOMPARE(v.bars.Bar(1)->sliderPosition(), expected);
        QCOMPARE(v.log.changeValues.size(), changes);
        if (changes)
            QCOMPARE(v.log.changeValues.last(), expected);
        // Actions raised by the bar itself are reported as Change, never as Scroll.
        QVERIFY(v.log.scrollValues.isEmpty());
    }

    // The reading windows' worked example: 466 pixels to scroll, 233 a page.
    void pageDownReachesTheBottomAndStops()
    {
        // With a range of 0..466 and a page of 233, the first page goes 0→233 and the second
        // 233→466. The third would reach 699 but clamps to 466, which is unchanged, so only two
        // Change entries appear.
        Viewport v(466, 233, 7);
        QList<qint32> values;
        for (int i = 0; i < 3; ++i) {
            v.bars.Bar(1)->triggerAction(QAbstractSlider::SliderPageStepAdd);
            values << v.bars.Value(1);
        }
        QCOMPARE(values, (QList<qint32>{233, 466, 466}));
        QCOMPARE(v.log.changeValues, (QList<qint32>{233, 466}));
    }

    void valueLet_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("changes");
        // Setting the current value raises nothing, and neither does a value that clamps back to
        // the current one (last row).
        QTest::newRow("same value") << 40 << 40 << 40 << 0;
        QTest::newRow("in range") << 40 << 55 << 55 << 1;
        // 550 clamps to Max 100, and in the next row -5 clamps to Min 0.
        QTest::newRow("above Max is clamped") << 40 << 550 << 100 << 1;
        QTest::newRow("below Min is clamped") << 40 << -5 << 0 << 1;
        QTest::newRow("above Max while at Max") << 100 << 550 << 100 << 0;
    }
    void valueLet()
    {
        QFETCH(int, start);
        QFETCH(int, set);
        QFETCH(int, expected);
        QFETCH(int, changes);
        Viewport v;
        v.bars.SetValue(1, start);
        v.log = {};
        v.bars.SetValue(1, set);
        QCOMPARE(v.bars.Value(1), expected);
        QCOMPARE(v.log.changeValues.size(), changes);
        if (changes)
            QCOMPARE(v.log.changeValues.first(), expected);
    }

    void maxLetReportsAMovedValue()
    {
        Viewport v;
        v.bars.SetValue(1, 80);
        v.log = {};
        // Lowering Max to 50 below the value 80 pulls the value down to 50 and reports it as a
        // Change. Raising Max to 200 leaves the value at 50, so no second entry appears.
        v.bars.SetMax(1, 50);
        QCOMPARE(v.bars.Value(1), 50);
        QCOMPARE(v.log.changeValues, QList<qint32>{50});
        v.bars.SetMax(1, 200);
        QCOMPARE(v.log.changeValues, QList<qint32>{50});
    }

    // A Min let moves the value without an event; the next thumb-drag
    // request that finds it reports it as Scroll, once.
    void scrollReportsAValueChangedWithoutEvent()
    {
        Viewport v;
        v.bars.SetValue(1, 30);
        v.log = {};
        // Raising Min to 40 drags the value up from 30 without any Change.
        v.bars.SetMin(1, 40);
        QCOMPARE(v.bars.Value(1), 40);
        QVERIFY(v.log.changeValues.isEmpty());
        // The first ThumbTrack finds 40 not yet reported and raises Scroll for it; the later
        // ThumbTrack and EndScroll see it already reported.
        v.bars.HandleScrollRequest(1, cScrollBars::ThumbTrack);
        QCOMPARE(v.log.scrollValues, QList<qint32>{40});
        v.bars.HandleScrollRequest(1, cScrollBars::ThumbTrack);
        v.bars.HandleScrollRequest(1, cScrollBars::EndScroll);
        QCOMPARE(v.log.scrollValues, QList<qint32>{40});
        QVERIFY(v.log.changeValues.isEmpty());
    }

    void endScrollReportsAStaleValueAsChange()
    {
        Viewport v;
        v.bars.SetValue(1, 30);
        v.bars.SetMin(1, 40);
        v.log = {};
        // ThumbPosition does not report the pending value; the following EndScroll reports it as a
        // Change instead.
        v.bars.HandleScrollRequest(1, cScrollBars::ThumbPosition);
        QVERIFY(v.log.changeValues.isEmpty());
        v.bars.HandleScrollRequest(1, cScrollBars::EndScroll);
        QCOMPARE(v.log.changeValues, QList<qint32>{40});
        // Requests outside the table change nothing.
        v.bars.HandleScrollRequest(1, 9);
        v.bars.HandleScrollRequest(1, -1);
        QCOMPARE(v.log.changeValues, QList<qint32>{40});
    }

    // A real drag of the thumb with the mouse: one Change per new position,
    // none while it stays, nothing more on release.
    void thumbDragWithTheMouse()
    {
        // A standalone vertical bar, 300 px tall, passed to Create as the second argument with no
        // scroll area.
        QScrollBar bar(Qt::Vertical);
        bar.resize(20, 300);
        cScrollBars bars;
        bars.Create(nullptr, &bar);
        bars.SetMax(1, 100);
        bars.SetLargeChange(1, 20);
        bars.SetVisible(1, true);
        bar.show();
        QVERIFY(Waits::Exposed(&bar));
        QList<qint32> changes;
        int scrolls = 0;
        connect(&bars, &cScrollBars::Change, &bars, [&](qint32 b) { changes << bars.Value(b); });
        connect(&bars, &cScrollBars::Scroll, &bars, [&](qint32) { ++scrolls; });

        // The option is filled from the bar's own state so that the style computes the same handle
        // rectangle it paints; pressing the centre of that rectangle grabs the thumb.
        QStyleOptionSlider opt;
        opt.initFrom(&bar);
        opt.orientation = Qt::Vertical;
        opt.minimum = bar.minimum();
        opt.maximum = bar.maximum();
        opt.sliderPosition = bar.sliderPosition();
        opt.sliderValue = bar.value();
        opt.pageStep = bar.pageStep();
        opt.singleStep = bar.singleStep();
        opt.subControls = QStyle::SC_All;
        const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, &bar);
        QVERIFY(handle.isValid());
        const QPoint start = handle.center();
        QTest::mousePress(&bar, Qt::LeftButton, {}, start);
        QVERIFY(bar.isSliderDown());
        // A 40 px drag while held must yield at least one Change, and the last one must match the
        // bar's value.
        QTest::mouseMove(&bar, start + QPoint(0, 40));
        const int afterFirst = changes.size();
        QVERIFY(afterFirst >= 1);
        QCOMPARE(changes.last(), bar.value());
        QTest::mouseMove(&bar, start + QPoint(0, 40)); // no movement
        QCOMPARE(changes.size(), afterFirst);
        // A further 50 px drag adds exactly one Change.
        QTest::mouseMove(&bar, start + QPoint(0, 90));
        QCOMPARE(changes.size(), afterFirst + 1);
        const qint32 dragged = bar.value();
        QVERIFY(dragged > 0);
        // Releasing the button adds nothing, and Scroll never fires during a real drag.
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, start + QPoint(0, 90));
        QCOMPARE(changes.size(), afterFirst + 1);
        QCOMPARE(bars.Value(1), dragged);
        QCOMPARE(scrolls, 0);
        // Each reported value differs from the one before it.
        for (int i = 1; i < changes.size(); ++i)
            QVERIFY(changes[i] != changes[i - 1]);
    }

    void keysOfTheScrollArea()
    {
        // Keys are sent to the scroll area. PageDown adds the page to reach 233, Down adds the
        // small step 7 to reach 240, and Up returns to 233, each reported as one Change.
        Viewport v(466, 233, 7);
        v.area.show();
        QVERIFY(Waits::Exposed(&v.area));
        QTest::keyClick(&v.area, Qt::Key_PageDown);
        QCOMPARE(v.bars.Value(1), 233);
        QTest::keyClick(&v.area, Qt::Key_Down);
        QCOMPARE(v.bars.Value(1), 240);
        QTest::keyClick(&v.area, Qt::Key_Up);
        QCOMPARE(v.log.changeValues, (QList<qint32>{233, 240, 233}));
    }

    // A handler that sets the value again is reported once for that value.
    void handlerChangingTheValue()
    {
        Viewport v;
        int calls = 0;
        // The handler sets 70 inside the first Change, which reported 10. The nested SetValue
        // raises a second Change, so calls is 2. The EndScroll afterwards finds 70 already
        // reported and raises nothing.
        connect(&v.bars, &cScrollBars::Change, &v.bars, [&](qint32 bar) {
            if (++calls == 1)
                v.bars.SetValue(bar, 70);
        });
        v.bars.SetValue(1, 10);
        QCOMPARE(v.bars.Value(1), 70);
        QCOMPARE(calls, 2);
        v.bars.HandleScrollRequest(1, cScrollBars::EndScroll);
        QCOMPARE(calls, 2);
    }

    void enabledReadsWhatWasSet_data()
    {
        QTest::addColumn<int>("bar");
        QTest::newRow("horizontal") << 0;
        QTest::newRow("vertical") << 1;
    }
    void enabledReadsWhatWasSet()
    {
        // For both bars, Enabled reads back what was set, and the Qt widget's enabled state
        // follows it.
        QFETCH(int, bar);
        QAbstractScrollArea area;
        cScrollBars bars;
        bars.Create(&area);
        QCOMPARE(bars.Enabled(bar), false);
        bars.SetEnabled(bar, true);
        QCOMPARE(bars.Enabled(bar), true);
        QVERIFY(bars.Bar(bar)->isEnabled());
        bars.SetEnabled(bar, false);
        QCOMPARE(bars.Enabled(bar), false);
        QVERIFY(!bars.Bar(bar)->isEnabled());
    }

    void visibilityAndOrientation()
    {
        QAbstractScrollArea area;
        area.resize(200, 200);
        cScrollBars bars;
        bars.Create(&area);
        area.show();
        QVERIFY(Waits::Exposed(&area));
        // A new window shows no bars until they are made visible.
        QVERIFY(!area.verticalScrollBar()->isVisible());
        bars.SetVisible(1, true);
        WAIT_VERIFY(area.verticalScrollBar()->isVisible());
        QVERIFY(bars.Visible(1));
        QVERIFY(!bars.Visible(0));
        // Orientation 0 hides the vertical bar and shows the horizontal one, although only the
        // vertical bar was set visible.
        bars.SetOrientation(0);
        WAIT_VERIFY(!area.verticalScrollBar()->isVisible());
        WAIT_VERIFY(area.horizontalScrollBar()->isVisible());
        // The orientation shows and hides, it does not change what was set.
        QVERIFY(bars.Visible(1));
        QVERIFY(!bars.Visible(0));
        // Back on orientation 2, the vertical bar's own Visible setting decides again.
        bars.SetOrientation(2);
        WAIT_VERIFY(area.verticalScrollBar()->isVisible());
        bars.SetVisible(1, false);
        WAIT_VERIFY(!area.verticalScrollBar()->isVisible());
    }

    void styles_data()
    {
        QTest::addColumn<bool>("flatAvailable");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("expectedStyle");
        QTest::addColumn<bool>("flatLook");
        QTest::newRow("flat bars, style 1") << true << 1 << 1 << true;
        QTest::newRow("flat bars, style 2") << true << 2 << 2 << true;
        QTest::newRow("flat bars, regular") << true << 0 << 0 << false;
        // Without flat bars, style 1 leaves Style at 0 and applies no style sheet.
        QTest::newRow("no flat bars, style 1 does nothing") << false << 1 << 0 << false;
        QTest::newRow("no flat bars, regular") << false << 0 << 0 << false;
    }
    void styles()
    {
        QFETCH(bool, flatAvailable);
        QFETCH(int, style);
        QFETCH(int, expectedStyle);
        QFETCH(bool, flatLook);
        // This is set before Viewport so the bars are created knowing whether flat bars exist;
        // init turns it back on for the next test.
        cScrollBars::SetFlatBarsAvailable(flatAvailable);
        Viewport v;
        QCOMPARE(v.bars.CanBeFlat(), flatAvailable);
        v.bars.SetStyle(style);
        QCOMPARE(v.bars.Style(), expectedStyle);
        // A non-empty style sheet on a Qt bar counts as the flat look, and both bars must agree.
        QCOMPARE(!v.bars.Bar(1)->styleSheet().isEmpty(), flatLook);
        QCOMPARE(!v.bars.Bar(0)->styleSheet().isEmpty(), flatLook);
        // The bars work in every mode.
        v.bars.Bar(1)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // 0 plus a page of 20 gives 20 in every style.
        QCOMPARE(v.bars.Value(1), 20);
        QCOMPARE(v.log.changeValues, QList<qint32>{20});
    }

    // The style chosen before Create is applied by Create; only the bars of
    // the orientation get it.
    void styleFollowsOrientation()
    {
        QAbstractScrollArea area;
        cScrollBars bars;
        bars.SetStyle(2);
        bars.Create(&area);
        QVERIFY(!area.verticalScrollBar()->styleSheet().isEmpty());
        QAbstractScrollArea other;
        cScrollBars vertical;
        vertical.Create(&other);
        // Orientation 1 is set before the style, so only the vertical bar receives a style sheet.
        vertical.SetOrientation(1);
        vertical.SetStyle(1);
        QVERIFY(!other.verticalScrollBar()->styleSheet().isEmpty());
        QVERIFY(other.horizontalScrollBar()->styleSheet().isEmpty());
    }

    void createAgainLetsThePreviousWindowGo()
    {
        QAbstractScrollArea first, second;
        cScrollBars bars;
        bars.Create(&first);
        bars.SetMax(1, 100);
        QList<qint32> changes;
        connect(&bars, &cScrollBars::Change, &bars, [&](qint32 b) { changes << b; });
        // After the second Create, the first area's bars are no longer followed: acting on them
        // raises no Change. Later setters act on the second area, and the lambda logs the bar
        // index, here 0.
        bars.Create(&second);
        first.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        first.verticalScrollBar()->setValue(50);
        QVERIFY(changes.isEmpty());
        bars.SetMax(0, 10);
        bars.SetValue(0, 4);
        QCOMPARE(second.horizontalScrollBar()->value(), 4);
        QCOMPARE(changes, QList<qint32>{0});
    }
};

QTEST_MAIN(TestScrollBars)
#include "test_scroll_bars.moc"
