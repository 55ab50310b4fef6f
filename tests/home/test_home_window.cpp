/*
 * Tests the home window through Qt Test: each slot shows it, acts on it by mouse or key, then
 * checks which window appeared and what the shared globals hold (CallingWindow, ActiveWindow,
 * StartSurathNumber, StartAyathNumber, InterfaceLanguage). init gives every slot a fresh temporary
 * folder and reset global state. It sends end-of-program requests into the ends list and
 * registers, for each name from standIns, a shower that records the name and shows a frmProbe.
 * cleanup drops pending modal answers, destroys every form and removes those registrations, so no
 * slot sees another's windows. Desktop address requests go to a UrlCatcher for the whole run, and
 * the process's threads are compared against a baseline taken before the first slot.
 */
#include "CaptionCheck.h"
#include "HomeTestSupport.h"
#include "ModalAnswer.h"
#include "ProcessThreads.h"

#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/SkinnedWindow.h"
#include "core/StartUp.h"
#include "core/WindowHooks.h"
#include "home/frmAboutUs.h"
#include "home/frmHelpWindow.h"
#include "home/frmHomeWindow.h"
#include "home/frmPassword.h"
#include "home/frmThanks.h"
#include "media/frmImagesAndVideos.h"
#include "platform/MediaPlayer.h"
#include "support/ReadingWindowTestSupport.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmEnglishMalayalam.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmMalayalamTranslation.h"
#include "search/frmSearch.h"
#include "support/Waits.h"

#include <QDesktopServices>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// A window opened from the home window: a skinned window with a worded
// button, so it shows which language it took when it was activated.
class frmProbe : public SkinnedWindow
{
    Q_OBJECT
public:
    // Builds the probe with one background key and a single Exit button whose click calls
    // imgExit_Click; the button has art for both interface languages, so it can be drawn whichever
    // language is active when the probe opens.
    frmProbe() : SkinnedWindow(QStringLiteral("frmProbe"))
    {
        SetBackground({.key = QStringLiteral("frmProbe"), .titleEnglish = QStringLiteral("Probe")});
        SetButtons({{.control = QStringLiteral("imgExit"), .name = QStringLiteral("Exit"),
                     .place = {10800, 8400, 900, 375},
                     .art = {.english = QStringLiteral("Exit"), .malayalam = QStringLiteral("\x50\x6E")},
                     .click = [this] { imgExit_Click(); }}});
    }
    // Stays -1 until an activation sees a start ayath above zero, so a test can wait for these
    // fields to change.
    qint16 surathAtActivation = -1;
    qint16 ayathAtActivation = -1;

protected:
    // Copies the start pair only when StartAyathNumber is positive, then zeroes StartAyathNumber;
    // a later activation of the same probe therefore keeps the first pair, and tests check
    // StartAyathNumber is 0 afterwards. StartSurathNumber is left unchanged.
    void OnActivate() override
    {
        if (StartAyathNumber > 0) {
            surathAtActivation = StartSurathNumber;
            ayathAtActivation = StartAyathNumber;
            StartAyathNumber = 0;
        }
    }
};

// Receives the addresses that the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every address handed to the desktop since init cleared it, in the order received.
    QList<QUrl> urls;
public slots:
    // Registered by member name "open" for the file, http and https schemes, so QDesktopServices
    // calls this slot with the address instead of launching anything.
    void open(const QUrl &url) { urls << url; }
};

