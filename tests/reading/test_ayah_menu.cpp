// The ayah menu on the tiny sample data folder: opening from a result-list
// entry at a screen place (kept fully on the screen), switching to each
// reading window at the entry's ayah, showing a translation in the pop-up,
// reciting on the library window's recitation player, its hover pictures, and
// closing on Esc and on losing the activation.
#include "CaptionCheck.h"
#include "DrawnWords.h"
#include "PrivateSoundServer.h"
#include "RecitationThreads.h"
#include "support/WindowTestSupport.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/Recitation.h"
#include "core/ResultList.h"
#include "media/frmImagesAndVideos.h"
#include "platform/DropDownList.h"
#include "platform/ImageButton.h"
#include "platform/MediaPlayer.h"
#include "platform/RecitationPlayer.h"
#include "platform/PlatformFacts.h"
#include "platform/RichTextBox.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmEnglishMalayalam.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmInfo.h"
#include "reading/frmMalayalamTranslation.h"
#include "reading/frmMenu.h"
#include "search/frmSearch.h"
#include "support/Waits.h"

#include <QDeadlineTimer>
#include <QFontInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Builds the result-list entry for a surah-ayah pair such as "2-4" and shows the menu there. x and
// y are fifteenths of a pixel: x 1500 puts the frame's left edge at 100 px.
frmMenu &openMenu(const QString &pair, qint16 x = 1500, qint16 y = 6000)
{
    ShowMenu(CreateSearchResultListBoxEntry(pair), x, y);
    return Forms::Get<frmMenu>();
}

// True only while a menu form exists and is visible. A freed menu and a hidden one both count as
// closed.
bool menuOpen()
{
    return Forms::Exists<frmMenu>() && Forms::Get<frmMenu>().isVisible();
}

// Joins the two list texts as "surah:ayah", for example "2:4", to compare with the entry's pair.
QString shown(const ReadingWindow &w)
{
    return w.cmbSurathNumber->Text() + u':' + w.cmbAyathNumber->Text();
}

} // namespace

class TestAyahMenu : public WindowTestCase
{
    Q_OBJECT

