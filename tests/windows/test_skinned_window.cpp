/*
 * Drives a test skinned window through simulated pointer moves, clicks and keys, then checks which
 * picture each control shows, which single button is lit, and the log of clicks the window
 * records. Each case starts in init, which resets global state, points the log at a temporary
 * folder and swaps program end for a counter, so a case that ends the program keeps running and
 * can inspect what happened. The members ended, onEnd and window are shared by the helpers and
 * reset for every case. Cleanup destroys the window before clearing the hooks and destroying every
 * remaining form, so nothing a case opens outlives it.
 */
#include "TestWindow.h"

#include "FixtureData.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScreenFitting.h"
#include "core/StartUp.h"
#include "Waits.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Counts the presses of one key that reach the object it watches.
class KeyPressCounter : public QObject
{
public:
    // Holds a reference to the caller's counter, so that int must live at least as long as the
    // filter stays installed.
    KeyPressCounter(int key, int &count) : m_key(key), m_count(count) {}
    // Returning false passes every event on unchanged, so counting never alters what the watched
    // control receives.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++m_count;
        return false;
    }

private:
    int m_key;
    int &m_count;
};
} // namespace

class TestSkinnedWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Number of calls to the end-program handler installed in init; onEnd, when set, runs after
    // each count.
    int ended = 0;
    std::function<void()> onEnd;
    std::unique_ptr<frmTestWindow> window;

    // Shows a fresh test window; waits for its activation unless the case
    // expects none (the program ends first, or another window takes it).
    void ShowWindow(bool expectActive = true)
    {
        window = std::make_unique<frmTestWindow>();
        window->show();
        if (expectActive)
            QVERIFY(Waits::Active(window.get()));
    }
    // Center of the named child in window coordinates; the name must exist, because the result of
    // findChild is used without a check.
    QPoint At(const QString &control) { return window->findChild<QWidget *>(control)->geometry().center(); }
    // The window system drops a move to where the pointer already is, so each
    // step arrives from a neighbouring point over the same control.
    void Move(const QPoint &p)
    {
        // For example, moving to (400, 30) passes (401, 31) first, so the second move is always a
        // real change of position.
        QTest::mouseMove(window->windowHandle(), p + QPoint(1, 1));
        QTest::mouseMove(window->windowHandle(), p);
    }
    void MoveOver(const QString &control) { Move(At(control)); }
    // The tests treat window point (400, 30) as bare background; the drag cases also press there.
    void MoveOverBackground() { Move(QPoint(400, 30)); }
    // Gives the name of the picture the control shows now; an empty string means it shows none, as
    // the checks on the red bullet use.
    QString Pic(const QString &control) { return window->ShownPicture(control); }

