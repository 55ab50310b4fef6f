/*
 * Drives the password dialog and the log viewer through their modal loops and checks what each
 * shows and does. ShowModal and exec block until their window closes, so each test first queues
 * the actions for that window with ModalAnswer::Next, keyed by its name. Those callbacks type,
 * press keys and answer each message box or viewer that opens in turn. init points LogFolder at a
 * temporary folder and removes any log file or folder there, so each test starts with no log. It
 * also counts calls of the end-program handler in ends. cleanup drops pending answers so a test's
 * leftover callbacks never reach the next test.
 */
#include "CaptionCheck.h"
#include "DrawnWords.h"
#include "HomeTestSupport.h"
#include "ModalAnswer.h"

#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "home/HomeSkin.h"
#include "home/frmPassword.h"
#include "home/frmViewer.h"
#include "platform/ImageButton.h"
#include "platform/RichTextBox.h"
#include "Waits.h"

#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

class TestPasswordViewer : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Counts calls of the end-program handler installed in init; answers checks it stays 0, so
    // neither a right nor a wrong password ends the program.
    int ends = 0;

    // The password the dialog accepts, pieced from two literals; answers_data derives its wrong
    // and padded variants from it.
    static QString builtIn() { return QStringLiteral("wend") + QStringLiteral("spike"); }

    // What one opening of the dialog saw.
    struct Opening
    {
        QStringList messages;    // texts of the message boxes, in order
        bool viewerOpened = false;
        QString viewerText;      // after View
        bool dialogOpenAfter = false;
        bool closed = false;     // the dialog was gone when ShowModal returned
    };

    // Types each text into the box and presses Enter (or clicks OK when the
    // text is empty), answering every message; ends with Esc when the
    // dialog is still open after the last one.
    Opening open(frmPassword &dialog, const QStringList &tries, bool escapeAtEnd = true)
    {
        // Filled in by the callbacks while ShowModal runs, and returned once it has come back.
        Opening seen;
        // tries is captured by value so the queued callback keeps its own copy; everything else,
        // including seen and dialog, by reference.
        ModalAnswer::Next(QStringLiteral("frmPassword"), [&, tries](QWidget *) {
            // A right password or the third wrong one closes the dialog, so once it is hidden the
            // remaining texts are not typed.
            for (const QString &typed : tries) {
                if (!dialog.isVisible())
                    break;
                // Answers are queued before the key press, because the box or viewer it opens runs
                // its own modal loop inside that press; Return accepts each message box.
                ModalAnswer::Next(QStringLiteral("frmMessageBox"), [&](QWidget *box) {
                    seen.messages << ModalAnswer::MessageText(box);
                    QTest::keyClick(box, Qt::Key_Return);
                });
                // Opens only on the right password: View fills the text box, which is read before
                // Exit closes the viewer.
                ModalAnswer::Next(QStringLiteral("frmViewer"), [&](QWidget *viewer) {
                    seen.viewerOpened = true;
                    ModalAnswer::Click(viewer, QStringLiteral("imgViewLog"));
                    seen.viewerText = static_cast<frmViewer *>(viewer)->txtViewer->Text();
                    ModalAnswer::Click(viewer, QStringLiteral("imgExit"));
                });
                // setText puts the exact text in the box, blanks at either end included, which
                // typed keys would not guarantee.
                dialog.txtPassword->setText(typed);
                // An empty box is submitted through OK, since Return on an empty box does nothing
                // (see enterOnAnEmptyBoxDoesNothing).
                if (typed.isEmpty())
                    ModalAnswer::Click(&dialog, QStringLiteral("imgOK"));
                else
                    QTest::keyClick(dialog.txtPassword, Qt::Key_Return);
            }
            // Taken before the Esc below, so it tells whether the tries alone left the dialog
            // open.
            seen.dialogOpenAfter = dialog.isVisible();
            if (dialog.isVisible() && escapeAtEnd)
                QTest::keyClick(dialog.txtPassword, Qt::Key_Escape);
        });
        dialog.ShowModal(nullptr);
        // Each try queues both a message-box and a viewer answer but at most one of those windows
        // opens, so the unused answers are dropped before a later opening could take them.
        ModalAnswer::CancelAll();
        seen.closed = !dialog.isVisible();
        return seen;
    }

    // The message after an ordinary wrong try, and the one after the wrong try that brings
    // Attempts to three, after which the count goes back to 0.
    static QString wrong() { return QStringLiteral("Wrong Password...!!! You are not an Administrator ...!!!"); }
    static QString intruder() { return QStringLiteral("You are an Intruder ... !!!"); }