// Test case whose private slots Qt Test runs in declaration order, with init before and cleanup
// after each one; helper methods outside the slots section are not run as tests.
class TestHomeWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Codes passed to the end-program handler; the slots that check it expect it empty, because
    // leaving the home window never ends the program directly.
    QList<int> ends;
    QStringList opened;           // window names, in the order shown
    // Set inside the shower, before the probe is shown, so a test can tell that the home window
    // hides only after the next window is on screen.
    bool homeVisibleWhenShown = false;
    // A QPointer, so exitQuestion can see the home window was deleted once deferred deletes are
    // flushed.
    QPointer<frmHomeWindow> home;
    UrlCatcher urls;
    // Thread baseline taken in initTestCase, compared again in cleanupTestCase.
    QSet<QString> threadsAtStart;

    // Forms::Get gives the one shared home window. The wait for activation matters because
    // activation writes CallingWindow, ActiveWindow and the search Tag that several tests check.
    frmHomeWindow &showHome()
    {
        home = &Forms::Get<frmHomeWindow>();
        home->show();
        home->activateWindow();
        // QVERIFY returns from the function it sits in, which cannot be this reference-returning
        // method, so it sits in a lambda; after a failure the test is marked failed and *home is
        // still returned.
        [&] { QVERIFY(Waits::Active(home)); }();
        return *home;
    }

    // Clicks one pixel in from the control's top-left corner, so the press lands on the control
    // itself; a missing control fails with its name as the message.
    static void click(QWidget *window, const QString &control)
    {
        QWidget *w = window->findChild<QWidget *>(control);
        QVERIFY2(w, qPrintable(control));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    }

    // Answers the next message box (Yes, No or Esc) and notes its text.
    void answerNextMessage(const QString &answer, QString *text)
    {
        // The handler fills *text before answering, so the caller's QString must outlive the box.
        // "Esc" is answered by the key; any other answer clicks the control named "img" plus the
        // answer, e.g. "imgYes".
        ModalAnswer::Next(QStringLiteral("frmMessageBox"), [answer, text](QWidget *box) {
            *text = ModalAnswer::MessageText(box);
            if (answer == QLatin1String("Esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                ModalAnswer::Click(box, QStringLiteral("img") + answer);
        });
    }

    // Windows not linked to the home window yet answer by name; a stand-in
    // takes their place here.
    static QStringList standIns()
    {
        // Only frmLearning is opened through the name registry; linkedWindow returns nullptr for
        // it.
        return {QStringLiteral("frmLearning")};
    }

private slots:
    void initTestCase()
    {
        // Taken before any form exists, so threads the media libraries start later count as left
        // over.
        threadsAtStart = ProcessThreads::Baseline();
        // These three schemes cover both a local-file and a web address from MakerWebAddress, and
        // keep any real browser or viewer from opening.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
    }

    void cleanupTestCase()
    {
        // The handlers are removed before the thread check, so a failed check does not leave them
        // installed.
        for (const char *scheme : {"file", "https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // The program ends with no thread of the media libraries left running.
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder.
        dir = std::make_unique<QTemporaryDir>();
        ResetGlobalState();
        // Log, program and data folders all sit inside the temporary folder;
        // missingWelcomeSoundIsQuiet relies on the log file being absent at start.
        LogFolder = dir->path() + QLatin1Char('/');
        SetProgramFolder(dir->path());
        DataFolder = dir->path() + QStringLiteral("/Data1/");
        ends.clear();
        // Captures this, so cleanup resets the handler before the test object's state is reused.
        SetEndProgramHandler([this](int code) { ends << code; });
        opened.clear();
        urls.urls.clear();
        for (const QString &window : standIns()) {
            // The shower notes the window name and the home window's visibility before showing the
            // probe, which is what itemsOpenTheirWindows asserts on.
            RegisterWindowShower(window, [this, window] {
                opened << window;
                homeVisibleWhenShown = home && home->isVisible();
                frmProbe &probe = Forms::Get<frmProbe>();
                probe.show();
                probe.activateWindow();
            });
        }
    }

    void cleanup()
    {
        // Cancels answers that were set up but never used, so they cannot answer a box in the next
        // slot.
        ModalAnswer::CancelAll();
        Forms::DestroyAll();
        // Deletions queued by DestroyAll happen only when deferred deletes are delivered; flushing
        // here empties the pointer in home before the next init.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString &name : standIns())
            RegisterWindowShower(name, nullptr);
        // Cleared with an empty handler rather than one that captures this.
        SetEndProgramHandler({});
        SetProgramFolder(QString());
    }

    void loadingPlaysTheWelcomeSound()
    {
        // The sample comes from a folder named by an environment variable; without it the slot
        // skips instead of failing.
        const QString sample = qEnvironmentVariable("MARVENDI_TEST_DATA") + QStringLiteral("/Bismi.wav");
        if (!QFile::exists(sample))
            QSKIP("the sample data folder is not built");
        // Copied into the program folder set in init, where loading the home window looks for the
        // welcome sound.
        const QString welcome = dir->path() + QStringLiteral("/Bismi.wav");
        QVERIFY(QFile::copy(sample, welcome));
        // Creating the form without showing it must already start the sound.
        Forms::Get<frmHomeWindow>();   // loaded, not shown
        QCOMPARE(PlaySoundPlayer().FileName(), welcome);
        QCOMPARE(PlaySoundPlayer().PlayState(), 2);
        // The same call opens missingWelcomeSoundIsQuiet, which expects no file name afterwards.
        Play(QStringLiteral("NoFile"), false);
    }

    void missingWelcomeSoundIsQuiet()
    {
        // With no Bismi.wav in the fresh program folder, loading must leave the player without a
        // file and write no log entry.
        Play(QStringLiteral("NoFile"), false);
        Forms::Get<frmHomeWindow>();
        QVERIFY(PlaySoundPlayer().FileName().isEmpty());
        QVERIFY(!QFile::exists(LogFilePath()));
    }

    bool openTinyData()
    {
        // An empty folder means the sample data is not built; the short-circuit avoids trying to
        // open it.
        const QString folder = ReadingTestData::TinyProgramFolder();
        return !folder.isEmpty() && ReadingTestData::OpenDataFolder(folder);
    }

    void activationWritesTheWindowNamesAndForgetsTheSearch()
    {
        // Set before the home window is shown; its activation must clear the Tag and leave the
        // search window hidden.
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistEgod");
        showHome();
        QCOMPARE(Forms::Get<frmSearch>().Tag, QString());
        QVERIFY(!Forms::Get<frmSearch>().isVisible());
        QCOMPARE(CallingWindow, QStringLiteral("HomeWindow"));
        QCOMPARE(ActiveWindow, QStringLiteral("HomeWindow"));
        QCOMPARE(home->windowTitle(), QStringLiteral("Zendrel"));
    }

    void returningWindowsShowHomeByName()
    {
        // Makes "HomeWindow" answerable by name; the test removes the entry itself because cleanup
        // only unregisters the names from standIns.
        RegisterHomeWindow();
        CallingWindow = QStringLiteral("SearchWindow");
        QVERIFY(ShowWindowNamed(QStringLiteral("HomeWindow")));
        home = &Forms::Get<frmHomeWindow>();
        QVERIFY(home->isVisible());
        // Waited for, because CallingWindow is written on activation, which can come after the
        // show returns.
        WAIT_COMPARE(CallingWindow, QStringLiteral("HomeWindow"));
        RegisterWindowShower(QStringLiteral("HomeWindow"), nullptr);
    }

    void itemsOpenTheirWindows_data()
    {
        // Each table row yields a click case, a bullet case and, when it has a letter, an Alt
        // case.
        QTest::addColumn<QString>("how");      // "click", "bullet" or an Alt letter
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("surath");
        // key 0 means the item has no Alt letter; surath is the start surath the probe should see,
        // 1 for search and images, 0 for none.
        struct Row { const char *control; const char *bullet; char key; const char *window; int surath; };
        const Row rows[] = {
            {"imgMalayalamTranslation", "imgRedButtonMalayalamTranslation", 'M', "frmMalayalamTranslation", HomeStartSurath},
            {"imgEnglishTranslation", "imgRedButtonEnglishTranslation", 'E', "frmEnglishTranslation", HomeStartSurath},
            {"imgEnglishMalayalamComparison", "imgRedButtonEnglishMalayalamComparison", 'C', "frmEnglishMalayalam", HomeStartSurath},
            {"imgArabicOnly", "imgRedButtonArabicTextOnly", 'A', "frmArabicTextOnly", HomeStartSurath},
            {"imgLearning", "imgRedButtonLearningAndMemorising", 'L', "frmLearning", HomeStartSurath},
            {"imgImagesAndVideos", "imgRedButtonImagesAndVideos", 'I', "frmImagesAndVideos", 1},
            {"imgSearch", "imgRedButtonSearch", 'S', "frmSearch", 1},
            {"imgAboutUs", "imgRedButtonAboutUs", 'H', "frmAboutUs", 0},
            {"imgHelp", "imgRedButtonHelp", 0, "frmHelpWindow", 0},
        };
        for (const Row &r : rows) {
            QTest::addRow("%s click", r.control) << "click" << r.control << r.window << r.surath;
            // Uses the "click" method, but on the red bullet beside the item.
            QTest::addRow("%s bullet", r.control) << "click" << r.bullet << r.window << r.surath;
            if (r.key)
                QTest::addRow("%s Alt+%c", r.control, r.key) << QString(QLatin1Char(r.key)) << r.control << r.window << r.surath;
        }
        // Help has no Alt letter but takes F1 and Shift+F1.
        QTest::addRow("help by F1") << "F1" << "imgHelp" << "frmHelpWindow" << 0;
        QTest::addRow("help by Shift+F1") << "Shift+F1" << "imgHelp" << "frmHelpWindow" << 0;
    }
    static bool readingWindowName(const QString &name)
    {
        return name == QLatin1String("frmMalayalamTranslation") || name == QLatin1String("frmEnglishTranslation")
               || name == QLatin1String("frmEnglishMalayalam") || name == QLatin1String("frmArabicTextOnly");
    }

    static ReadingWindow *readingWindow(const QString &name)
    {
        if (name == QLatin1String("frmMalayalamTranslation"))
            return &Forms::Get<frmMalayalamTranslation>();
        if (name == QLatin1String("frmEnglishTranslation"))
            return &Forms::Get<frmEnglishTranslation>();
        if (name == QLatin1String("frmEnglishMalayalam"))
            return &Forms::Get<frmEnglishMalayalam>();
        if (name == QLatin1String("frmArabicTextOnly"))
            return &Forms::Get<frmArabicTextOnly>();
        return nullptr;
    }

    // The windows the home window opens by their classes.
    static QWidget *linkedWindow(const QString &name)
    {
        if (name == QLatin1String("frmAboutUs"))
            return &Forms::Get<frmAboutUs>();
        if (name == QLatin1String("frmHelpWindow"))
            return &Forms::Get<frmHelpWindow>();
        if (ReadingWindow *reading = readingWindow(name))
            return reading;
        if (name == QLatin1String("frmSearch"))
            return &Forms::Get<frmSearch>();
        if (name == QLatin1String("frmImagesAndVideos"))
            return &Forms::Get<frmImagesAndVideos>();
        return nullptr;
    }

    void itemsOpenTheirWindows()
    {
        QFETCH(QString, how);
        QFETCH(QString, control);
        QFETCH(QString, window);
        QFETCH(int, surath);
        const bool reading = readingWindowName(window);
        // Only reading windows need the sample data; the other rows run without it.
        if (reading && !openTinyData())
            QSKIP("the sample data folder is not built");
        frmHomeWindow &w = showHome();
        if (how == QLatin1String("click"))
            click(&w, control);
        else if (how == QLatin1String("F1"))
            QTest::keyClick(&w, Qt::Key_F1);
        else if (how == QLatin1String("Shift+F1"))
            QTest::keyClick(&w, Qt::Key_F1, Qt::ShiftModifier);
        else
            QTest::keyClick(&w, Qt::Key(Qt::Key_A + (how[0].unicode() - 'A')), Qt::AltModifier);
        // A window the home window opens by class must appear without the name registry being used
        // at all.
        if (QWidget *shown = linkedWindow(window)) {
            QVERIFY(opened.isEmpty());
            QVERIFY(shown->isVisible());
            if (window == QLatin1String("frmHelpWindow"))
                QCOMPARE(ActiveWindow, QStringLiteral("HomeWindow")); // the help page to show
        } else {
            QCOMPARE(opened, QStringList{window});
            QVERIFY(homeVisibleWhenShown);   // shown first, then the home window hides
        }
        // Every item hides the home window, whichever path opened the next one.
        QVERIFY(!w.isVisible());
        if (reading) {
            ReadingWindow *opened = readingWindow(window);
            // Waited for, since the reading window sets its position while opening; it must start
            // at HomeStartSurath, ayath 1, and consume StartAyathNumber.
            WAIT_COMPARE(opened->CurrentSurath, HomeStartSurath);
            QCOMPARE(opened->CurrentAyath, qint16(1));
            QCOMPARE(StartAyathNumber, qint16(0));
            // mid(3) drops the "frm" prefix, e.g. "frmArabicTextOnly" gives "ArabicTextOnly".
            QCOMPARE(ActiveWindow, window.mid(3)); // "MalayalamTranslation" ...
        } else if (window == QLatin1String("frmSearch") || window == QLatin1String("frmImagesAndVideos")) {
            // The start pair is handed over as 1 and 1 for the window's opening work.
            QCOMPARE(StartSurathNumber, qint16(1));
        } else if (surath > 0) {
            // The opened window takes the start position on its activation.
            frmProbe &probe = Forms::Get<frmProbe>();
            // Waited for, because the probe copies the pair only when its activation arrives.
            WAIT_COMPARE(probe.surathAtActivation, qint16(surath));
            QCOMPARE(probe.ayathAtActivation, qint16(1));
            QCOMPARE(StartAyathNumber, qint16(0));
        } else {
            // About and Help hand over no start position, so both numbers must stay 0.
            QCOMPARE(StartSurathNumber, qint16(0));
            QCOMPARE(StartAyathNumber, qint16(0));
        }
        QVERIFY(ends.isEmpty());
    }

    // Each row differs from a table shortcut only by its modifiers: extra Ctrl or Shift on an Alt
    // letter, no Alt, or Ctrl+Shift+Alt instead of the minimising Ctrl+Shift+M.
    void keysOutsideTheTableDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+B") << int(Qt::Key_B) << int(Qt::AltModifier);
        QTest::newRow("Ctrl+Alt+M") << int(Qt::Key_M) << int(Qt::AltModifier | Qt::ControlModifier);
        QTest::newRow("Shift+Alt+M") << int(Qt::Key_M) << int(Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier);
        QTest::newRow("Shift+M") << int(Qt::Key_M) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Shift+Alt+M") << int(Qt::Key_M) << int(Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("M") << int(Qt::Key_M) << 0;
    }
    void keysOutsideTheTableDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        frmHomeWindow &w = showHome();
        // None of these may open a window, hide the home window or minimise it, so the shortcuts
        // match on exact modifiers.
        QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(opened.isEmpty());
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
    }

    void controlShiftMMinimises()
    {
        frmHomeWindow &w = showHome();
        QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        // Waited for, because the minimised state arrives after the key event returns.
        WAIT_VERIFY(w.windowState() & Qt::WindowMinimized);
    }

    void languageSwitchReskinsTheHomeWindow()
    {
        frmHomeWindow &w = showHome();
        // Gives a button's left edge in pixels times 15; an x of 604 pixels compares as 9060.
        const auto leftOf = [&](const char *control) { return w.Button(QString::fromLatin1(control))->x() * 15; };
        QCOMPARE(w.ShownBackground(), QStringLiteral("picBackEnglish"));
        QTest::mouseClick(w.optMalayalam, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(InterfaceLanguage, QStringLiteral("Malayalam"));
        QCOMPARE(w.ShownBackground(), QStringLiteral("picBackMalayalam"));
        // Each item's picture name is "pic", the role and "BeforeMalayalam", e.g.
        // "picSearchBeforeMalayalam".
        for (const char *role : {"MalayalamTranslation", "EnglishTranslation", "EnglishMalayalamComparison",
                                 "ArabicOnly", "Learning", "ImagesAndVideos", "Vellisk", "Search", "Exit",
                                 "AboutUs", "Help"})
            QCOMPARE(w.ShownPicture(QStringLiteral("img") + QLatin1String(role)),
                     QStringLiteral("pic") + QLatin1String(role) + QStringLiteral("BeforeMalayalam"));
        // The close button's picture has no language suffix and stays the same in both languages.
        QCOMPARE(w.ShownPicture(QStringLiteral("imgClose")), QStringLiteral("picCloseBefore"));
        // The three bottom-right buttons move with the language: 9060, 9885 and 10800 in
        // Malayalam, 9315, 10020 and 10980 in English.
        QCOMPARE(leftOf("imgExit"), 9060);
        QCOMPARE(leftOf("imgAboutUs"), 9885);
        QCOMPARE(leftOf("imgHelp"), 10800);
        // The painted word "English" selects English again.
        click(&w, QStringLiteral("imgEnglish"));
        QVERIFY(w.optEnglish->isChecked());
        QCOMPARE(InterfaceLanguage, QStringLiteral("English"));
        QCOMPARE(w.ShownBackground(), QStringLiteral("picBackEnglish"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgSearch")), QStringLiteral("picSearchBeforeEnglish"));
        QCOMPARE(leftOf("imgExit"), 9315);
        QCOMPARE(leftOf("imgAboutUs"), 10020);
        QCOMPARE(leftOf("imgHelp"), 10980);
    }

    void captionsAreReadable_data()
    {
        QTest::addColumn<bool>("malayalam");
        QTest::newRow("English") << false;
        QTest::newRow("Malayalam") << true;
    }
    void captionsAreReadable()
    {
        QFETCH(bool, malayalam);
        // The data font is installed once per process, so both rows measure captions with the same
        // font.
        QVERIFY(InstallDataFontOnce());
        frmHomeWindow &w = showHome();
        (malayalam ? w.optMalayalam : w.optEnglish)->setChecked(true);
        VERIFY_CAPTIONS(w, InterfaceLanguage);
    }

    void arrowKeysMoveTheLanguageChoice()
    {
        frmHomeWindow &w = showHome();
        // Arrow keys move the check within the radio group, and the language follows the checked
        // option.
        w.optEnglish->setFocus();
        QTest::keyClick(w.optEnglish, Qt::Key_Down);
        QCOMPARE(InterfaceLanguage, QStringLiteral("Malayalam"));
        QTest::keyClick(w.optMalayalam, Qt::Key_Up);
        QCOMPARE(InterfaceLanguage, QStringLiteral("English"));
    }

    void languageSwitchAppliesToAWindowOpenedAfterwards_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("background");
        QTest::newRow("Malayalam") << "optMalayalam" << "picBackMalayalam";
        QTest::newRow("English") << "optEnglish" << "picBackEnglish";
    }
    void languageSwitchAppliesToAWindowOpenedAfterwards()
    {
        QFETCH(QString, option);
        QFETCH(QString, background);
        if (!openTinyData())
            QSKIP("the sample data folder is not built");
        RegisterHomeWindow();
        frmHomeWindow &w = showHome();
        // Switches to Malayalam first, so clicking the English option changes the language.
        if (option == QLatin1String("optEnglish"))
            w.optMalayalam->setChecked(true);
        QTest::mouseClick(w.findChild<QRadioButton *>(option), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        for (const char *item : {"imgEnglishTranslation", "imgMalayalamTranslation"}) {
            click(&w, QString::fromLatin1(item));
            // The fourth character is 'E' in "imgEnglishTranslation" and 'M' in
            // "imgMalayalamTranslation".
            ReadingWindow *reading = item[3] == 'E' ? static_cast<ReadingWindow *>(&Forms::Get<frmEnglishTranslation>())
                                                    : static_cast<ReadingWindow *>(&Forms::Get<frmMalayalamTranslation>());
            WAIT_COMPARE(reading->CurrentSurath, HomeStartSurath);
            QCOMPARE(reading->ShownBackground(), background);
            // mid(7) strips "picBack", so "picBackMalayalam" expects "picExitBeforeMalayalam".
            QCOMPARE(reading->ShownPicture(QStringLiteral("imgExit")),
                     QStringLiteral("picExitBefore") + background.mid(7));
            // Back home, as its Exit does.
            reading->Unload();
            WAIT_VERIFY(w.isVisible());
        }
        RegisterWindowShower(QStringLiteral("HomeWindow"), nullptr);
    }

    void exitQuestion_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        // Five ways of asking to leave times three answers gives fifteen rows.
        for (const char *request : {"imgExit", "imgClose", "imgRedButtonExit", "Esc", "system close"})
            for (const char *answer : {"Yes", "No", "Esc"})
                QTest::addRow("%s, %s", request, answer) << request << answer;
    }
    void exitQuestion()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        frmHomeWindow &w = showHome();
        QString question;
        answerNextMessage(answer, &question);
        if (request == QLatin1String("Esc"))
            QTest::keyClick(&w, Qt::Key_Escape);
        else if (request == QLatin1String("system close"))
            w.close();
        else
            click(&w, request);
        // Every route must ask the same question before anything else happens.
        QCOMPARE(question, QStringLiteral("Do you  want to exit ...? "));
        // Flushing deferred deletes lets a Yes answer destroy the home window, so the QPointer
        // reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (answer == QLatin1String("Yes")) {
            QVERIFY(home.isNull());                  // unloaded
            QVERIFY(Forms::Exists<frmThanks>());
            QVERIFY(Forms::Get<frmThanks>().isVisible());
        } else {
            QVERIFY(!home.isNull());
            QVERIFY(home->isVisible());
            QVERIFY(!Forms::Exists<frmThanks>());
        }
        // Even Yes must not reach the end-program handler; it only unloads the home window and
        // shows the thank-you window.
        QVERIFY(ends.isEmpty());
    }

    // After a visit to a reading window, leaving asks once: Yes shows the
    // thank-you window and nothing more.
    void exitAfterAReadingWindowAsksOnce()
    {
        if (!openTinyData())
            QSKIP("the sample data folder is not built");
        RegisterHomeWindow();
        frmHomeWindow &w = showHome();
        // Alt+M opens the Malayalam translation, and Esc there brings the home window back.
        QTest::keyClick(&w, Qt::Key_M, Qt::AltModifier);
        frmMalayalamTranslation *reading = &Forms::Get<frmMalayalamTranslation>();
        QVERIFY(Waits::Active(reading));
        QTest::keyClick(reading, Qt::Key_Escape);
        WAIT_VERIFY(w.isVisible());
        QVERIFY(Waits::Active(&w));
        int questions = 0;
        // Answers the first box with Return and any later one with Escape, counting how many boxes
        // came.
        SetMessageBoxHook([&](frmMessageBox &box) {
            ++questions;
            QTest::keyClick(&box, questions == 1 ? Qt::Key_Return : Qt::Key_Escape);
        });
        QTest::keyClick(&w, Qt::Key_Escape);
        WAIT_VERIFY(Forms::Exists<frmThanks>());
        Waits::Pause(500);   // time for a second question, which must not come
        SetMessageBoxHook(nullptr);
        RegisterWindowShower(QStringLiteral("HomeWindow"), nullptr);
        QCOMPARE(questions, 1);
    }

    // Esc pressed while a control has the focus travels up to the window
    // after the question's own keys: it asks once all the same.
    void escapeFromAFocusedControlAsksOnce_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes") << "Return";
        QTest::newRow("No by Esc") << "Escape";
    }
    void escapeFromAFocusedControlAsksOnce()
    {
        QFETCH(QString, answer);
        frmHomeWindow &w = showHome();
        int questions = 0;
        SetMessageBoxHook([&](frmMessageBox &box) {
            ++questions;
            // Return is sent only for the first box of the Yes row; every other box is closed by
            // Escape.
            QTest::keyClick(&box, answer == QLatin1String("Return") && questions == 1 ? Qt::Key_Return
                                                                                         : Qt::Key_Escape);
        });
        w.optEnglish->setFocus();
        QTest::keyClick(w.optEnglish, Qt::Key_Escape);
        const bool yes = answer == QLatin1String("Return");
        // Waits until a question has come and the thank-you window exists exactly when Yes was the
        // answer.
        WAIT_VERIFY(questions >= 1 && Forms::Exists<frmThanks>() == yes);
        Waits::Pause(300);   // time for a second question, which must not come
        SetMessageBoxHook(nullptr);
        QCOMPARE(questions, 1);
        QCOMPARE(Forms::Exists<frmThanks>(), yes);
    }

    void malayalamExitQuestionIsMessageTwo()
    {
        // Opens a database that holds the message texts; the Malayalam exit question must be
        // message 2 from it.
        QVERIFY(HomeTestSupport::OpenDatabaseWithMessages());
        frmHomeWindow &w = showHome();
        w.optMalayalam->setChecked(true);
        QString question;
        answerNextMessage(QStringLiteral("No"), &question);
        click(&w, QStringLiteral("imgExit"));
        QCOMPARE(question, HomeTestSupport::MessageBytes(2));
        QVERIFY(w.isVisible());
    }

    void passwordDialogOpensOnlyWithAllThreeModifiers_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("opens");
        // Shift, Ctrl and Alt together; every row leaving one out, or clicking a control instead
        // of the background, must not open the dialog.
        const int all = int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("background, all three") << all << "" << true;
        QTest::newRow("background, Shift+Ctrl") << int(Qt::ShiftModifier | Qt::ControlModifier) << "" << false;
        QTest::newRow("background, Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << "" << false;
        QTest::newRow("item, all three") << all << "imgSearch" << false;
        QTest::newRow("bullet, all three") << all << "imgRedButtonSearch" << false;
        QTest::newRow("web area, all three") << all << "imgWebSite" << false;
        QTest::newRow("language word, all three") << all << "imgMalayalam" << false;
    }
    void passwordDialogOpensOnlyWithAllThreeModifiers()
    {
        QFETCH(int, modifiers);
        QFETCH(QString, where);
        QFETCH(bool, opens);
        frmHomeWindow &w = showHome();
        QWidget *target = where.isEmpty() ? static_cast<QWidget *>(&w) : w.findChild<QWidget *>(where);
        QVERIFY(target);
        bool seen = false;
        QWidget *owner = nullptr;
        bool homeVisibleBehind = false;
        ModalAnswer::Next(QStringLiteral("frmPassword"), [&](QWidget *dialog) {
            seen = true;
            owner = dialog->parentWidget();
            homeVisibleBehind = w.isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }, opens ? Waits::Deadline : 300);
        // The background is right-clicked well away from any control, each control just inside its
        // corner.
        const QPoint at = where.isEmpty() ? QPoint(700, 100) : QPoint(2, 2);
        QTest::mouseClick(target, Qt::RightButton, Qt::KeyboardModifiers(modifiers), at);
        if (!opens)
            Waits::Pause(400);
        QCOMPARE(seen, opens);
        if (opens) {
            // The dialog is parented to the home window, which stays visible behind it.
            QCOMPARE(owner, static_cast<QWidget *>(&w));
            QVERIFY(homeVisibleBehind);
        }
    }

    void webItemOpensTheAddressAndMinimises_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("item") << "imgVellisk";
        QTest::newRow("web area") << "imgWebSite";
        QTest::newRow("bullet") << "imgRedButtonVellisk";
    }
    void webItemOpensTheAddressAndMinimises()
    {
        QFETCH(QString, control);
        frmHomeWindow &w = showHome();
        // Set to 7 beforehand to check that opening the web address leaves the start surath alone.
        StartSurathNumber = 7;
        click(&w, control);
        QCOMPARE(urls.urls.size(), 1);
        // Exactly one address goes out, the maker address read the same way QUrl::fromUserInput
        // reads it.
        QCOMPARE(urls.urls.first(), QUrl::fromUserInput(frmHomeWindow::MakerWebAddress()));
        WAIT_VERIFY(w.windowState() & Qt::WindowMinimized);
        QVERIFY(opened.isEmpty());
        QCOMPARE(StartSurathNumber, qint16(7));
        QCOMPARE(CallingWindow, QStringLiteral("HomeWindow"));
    }

    void webAddressDefaultsToTheProjectReadme()
    {
        const QString address = frmHomeWindow::MakerWebAddress();
        QVERIFY(!address.isEmpty());
        const QUrl url = QUrl::fromUserInput(address);
        // Only a local-file address is checked further; a web address passes on being non-empty.
        if (url.isLocalFile()) {
            QVERIFY(address.endsWith(QStringLiteral("/README.md")));
            QVERIFY(QFile::exists(address));
        }
    }

    void missingWindowKeepsTheHomeWindowAndIsLogged()
    {
        // Removes the shower that init registered, so no window answers to "frmLearning".
        RegisterWindowShower(QStringLiteral("frmLearning"), nullptr);
        frmHomeWindow &w = showHome();
        click(&w, QStringLiteral("imgLearning"));
        QVERIFY(w.isVisible());
        QFile log(LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is read as Latin-1 and passed through AddSpace_Decrypt before its fields are
        // searched.
        const QString entry = AddSpace_Decrypt(QString::fromLatin1(log.readAll()));
        QVERIFY(entry.contains(QStringLiteral("Procudure Name      : imgLearning_Click")));
        QVERIFY(entry.contains(QStringLiteral("Form Name              : frmHomeWindow")));
    }

    void hoverLightsAnItemAndItsBullet()
    {
        frmHomeWindow &w = showHome();
        // Crossing the background first makes entering the item a fresh hover.
        QTest::mouseMove(&w, QPoint(700, 300));              // cross the background first
        QTest::mouseMove(w.Button(QStringLiteral("imgSearch")), QPoint(3, 3));
        // LitButton holds the role without the "img" prefix.
        QCOMPARE(w.LitButton, QStringLiteral("Search"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgSearch")), QStringLiteral("picSearchAfterEnglish"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRedButtonSearch")), QStringLiteral("picRedButton"));
        // Leaving the item puts back its unlit picture and clears the bullet's picture.
        QTest::mouseMove(&w, QPoint(700, 320));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgSearch")), QStringLiteral("picSearchBeforeEnglish"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRedButtonSearch")), QString());
    }
};

// QTEST_MAIN builds the application object and runs the slots; the moc include is needed because
// the Q_OBJECT classes are declared in this source file.
QTEST_MAIN(TestHomeWindow)
#include "test_home_window.moc"