private slots:
    void init()
    {
        // Runs first, so globals such as InterfaceLanguage and WindowMovable start at their
        // defaults in every case.
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        ended = 0;
        onEnd = nullptr;
        // Counts program ends instead of leaving, so a case that ends the program can still check
        // the count and what was shown.
        SetEndProgramHandler([this](int) {
            ++ended;
            if (onEnd)
                onEnd();
        });
        // Clears any screen size or message box hook that a previous case set.
        SetScreenSizeSource(nullptr);
        SetMessageBoxHook(nullptr);
        SetLowResolutionNotice(ShowLowResolutionNotice); // as the start gives it
    }
    void cleanup()
    {
        // The window goes first, then the hooks, then every form still open, such as a frmMaximize
        // left by a case.
        window.reset();
        SetScreenSizeSource(nullptr);
        SetLowResolutionNotice(nullptr);
        SetMessageBoxHook(nullptr);
        SetEndProgramHandler(nullptr);
        Forms::DestroyAll();
    }

    // ---- hover protocol ----------------------------------------------------

    void newWindowLightsNoSingleButtonBeforeTheBackground()
    {
        // A new window has NoButtonLit false, so hovering Exit leaves its Before picture and an
        // empty bullet; only after the pointer crosses the background does the same hover show the
        // After picture.
        ShowWindow();
        QCOMPARE(window->NoButtonLit, false);
        MoveOver("imgExit");
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitBeforeEnglish"));
        QCOMPARE(Pic("imgRedButtonExit"), QString());
        MoveOverBackground();
        QVERIFY(window->NoButtonLit);
        MoveOver("imgExit");
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitAfterEnglish"));
    }

    void exitThenBackground()
    {
        ShowWindow();
        MoveOverBackground();
        MoveOver("imgExit");
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitAfterEnglish"));
        QCOMPARE(Pic("imgRedButtonExit"), QStringLiteral("picRedButton"));
        QCOMPARE(window->LitButton, QStringLiteral("Exit"));
        QVERIFY(!window->NoButtonLit);
        // The counter taken here proves the background handler ran, before the restored pictures
        // are checked.
        const int work = window->BackgroundWork;
        MoveOverBackground();
        QVERIFY(window->BackgroundWork > work); // the window's own work runs first
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitBeforeEnglish"));
        QCOMPARE(Pic("imgRedButtonExit"), QString());
        QVERIFY(window->NoButtonLit);
    }

    void onlyOneSingleButtonLightsAtATime()
    {
        ShowWindow();
        MoveOverBackground();
        MoveOver("imgExit");
        // Moving from one single button to another without touching the background lights neither
        // the new one nor its bullet, and Exit keeps its After picture.
        MoveOver("imgHelp"); // straight across, no background between
        QCOMPARE(Pic("imgHelp"), QStringLiteral("picHelpBeforeEnglish"));
        QCOMPARE(Pic("imgRedButtonHelp"), QString());
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitAfterEnglish"));
    }

    void exitStraightOntoClose()
    {
        ShowWindow();
        MoveOverBackground();
        MoveOver("imgExit");
        // Close is a grouped frame button: it lights while Exit stays lit, and LitButton still
        // names Exit.
        MoveOver("imgClose");
        QCOMPARE(Pic("imgClose"), QStringLiteral("picCloseAfter"));
        QCOMPARE(Pic("imgMinimize"), QStringLiteral("picMinimizeBefore"));
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitAfterEnglish"));
        QCOMPARE(window->LitButton, QStringLiteral("Exit"));
        MoveOverBackground();
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitBeforeEnglish"));
        QCOMPARE(Pic("imgClose"), QStringLiteral("picCloseAfter")); // only Exit is restored
    }

    void minimizeThenClose()
    {
        ShowWindow();
        MoveOverBackground();
        // Grouped buttons put each other back: lighting Close returns Minimize to Before, and the
        // background then restores both.
        MoveOver("imgMinimize");
        QCOMPARE(Pic("imgMinimize"), QStringLiteral("picMinimizeAfter"));
        QCOMPARE(window->LitButton, QStringLiteral("Minimize"));
        MoveOver("imgClose");
        QCOMPARE(Pic("imgClose"), QStringLiteral("picCloseAfter"));
        QCOMPARE(Pic("imgMinimize"), QStringLiteral("picMinimizeBefore"));
        MoveOverBackground();
        QCOMPARE(Pic("imgClose"), QStringLiteral("picCloseBefore"));
        QCOMPARE(Pic("imgMinimize"), QStringLiteral("picMinimizeBefore"));
    }

    void groupedButtonLightsInANewWindow()
    {
        ShowWindow();
        // LitButton stays empty because only single buttons are recorded there.
        MoveOver("imgClose"); // before any background: a grouped button still lights
        QCOMPARE(Pic("imgClose"), QStringLiteral("picCloseAfter"));
        QCOMPARE(window->LitButton, QString());
    }

    void redBulletForwardsMoveAndClick()
    {
        ShowWindow();
        MoveOverBackground();
        // Hovering the bullet lights its button and the bullet together, and a click on either
        // adds one "Exit" to the log.
        MoveOver("imgRedButtonExit"); // the bullet is empty but still points at its button
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitAfterEnglish"));
        QCOMPARE(Pic("imgRedButtonExit"), QStringLiteral("picRedButton"));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, At("imgRedButtonExit"));
        QCOMPARE(window->Clicks, QStringList{"Exit"});
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, At("imgExit"));
        QCOMPARE(window->Clicks, (QStringList{"Exit", "Exit"}));
    }

    void heldButtonKeepsItsPicture()
    {
        ShowWindow();
        // While RecitationHeld is true the Down face survives both hover and background, though
        // LitButton is still set; once it is released, the next hover shows the After picture.
        window->RecitationHeld = true;
        window->ShowButtonFace("imgRecitation", ButtonFace::Down);
        QCOMPARE(Pic("imgRecitation"), QStringLiteral("picRecitationDown"));
        MoveOverBackground();
        MoveOver("imgRecitation");
        QCOMPARE(Pic("imgRecitation"), QStringLiteral("picRecitationDown"));
        QCOMPARE(window->LitButton, QStringLiteral("Recitation"));
        MoveOverBackground();
        QCOMPARE(Pic("imgRecitation"), QStringLiteral("picRecitationDown"));
        window->RecitationHeld = false;
        MoveOver("imgRecitation");
        QCOMPARE(Pic("imgRecitation"), QStringLiteral("picRecitationAfterEnglish"));
    }

    void pictureLessImageCarriesTooltipCursorAndClick()
    {
        ShowWindow();
        // A button without a picture still carries a tooltip, a bitmap cursor and a click, but
        // hovering it leaves NoButtonLit true.
        ImageButton *b = window->Button("imgMerquist");
        QVERIFY(!b->HasPicture());
        QCOMPARE(b->toolTip(), QStringLiteral("Merquist"));
        QCOMPARE(b->cursor().shape(), Qt::BitmapCursor);
        MoveOverBackground();
        MoveOver("imgMerquist");
        QVERIFY(window->NoButtonLit);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, At("imgMerquist"));
        QCOMPARE(window->Clicks, QStringList{"Merquist"});
    }

    void tooltipsAndPointer()
    {
        ShowWindow();
        QCOMPARE(window->Button("imgExit")->toolTip(), QStringLiteral("Shortcut : Esc"));
        QCOMPARE(window->findChild<QWidget *>("imgRedButtonExit")->toolTip(), QStringLiteral("Shortcut : Esc"));
        QCOMPARE(window->Button("imgNextAyath")->toolTip(), QStringLiteral("Next Aya ( Alt-N )"));
        const QCursor c = window->Button("imgExit")->cursor();
        QCOMPARE(c.shape(), Qt::BitmapCursor);
        // The pointer is a custom 32 by 32 bitmap cursor, not a stock shape.
        QCOMPARE(c.pixmap().size(), QSize(32, 32));
    }

    void malayalamInterface()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        ShowWindow();
        QCOMPARE(window->ShownBackground(), QStringLiteral("picBackMalayalam"));
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitBeforeMalayalam"));
        QCOMPARE(Pic("imgClose"), QStringLiteral("picCloseBefore"));
        QCOMPARE(window->lblTitle->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(window->lblTitle->font().pointSize(), 13);
        // Positions are twips at 15 per pixel: 8550 / 15 = 570 and 3000 / 15 = 200 for Malayalam,
        // while English moves the title to 8700 / 15 = 580.
        QCOMPARE(window->lblTitle->pos(), QPoint(8550 / 15, 3000 / 15));
        MoveOverBackground();
        MoveOver("imgExit");
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitAfterMalayalam"));
        window->ChangeInterface(QStringLiteral("English"));
        QCOMPARE(window->ShownBackground(), QStringLiteral("picBackEnglish"));
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitBeforeEnglish"));
        QVERIFY(window->lblTitle->font().bold());
        QCOMPARE(window->lblTitle->pos(), QPoint(8700 / 15, 3000 / 15));
        // A value that is neither language changes nothing.
        window->ChangeInterface(QStringLiteral("Malayalam"));
        // The language match is case-sensitive, so "english" leaves the Malayalam pictures and
        // title place in force.
        window->ChangeInterface(QStringLiteral("english"));
        QCOMPARE(window->ShownBackground(), QStringLiteral("picBackMalayalam"));
        QCOMPARE(Pic("imgExit"), QStringLiteral("picExitBeforeMalayalam"));
        QCOMPARE(window->lblTitle->pos(), QPoint(8550 / 15, 3000 / 15));
        window->ChangeInterface(QStringLiteral("English"));
        // The two language pictures differ; a neutral button has one pair.
        QVERIFY(window->Picture("picExitBeforeEnglish").toImage() != window->Picture("picExitBeforeMalayalam").toImage());
        // A neutral picture exists only without a language suffix; asking for the suffixed name
        // gives a null pixmap.
        QVERIFY(!window->Picture("picCloseBefore").isNull());
        QVERIFY(window->Picture("picCloseBeforeEnglish").isNull());
    }

    // ---- keys ----------------------------------------------------------------

    void keyTable_data()
    {
        // An empty list means no action: Ctrl+M needs Shift as well, and a plain N is not Alt+N,
        // while Esc acts with or without Shift.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringList{"Exit"};
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << QStringList{"Exit"};
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << QStringList{"Help"};
        QTest::newRow("Ctrl+Shift+M") << int(Qt::Key_M) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringList{"Minimize"};
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier) << QStringList{};
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << QStringList{"Print"};
        QTest::newRow("Alt+P") << int(Qt::Key_P) << int(Qt::AltModifier) << QStringList{"Previous"};
        QTest::newRow("Alt+N") << int(Qt::Key_N) << int(Qt::AltModifier) << QStringList{"Next"};
        QTest::newRow("N") << int(Qt::Key_N) << int(Qt::NoModifier) << QStringList{};
        QTest::newRow("Alt+R") << int(Qt::Key_R) << int(Qt::AltModifier) << QStringList{"Recitation"};
    }
    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, clicks);
        ShowWindow();
        // Sent to the window handle, so the key travels through whatever widget has focus, as a
        // real key would.
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window->Clicks, clicks);
    }

    void keysAreSeenBeforeTheFocusedControlAndNotConsumed()
    {
        ShowWindow();
        window->txtInput->setFocus();
        WAIT_VERIFY(window->txtInput->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_N, Qt::AltModifier);
        // A key outside the table only types, so it adds no click but leaves 'a' in the text box.
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(window->Clicks, (QStringList{"Next", "Exit"}));
        QVERIFY(window->txtInput->text().endsWith(QLatin1Char('a'))); // the control still got its keys
        // A key sent to the control itself is previewed once, not once per parent.
        QTest::keyClick(window->txtInput, Qt::Key_F1);
        QCOMPARE(window->Clicks, (QStringList{"Next", "Exit", "Help"}));
    }

    void keyTheTableActedOnIsNotTypedAsWell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Typing and reaching are checked apart, because Esc and F1 reach the control yet type
        // nothing.
        QTest::addColumn<QString>("typed");        // the text box afterwards
        QTest::addColumn<bool>("reachesControl");  // the control got the key press
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("Alt+N, acted on") << int(Qt::Key_N) << int(Qt::AltModifier) << "ab" << false << QStringList{"Next"};
        // Keys that type nothing still travel on after the window's action.
        QTest::newRow("Esc, acted on") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "ab" << true << QStringList{"Exit"};
        QTest::newRow("F1, acted on") << int(Qt::Key_F1) << int(Qt::NoModifier) << "ab" << true << QStringList{"Help"};
        // Keys outside the table reach the control as before.
        QTest::newRow("N") << int(Qt::Key_N) << int(Qt::NoModifier) << "abn" << true << QStringList{};
        // An Alt chord is a command even outside the table: it types nothing.
        QTest::newRow("Alt+X, not in the table") << int(Qt::Key_X) << int(Qt::AltModifier) << "ab" << false << QStringList{};
        QTest::newRow("Alt+Shift+X, not in the table")
            << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier) << "ab" << false << QStringList{};
        // AltGr comes as Ctrl+Alt: it is no Alt chord and types.
        QTest::newRow("AltGr+X") << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ControlModifier) << "abx" << true
                                 << QStringList{};
    }
    void keyTheTableActedOnIsNotTypedAsWell()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(bool, reachesControl);
        QFETCH(QStringList, clicks);
        ShowWindow();
        window->txtInput->setFocus();
        WAIT_VERIFY(window->txtInput->hasFocus());
        // Typed before the counter is installed, so the counter sees only the key under test.
        QTest::keyClicks(window->txtInput, QStringLiteral("ab"));
        int pressesSeen = 0;
        KeyPressCounter counter(key, pressesSeen);
        window->txtInput->installEventFilter(&counter);
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window->Clicks, clicks);
        QCOMPARE(window->txtInput->text(), typed);
        // Compared as a bool, because the exact number of presses seen does not matter, only
        // whether any got through.
        QCOMPARE(pressesSeen > 0, reachesControl);
    }

    // ---- frame buttons, unloading, frmMaximize ------------------------------

    void frameButtonsOfTheBase()
    {
        // A bare base window; the QPointer turns null once the widget is deleted, which the last
        // wait uses to prove unloading deletes it.
        auto *w = new SkinnedWindow(QStringLiteral("frmPlain"));
        QPointer<SkinnedWindow> alive(w);
        w->show();
        QVERIFY(Waits::Exposed(w));
        w->imgMinimize_Click();
        WAIT_VERIFY(w->isMinimized());
        // Help without a help window logs and hides the window.
        w->showNormal();
        w->imgHelp_Click();
        QVERIFY(!w->isVisible());
        int unloaded = 0;
        // Connected only now, so the count covers the close alone and not the hide caused by help.
        connect(w, &SkinnedWindow::Unloaded, this, [&] { ++unloaded; });
        w->imgClose_Click(); // runs Exit: unload
        QCOMPARE(unloaded, 1);
        WAIT_VERIFY(!alive);
    }

    void maximisedResizeShowsFrmMaximizeWhichUnloadsItself()
    {
        int shown = 0;
        // Filters on the application, because frmMaximize shows and unloads itself before the test
        // could look it up; a Show of any object with that name is counted.
        struct Spy : QObject {
            int *count;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmMaximize"))
                    ++*count;
                return false;
            }
        } spy;
        spy.count = &shown;
        qApp->installEventFilter(&spy);
        ShowWindow();
        WAIT_VERIFY(shown >= 1);
        WAIT_VERIFY(!Forms::Exists<frmMaximize>());
        WAIT_VERIFY(window->isActiveWindow()); // activation comes back to the main window
        QVERIFY(window->Activations >= 1);
        // Removed before the local spy is destroyed, so the application never calls a dead filter.
        qApp->removeEventFilter(&spy);
    }

    // ---- dragging -------------------------------------------------------------

    void dragRule_data()
    {
        QTest::addColumn<bool>("movable");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("fixed, left") << false << int(Qt::LeftButton) << false;
        QTest::newRow("movable, left") << true << int(Qt::LeftButton) << true;
        QTest::newRow("movable, right") << true << int(Qt::RightButton) << false;
        QTest::newRow("fixed, right") << false << int(Qt::RightButton) << false;
    }
    void dragRule()
    {
        QFETCH(bool, movable);
        QFETCH(int, button);
        QFETCH(bool, moves);
        ShowWindow();
        window->showNormal();
        // Placed at a known point so the expected positions below are exact.
        window->move(100, 50);
        WAIT_COMPARE(window->pos(), QPoint(100, 50));
        WindowMovable = movable;
        QWindow *w = window->windowHandle();
        const Qt::MouseButton b = Qt::MouseButton(button);
        // Pressing at (400, 30) and moving to (440, 60) is a step of (40, 30), so a window that
        // moves ends at (140, 80).
        QTest::mousePress(w, b, {}, QPoint(400, 30));
        QTest::mouseMove(w, QPoint(440, 60));
        QCOMPARE(window->pos(), moves ? QPoint(140, 80) : QPoint(100, 50));
        // After a move of (40, 30), window point (400, 30) lies on the same screen point as the
        // pointer at (440, 60); the release therefore happens where the pointer is, and the
        // position must not change again.
        QTest::mouseRelease(w, b, {}, moves ? QPoint(400, 30) : QPoint(440, 60));
        QCOMPARE(window->pos(), moves ? QPoint(140, 80) : QPoint(100, 50));
        // A press on a control never drags the window.
        QTest::mousePress(w, Qt::LeftButton, {}, At("txtInput"));
        QTest::mouseMove(w, At("txtInput") + QPoint(20, 0));
        QTest::mouseRelease(w, Qt::LeftButton, {}, At("txtInput") + QPoint(20, 0));
        QCOMPARE(window->pos(), moves ? QPoint(140, 80) : QPoint(100, 50));
    }

    // ---- the screen table ----------------------------------------------------

    void screenTable_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QString>("notice"); // "" none, "messages", "fixed", "english"
        const QString E = QStringLiteral("English"), M = QStringLiteral("Malayalam");
        // The rows pin the edges: exactly 800x600 maximises, one more pixel of height (800x601)
        // does not, and any side under 800x600 gives a notice whose kind depends on the size and
        // language.
        QTest::newRow("800x600") << QSize(800, 600) << M << true << "";
        QTest::newRow("1024x768") << QSize(1024, 768) << M << false << "";
        QTest::newRow("800x601") << QSize(800, 601) << E << false << "";
        QTest::newRow("1024x500 Malayalam") << QSize(1024, 500) << M << false << "messages";
        QTest::newRow("700x900 Malayalam") << QSize(700, 900) << M << false << "messages";
        QTest::newRow("800x480 Malayalam") << QSize(800, 480) << M << false << "fixed";
        QTest::newRow("640x480 Malayalam") << QSize(640, 480) << M << false << "fixed";
        QTest::newRow("640x600 Malayalam") << QSize(640, 600) << M << false << "fixed";
        QTest::newRow("640x480 English") << QSize(640, 480) << E << false << "english";
        QTest::newRow("1024x500 English") << QSize(1024, 500) << E << false << "english";
    }
    void screenTable()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, language);
        QFETCH(bool, maximised);
        QFETCH(QString, notice);
        // Installs program data in which message texts 3 and 4 are read for the "messages" notice.
        QVERIFY(Fixture::Install(dir.path() + QStringLiteral("/prog")));
        InterfaceLanguage = language;
        SetScreenSizeSource([screen] { return screen; });
        QCOMPARE(GetScreenWidth(), qint16(screen.width()));
        QCOMPARE(GetScreenHeight(), qint16(screen.height()));
        QStringList shownTexts;
        QList<int> sets;
        // Records each box's Tag and the current MessageButtons, then presses OK so the box closes
        // and the start can go on.
        SetMessageBoxHook([&](frmMessageBox &box) {
            shownTexts << box.Tag;
            sets << MessageButtons;
            box.ClickButton(QStringLiteral("imgOK"));
        });
        onEnd = [this] { window->hide(); }; // the program is gone: no further activation
        // No wait for activation, because the program may end before the window is ever activated.
        ShowWindow(false);
        // Waits for either outcome: the window's own work ran, or the program ended.
        WAIT_VERIFY(window->Activations >= 1 || ended == 1);
        if (!notice.isEmpty())
            WAIT_COMPARE(ended, 1);
        // The pause gives late window-state changes time to arrive before the maximised state is
        // read.
        Waits::Pause(20);
        WAIT_COMPARE(window->isMaximized(), maximised);
        // The window may be dragged exactly when it is not maximised.
        QCOMPARE(WindowMovable, !maximised);
        if (!maximised)
            QCOMPARE(window->size(), QSize(800, 600));
        QString expected;
        if (notice == QLatin1String("messages"))
            expected = Fixture::MessageText(3) + QStringLiteral("\r\n") + Fixture::MessageText(4);
        else if (notice == QLatin1String("fixed"))
            expected = LowResolutionMalayalamLine1() + QStringLiteral("\r\n") + LowResolutionMalayalamLine2();
        else if (notice == QLatin1String("english"))
            expected = QStringLiteral("Low Screen Resolution...!!!. Resolution should be at least 800 x 600");
        if (notice.isEmpty()) {
            QCOMPARE(shownTexts, QStringList());
            QCOMPARE(ended, 0);
            QVERIFY(window->Activations >= 1); // the window's own work ran
        } else {
            QCOMPARE(shownTexts, QStringList{expected});
            // Exactly one box is shown, with button set 1.
            QCOMPARE(sets, QList<int>{1});
            QCOMPARE(ended, 1);
            QCOMPARE(window->Activations, 0); // nothing runs after the end
            // Proves the expected text is not empty and does not begin with an empty first line.
            QVERIFY(!expected.isEmpty() && !expected.startsWith(QLatin1String("\r\n")));
        }
    }

    void draggedWindowKeepsItsPlaceOnLaterActivations()
    {
        SetScreenSizeSource([] { return QSize(1024, 768); });
        ShowWindow();
        QVERIFY(WindowMovable);
        QVERIFY(!window->isMaximized());
        QWindow *w = window->windowHandle();
        const QPoint start = window->pos();
        // A step of (-50, 30); the release at window point (400, 30) again matches the pointer's
        // screen point after the move.
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(400, 30));
        QTest::mouseMove(w, QPoint(350, 60));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(400, 30));
        QCOMPARE(window->pos(), start + QPoint(-50, 30));
        const int before = window->Activations;
        // A later activation must keep the dragged place and the 800 by 600 size rather than
        // placing the window again.
        window->Form_Activate();
        QCOMPARE(window->Activations, before + 1);
        QCOMPARE(window->pos(), start + QPoint(-50, 30));
        QCOMPARE(window->size(), QSize(800, 600));
    }

    void fixedMalayalamLinesAreTheGivenBytes()
    {
        // Both fixed lines are checked against literal byte strings and their lengths, so any
        // change to them fails here.
        QCOMPARE(LowResolutionMalayalamLine1().size(), 23);
        QCOMPARE(LowResolutionMalayalamLine2().size(), 46);
        QCOMPARE(LowResolutionMalayalamLine1(), QString::fromLatin1("Ipd\xAA kv{Io\xB3 sdkeqj\xB3 !!!"));
        QCOMPARE(LowResolutionMalayalamLine2(),
                 QString::fromLatin1("sdkeqj\xB3 G\xE4hpw Npcp\xA7nbXv 800 $ 600 F\xA6nepw thWw."));
    }
};

QTEST_MAIN(TestSkinnedWindow)
#include "test_skinned_window.moc"