private slots:
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        // Both removals are needed: logThatCannotBeClearedSaysSo leaves a folder at the log's
        // path, other tests leave a file there.
        QFile::remove(LogFilePath());
        QDir(LogFilePath()).removeRecursively();
        ends = 0;
        // Replaces the real program ending, so a call only counts instead of quitting the test.
        SetEndProgramHandler([this](int) { ++ends; });
    }
    void cleanup()
    {
        ModalAnswer::CancelAll();
        SetEndProgramHandler({});
    }

    // Only the exact text passes, with blanks around it trimmed; changed letter case, a blank
    // inside, or an empty box sent through OK each count as one wrong try.
    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << builtIn() << true;
        QTest::newRow("right with blanks around") << QStringLiteral("  ") + builtIn() + QStringLiteral(" ") << true;
        QTest::newRow("other letter case") << builtIn().toUpper() << false;
        QTest::newRow("empty box through OK") << QString() << false;
        // builtIn() returns a temporary, so insert changes that copy only and puts a blank after
        // its fourth letter.
        QTest::newRow("blank inside") << builtIn().insert(4, QLatin1Char(' ')) << false;
    }
    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // An entry is logged first so the viewer opened by a right password has something to show.
        LogError(5, QStringLiteral("kept entry"), QString(), QStringLiteral("frmX"), QStringLiteral("P"), 0,
                 QStringLiteral("None"), 0);
        frmPassword dialog;
        const Opening seen = open(dialog, {typed});
        QVERIFY(seen.closed);
        QCOMPARE(seen.viewerOpened, right);
        // A right password leaves the count at 0; a single wrong try raises it to 1.
        QCOMPARE(dialog.Attempts, qint16(right ? 0 : 1));
        if (right) {
            QVERIFY(seen.messages.isEmpty());
            QVERIFY(seen.viewerText.startsWith(QStringLiteral("Pembrik Error Log\n")));
            QVERIFY(seen.viewerText.contains(QStringLiteral("Error Description      : kept entry")));
            QVERIFY(!seen.dialogOpenAfter);
        } else {
            QCOMPARE(seen.messages, QStringList{wrong()});
            // The dialog stays for another try, the wrong text selected.
            QVERIFY(seen.dialogOpenAfter);
        }
        QCOMPARE(ends, 0);
    }

    // With the message database open and Malayalam chosen, the messages come from the database by
    // number rather than the English literals: the two wrong tries share one entry, and the third
    // try shows another.
    void malayalamMessagesComeFromTheDatabase()
    {
        QVERIFY(HomeTestSupport::OpenDatabaseWithMessages());
        InterfaceLanguage = QStringLiteral("Malayalam");
        frmPassword dialog;
        const Opening seen = open(dialog, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QCOMPARE(seen.messages, (QStringList{HomeTestSupport::MessageBytes(7), HomeTestSupport::MessageBytes(7),
                                             HomeTestSupport::MessageBytes(8)}));
    }

    // Return on an empty box shows no message and counts no try: the dialog stays the active modal
    // window and Attempts stays 0.
    void enterOnAnEmptyBoxDoesNothing()
    {
        frmPassword dialog;
        bool stillOpen = false;
        ModalAnswer::Next(QStringLiteral("frmPassword"), [&](QWidget *) {
            QTest::keyClick(dialog.txtPassword, Qt::Key_Return);
            // Checked inside the callback while the modal loop still runs; after ShowModal returns
            // the dialog is closed by the Esc below anyway.
            stillOpen = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        dialog.ShowModal(nullptr);
        QVERIFY(stillOpen);
        QCOMPARE(dialog.Attempts, qint16(0));
    }

    // The third wrong try shows the intruder message, closes the dialog and resets Attempts to 0,
    // so one wrong try in the next opening counts as 1 again.
    void thirdWrongTryIsAnIntrusionAndTheFourthCountsAgain()
    {
        frmPassword dialog;
        const Opening seen = open(dialog, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QCOMPARE(seen.messages, (QStringList{wrong(), wrong(), intruder()}));
        QVERIFY(!seen.dialogOpenAfter);
        QCOMPARE(dialog.Attempts, qint16(0));
        const Opening next = open(dialog, {QStringLiteral("d")});
        QCOMPARE(next.messages, QStringList{wrong()});
        QCOMPARE(dialog.Attempts, qint16(1));
    }

    // Attempts lives on the dialog object across openings, and the right password leaves it alone:
    // 2 wrong tries, then the right one (still 2), then 1 more wrong one makes 3 and shows the
    // intruder message.
    void countOutlivesOpeningsAndTheRightPassword()
    {
        frmPassword dialog;
        open(dialog, {QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(dialog.Attempts, qint16(2));
        const Opening right = open(dialog, {builtIn()});
        QVERIFY(right.viewerOpened);
        QCOMPARE(dialog.Attempts, qint16(2));
        const Opening last = open(dialog, {QStringLiteral("c")});
        QCOMPARE(last.messages, QStringList{intruder()});
        QCOMPARE(dialog.Attempts, qint16(0));
    }

    void eachOpeningStartsWithAnEmptyBox()
    {
        frmPassword dialog;
        open(dialog, {QStringLiteral("typed before")});
        // Seeded with non-empty text so the comparison fails if the callback never ran.
        QString atOpening = QStringLiteral("unset");
        ModalAnswer::Next(QStringLiteral("frmPassword"), [&](QWidget *) {
            atOpening = dialog.txtPassword->text();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        dialog.ShowModal(nullptr);
        QCOMPARE(atOpening, QString());
    }

    // OK lights only after the pointer has crossed the dialog's background: going onto it first
    // keeps the plain picture, background then OK lights it, and OK straight onto Cancel lights
    // nothing more.
    void hoverLightsOnlyAfterTheBackgroundWasCrossed()
    {
        frmPassword dialog;
        dialog.show();
        // Waits until the dialog is on screen so the mouse moves reach its widgets.
        QVERIFY(Waits::Exposed(&dialog));
        QTest::mouseMove(dialog.imgOK, QPoint(5, 5));
        QCOMPARE(dialog.imgOK->PictureName(), QStringLiteral("picOKBefore"));
        QTest::mouseMove(&dialog, QPoint(5, 150));
        QVERIFY(dialog.NoButtonLit);
        QTest::mouseMove(dialog.imgOK, QPoint(6, 6));
        QCOMPARE(dialog.imgOK->PictureName(), QStringLiteral("picOKAfter"));
        QCOMPARE(dialog.LitButton, QStringLiteral("OK"));
        // Straight onto Cancel: nothing more lights.
        QTest::mouseMove(dialog.imgCancel, QPoint(5, 5));
        QCOMPARE(dialog.imgCancel->PictureName(), QStringLiteral("picCancelBefore"));
        QTest::mouseMove(dialog.txtPassword, QPoint(5, 5));
        // Moving onto the password box turns OK back to its plain picture and clears the lit
        // state, as the background does.
        QCOMPARE(dialog.imgOK->PictureName(), QStringLiteral("picOKBefore"));
        QVERIFY(dialog.NoButtonLit);
        dialog.hide();
    }

    void captionsAreReadable_data()
    {
        AddLanguageRows();
    }
    // For each language an entry is logged so View has text to lay out; the password dialog's
    // captions are checked, then the viewer's against its painted art.
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        LogError(5, QStringLiteral("an entry"), QString(), QStringLiteral("frmX"), QStringLiteral("P"), 0,
                 QStringLiteral("None"), 0);
        frmPassword dialog;
        dialog.show();
        VERIFY_CAPTIONS(dialog, language);
        dialog.hide();
        frmViewer viewer;
        viewer.show();
        ModalAnswer::Click(&viewer, QStringLiteral("imgViewLog"));
        // With its painted art: View, Clear and Exit keep clear of the inner frame line.
        VERIFY_NO_CAPTION_PROBLEMS(CaptionProblems(viewer, language, HomeSkin::ViewerArt()));
    }

    // View, Clear and Exit stand in one row at one height, each on the
    // button the background paints for it: no stair between them.
    void viewerButtonsStandInOneRowOfOneHeight()
    {
        frmViewer viewer;
        viewer.show();
        QVector<QRect> painted;
        // Band panels of the viewer art are the painted button faces; their twip rectangles become
        // pixels at 15 twips each, e.g. 1500 by 450 twips gives 100 by 30 pixels.
        for (const Skin::Panel &panel : HomeSkin::ViewerArt().panels)
            if (panel.kind == Skin::PanelKind::Band)
                painted << QRect(panel.twips.topLeft() / 15, panel.twips.size() / 15);
        const QRect view = viewer.imgViewLog->geometry();
        for (ImageButton *button : {viewer.imgViewLog, viewer.imgClearLog, viewer.imgExit}) {
            const QRect place = button->geometry();
            // A button must cover one painted face exactly, not just overlap it, and share View's
            // top and height.
            QVERIFY2(painted.contains(place), qPrintable(button->objectName() + QStringLiteral(" has no painted face")));
            QCOMPARE(place.top(), view.top());
            QCOMPARE(place.height(), view.height());
        }
    }

    // OK and Cancel stand side by side: their words at one size on one baseline.
    void okAndCancelShareOneSizeAndBaseline()
    {
        frmPassword dialog;
        dialog.show();
        QVector<DrawnWords> words;
        for (ImageButton *button : {dialog.imgOK, dialog.imgCancel}) {
            // Each button draws exactly one run of words; adding the button's position moves its
            // baseline into dialog coordinates, so the baselines of the two buttons can be
            // compared.
            const QVector<DrawnWords> drawn = WordsDrawnBy(*button);
            QCOMPARE(drawn.size(), 1);
            words << drawn.first();
            words.last().baseline += button->pos();
        }
        dialog.hide();
        QCOMPARE(QFontInfo(words[1].font).pixelSize(), QFontInfo(words[0].font).pixelSize());
        QCOMPARE(words[1].baseline.y(), words[0].baseline.y());
    }

    // Before View the text box is empty; View with no log file shows a fixed notice rather than an
    // empty text.
    void viewShowsEmptyWithoutALog()
    {
        frmViewer viewer;
        viewer.show();
        QCOMPARE(viewer.txtViewer->Text(), QString());
        ModalAnswer::Click(&viewer, QStringLiteral("imgViewLog"));
        QCOMPARE(viewer.txtViewer->Text(), QStringLiteral("Log File is Empty"));
    }

    // A 5 MB log of tiny items (the reading once let events through per
    // item and took minutes) shows its newest part, says so, and Clear and
    // View go on working. How fast it shows is bench_log_viewer's to measure.
    void aLargeLogOfTinyItemsShowsItsNewestPart()
    {
        // One item is an encrypted "x" followed by a comma.
        const QByteArray item = RemoveSpace_Encrypt(QStringLiteral("x")).toLatin1() + ',';
        QFile log(LogFilePath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        // The write only reaches exactly 5 MiB if the item size divides it, so this check also
        // guards the item length.
        QVERIFY(log.write(item.repeated(5 * 1024 * 1024 / item.size())) == 5 * 1024 * 1024);
        log.close();
        frmViewer viewer;
        viewer.show();
        ModalAnswer::Click(&viewer, QStringLiteral("imgViewLog"));
        const QString shown = viewer.txtViewer->Text();
        // 5 MiB is 5120 KB; only the newest 512 KB are shown, under a note saying so, with the
        // items appearing as their letters run together.
        QVERIFY(shown.startsWith(QStringLiteral("Pembrik Error Log\n(The log holds 5120 KB; only its newest 512 KB are shown.)\nxxx")));
        // More than 200000 characters shows a large part of the log is on screen, not just the
        // note.
        QVERIFY(shown.size() > 200000);
        // Yes is queued before Clear because its confirmation box is modal and blocks the click
        // until answered.
        ModalAnswer::Next(QStringLiteral("frmMessageBox"),
                          [&](QWidget *box) { ModalAnswer::Click(box, QStringLiteral("imgYes")); });
        ModalAnswer::Click(&viewer, QStringLiteral("imgClearLog"));
        QCOMPARE(viewer.txtViewer->Text(), QStringLiteral("Log File is now Empty"));
        ModalAnswer::Click(&viewer, QStringLiteral("imgViewLog"));
        QCOMPARE(viewer.txtViewer->Text(), QStringLiteral("Log File is Empty"));
    }

    void clearAnsweredYesEmptiesTheLog()
    {
        LogError(5, QStringLiteral("to go"), QString(), QStringLiteral("frmX"), QStringLiteral("P"), 0,
                 QStringLiteral("None"), 0);
        frmViewer viewer;
        viewer.show();
        QString question;
        ModalAnswer::Next(QStringLiteral("frmMessageBox"), [&](QWidget *box) {
            question = ModalAnswer::MessageText(box);
            ModalAnswer::Click(box, QStringLiteral("imgYes"));
        });
        ModalAnswer::Click(&viewer, QStringLiteral("imgClearLog"));
        QCOMPARE(question, QStringLiteral("Do you want to clear the Log File...?"));
        QCOMPARE(viewer.txtViewer->Text(), QStringLiteral("Log File is now Empty"));
        // Clearing leaves an empty file at the log's path rather than deleting it.
        QVERIFY(QFile::exists(LogFilePath()));
        QCOMPARE(QFileInfo(LogFilePath()).size(), 0);
        ModalAnswer::Click(&viewer, QStringLiteral("imgViewLog"));
        QCOMPARE(viewer.txtViewer->Text(), QStringLiteral("Log File is Empty"));
    }

    void clearAnsweredNoOrEscChangesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("No") << false;
        QTest::newRow("Esc") << true;
    }
    void clearAnsweredNoOrEscChangesNothing()
    {
        QFETCH(bool, escape);
        LogError(5, QStringLiteral("stays"), QString(), QStringLiteral("frmX"), QStringLiteral("P"), 0,
                 QStringLiteral("None"), 0);
        // The size before, and below the text View left, must both survive a No or an Esc
        // unchanged.
        const qint64 size = QFileInfo(LogFilePath()).size();
        frmViewer viewer;
        viewer.show();
        ModalAnswer::Click(&viewer, QStringLiteral("imgViewLog"));
        const QString shown = viewer.txtViewer->Text();
        ModalAnswer::Next(QStringLiteral("frmMessageBox"), [&](QWidget *box) {
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                ModalAnswer::Click(box, QStringLiteral("imgNo"));
        });
        ModalAnswer::Click(&viewer, QStringLiteral("imgClearLog"));
        QCOMPARE(viewer.txtViewer->Text(), shown);
        QCOMPARE(QFileInfo(LogFilePath()).size(), size);
    }

    // With a folder at the log's path the log cannot be emptied: the viewer says so and leaves the
    // folder and its content in place.
    void logThatCannotBeClearedSaysSo()
    {
        // A folder stands where the log file belongs.
        QVERIFY(QDir().mkpath(LogFilePath() + QStringLiteral("/held")));
        frmViewer viewer;
        viewer.show();
        ModalAnswer::Next(QStringLiteral("frmMessageBox"),
                          [&](QWidget *box) { ModalAnswer::Click(box, QStringLiteral("imgYes")); });
        ModalAnswer::Click(&viewer, QStringLiteral("imgClearLog"));
        QCOMPARE(viewer.txtViewer->Text(), QStringLiteral("Log File could not be cleared"));
        QVERIFY(QFileInfo(LogFilePath() + QStringLiteral("/held")).isDir());
    }

    // In Malayalam, ClearQuestion is a fixed font-encoded text of 42 characters; its first bytes,
    // a middle slice and the closing "...?" are pinned.
    void malayalamClearQuestionIsTheFixedText()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        const QString question = frmViewer::ClearQuestion();
        QCOMPARE(question.size(), 42);
        QCOMPARE(FontTextToBytes(question).left(4), QByteArray("temK"));
        QCOMPARE(FontTextToBytes(question).mid(8, 3), QByteArray("\xC2 \xA2"));
        QVERIFY(question.endsWith(QStringLiteral("...?")));
    }

    // Each dialog moves with its title area, whatever WindowMovable holds,
    // and not with the rest of its surface.
    void dialogsDragOnlyByTheirTitleArea_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<bool>("moves");
        QTest::newRow("password title") << "frmPassword" << "lblTitleBar" << true;
        QTest::newRow("password background") << "frmPassword" << "" << false;
        QTest::newRow("viewer title") << "frmViewer" << "imgTitleBar" << true;
        QTest::newRow("viewer text") << "frmViewer" << "txtViewer" << false;
    }
    void dialogsDragOnlyByTheirTitleArea()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, handle);
        QFETCH(bool, moves);
        // Set false so the rows show the title area moves the window even when WindowMovable says
        // otherwise.
        WindowMovable = false;
        std::unique_ptr<QDialog> window;
        if (dialog == QLatin1String("frmPassword"))
            window = std::make_unique<frmPassword>();
        else
            window = std::make_unique<frmViewer>();
        window->show();
        QVERIFY(Waits::Exposed(window.get()));
        QWidget *surface = handle.isEmpty() ? window.get() : window->findChild<QWidget *>(handle);
        QVERIFY(surface);
        const QPoint start = window->pos();
        // The background is pressed at (5, 150), below the title area; title and text handles are
        // pressed near their top left.
        const QPoint at = handle.isEmpty() ? QPoint(5, 150) : QPoint(10, 5);
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, at);
        // Sent as a raw event so the move carries the held left button in its buttons state, as a
        // real drag would.
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 30)), surface->mapToGlobal(QPointF(at + QPoint(40, 30))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 30));
        // A dialog that moves must follow the drag exactly, 40 pixels right and 30 down.
        QCOMPARE(window->pos() != start, moves);
        if (moves)
            QCOMPARE(window->pos(), start + QPoint(40, 30));
    }

    void escapeClosesTheViewer()
    {
        frmViewer viewer;
        // Queued before exec, which blocks until the viewer closes.
        ModalAnswer::Next(QStringLiteral("frmViewer"), [&](QWidget *) { QTest::keyClick(&viewer, Qt::Key_Escape); });
        viewer.exec();
        QVERIFY(!viewer.isVisible());
    }
};

QTEST_MAIN(TestPasswordViewer)
#include "test_password_viewer.moc"
