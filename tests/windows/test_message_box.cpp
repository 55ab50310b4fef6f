/*
 * Tests the modal message box that ShowMessageForm opens. The tests cover which buttons each
 * button set shows and where, what each button, Enter and Esc answer, the box's look and label
 * sizing in English and Malayalam, hover lighting, closing from outside, and dragging by the title
 * band. Each test installs a message-box hook that receives the shown box, checks it, and then
 * answers it by clicking, pressing a key or closing it. ShowMessageForm returns only after the box
 * ends, so checks run inside the hook and are judged after the call. init resets global state and
 * replaces the program's end with a counter.
 */
#include "CaptionCheck.h"
#include "DrawnWords.h"
#include "core/FontText.h"
#include "core/MalayalamEncoding.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScreenFitting.h"
#include "core/Skin.h"
#include "core/StartUp.h"
#include "platform/ImageButton.h"
#include "Waits.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

// Every box is answered by the hook; the answer is a step run on the box.
class TestMessageBox : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Counts calls of the end-program handler installed in init; the low-resolution test expects
    // exactly one.
    int ended = 0;

    // Installs a hook that runs the check and then makes sure the box closes,
    // so a failing check cannot leave the modal box waiting.
    static void Hook(std::function<void(frmMessageBox &)> check)
    {
        // The hook is static and the check is captured by value. A check may also capture locals
        // of the calling test by reference; these stay alive because ShowMessageForm returns
        // before the test does.
        SetMessageBoxHook([check](frmMessageBox &box) {
            // The QPointer becomes null if the check's own click destroyed the box, so the unload
            // below is skipped instead of touching a deleted widget.
            QPointer<frmMessageBox> self(&box);
            check(box);
            // A failing QCOMPARE or QVERIFY returns early from the check's lambda and leaves the
            // box up. Unloading it lets ShowMessageForm return instead of waiting.
            if (self && self->isVisible())
                self->Unload();
        });
    }

