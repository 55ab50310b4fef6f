/*
 * Tests the three controls on their own, without a skinned window. For ImageButton it covers the
 * click rule, the mouse signals with twip coordinates, and the picture name. For RichTextBox it
 * covers selection positions and formatting, clamping, the read-only focus redirect, and the
 * absence of a context menu. For DropDownList it covers how a closed entry is fitted, the Click
 * signal from code and from the keyboard, and the font setter. Controls that need real input are
 * shown and waited on with Waits before events are sent; the others are used without being shown.
 */
#include "core/CaptionFit.h"
#include "platform/DropDownList.h"
#include "platform/ImageButton.h"
#include "platform/RichTextBox.h"
#include "DrawnWords.h"
#include "Waits.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

// The image control, the drop-down list and the rich text box the windows
// are built from.
class TestPlatformControls : public QObject
{
    Q_OBJECT

private slots:
    // ---- ImageButton -------------------------------------------------------

    void clickIsAPressAndReleaseOfTheLeftButtonOverTheControl()
    {
        QWidget host;
        host.resize(200, 100);
        auto *b = new ImageButton(&host);
        // At 15 twips per pixel: 150/15 = 10, 300/15 = 20, 900/15 = 60, 450/15 = 30.
        b->SetTwipsGeometry(150, 300, 900, 450); // 10, 20, 60 x 30 pixels
        QCOMPARE(b->geometry(), QRect(10, 20, 60, 30));
        QCOMPARE(b->LeftTwips(), 150);
        host.show();
        QVERIFY(Waits::Exposed(&host));
        QSignalSpy clicks(b, &ImageButton::Click);
        // Only a left press and release inside the control counts; the right button and a release
        // outside both leave the count at 1.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 1);
        QTest::mouseClick(b, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 1);
        // Released outside the control: no click.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 5));
        QCOMPARE(clicks.count(), 1);
    }