    void prepareTest() override
    {
        // ItemLit is static, so it is cleared before each test whatever the previous test left.
        frmMenu::ItemLit = false;
    }

private slots:
    // Each row names a switch item and the ActiveWindow value that its reading window sets.
    void switchItemsOpenEachReadingWindowAtTheAyah_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("activeWindow");
        QTest::newRow("Malayalam") << QStringLiteral("imgSwM") << QStringLiteral("MalayalamTranslation");
        QTest::newRow("English") << QStringLiteral("imgSwE") << QStringLiteral("EnglishTranslation");
        QTest::newRow("both") << QStringLiteral("imgSwME") << QStringLiteral("EnglishMalayalam");
        QTest::newRow("Arabic") << QStringLiteral("imgSwA") << QStringLiteral("ArabicTextOnly");
    }
    void switchItemsOpenEachReadingWindowAtTheAyah()
    {
        QFETCH(QString, item);
        QFETCH(QString, activeWindow);
        // The search window is made the caller first, so closing the reading window is expected to
        // bring it back.
        frmSearch &search = Forms::Get<frmSearch>();
        search.show();
        QVERIFY(Waits::Active(&search));
        QCOMPARE(CallingWindow, QStringLiteral("SearchWindow"));
        frmMenu &menu = openMenu(QStringLiteral("2-4"));
        QVERIFY(Waits::Active(&menu));
        // Emitting Click runs the item's handler directly, without a mouse event.
        emit menu.findChild<ImageButton *>(item)->Click();

        // Picks the form that matches the item, so its controls can be read after the switch.
        ReadingWindow *w = nullptr;
        if (item == QLatin1String("imgSwM"))
            w = &Forms::Get<frmMalayalamTranslation>();
        else if (item == QLatin1String("imgSwE"))
            w = &Forms::Get<frmEnglishTranslation>();
        else if (item == QLatin1String("imgSwME"))
            w = &Forms::Get<frmEnglishMalayalam>();
        else
            w = &Forms::Get<frmArabicTextOnly>();
        WAIT_COMPARE(ActiveWindow, activeWindow);
        QCOMPARE(shown(*w), QStringLiteral("2:4"));
        QCOMPARE(w->CurrentSurath, qint16(2));
        QCOMPARE(w->CurrentAyath, qint16(4));
        // The start ayah is expected back at 0 once the window has taken it, so it cannot carry
        // into a later opening.
        QCOMPARE(StartAyathNumber, qint16(0));
        QVERIFY(w->isVisible());
        QVERIFY(!search.isVisible());
        // The library form exists but stays hidden through the switch.
        QVERIFY(Forms::Exists<frmImagesAndVideos>() && !Forms::Get<frmImagesAndVideos>().isVisible());
        // The reading window took the activation: the menu has closed.
        WAIT_VERIFY(!menuOpen());
        // Closing the reading window shows the search window again.
        w->ClickButton(QStringLiteral("imgExit"));
        QVERIFY(search.isVisible());
    }

    void reciteItemPlaysOnTheLibrarysRecitationPlayer()
    {
        frmImagesAndVideos &library = Forms::Get<frmImagesAndVideos>();
        library.MP1->SetFileName(AyahReciter::NameOf({1, 1}));   // stands for a library video
        // A status text that the recitation is expected to clear.
        library.Label1->setText(QStringLiteral("status"));
        frmMenu &menu = openMenu(QStringLiteral("2-3"));
        // The QPointer becomes null when the menu object is deleted. This tells a freed menu apart
        // from a merely hidden one.
        QPointer<frmMenu> guard(&menu);
        // Counts the ItemDue signals of the library's recitation player. Their arguments are read
        // to find which ayah is heard.
        QSignalSpy due(library.MP2, &RecitationPlayer::ItemDue);
        // The handler is called directly rather than through a click.
        menu.imgRecite_Click();
        QVERIFY(library.MP2->Reciting());
        QCOMPARE(library.MP2->CurrentAyah(), std::optional(RecitedAyah{2, 3}));
        // Its stored recitation is heard.
        WAIT_COMPARE(due.count(), 1);
        // The third argument of the first ItemDue signal is a number that AyahOf must map back to
        // 2:3.
        QCOMPARE(AyahReciter::AyahOf(due.first().at(2).toULongLong()), (RecitedAyah{2, 3}));
        // The video stops for it.
        QVERIFY(library.MP1->FileName().isEmpty());
        QVERIFY(library.Label1->text().isEmpty());
        QVERIFY(!library.isVisible());
        // The menu closes itself after the recitation item.
        QVERIFY(!menuOpen());
        // Runs the pending deferred deletes, so the guard can show that the menu object is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        // The ayah is heard, on the library window's player.
        QVERIFY(due.count() > 0 || due.wait(Waits::Deadline));
        // The first argument, given to AyahAt on the same player, must also resolve to 2:3.
        QCOMPARE(library.MP2->AyahAt(due.first().first().toLongLong()), std::optional(RecitedAyah{2, 3}));
        // Closing the search window stops the menu's recitation.
        Forms::Get<frmSearch>().close();
        QVERIFY(!library.MP2->Reciting());
    }

    // Without a sound device Recite shows a box; the box takes the activation,
    // so the menu closes and is freed while the box is up. The item's
    // handler must not touch the menu after the box (the sanitizer build
    // sees any such touch).
    void reciteWithoutASoundDeviceOutlivesTheFreedMenu()
    {
        // Keeps the suite's PULSE_SERVER value, because UseNone changes it and it is restored
        // after the box.
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        PrivateSoundServer::UseNone();
        // Recitation threads left by earlier tests must have ended before the sound device is
        // taken away.
        WAIT_VERIFY(RecitationThreads::Gone());
        QPointer<frmMenu> menu = &openMenu(QStringLiteral("2-3"));
        QVERIFY(Waits::Active(menu));
        QStringList warnings;
        bool freedUnderTheBox = false;
        // The hook runs when a message box appears. It records the box's Tag and starts a 5 ms
        // poll that presses OK only after the menu is gone or the deadline passes, so the box
        // stays up while the menu is freed.
        SetMessageBoxHook([&](frmMessageBox &box) {
            warnings << box.Tag;
            // Answered once the menu is gone, or at the deadline.
            auto *poll = new QTimer(&box);
            const QDeadlineTimer deadline(Waits::Deadline);
            // deadline and poll are copied into the lambda, while menu, box and freedUnderTheBox
            // are captured by reference. The timer is a child of the box and the connection uses
            // the box as context, so the poll cannot outlive the box.
            connect(poll, &QTimer::timeout, &box, [&, deadline, poll] {
                if (menu && !deadline.hasExpired())
                    return;
                poll->stop();
                // Records whether the menu was already freed when the box was answered. Answering
                // at the deadline leaves this false, and the test fails.
                freedUnderTheBox = menu.isNull();
                box.ClickButton(QStringLiteral("imgOK"));
            });
            poll->start(5);
        });
        // A real mouse click at the item's centre goes through the menu window's event handling,
        // not just the handler.
        const QPoint item = menu->imgRecite->geometry().center();
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, item);
        // Exactly one box is expected, and its Tag must be the no-sound-card text.
        WAIT_COMPARE(warnings, QStringList{NoSoundCardText});
        SetMessageBoxHook(nullptr);
        // The suite's server is restored before the checks, so a failed QVERIFY, which returns
        // early, does not leave it changed.
        qputenv("PULSE_SERVER", suiteServer);
        QVERIFY(freedUnderTheBox);
        QVERIFY(!Forms::Exists<frmMenu>());
        QVERIFY(!Forms::Get<frmImagesAndVideos>().MP2->Reciting());
        // A new menu opens as usual.
        QVERIFY(Waits::Active(&openMenu(QStringLiteral("2-4"))));
    }

    // Each row gives a translation item and the language that the pop-up must show.
    void translationItemsOpenThePopUp_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("language");
        QTest::newRow("Malayalam") << QStringLiteral("imgShM") << QStringLiteral("Malayalam");
        QTest::newRow("English") << QStringLiteral("imgShE") << QStringLiteral("English");
    }
    void translationItemsOpenThePopUp()
    {
        QFETCH(QString, item);
        QFETCH(QString, language);
        frmMenu &menu = openMenu(QStringLiteral("2-5"));
        QVERIFY(Waits::Active(&menu));
        emit menu.findChild<ImageButton *>(item)->Click();
        // The pop-up's existence and its activation are polled together, since activation can come
        // after the click returns.
        WAIT_VERIFY(Forms::Exists<frmInfo>() && Forms::Get<frmInfo>().isActiveWindow());
        frmInfo &info = Forms::Get<frmInfo>();
        QCOMPARE(info.txtLanguage->text(), language);
        QCOMPARE(info.txtSurathNumber->text(), QStringLiteral("2"));
        QCOMPARE(info.txtAyathNumber->text(), QStringLiteral("5"));
        // Frame1 is hidden exactly for the Malayalam pop-up and shown for the English one.
        QCOMPARE(info.Frame1->isHidden(), language == QLatin1String("Malayalam"));
        QVERIFY(info.optMerquist->isChecked());
        // The title holds the surah and ayah with the English surah name, whichever language the
        // item chose.
        QCOMPARE(info.lblTitle->text(), QStringLiteral("Surah 2 - Aya 5  ( ") + GetSurathName(2, QStringLiteral("English")) + QStringLiteral(" )"));
        WAIT_VERIFY(!menuOpen());
    }

    void placedByItsLeftAndBottomEdges()
    {
        // With x 1500 and y 5000 the left edge lands at 1500 / 15 = 100 and the bottom at 5000 /
        // 15. So y gives the bottom edge and the menu hangs up from it.
        frmMenu &menu = openMenu(QStringLiteral("2-1"), 1500, 5000);
        const QRect frame = menu.frameGeometry();
        QCOMPARE(frame.left(), 100);
        QCOMPARE(frame.top() + frame.height(), 5000 / 15);
        // The menu keeps the entry it was opened from in its Tag.
        QCOMPARE(menu.Tag, CreateSearchResultListBoxEntry(QStringLiteral("2-1")));
    }

    // Each row puts the requested place beyond one screen edge. y 1000 gives a bottom of about 66
    // px, so the menu's top would lie above the screen.
    void keptFullyOnTheScreen_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("above the top") << 1500 << 1000;
        QTest::newRow("past the right") << 32000 << 6000;
        QTest::newRow("below the bottom") << 1500 << 32000;
        QTest::newRow("left of the left") << -3000 << 6000;
    }
    void keptFullyOnTheScreen()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        // The int columns are narrowed to qint16; every row's value fits, the largest being 32000.
        frmMenu &menu = openMenu(QStringLiteral("2-1"), qint16(x), qint16(y));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // On failure, the message gives the menu's place and size.
        QVERIFY2(area.contains(menu.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(menu.x()).arg(menu.y())
                                                                   .arg(menu.width()).arg(menu.height())));
    }

    // Worked numbers for an 800 x 600 screen and a 291 x 187 menu. y 400 gives top 400 - 187 =
    // 213. y 100 would give -87 and is pushed to 0. x 700 would reach 991, so the left becomes 800
    // - 291 = 509. y 900 is off the bottom, so the top becomes 600 - 187 = 413. An axis that fits
    // is left alone.
    void menuPlaceMovesOnlyAsMuchAsNeeded()
    {
        const QRect screen(0, 0, 800, 600);
        const QSize size(291, 187);
        QCOMPARE(MenuPlace(screen, 100, 400, size), QRect(QPoint(100, 213), size));
        QCOMPARE(MenuPlace(screen, 100, 100, size), QRect(QPoint(100, 0), size));
        QCOMPARE(MenuPlace(screen, 700, 400, size), QRect(QPoint(800 - 291, 213), size));
        QCOMPARE(MenuPlace(screen, 100, 900, size), QRect(QPoint(100, 600 - 187), size));
    }

    void closesOnEscAndOnLosingTheActivation()
    {
        frmMenu *menu = &openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(menu));
        // Alt+T comes first to show that no shortcut closes the menu; only Escape does.
        QTest::keyClick(menu, Qt::Key_T, Qt::AltModifier);   // no shortcuts
        QVERIFY(menuOpen());
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menuOpen());
        // The closed menu is deleted before the next one is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        frmSearch &search = Forms::Get<frmSearch>();
        search.show();
        QVERIFY(Waits::Active(&search));
        menu = &openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(menu));
        // Activating the search window takes the activation away, which closes the menu while the
        // search window stays visible.
        search.activateWindow();
        WAIT_VERIFY(!menuOpen());
        QVERIFY(search.isVisible());
    }

    void escClosesWhateverModifierIsHeld_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Esc") << Qt::KeyboardModifiers();
        QTest::newRow("Shift+Esc") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Esc") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Esc") << (Qt::ControlModifier | Qt::ShiftModifier);
    }
    void escClosesWhateverModifierIsHeld()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        frmMenu *menu = &openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(menu));
        // Escape closes the menu at once, with no wait, whatever modifiers are held.
        QTest::keyClick(menu, Qt::Key_Escape, modifiers);
        QVERIFY(!menuOpen());
    }

    void hoverLightsOneItemAtATime()
    {
        frmMenu &menu = openMenu(QStringLiteral("2-1"));
        // Collects the items whose picture name contains "After", which marks an item's lit
        // picture.
        const auto lit = [&menu] {
            QStringList names;
            for (int i = 0; i < frmMenu::ItemCount; ++i)
                if (menu.Item(i)->PictureName().contains(QLatin1String("After")))
                    names << menu.Item(i)->objectName();
            return names;
        };
        for (int i = 0; i < frmMenu::ItemCount; ++i) {
            // Hovering item i lights it and returns the item lit before it to unlit, so exactly
            // one item is lit after each move.
            menu.ItemMouseMove(i);
            QCOMPARE(lit(), QStringList{menu.Item(i)->objectName()});
            QVERIFY(frmMenu::ItemLit);
        }
        // The lit picture name carries the interface language, here English.
        QCOMPARE(menu.imgRecite->PictureName(), QStringLiteral("picReciteAfterEnglish"));
        // A jump over an item leaves the first one lit until the background.
        menu.Form_MouseMove();
        menu.ItemMouseMove(0);
        menu.ItemMouseMove(2);
        // Item 0 is imgSwM and item 2 is imgSwME; both stay lit together.
        QCOMPARE(lit(), (QStringList{QStringLiteral("imgSwM"), QStringLiteral("imgSwME")}));
        menu.Form_MouseMove();
        QCOMPARE(lit(), QStringList());
        QVERIFY(!frmMenu::ItemLit);
        // The unlit picture name carries "Before" and the interface language.
        QCOMPARE(menu.imgSwM->PictureName(), QStringLiteral("picSwMalayalamTranslationBeforeEnglish"));
    }

    void takesTheInterfaceLanguageOnActivation()
    {
        // The language is set before opening, because the menu takes it on activation.
        InterfaceLanguage = QStringLiteral("Malayalam");
        frmMenu &menu = openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(&menu));
        QCOMPARE(menu.ShownBackground(), QStringLiteral("picBackMalayalam"));
        QCOMPARE(menu.imgSwA->PictureName(), QStringLiteral("picSwArabicOnlyBeforeMalayalam"));
        // Hovering item 3 switches imgSwA to its lit Malayalam picture.
        menu.ItemMouseMove(3);
        QCOMPARE(menu.imgSwA->PictureName(), QStringLiteral("picSwArabicOnlyAfterMalayalam"));
    }

    void malayalamPicturesAreMalayalam()
    {
        // UseInterfaceLanguage must succeed before the Malayalam pictures can be compared.
        QVERIFY(UseInterfaceLanguage(QStringLiteral("Malayalam")));
        frmMenu &menu = openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(&menu));
        // Each language's background and the Before and After picture of every item.
        const auto pictures = [&menu](const QString &language) {
            InterfaceLanguage = language;
            menu.ChangeInterface(language);
            QList<QImage> shown{menu.BackgroundPicture().toImage()};
            for (int i = 0; i < frmMenu::ItemCount; ++i)
                shown << menu.Item(i)->Picture().toImage();
            for (int i = 0; i < frmMenu::ItemCount; ++i) {
                menu.ItemMouseMove(i);
                shown << menu.Item(i)->Picture().toImage();
            }
            // Clears the hover, so the next language starts with nothing lit.
            menu.Form_MouseMove();
            return shown;
        };
        const QList<QImage> english = pictures(QStringLiteral("English"));
        const QList<QImage> malayalam = pictures(QStringLiteral("Malayalam"));
        QCOMPARE(malayalam.size(), 1 + 2 * frmMenu::ItemCount);
        for (int i = 0; i < malayalam.size(); ++i) {
            QVERIFY2(!malayalam[i].isNull(), qPrintable(QString::number(i)));
            // Each Malayalam picture must differ from the English one at the same index, not just
            // be present.
            QVERIFY2(malayalam[i] != english[i], qPrintable(QStringLiteral("picture %1 is the English one").arg(i)));
        }
        // The words of each item's art must fit that item's button size in Malayalam.
        for (int i = 0; i < frmMenu::ItemCount; ++i)
            QVERIFY2(Skin::ButtonWordsFit(frmMenu::ItemArt(i), menu.Item(i)->size(), Skin::Language::Malayalam),
                     qPrintable(menu.Item(i)->objectName()));
    }

    void captionsAreReadable_data()
    {
        // AddLanguageRows supplies the language column that the test fetches.
        AddLanguageRows();
    }
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmMenu &menu = openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(&menu));
        VERIFY_CAPTIONS(menu, language);
    }

    // The seven items are one set: their words at one size, each on the
    // same baseline within its item, normal and lit alike.
    void itemWordsShareOneSizeAndBaseline_data()
    {
        AddLanguageRows();
    }
    void itemWordsShareOneSizeAndBaseline()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmMenu &menu = openMenu(QStringLiteral("2-1"));
        QVERIFY(Waits::Active(&menu));
        // In the first pass the items are read unlit. In the second, each item is hovered just
        // before it is read.
        for (bool lit : {false, true}) {
            QVector<DrawnWords> words;
            for (int i = 0; i < frmMenu::ItemCount; ++i) {
                if (lit)
                    menu.ItemMouseMove(i);
                ImageButton &item = *menu.Item(i);
                const QVector<DrawnWords> drawn = WordsDrawnBy(item);
                // Each item must draw exactly one run of words.
                QCOMPARE(drawn.size(), 1);
                words << drawn.first();
                // Where the baseline stands from the item's middle.
                words.last().baseline.ry() -= item.height() / 2.0;
            }
            // Clears the hover before the next pass or the next row.
            menu.Form_MouseMove();
            // Every item is compared with item 0: the same pixel size, and a baseline within 1 px.
            for (int i = 1; i < words.size(); ++i) {
                QVERIFY2(QFontInfo(words[i].font).pixelSize() == QFontInfo(words[0].font).pixelSize(),
                         qPrintable(QStringLiteral("item %1 is drawn at %2 px, item 0 at %3 px")
                                        .arg(i)
                                        .arg(QFontInfo(words[i].font).pixelSize())
                                        .arg(QFontInfo(words[0].font).pixelSize())));
                QVERIFY2(std::abs(words[i].baseline.y() - words[0].baseline.y()) <= 1.0,
                         qPrintable(QStringLiteral("item %1 stands %2 px from its middle, item 0 %3 px")
                                        .arg(i)
                                        .arg(words[i].baseline.y())
                                        .arg(words[0].baseline.y())));
            }
        }
    }

    void anEntryWithoutAnAyahOpensNothing()
    {
        // An entry text that holds no surah-ayah pair.
        ShowMenu(QStringLiteral("no ayah here"), 1500, 6000);
        frmMenu &menu = Forms::Get<frmMenu>();
        // Reset to 0 so that any change made by the handler would show.
        StartAyathNumber = 0;
        // Asking for the English window from such an entry must leave the start ayah at 0 and
        // never create that window.
        menu.imgSwE_Click();
        QCOMPARE(StartAyathNumber, qint16(0));
        QVERIFY(!Forms::Exists<frmEnglishTranslation>());
    }
};

QTEST_MAIN(TestAyahMenu)
#include "test_ayah_menu.moc"