private slots:
    void init()
    {
        ResetGlobalState();
        // Any log the box writes goes into this test's temporary folder.
        LogFolder = dir.path() + QLatin1Char('/');
        ended = 0;
        // Replaces the real program end with a counter, so a notice that ends the program does not
        // end the test run.
        SetEndProgramHandler([this](int) { ++ended; });
        // Clears any hook left by an earlier test before this test installs its own.
        SetMessageBoxHook(nullptr);
    }
    void cleanup() { SetMessageBoxHook(nullptr); }

    // Answers are 1 for OK, 2 for Cancel, 3 for Yes, 4 for No, and 0 for Esc in every set. Enter
    // answers the first button: OK in sets 1 and 3, Yes in set 2, Cancel in set 4. Lefts are the
    // designed twip places: 4900 for a lone button, and 4053 and 4890 for a pair.
    void buttonSetsLayOutAndAnswer_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<int>>("lefts");   // twips
        QTest::addColumn<QString>("press");      // a button, "Enter" or "Esc"
        QTest::addColumn<int>("result");
        const QString E = QStringLiteral("English"), M = QStringLiteral("Malayalam");
        QTest::newRow("1 OK") << 1 << E << QStringList{"imgOK"} << QList<int>{4900} << "imgOK" << 1;
        QTest::newRow("1 Enter") << 1 << E << QStringList{"imgOK"} << QList<int>{4900} << "Enter" << 1;
        QTest::newRow("1 Esc") << 1 << E << QStringList{"imgOK"} << QList<int>{4900} << "Esc" << 0;
        QTest::newRow("2 Yes") << 2 << M << QStringList{"imgYes", "imgNo"} << QList<int>{4053, 4890} << "imgYes" << 3;
        QTest::newRow("2 No") << 2 << M << QStringList{"imgYes", "imgNo"} << QList<int>{4053, 4890} << "imgNo" << 4;
        QTest::newRow("2 Enter") << 2 << M << QStringList{"imgYes", "imgNo"} << QList<int>{4053, 4890} << "Enter" << 3;
        QTest::newRow("2 Esc") << 2 << M << QStringList{"imgYes", "imgNo"} << QList<int>{4053, 4890} << "Esc" << 0;
        QTest::newRow("3 OK") << 3 << E << QStringList{"imgOK", "imgCancel"} << QList<int>{4053, 4890} << "imgOK" << 1;
        QTest::newRow("3 Cancel") << 3 << E << QStringList{"imgOK", "imgCancel"} << QList<int>{4053, 4890} << "imgCancel" << 2;
        QTest::newRow("3 Enter") << 3 << E << QStringList{"imgOK", "imgCancel"} << QList<int>{4053, 4890} << "Enter" << 1;
        QTest::newRow("4 Cancel") << 4 << E << QStringList{"imgCancel"} << QList<int>{4900} << "imgCancel" << 2;
        QTest::newRow("4 Enter") << 4 << M << QStringList{"imgCancel"} << QList<int>{4900} << "Enter" << 2;
        QTest::newRow("4 Esc") << 4 << E << QStringList{"imgCancel"} << QList<int>{4900} << "Esc" << 0;
    }

    void buttonSetsLayOutAndAnswer()
    {
        QFETCH(int, set);
        QFETCH(QString, language);
        QFETCH(QStringList, shown);
        QFETCH(QList<int>, lefts);
        QFETCH(QString, press);
        QFETCH(int, result);
        InterfaceLanguage = language;
        // Any value other than 0 or the expected answer would do; the hook expects it to be
        // cleared to 0 before the box shows.
        MessageResult = 77; // a stale result from an earlier box
        int calls = 0;
        QStringList visible;
        QList<int> visibleLefts;
        Hook([&](frmMessageBox &box) {
            ++calls;
            QVERIFY(box.isVisible());
            QVERIFY(box.isModal());
            // While the box is up, MessageResult already reads 0, so a stale value cannot leak
            // into the answer of a box that is closed without a choice.
            QCOMPARE(MessageResult, qint16(0));
            QCOMPARE(MessageButtons, qint16(set));
            // Visible names are collected in this fixed order, so the "shown" column lists them in
            // this order.
            for (ImageButton *b : {box.imgOK, box.imgYes, box.imgNo, box.imgCancel})
                if (b->isVisible()) {
                    visible << b->objectName();
                    visibleLefts << b->LeftTwips();
                    QCOMPARE(b->TopTwips(), 1890);
                }
            if (press == QLatin1String("Enter"))
                QTest::keyClick(box.windowHandle(), Qt::Key_Return);
            else if (press == QLatin1String("Esc"))
                QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
            else {
                // Button looks the control up by object name, and the click goes to its centre in
                // window coordinates.
                ImageButton *b = box.Button(press);
                QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, b->geometry().center());
            }
        });
        // The third and fourth arguments are the caller's size and boldness; 0 and true are used
        // wherever the font is not what is being tested.
        const qint16 answer = ShowMessageForm(QStringLiteral("Question?"), set, 0, true);
        QCOMPARE(calls, 1);
        QCOMPARE(answer, qint16(result));
        QCOMPARE(MessageResult, qint16(result));
        // Lefts in twips round through whole pixels.
        QCOMPARE(visible, shown);
        // A twip place goes through whole pixels: 4053/15 = 270, which is 4050 twips back; 4900/15
        // = 326, which is 4890; 4890 stays 4890.
        for (int i = 0; i < lefts.size(); ++i)
            QCOMPARE(visibleLefts[i], lefts[i] / 15 * 15);
    }

    // Sets outside 1 to 4 show no box at all; the call answers 0 and clears a stale MessageResult
    // of 3.
    void otherSetsCloseAtOnceWithZero_data()
    {
        QTest::addColumn<int>("set");
        QTest::newRow("0") << 0;
        QTest::newRow("5") << 5;
        QTest::newRow("-1") << -1;
    }
    void otherSetsCloseAtOnceWithZero()
    {
        QFETCH(int, set);
        MessageResult = 3;
        int calls = 0;
        // The hook only counts, so a calls value of 0 proves that no box was shown.
        Hook([&](frmMessageBox &) { ++calls; });
        QCOMPARE(ShowMessageForm(QStringLiteral("x"), set, 0, true), qint16(0));
        QCOMPARE(calls, 0);
        QCOMPARE(MessageResult, qint16(0));
    }

    void eachBoxIsNew()
    {
        QList<frmMessageBox *> seen;
        Hook([&](frmMessageBox &box) {
            seen << &box;
            QCOMPARE(box.NoButtonLit, false); // fresh hover fields
            box.ClickButton(QStringLiteral("imgOK"));
        });
        ShowMessageForm(QStringLiteral("a"), 1, 0, true);
        // Runs pending deferred deletions between the two calls, as the event loop would, before
        // the second box is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShowMessageForm(QStringLiteral("b"), 1, 0, true);
        // Both calls reached the hook, and afterwards no message box is left visible among the
        // top-level widgets.
        QCOMPARE(seen.size(), 2);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<frmMessageBox *>(w) && w->isVisible()));
    }

    void malayalamLook()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        // A Latin-1 string of font bytes; the label must show it exactly as FontBytesToDisplay
        // renders it.
        const QString bytes = QString::fromLatin1("thWw \xAD");
        Hook([&](frmMessageBox &box) {
            // In Malayalam the box uses the Malayalam background, and the unlit "Before" pictures
            // show while nothing is hovered.
            QCOMPARE(box.ShownBackground(), QStringLiteral("picBackMalayalam"));
            QCOMPARE(box.ShownPicture("imgYes"), QStringLiteral("picYesBeforeMalayalam"));
            QCOMPARE(box.ShownPicture("imgNo"), QStringLiteral("picNoBeforeMalayalam"));
            QCOMPARE(box.lblMessage->font().family(), QString::fromLatin1(MalayalamFontName));
            QCOMPARE(box.lblMessage->font().pointSize(), 13);
            QVERIFY(!box.lblMessage->font().bold());
            QCOMPARE(box.lblMessage->text(), FontBytesToDisplay(bytes));
            box.ClickButton(QStringLiteral("imgNo"));
        });
        // The caller's size and boldness are overridden in Malayalam.
        QCOMPARE(ShowMessageForm(bytes, 2, 9, true), qint16(4));
    }

    // The label takes the data font only for a text in its encoding: a
    // notice given in English in both languages keeps the English font, and
    // every caption of the box fits.
    void labelFontFollowsTheText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("bold");
        const QString dataFont = QString::fromLatin1(MalayalamFontName);
        const QString notice = QStringLiteral("Unexpected Error...!!!");
        // The English notice keeps Times New Roman 12 bold even in the Malayalam interface. Only
        // this font-encoded text gets the Malayalam data font at 13, not bold.
        const QString malayalam = QString::fromLatin1("\x50\x6E\xC0 \x49\xE4\x68\x70\x77 ...?");
        QTest::newRow("English notice, Malayalam interface") << "Malayalam" << notice << "Times New Roman" << 12 << true;
        QTest::newRow("English notice, English interface") << "English" << notice << "Times New Roman" << 12 << true;
        QTest::newRow("Malayalam text, Malayalam interface") << "Malayalam" << malayalam << dataFont << 13 << false;
    }
    void labelFontFollowsTheText()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFETCH(bool, bold);
        QVERIFY(UseInterfaceLanguage(language));
        QStringList problems;
        Hook([&](frmMessageBox &box) {
            QCOMPARE(box.lblMessage->font().family(), family);
            QCOMPARE(box.lblMessage->font().pointSize(), pointSize);
            QCOMPARE(box.lblMessage->font().bold(), bold);
            // Problems are collected while the box exists and judged after the call, once the box
            // is gone.
            problems = CaptionProblems(box, language);
            box.ClickButton(QStringLiteral("imgOK"));
        });
        QCOMPARE(ShowMessageForm(text, 1, 0, true), qint16(1));
        VERIFY_NO_CAPTION_PROBLEMS(problems);
    }

    void everyButtonSetIsReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("set");
        // Six rows: sets 1 to 3 in each language. Set 2 has no OK button, so its rows answer with
        // imgYes.
        for (const char *language : {"English", "Malayalam"})
            for (int set : {1, 2, 3})
                QTest::addRow("%s, set %d", language, set) << QString::fromLatin1(language) << set;
    }
    void everyButtonSetIsReadable()
    {
        QFETCH(QString, language);
        QFETCH(int, set);
        QVERIFY(UseInterfaceLanguage(language));
        QStringList problems;
        Hook([&](frmMessageBox &box) {
            problems = CaptionProblems(box, language);
            box.ClickButton(set == 2 ? QStringLiteral("imgYes") : QStringLiteral("imgOK"));
        });
        ShowMessageForm(QStringLiteral("Question?"), set, 0, true);
        VERIFY_NO_CAPTION_PROBLEMS(problems);
    }

    // The buttons of a set stand side by side and draw their words at one
    // size on one baseline: the short "അല്ല" neither stands taller than
    // "അതെ" nor higher.
    void buttonsSideBySideShareOneSizeAndBaseline_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        for (const char *language : {"English", "Malayalam"}) {
            QTest::addRow("%s, Yes and No", language) << QString::fromLatin1(language) << 2 << "imgYes" << "imgNo";
            QTest::addRow("%s, OK and Cancel", language) << QString::fromLatin1(language) << 3 << "imgOK" << "imgCancel";
        }
    }
    void buttonsSideBySideShareOneSizeAndBaseline()
    {
        QFETCH(QString, language);
        QFETCH(int, set);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(UseInterfaceLanguage(language));
        // One list of drawn runs per button, so the two buttons can be compared after the box
        // closes.
        QVector<DrawnWords> words[2];
        Hook([&](frmMessageBox &box) {
            int i = 0;
            for (const QString &name : {first, second}) {
                ImageButton *button = box.Button(name);
                if (button && button->isVisible()) {
                    words[i] = WordsDrawnBy(*button);
                    for (DrawnWords &w : words[i])
                        w.baseline += button->pos();
                }
                ++i;
            }
            box.ClickButton(set == 2 ? QStringLiteral("imgYes") : QStringLiteral("imgOK"));
        });
        ShowMessageForm(QStringLiteral("Question?"), set, 0, true);
        // Each button must draw its caption as a single run; otherwise size and baseline would be
        // taken from a part.
        QCOMPARE(words[0].size(), 1);
        QCOMPARE(words[1].size(), 1);
        QCOMPARE(QFontInfo(words[1][0].font).pixelSize(), QFontInfo(words[0][0].font).pixelSize());
        // Half a pixel of tolerance allows for fractional baselines from font metrics.
        QVERIFY2(std::abs(words[1][0].baseline.y() - words[0][0].baseline.y()) <= 0.5,
                 qPrintable(QStringLiteral("baselines at %1 and %2").arg(words[0][0].baseline.y()).arg(words[1][0].baseline.y())));
    }

    // A screen size stays whole on one line of the message: the box never
    // breaks "800 x" from "600".
    void screenSizeStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("size");
        // Each row gives the size as it appears once the drawn text is turned back into font
        // bytes; this is why the Malayalam rows spell it differently.
        QTest::newRow("start-up hint") << "English"
                                       << "Change Screen Resolution to 800 x 600 for Full Screen Mode\r\n"
                                          "Change the Color Mode to highest possible"
                                       << "800 x 600";
        QTest::newRow("low resolution, English")
            << "English" << "Low Screen Resolution...!!!. Resolution should be at least 800 x 600" << "800 x 600";
        QTest::newRow("low resolution, Malayalam fixed lines")
            << "Malayalam" << LowResolutionMalayalamLine1() + QStringLiteral("\r\n") + LowResolutionMalayalamLine2()
            << "800 $ 600";
        QTest::newRow("low resolution, Malayalam messages")
            << "Malayalam"
            << MalayalamWords(u"സ്ക്രീൻ റെസല്യൂഷൻ കുറവാണ്...!!!") + QStringLiteral("\r\n")
                   + MalayalamWords(u"റെസല്യൂഷൻ കുറഞ്ഞത് 800 * 600 ആയിരിക്കണം")
            << "800 * 600";
    }
    void screenSizeStaysOnOneLine()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, size);
        QVERIFY(UseInterfaceLanguage(language));
        QVector<DrawnWords> words;
        Hook([&](frmMessageBox &box) {
            words = WordsDrawnBy(*box.lblMessage);
            box.ClickButton(QStringLiteral("imgOK"));
        });
        QCOMPARE(ShowMessageForm(text, 1, 0, true), qint16(1));
        // The runs of text on one baseline make a line, read from the left.
        std::sort(words.begin(), words.end(), [](const DrawnWords &a, const DrawnWords &b) {
            // Rounding first makes runs on baselines such as 19.6 and 20.4 count as one line at
            // 20; within a line, runs sort by x.
            return std::pair(qRound(a.baseline.y()), a.baseline.x()) < std::pair(qRound(b.baseline.y()), b.baseline.x());
        });
        QStringList lines;
        // INT_MIN matches no rounded baseline, so the first run always starts a new line.
        int lastBaseline = INT_MIN;
        for (const DrawnWords &w : words) {
            if (qRound(w.baseline.y()) != lastBaseline)
                lines << QString();
            lastBaseline = qRound(w.baseline.y());
            // Joiners and no-break blanks are drawn as nothing and as a blank.
            lines.last() += DisplayToFontBytes(w.text).remove(QChar(0x2060)).replace(QChar(0xA0), u' ');
        }
        // The lines joined with " | " are printed on failure, so a wrong break is visible in the
        // log.
        const QString shownLines = lines.join(QStringLiteral(" | "));
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(size); }),
                 qPrintable(shownLines));
    }

    void englishLookKeepsCallersFont()
    {
        Hook([&](frmMessageBox &box) {
            QCOMPARE(box.ShownBackground(), QStringLiteral("picBackEnglish"));
            QCOMPARE(box.ShownPicture("imgOK"), QStringLiteral("picOKBeforeEnglish"));
            QCOMPARE(box.lblMessage->font().pointSize(), 10);
            QVERIFY(!box.lblMessage->font().bold());
            QCOMPARE(box.lblMessage->text(), QStringLiteral("Plain"));
            box.ClickButton(QStringLiteral("imgOK"));
        });
        // In English the caller's size 10 and bold false are kept as given, and the text is shown
        // unchanged.
        QCOMPARE(ShowMessageForm(QStringLiteral("Plain"), 1, 10, false), qint16(1));
    }

    // The label holds every line of its text, measured in its own font (so
    // whatever fonts the machine has), and its middle stays where it was.
    void labelGrowsAndStaysCentred()
    {
        const QString secondLine = QStringLiteral("Second line, long enough to wrap inside the label's width "
                                                  "more than once, so the label grows");
        int oneLine = 0, manyLines = 0, lineHeight = 0, lineSpacing = 0;
        bool secondLineWraps = false;
        // Records the label height into whichever counter the caller passes, and the font metrics
        // and wrap check that the assertions use after the call.
        auto measure = [&](frmMessageBox &box, int &height) {
            height = box.lblMessage->height();
            const QFontMetrics metrics(box.lblMessage->font());
            lineHeight = metrics.height();
            lineSpacing = metrics.lineSpacing();
            secondLineWraps = metrics.horizontalAdvance(secondLine) > box.lblMessage->width();
            // Converts the label's pixel middle to twips. The box is 2475 twips high, so the
            // target is 2475/2 - 125 = 1237 - 125 = 1112, and 30 twips is two pixels of leeway.
            const int middleTwips = (box.lblMessage->y() + box.lblMessage->height() / 2) * 15;
            // The label's middle stands 125 twips above the box's middle (within a pixel).
            QVERIFY2(qAbs(middleTwips - (2475 / 2 - 125)) <= 30, qPrintable(QString::number(middleTwips)));
            box.ClickButton(QStringLiteral("imgOK"));
        };
        Hook([&](frmMessageBox &box) { measure(box, oneLine); });
        ShowMessageForm(QStringLiteral("Short"), 1, 0, true);
        QVERIFY(oneLine >= lineHeight);
        // 285/15 = 19 pixels, the designed height in pixels.
        QVERIFY(oneLine >= 285 / 15); // never lower than its designed height
        Hook([&](frmMessageBox &box) { measure(box, manyLines); });
        ShowMessageForm(QStringLiteral("First line\r\n") + secondLine, 1, 0, true);
        // The line break and at least one wrap: three lines, more than two lines high.
        QVERIFY(secondLineWraps);
        // Two lines need about lineHeight + lineSpacing, so a greater height shows that a third
        // line got room.
        QVERIFY2(manyLines > lineHeight + lineSpacing,
                 qPrintable(QStringLiteral("%1 px for lines of %2 px, %3 px apart").arg(manyLines).arg(lineHeight).arg(lineSpacing)));
    }

    void hoverLightsTheButtonUnderThePointer()
    {
        Hook([&](frmMessageBox &box) {
            QWindow *w = box.windowHandle();
            // Point (5, 150) is taken as bare background, away from the buttons and the label; the
            // drag test below uses it the same way.
            QTest::mouseMove(w, QPoint(5, 150)); // the pointer crosses the background first
            QVERIFY(box.NoButtonLit);
            QTest::mouseMove(w, box.imgYes->geometry().center());
            QCOMPARE(box.ShownPicture("imgYes"), QStringLiteral("picYesAfterEnglish"));
            QCOMPARE(box.ShownPicture("imgNo"), QStringLiteral("picNoBeforeEnglish"));
            // LitButton names the lit button without its "img" prefix.
            QCOMPARE(box.LitButton, QStringLiteral("Yes"));
            QTest::mouseMove(w, box.imgNo->geometry().center());
            QCOMPARE(box.ShownPicture("imgNo"), QStringLiteral("picNoAfterEnglish"));
            QCOMPARE(box.ShownPicture("imgYes"), QStringLiteral("picYesBeforeEnglish"));
            // Moving from a button onto the label unlights the button, just as the bare background
            // does.
            QTest::mouseMove(w, box.lblMessage->geometry().center()); // over the label counts as background
            QCOMPARE(box.ShownPicture("imgNo"), QStringLiteral("picNoBeforeEnglish"));
            QVERIFY(box.NoButtonLit);
            QTest::mouseMove(w, box.imgNo->geometry().center());
            // Moving straight from a lit button to the background also returns it to its "Before"
            // picture.
            QTest::mouseMove(w, QPoint(5, 150)); // the bare background
            QCOMPARE(box.ShownPicture("imgNo"), QStringLiteral("picNoBeforeEnglish"));
            box.ClickButton(QStringLiteral("imgNo"));
        });
        // The final click on No gives 4, so hovering did not change the answer.
        QCOMPARE(ShowMessageForm(QStringLiteral("Hover"), 2, 0, true), qint16(4));
    }

    // A close that is none of the box's own (the window manager's close,
    // Alt+F4, close()) ends the box like Esc: the call returns 0. A box that
    // only hid itself would leave its caller waiting for ever; here a late
    // rescue unloads it so that the failure shows as a wrong answer.
    static void CloseEachBoxFromOutside(const QString &how, bool *rescued)
    {
        *rescued = false;
        // The hook replaces Hook's unload with a late timer: if the box still exists at
        // Waits::Deadline, the timer sets rescued and unloads it, so a box that only hid itself
        // shows up as a wrong answer rather than a hang.
        SetMessageBoxHook([how, rescued](frmMessageBox &box) {
            QPointer<frmMessageBox> self(&box);
            QTimer::singleShot(Waits::Deadline, qApp, [self, rescued] {
                if (self) {
                    *rescued = true;
                    self->Unload();
                }
            });
            // close() is called on the widget directly; the other route posts a QCloseEvent to its
            // native window.
            if (how == QLatin1String("close()"))
                box.close();
            else
                QCoreApplication::postEvent(box.windowHandle(), new QCloseEvent);
        });
    }

    void closeFromOutsideAnswersZero_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("set");
        for (const char *how : {"close()", "close event"})
            for (int set : {1, 2}) {
                // Four rows: each close route with set 1 and set 2.
                const QString tag = QStringLiteral("%1, set %2").arg(QLatin1String(how)).arg(set);
                QTest::newRow(qPrintable(tag)) << QString::fromLatin1(how) << set;
            }
    }
    void closeFromOutsideAnswersZero()
    {
        QFETCH(QString, how);
        QFETCH(int, set);
        // The stale value must come back as 0, not 3.
        MessageResult = 3; // a stale result from an earlier box
        bool rescued = false;
        CloseEachBoxFromOutside(how, &rescued);
        QCOMPARE(ShowMessageForm(QStringLiteral("Closed from outside"), set, 0, true), qint16(0));
        // rescued is false only if the close alone ended the box before the deadline.
        QVERIFY(!rescued);
        QCOMPARE(MessageResult, qint16(0));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<frmMessageBox *>(w) && w->isVisible()));
    }

    // The low-resolution notice ends the program however it is closed.
    void lowResolutionNoticeClosedFromOutsideEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close()") << QStringLiteral("close()");
        QTest::newRow("close event") << QStringLiteral("close event");
    }
    void lowResolutionNoticeClosedFromOutsideEnds()
    {
        QFETCH(QString, how);
        // A 640 x 480 screen is below the 800 x 600 the notice asks for, so SetResolution shows
        // the low-resolution notice.
        SetScreenSizeSource([] { return QSize(640, 480); });
        SetLowResolutionNotice(ShowLowResolutionNotice);
        bool rescued = false;
        CloseEachBoxFromOutside(how, &rescued);
        QWidget window;
        const bool ends = SetResolution(window);
        // The fake screen and notice are restored before any check, because a failed QVERIFY
        // returns at once and would leave them set for later tests.
        SetScreenSizeSource({});
        SetLowResolutionNotice({});
        QVERIFY(ends);
        QVERIFY(!rescued);
        // Exactly one end request: the notice ended the program once, not once per close.
        QCOMPARE(ended, 1);
    }

    void titleBandDragsEvenWhenWindowsAreFixed()
    {
        // ResetGlobalState leaves windows fixed, so the drag below shows that the title band moves
        // the box anyway.
        QVERIFY(!WindowMovable);
        Hook([&](frmMessageBox &box) {
            QWindow *w = box.windowHandle();
            const QPoint start = box.pos();
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 10));
            // Pressing at (100, 10) in the band and moving to (130, 30) moves the box by (30, 20).
            QTest::mouseMove(w, QPoint(130, 30));
            // The window followed the pointer, which stands at the same place of the band again.
            QCOMPARE(box.pos(), start + QPoint(30, 20));
            // The release is at (100, 10) because the window moved with the pointer, which is back
            // at the same window-relative spot.
            QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 10));
            QCOMPARE(box.pos(), start + QPoint(30, 20));
            // The body does not drag the box.
            const QPoint after = box.pos();
            // Point (5, 150) is in the body, below the band, so pressing and moving there leaves
            // the box where it was.
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 150));
            QTest::mouseMove(w, QPoint(40, 160));
            QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 160));
            QCOMPARE(box.pos(), after);
            box.ClickButton(QStringLiteral("imgOK"));
        });
        ShowMessageForm(QStringLiteral("Drag"), 1, 0, true);
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