    void mouseEventsCarryButtonShiftAndTwips()
    {
        QWidget host;
        host.resize(200, 100);
        auto *b = new ImageButton(&host);
        b->setGeometry(0, 0, 100, 50);
        host.show();
        QVERIFY(Waits::Exposed(&host));
        QVERIFY(b->hasMouseTracking());
        QSignalSpy moves(b, &ImageButton::MouseMove);
        QSignalSpy downs(b, &ImageButton::MouseDown);
        // Sent directly, so the buttons and modifiers held are exactly those given, whatever the
        // real mouse state is.
        QMouseEvent move(QEvent::MouseMove, QPointF(4, 6), b->mapToGlobal(QPointF(4, 6)), Qt::NoButton,
                         Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
        QApplication::sendEvent(b, &move);
        QCOMPARE(moves.count(), 1);
        // The signal carries button, shift, x and y. Left with right held gives 3, Shift with Alt
        // gives 5, and the pixel place (4, 6) becomes 60, 90 twips.
        QCOMPARE(moves[0], (QVariantList{3, 5, 60, 90}));
        QTest::mousePress(b, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 3));
        QCOMPARE(downs.count(), 1);
        // Left alone gives 1, Control gives 2, and (2, 3) pixels gives 30, 45 twips.
        QCOMPARE(downs[0], (QVariantList{1, 2, 30, 45}));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(2, 3));
    }

    void pictureAndItsName()
    {
        ImageButton b;
        QVERIFY(!b.HasPicture());
        QPixmap pm(10, 10);
        pm.fill(Qt::red);
        // The name given with a picture is kept, and an empty pixmap clears the name as well,
        // whatever name is passed with it.
        b.SetPicture(pm, QStringLiteral("picExitAfterEnglish"));
        QVERIFY(b.HasPicture());
        QCOMPARE(b.PictureName(), QStringLiteral("picExitAfterEnglish"));
        QCOMPARE(b.pixmap().cacheKey(), pm.cacheKey());
        b.SetPicture(QPixmap(), QStringLiteral("ignored"));
        QVERIFY(!b.HasPicture());
        QCOMPARE(b.PictureName(), QString());
        QVERIFY(b.pixmap().isNull());
        QVERIFY(!b.autoFillBackground()); // empty, it shows what lies beneath
    }

    // ---- RichTextBox --------------------------------------------------------

    void positionsCountTheBoxsOwnText()
    {
        RichTextBox box;
        box.SetText(QStringLiteral("first line\r\nsecond word line"));
        const QString text = box.Text();
        // With CR LF stored as one newline, "word" starts at 18: ten characters of "first line",
        // one for the newline, and seven for "second ".
        QCOMPARE(text, QStringLiteral("first line\nsecond word line")); // CR LF is one position
        const int at = text.indexOf(QStringLiteral("word"));
        box.SetSelStart(at);
        box.SetSelLength(4);
        QCOMPARE(box.SelText(), QStringLiteral("word"));
        box.SetSelColor(Qt::red);
        box.SetSelBold(true);
        QCOMPARE(box.SelColor(), QColor(Qt::red));
        QVERIFY(box.SelBold());
        // Only the selected characters changed.
        box.SetSelStart(at - 2);
        box.SetSelLength(1);
        QVERIFY(box.SelColor() != QColor(Qt::red));
        QVERIFY(!box.SelBold());
        // Position 21 lies inside "word", so it reads red.
        box.SetSelStart(at + 3);
        QCOMPARE(box.SelColor(), QColor(Qt::red));
    }

    void fontNameAndSizeOfTheSelection()
    {
        RichTextBox box;
        box.SetBoxFont(QStringLiteral("DejaVu Sans"), 11);
        box.SetText(QStringLiteral("alpha beta"));
        // Positions 6 to 9 select "beta"; "alpha" keeps the box font set before the text.
        box.SetSelStart(6);
        box.SetSelLength(4);
        box.SetSelFontName(QStringLiteral("DejaVu Serif"));
        box.SetSelFontSize(16);
        QCOMPARE(box.SelFontName(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(box.SelFontSize(), 16);
        box.SetSelStart(0);
        QCOMPARE(box.SelFontName(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(box.SelFontSize(), 11);
    }

    void selectionIsClampedAndNewTextDropsFormatting_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<int>("expectedLength");
        // The text is ten characters long. A start past the end is clamped to 10 with length 0; a
        // negative start to 0; a length past the end is cut to what remains, 2 from position 8.
        QTest::newRow("inside") << 2 << 3 << 2 << 3;
        QTest::newRow("past the end") << 50 << 3 << 10 << 0;
        QTest::newRow("negative") << -4 << 2 << 0 << 2;
        QTest::newRow("too long") << 8 << 30 << 8 << 2;
    }
    void selectionIsClampedAndNewTextDropsFormatting()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, expectedStart);
        QFETCH(int, expectedLength);
        RichTextBox box;
        box.SetText(QStringLiteral("0123456789"));
        box.SetSelStart(start);
        box.SetSelLength(length);
        QCOMPARE(box.SelStart(), expectedStart);
        QCOMPARE(box.SelLength(), expectedLength);
        box.SetSelColor(Qt::blue);
        // Setting the same text again resets the selection to 0, 0 and drops the blue formatting.
        box.SetText(QStringLiteral("0123456789"));
        QCOMPARE(box.SelStart(), 0);
        QCOMPARE(box.SelLength(), 0);
        box.SetSelStart(expectedStart);
        QVERIFY(box.SelColor() != QColor(Qt::blue));
    }

    void readOnlyAndNeverKeepsTheFocusWhenAsked()
    {
        QWidget window;
        auto *box = new RichTextBox(&window);
        auto *holder = new QLineEdit(&window);
        // Placed at y 700 in a 200-high window, the holder can take focus without being seen.
        holder->move(0, 700); // below the visible area
        window.resize(300, 200);
        window.show();
        QVERIFY(Waits::Active(&window));
        QVERIFY(box->isReadOnly());
        box->setFocus();
        // Focus changes arrive through events, so the check waits rather than testing once.
        WAIT_VERIFY(box->hasFocus()); // no redirect asked: it keeps it
        holder->setFocus();
        box->SetFocusRedirect(holder);
        box->setFocus();
        // With a redirect set, focusing the box hands focus to the holder.
        WAIT_VERIFY(holder->hasFocus());
        QVERIFY(!box->hasFocus());
    }

    void rightClickOpensNoMenu()
    {
        QWidget window;
        auto *box = new RichTextBox(&window);
        box->SetText(QStringLiteral("Some text to copy"));
        window.resize(300, 200);
        box->resize(300, 200);
        window.show();
        QVERIFY(Waits::Exposed(&window));
        const QPoint inside(20, 10);
        QContextMenuEvent press(QContextMenuEvent::Mouse, inside, box->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(box->viewport(), &press);
        QApplication::processEvents();
        QWidget *popup = QApplication::activePopupWidget();
        // Any popup is closed before the check, so a failure does not leave a menu open for later
        // tests.
        if (popup)
            popup->close();
        QVERIFY2(!popup, "a context menu opened on the text box");
    }

    // ---- DropDownList ------------------------------------------------------

    // A closed list draws each entry in its own font where it fits; a longer
    // one alone in a smaller font, never under the smallest it is given;
    // longer still, cut, with a tooltip that shows it whole. The list's font
    // stays as it was.
    void closedEntryFitsAloneOrIsCut_data()
    {
        QTest::addColumn<QString>("entry");      // "short", "longer", "longest"
        QTest::newRow("short") << "short";
        QTest::newRow("longer") << "longer";
        QTest::newRow("longest") << "longest";
    }
    void closedEntryFitsAloneOrIsCut()
    {
        QFETCH(QString, entry);
        QWidget window;
        auto *list = new DropDownList(&window);
        QFont font = list->font();
        font.setPixelSize(16);
        list->setFont(font);
        QFont smallest = font;
        smallest.setPixelSize(12);
        list->SetSmallestFont(smallest);
        // The list's font is 16 pixels and the smallest allowed font is 12; the field width is
        // what entries are fitted into.
        list->setGeometry(0, 0, 120, 26);
        window.resize(200, 60);
        window.show();
        QVERIFY(Waits::Exposed(&window));
        QStyleOptionComboBox style;
        style.initFrom(list);
        // The edit field from the style is the area the closed entry is drawn in, so entry lengths
        // are measured against its width.
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &style, QStyle::SC_ComboBoxEditField, list);
        // Entries made to need the list's font, a smaller one, or more than the smallest.
        const auto advance = [](const QFont &f, const QString &text) { return QFontMetricsF(f).horizontalAdvance(text); };
        QFont between = font;
        between.setPixelSize(14);
        QString text = QStringLiteral("Al");
        if (entry == QLatin1String("short")) {
            text = QStringLiteral("Nur");
        } else if (entry == QLatin1String("longer")) {
            // Letters are added until the text no longer fits at 16 pixels; the check after it
            // demands that it fits at 14 pixels with 2 pixels to spare, so some size between 12
            // and 16 can show it whole.
            while (advance(font, text) <= field.width())
                text += u'a';
            QVERIFY(advance(between, text) < field.width() - 2);
        } else {
            // Letters are added until the text no longer fits even at 12 pixels, so it must be
            // cut.
            while (advance(smallest, text) <= field.width())
                text += u'a';
        }
        list->AddItem(text);
        list->SetListIndex(0);
        QVector<DrawnWords> drawn = WordsDrawnBy(*list);
        QVERIFY(!drawn.isEmpty());
        QString shown;
        for (const DrawnWords &words : drawn)
            shown += words.text;
        // The size the first drawn run used; the list's own font must still read 16 afterwards.
        const int pixels = QFontInfo(drawn.first().font).pixelSize();
        QCOMPARE(QFontInfo(list->font()).pixelSize(), 16);
        // The drawn text must end within 1.5 pixels of the field's right edge.
        QVERIFY(drawn.first().baseline.x() + advance(drawn.first().font, shown) <= field.right() + 1.5);
        QToolTip::hideText();
        // Asks for a tooltip at the field's centre as a hover would; only the cut entry answers
        // with its whole text.
        QHelpEvent ask(QEvent::ToolTip, field.center(), list->mapToGlobal(field.center()));
        QCoreApplication::sendEvent(list, &ask);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        if (entry == QLatin1String("short")) {
            QCOMPARE(shown, text);
            QCOMPARE(pixels, 16);
            QCOMPARE(tip, QString());
        } else if (entry == QLatin1String("longer")) {
            QCOMPARE(shown, text);
            QVERIFY2(pixels >= 12 && pixels < 16, qPrintable(QString::number(pixels)));
            QCOMPARE(tip, QString());
        } else {
            // Either a single ellipsis character or three dots counts as a cut.
            QVERIFY2(shown.endsWith(QChar(0x2026)) || shown.endsWith(QLatin1String("...")), qPrintable(shown));
            QCOMPARE(pixels, 12);
            QCOMPARE(tip, text);
        }
    }

    void selectionFromCodeRaisesClick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("index") << "index" << "1" << true << "Al-Baqarah";
        QTest::newRow("first index") << "index" << "0" << true << "Al-Fatihah";
        // With three items, index 3 is past the end. Text must match a whole entry, in the same
        // case.
        QTest::newRow("index past the end") << "index" << "3" << false << "";
        QTest::newRow("negative index") << "index" << "-1" << false << "";
        QTest::newRow("text") << "text" << "Ta'ha" << true << "Ta'ha";
        QTest::newRow("text, other case") << "text" << "ta'ha" << false << "";
        QTest::newRow("text, part only") << "text" << "Al-" << false << "";
        QTest::newRow("empty text") << "text" << "" << false << "";
    }
    void selectionFromCodeRaisesClick()
    {
        QFETCH(QString, how);
        QFETCH(QString, value);
        QFETCH(bool, selected);
        QFETCH(QString, text);
        DropDownList list;
        for (const char *name : {"Al-Fatihah", "Al-Baqarah", "Ta'ha"})
            list.AddItem(QLatin1String(name));
        QCOMPARE(list.ListCount(), 3);
        // Adding items leaves row 0 selected, which is why a failed selection below must still
        // read 0.
        QCOMPARE(list.ListIndex(), 0);
        QSignalSpy clicks(&list, &DropDownList::Click);
        QString textAtClick = QStringLiteral("none");
        // Reads Text at the moment Click fires, showing that the selection is already changed when
        // the signal runs.
        connect(&list, &DropDownList::Click, this, [&] { textAtClick = list.Text(); });
        const bool answered = how == QLatin1String("index") ? list.SetListIndex(value.toInt()) : list.SetText(value);
        QCOMPARE(answered, selected);
        QCOMPARE(clicks.count(), selected ? 1 : 0);
        if (selected) {
            QCOMPARE(textAtClick, text); // the click sees the new selection
            QCOMPARE(list.Text(), text);
        } else {
            QCOMPARE(list.ListIndex(), 0); // nothing else selected
        }
    }

    void selectingTheSameRowAgainRaisesClickAgain()
    {
        DropDownList list;
        list.AddItem(QStringLiteral("1"));
        list.AddItem(QStringLiteral("2"));
        QSignalSpy clicks(&list, &DropDownList::Click);
        // Selecting the row that is already selected still raises Click, by index and by text
        // alike.
        QVERIFY(list.SetListIndex(0));
        QVERIFY(list.SetListIndex(0));
        QVERIFY(list.SetText(QStringLiteral("1")));
        QCOMPARE(clicks.count(), 3);
        list.Clear();
        QCOMPARE(list.ListCount(), 0);
        // After Clear there are no rows, so index 0 fails and raises no Click.
        QVERIFY(!list.SetListIndex(0));
        QCOMPARE(clicks.count(), 3);
    }

    void theUsersChoiceRaisesClickOnce()
    {
        DropDownList list;
        list.AddItem(QStringLiteral("1"));
        list.AddItem(QStringLiteral("2"));
        list.show();
        QVERIFY(Waits::Exposed(&list));
        QSignalSpy clicks(&list, &DropDownList::Click);
        list.setFocus();
        // One Down key moves from "1" to "2" and raises exactly one Click.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.Text(), QStringLiteral("2"));
        QCOMPARE(clicks.count(), 1);
    }

    void fontNameAndSize()
    {
        DropDownList list;
        // SetFont sets the family and the point size on the widget's own font.
        list.SetFont(QStringLiteral("Arial"), 10);
        QCOMPARE(list.font().family(), QStringLiteral("Arial"));
        QCOMPARE(list.font().pointSize(), 10);
    }
};

QTEST_MAIN(TestPlatformControls)
#include "test_platform_controls.moc"
