// The images-and-videos window on the tiny sample data folder: the opening
// in Videos mode, the pictures restored in memory, a video played to its end
// on the real player, the ayah menu from the related ayahs, the keys and
// the closing that stops both players.
#include "CaptionCheck.h"
#include "DrawnWords.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/Recitation.h"
#include "core/WindowHooks.h"
#include "home/frmHistoricLands.h"
#include "core/ResultList.h"
#include "media/MediaLibrary.h"
#include "media/frmImagesAndVideos.h"
#include "platform/ImageButton.h"
#include "platform/MediaPlayer.h"
#include "platform/RichTextBox.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmMenu.h"
#include "support/WindowTestSupport.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QFontInfo>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

class TestImagesAndVideos : public WindowTestCase
{
    Q_OBJECT

    frmImagesAndVideos &open()
    {
        // Both start numbers are set to a known non-zero value before the window is fetched, so
        // the first test can see that opening resets StartAyathNumber to 0.
        StartSurathNumber = 1;
        StartAyathNumber = 1;
        // Forms::Get hands back the one shared window and makes a new one when none exists;
        // closingStopsBothPlayers relies on this to get a fresh window after a close.
        frmImagesAndVideos &w = Forms::Get<frmImagesAndVideos>();
        w.show();
        w.activateWindow();
        // When Settle reports that the window did not settle, Form_Activate is called directly, so
        // the window's setup has always run before any test reads its lists and labels.
        if (!WindowTest::Settle(w))
            w.Form_Activate();
        return w;
    }

    // A program folder whose Data1 holds the database alone: no media file.
    static bool withDatabaseAlone(const QTemporaryDir &program)
    {
        // The chain yields false if either step fails. The copied database lets the title,
        // description and related-ayah queries work, while every media file under the new Data1
        // folder is missing.
        return QDir().mkpath(program.filePath(QStringLiteral("Data1")))
               && QFile::copy(DataFolder + QStringLiteral("xlhq.qvd"), program.filePath(QStringLiteral("Data1/xlhq.qvd")));
    }

    static QString titleAt(const QString &type, int row)
    {
        // QList::value gives a default MediaTitle for a row out of range, so a bad row yields an
        // empty title instead of failing.
        return GetMediaTitles({}, type, QStringLiteral("English")).value(row).title;
    }

private slots:
    void opensInVideosModeWithTheFirstVideo()
    {
        frmImagesAndVideos &w = open();
        // open() set this to 1, so reading 0 here shows that opening the window cleared it.
        QCOMPARE(StartAyathNumber, qint16(0));
        QCOMPARE(CallingWindow, QStringLiteral("Image-Video"));
        QCOMPARE(ActiveWindow, QStringLiteral("ImagesAndVideos"));
        QCOMPARE(w.MediaType, QStringLiteral("Video"));
        QVERIFY(w.optVideos->isChecked());
        const QList<MediaTitle> titles = GetMediaTitles({}, QStringLiteral("Video"), QStringLiteral("English"));
        QVERIFY(titles.size() >= 2);
        QCOMPARE(w.lstTitles->count(), titles.size());
        QCOMPARE(w.lstVideoID->count(), titles.size());
        QCOMPARE(w.lstTitles->currentRow(), 0);
        QCOMPARE(w.lstTitles->item(0)->text(), titles.first().title);
        const QString id = titles.first().id;
        // The description is shown with six leading spaces before the database text, which is why
        // descriptionKeepsNoSelection asks for more than six characters.
        QCOMPARE(w.txtDescription->Text(),
                 QStringLiteral("      ") + GetDescription({}, QStringLiteral("Video"), QStringLiteral("English"), id));
        // HitListPairs turns the query result into pairs, and the list shows exactly one entry for
        // each pair.
        QCOMPARE(w.lstRelatedAyaths->count(),
                 HitListPairs(GetRelatedAyaths({}, QStringLiteral("Video"), id)).size());
        QVERIFY(w.lstRelatedAyaths->count() > 0);
        // Videos mode opens with nothing loaded: the player is hidden and has no file, the picture
        // box is hidden and the title stays empty until a video is played.
        QVERIFY(!w.MP1->isVisible());
        QVERIFY(w.MP1->FileName().isEmpty());
        QVERIFY(!w.picImage->isVisible());
        QCOMPARE(w.lblTitle->text(), QString());
        // A later activation changes nothing.
        w.lstTitles->setCurrentRow(1);
        // A second activation must keep the row the user picked, so the list filling happens once
        // for each window and not on every activation.
        w.Form_Activate();
        QCOMPARE(w.lstTitles->currentRow(), 1);
    }

    void captionsAreReadable_data()
    {
        AddLanguageRows();
    }
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmImagesAndVideos &w = open();
        VERIFY_CAPTIONS(w, language);
        // Switching to Images relays the window, so the captions are checked in both modes.
        w.optImages->setChecked(true);
        VERIFY_CAPTIONS(w, language);
    }

    // Each option's painted caption stands right of its own circle, nearer
    // to it than to the other one; the two captions share one size and one
    // baseline.
    void optionCaptionsStandBesideTheirCircles_data()
    {
        AddLanguageRows();
    }
    void optionCaptionsStandBesideTheirCircles()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmImagesAndVideos &w = open();
        const bool malayalam = language == QLatin1String("Malayalam");
        // For Malayalam the expected words pass through MalayalamWords and then
        // FontBytesToDisplay, so they match the painted text exactly.
        const QString words[2] = {malayalam ? FontBytesToDisplay(MalayalamWords(u"വീഡിയോ")) : QStringLiteral("Videos"),
                                  malayalam ? FontBytesToDisplay(MalayalamWords(u"ചിത്രം")) : QStringLiteral("Images")};
        QRadioButton *options[2] = {w.optVideos, w.optImages};
        QRectF circles[2];
        for (int i = 0; i < 2; ++i) {
            QStyleOptionButton style;
            style.initFrom(options[i]);
            // The indicator rectangle comes in the button's own coordinates; mapTo moves it into
            // the window's coordinates so it can be compared with the drawn words.
            circles[i] = QRectF(options[i]->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, options[i]))
                             .translated(options[i]->mapTo(&w, QPoint(0, 0)));
        }
        const QVector<DrawnWords> drawn = WordsDrawnBy(w);
        const DrawnWords *captions[2] = {nullptr, nullptr};
        // When the same text is drawn more than once, the last match is the one checked.
        for (const DrawnWords &d : drawn)
            for (int i = 0; i < 2; ++i)
                if (d.text == words[i])
                    captions[i] = &d;
        QVERIFY(captions[0] && captions[1]);
        for (int i = 0; i < 2; ++i) {
            const qreal left = captions[i]->baseline.x();
            const QString name = options[i]->objectName();
            // A caption that begins left of its circle's right edge would overlap or precede the
            // circle, so that case fails with the measured positions in the message.
            QVERIFY2(left >= circles[i].right(),
                     qPrintable(QStringLiteral("%1's words begin at %2, left of its circle's right edge %3")
                                    .arg(name).arg(left).arg(circles[i].right())));
            // For example, a caption 4 px right of its own circle and 90 px from the other circle
            // passes; one placed beside the sibling option fails.
            const qreal own = left - circles[i].right();
            const qreal other = std::abs(left - circles[1 - i].right());
            QVERIFY2(own < other, qPrintable(QStringLiteral("%1's words stand nearer to the other circle").arg(name)));
        }
        // Both captions must share one pixel size and one baseline y, so neither option is drawn
        // larger or set lower than the other.
        QCOMPARE(QFontInfo(captions[1]->font).pixelSize(), QFontInfo(captions[0]->font).pixelSize());
        QCOMPARE(captions[1]->baseline.y(), captions[0]->baseline.y());
    }

    void choosingAPictureShowsItRestoredInMemory()
    {
        frmImagesAndVideos &w = open();
        const QList<MediaTitle> titles = GetMediaTitles({}, QStringLiteral("Image"), QStringLiteral("English"));
        QVERIFY(titles.size() >= 2);
        // The bytes of the second picture's file are read before anything is shown, so the test
        // can prove later that showing it left the stored file unchanged.
        const QString second = MediaFileName(DataFolder, ImageType, titles.at(1).id);
        const QByteArray stored = TestFiles::ReadAll(second);
        QTest::mouseClick(w.optImages, Qt::LeftButton);
        QCOMPARE(w.MediaType, QStringLiteral("Image"));
        QVERIFY(w.picImage->isVisible());
        // The picture box takes the player's place, and the player is hidden while pictures are
        // shown.
        QCOMPARE(w.picImage->pos(), w.MP1->pos());
        QVERIFY(!w.MP1->isVisible());
        QCOMPARE(w.lblTitle->text(), titles.first().title);
        QVERIFY(!w.picImage->pixmap().isNull());
        // Choosing the second title shows its picture; its file stays as stored.
        w.lstTitles->setCurrentRow(1);
        QCOMPARE(w.ShownPictureFile(), second);
        // The shown pixmap must equal LoadStoredPicture's result in size and in every pixel.
        QCOMPARE(w.picImage->pixmap().size(), LoadStoredPicture({}, second).size());
        QCOMPARE(w.picImage->pixmap().toImage(), LoadStoredPicture({}, second).toImage());
        QCOMPARE(w.lblTitle->text(), titles.at(1).title);
        QCOMPARE(TestFiles::ReadAll(second), stored);
        // Back to Videos: the picture hides and the title empties.
        w.PreviewKey('M', ShiftAlt);
        QCOMPARE(w.MediaType, QStringLiteral("Video"));
        QVERIFY(!w.picImage->isVisible());
        QCOMPARE(w.lblTitle->text(), QString());
        // Nothing was logged on this path, so no step failed silently.
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void aMissingPictureLeavesTheBoxEmptyAndIsLogged()
    {
        QTemporaryDir program;
        QVERIFY(withDatabaseAlone(program));
        const QList<MediaTitle> titles = GetMediaTitles({}, QStringLiteral("Image"), QStringLiteral("English"));
        // MediaFileName is given the prefix "/Data1/", and mid(7) drops those 7 characters,
        // leaving a relative name that fits under both DataFolder and the temporary Data1 folder.
        const QString first = MediaFileName(QStringLiteral("/Data1/"), ImageType, titles.at(0).id).mid(7);
        QVERIFY(QFile::copy(DataFolder + first, program.filePath(QStringLiteral("Data1/")) + first));
        SetProgramFolder(program.path());
        frmImagesAndVideos &w = open();
        QTest::mouseClick(w.optImages, Qt::LeftButton);
        QVERIFY(!w.picImage->pixmap().isNull());
        // Shift+Alt+N moves to the second title, whose file was not copied.
        w.PreviewKey('N', ShiftAlt);
        QCOMPARE(w.lstTitles->currentRow(), 1);
        QVERIFY(w.picImage->pixmap().isNull());   // not the previous picture under the new title
        QVERIFY(w.picImage->isVisible());
        QCOMPARE(w.lblTitle->text(), titles.at(1).title);
        const QStringList entries = TestFiles::LogEntries();
        QVERIFY(entries.size() >= 2);
        // One of the log entries must name CopyMediaFile in its "Procudure Name" field, the field
        // name the log uses.
        QVERIFY(std::any_of(entries.begin(), entries.end(), [](const QString &e) {
            return TestFiles::LogField(e, QStringLiteral("Procudure Name")).contains(QStringLiteral("CopyMediaFile"));
        }));
        // Nothing was copied in.
        QCOMPARE(QDir(program.filePath(QStringLiteral("Data1"))).entryList(QDir::Files).size(), 2);
        QVERIFY(!QFileInfo::exists(program.filePath(QStringLiteral("Data1/pph"))));
    }

    // A missing video is logged under the procedure that reached it.
    void aMissingVideoIsLoggedUnderItsProcedure_data()
    {
        QTest::addColumn<QString>("procedure");
        // Each row is the procedure name expected in the log entry; the branches below pick the
        // key or call that reaches it.
        QTest::newRow("next") << "imgNextVideo_Click";
        QTest::newRow("previous") << "imgPreviousVideo_Click";
        QTest::newRow("double click") << "lstTitles_DblClick";
        QTest::newRow("play") << "imgPlay_Click";
    }
    void aMissingVideoIsLoggedUnderItsProcedure()
    {
        QFETCH(QString, procedure);
        QTemporaryDir program;
        QVERIFY(withDatabaseAlone(program));
        SetProgramFolder(program.path());
        frmImagesAndVideos &w = open();
        QVERIFY(w.lstTitles->count() >= 2);
        // Previous needs a row before the current one, so it starts from row 1.
        if (procedure == QLatin1String("imgPreviousVideo_Click"))
            w.lstTitles->setCurrentRow(1);
        // The count is taken before the action so the test can require exactly one new log entry.
        const qsizetype before = TestFiles::LogEntries().size();
        if (procedure == QLatin1String("imgNextVideo_Click"))
            w.PreviewKey('N', ShiftAlt);
        else if (procedure == QLatin1String("imgPreviousVideo_Click"))
            w.PreviewKey('P', ShiftAlt);
        else if (procedure == QLatin1String("lstTitles_DblClick"))
            w.lstTitles_DblClick();
        else
            w.PreviewKey('P', ShiftCtrl);
        const QStringList entries = TestFiles::LogEntries();
        QCOMPARE(entries.size(), before + 1);
        QCOMPARE(TestFiles::LogField(entries.last(), QStringLiteral("Procudure Name")), procedure);
        // Besides the procedure, the entry's description must begin with "File not found".
        QVERIFY(TestFiles::LogField(entries.last(), QStringLiteral("Error Description")).startsWith(QStringLiteral("File not found")));
    }

    void nextAndPreviousStopAtTheEnds()
    {
        frmImagesAndVideos &w = open();
        QTest::mouseClick(w.optImages, Qt::LeftButton); // pictures load nothing into the player
        const int last = w.lstTitles->count() - 1;
        // Previous at row 0 stays at row 0 and does not wrap.
        w.PreviewKey('P', ShiftAlt);
        QCOMPARE(w.lstTitles->currentRow(), 0);
        // Two clicks more than needed: with 4 titles, last is 3 and five clicks still leave row 3,
        // so Next stops at the end.
        for (int i = 0; i < last + 2; ++i)
            w.ClickButton(QStringLiteral("imgNextVideo"));
        QCOMPARE(w.lstTitles->currentRow(), last);
        w.ClickButton(QStringLiteral("imgPreviousVideo"));
        QCOMPARE(w.lstTitles->currentRow(), last - 1);
        // Play, full screen and pause do nothing to pictures.
        w.PreviewKey('P', ShiftCtrl);
        w.PreviewKey('F', ShiftAlt);
        w.PreviewKey('R', ShiftAlt);
        QVERIFY(w.MP1->FileName().isEmpty());
        QCOMPARE(w.MP1->DisplaySize(), 0);
        // An empty list: neither moves.
        w.lstTitles->clear();
        w.PreviewKey('N', ShiftAlt);
        w.PreviewKey('P', ShiftAlt);
        QCOMPARE(w.lstTitles->currentRow(), -1);
    }

    void aVideoPlaysToItsEnd()
    {
        frmImagesAndVideos &w = open();
        // The spy is attached before playing so no EndOfStream signal can be missed.
        QSignalSpy ended(w.MP1, &MediaPlayer::EndOfStream);
        // The pause face is set to Down first, so reading picPauseBefore after play shows that
        // play resets it.
        w.ShowButtonFace(QStringLiteral("imgPause"), ButtonFace::Down);
        w.PreviewKey('P', ShiftCtrl);
        const QString id = w.lstVideoID->item(0)->text();
        // A video's file is DataFolder plus its id from lstVideoID plus ".qvx".
        QCOMPARE(w.MP1->FileName(), DataFolder + id + QStringLiteral(".qvx"));
        QVERIFY(w.MP1->isVisible());
        QCOMPARE(w.lblTitle->text(), titleAt(QStringLiteral("Video"), 0));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
        // The player plays muted.
        QVERIFY(w.MP1->Mute());
        QVERIFY(WindowTest::WaitUntilPlaying(*w.MP1));
        // Pause, full screen and resume; full screen is left at the end of the video.
        w.PreviewKey('R', ShiftAlt);
        WAIT_COMPARE(w.MP1->PlayState(), 1);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseDown"));
        // Shift+Alt+F sets the display size to 3, which must return to 0 when the video ends.
        w.PreviewKey('F', ShiftAlt);
        QCOMPARE(w.MP1->DisplaySize(), 3);
        // Clicking the pause button while paused resumes play, state 2, and restores the Before
        // face.
        w.ClickButton(QStringLiteral("imgPause"));
        QCOMPARE(w.MP1->PlayState(), 2);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
        // The end may come at any moment from here on, however slow the machine.
        WAIT_VERIFY(!ended.isEmpty());
        QCOMPARE(w.MP1->DisplaySize(), 0);
        // The short wait lets any second EndOfStream arrive; exactly one is allowed.
        Waits::Pause(100);
        QCOMPARE(ended.size(), 1);
    }

    void nextLoadsTheNextVideo()
    {
        frmImagesAndVideos &w = open();
        // Next in Videos mode also loads the new video's file and title into the player.
        w.PreviewKey('N', ShiftAlt);
        QCOMPARE(w.lstTitles->currentRow(), 1);
        QCOMPARE(w.MP1->FileName(), DataFolder + w.lstVideoID->item(1)->text() + QStringLiteral(".qvx"));
        QCOMPARE(w.lblTitle->text(), titleAt(QStringLiteral("Video"), 1));
        // The test waits until the player has opened the file and reports state 2.
        WAIT_VERIFY(!w.MP1->Opening() && w.MP1->PlayState() == 2);
    }

    void relatedAyahOpensAReadingWindowThroughTheMenu()
    {
        frmImagesAndVideos &w = open();
        // Two entries are needed so that a right click can land on a row other than the selected
        // one.
        QVERIFY(w.lstRelatedAyaths->count() > 1);
        w.lstRelatedAyaths->setCurrentRow(1);
        const QString entry = w.lstRelatedAyaths->item(1)->text();
        // A right click on another entry opens the menu for the selected one.
        const QRect other = w.lstRelatedAyaths->visualItemRect(w.lstRelatedAyaths->item(0));
        // The right click on row 0 must leave row 1 selected, and the menu's Tag carries row 1's
        // text.
        QTest::mouseClick(w.lstRelatedAyaths->viewport(), Qt::RightButton, {}, other.center());
        QCOMPARE(w.lstRelatedAyaths->currentRow(), 1);
        QVERIFY(Forms::Exists<frmMenu>());
        QCOMPARE(Forms::Get<frmMenu>().Tag, entry);
        Forms::Get<frmMenu>().CloseMenu();
        // The closed menu is freed here so that the next Exists check cannot find the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        w.ClickButton(QStringLiteral("imgOption"));
        QVERIFY(Forms::Exists<frmMenu>());
        frmMenu &menu = Forms::Get<frmMenu>();
        QCOMPARE(menu.Tag, entry);
        // The English reading option opens the translation window at the surah and ayah parsed
        // from the entry's text.
        menu.imgSwE_Click();
        frmEnglishTranslation &reading = Forms::Get<frmEnglishTranslation>();
        WAIT_COMPARE(ActiveWindow, QStringLiteral("EnglishTranslation"));
        QCOMPARE(reading.CurrentSurath, GetSurathNumberFromSearchResult(entry));
        QCOMPARE(reading.CurrentAyath, GetAyathNumberFromSearchResult(entry));
        // The library window hides while the reading window is open.
        QVERIFY(!w.isVisible());
        // The reading window returns to the library, which kept its state.
        reading.ClickButton(QStringLiteral("imgExit"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.lstRelatedAyaths->currentRow(), 1);
    }

    void noRelatedAyahsNoMenu()
    {
        frmImagesAndVideos &w = open();
        w.lstRelatedAyaths->clear();
        // With an empty list, neither the option button nor a mouse-down on the list may open a
        // menu.
        w.ClickButton(QStringLiteral("imgOption"));
        w.lstRelatedAyaths_MouseDown(2, 100, 100);
        QVERIFY(!Forms::Exists<frmMenu>());
    }

    void closingStopsBothPlayers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Exit") << "imgExit";
        QTest::newRow("Close") << "imgClose";
        QTest::newRow("window close") << "close";
    }
    void closingStopsBothPlayers()
    {
        QFETCH(QString, how);
        frmImagesAndVideos &w = open();
        // The QPointer turns null once the window is deleted, which the deferred-delete flush
        // below must bring about.
        QPointer<frmImagesAndVideos> guard(&w);
        w.PreviewKey('P', ShiftCtrl);
        WAIT_VERIFY(!w.MP1->Opening() && w.MP1->PlayState() == 2);
        // A recitation of 1:1 is started on the second player so the close can be shown to stop it
        // as well.
        StartRecite(*w.MP2, 1, 1, true);
        QVERIFY(w.MP2->Reciting());
        QCOMPARE(w.MP2->CurrentAyah(), std::optional(RecitedAyah{1, 1}));
        // The status label is given text so its clearing on close can be checked.
        w.Label1->setText(QStringLiteral("status"));
        if (how == QLatin1String("Esc"))
            w.PreviewKey(VbKey::Escape, ShiftCtrl);
        else if (how == QLatin1String("close"))
            w.close();
        else
            w.ClickButton(how);
        // Each way of closing returns to the home window exactly once.
        QCOMPARE(session.homeShown, 1);
        QVERIFY(w.MP1->FileName().isEmpty());
        QCOMPARE(w.MP1->PlayState(), 0);
        QVERIFY(!w.MP1->isVisible());
        QVERIFY(!w.MP2->Reciting());
        QCOMPARE(w.Label1->text(), QString());
        // The shared window is gone after the close; Forms::Get below builds a new one.
        QVERIFY(!Forms::Exists<frmImagesAndVideos>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        // The next opening is a fresh window in Videos mode.
        QCOMPARE(Forms::Get<frmImagesAndVideos>().MediaType, QStringLiteral("Video"));
    }

    void thePlayerNeverKeepsFocusClicksOrKeys()
    {
        frmImagesAndVideos &w = open();
        w.PreviewKey('P', ShiftCtrl);
        WAIT_VERIFY(!w.MP1->Opening() && w.MP1->PlayState() == 2);
        // A click on the player sets the display size back to 0.
        w.MP1->SetDisplaySize(3);
        QTest::mouseClick(w.MP1, Qt::LeftButton);
        QCOMPARE(w.MP1->DisplaySize(), 0);
        // Focus given to the player is passed on to the related-ayah list.
        w.MP1->setFocus();
        WAIT_VERIFY(w.lstRelatedAyaths->hasFocus());
        // A key on the player starts it again and goes no further.
        w.MP1->Stop();
        w.MP1->SetDisplaySize(3);
        QTest::keyClick(w.MP1, Qt::Key_A);
        QCOMPARE(w.MP1->PlayState(), 2);
        QCOMPARE(w.MP1->DisplaySize(), 0);
    }

    void descriptionKeepsNoSelection()
    {
        frmImagesAndVideos &w = open();
        QVERIFY(w.txtDescription->Text().size() > 6);
        // Select-all leaves no selection in the description box.
        w.txtDescription->selectAll();
        QVERIFY(!w.txtDescription->textCursor().hasSelection());
        QCOMPARE(w.txtDescription->palette().color(QPalette::Text), QColor(4, 4, 65));
    }

    void helpAndCredits()
    {
        frmImagesAndVideos &w = open();
        // The credits window opens as a child of this window, and both stay visible.
        w.ClickButton(QStringLiteral("imgCourtsey"));
        QVERIFY(Forms::Exists<frmHistoricLands>());
        frmHistoricLands &credits = Forms::Get<frmHistoricLands>();
        QCOMPARE(credits.parentWidget(), &w);
        QVERIFY(credits.isVisible());
        QVERIFY(w.isVisible());
        int help = 0;
        // The help shower is replaced by a counter and then cleared with an empty function so no
        // later test calls it.
        RegisterWindowShower(QStringLiteral("frmHelpWindow"), [&help] { ++help; });
        w.PreviewKey(VbKey::F1, ShiftShift);
        RegisterWindowShower(QStringLiteral("frmHelpWindow"), {});
        QCOMPARE(help, 1);
        // Help hides the library, but the window still exists so it can be shown again.
        QVERIFY(!w.isVisible());
        QVERIFY(Forms::Exists<frmImagesAndVideos>());
    }

    void malayalamSkin()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        // The language and the surah name array are set before opening, so the window picks its
        // Malayalam layout from the start.
        InitialiseSurathNameArray(InterfaceLanguage);
        frmImagesAndVideos &w = open();
        QCOMPARE(w.ShownBackground(), QStringLiteral("picBackMalayalam"));
        // In the Malayalam layout the buttons stand at these left positions in twips.
        QCOMPARE(w.Button(QStringLiteral("imgExit"))->LeftTwips(), 9060);
        QCOMPARE(w.Button(QStringLiteral("imgHelp"))->LeftTwips(), 10800);
        QCOMPARE(w.Button(QStringLiteral("imgCourtsey"))->LeftTwips(), 10155);
        QCOMPARE(w.lblTitle->font().family(), QStringLiteral("Duvode Rizeda"));
        const QList<MediaTitle> titles = GetMediaTitles({}, QStringLiteral("Video"), QStringLiteral("Malayalam"));
        // Malayalam titles are shown through FontBytesToDisplay, the same conversion used for the
        // option captions.
        QCOMPARE(w.lstTitles->item(0)->text(), FontBytesToDisplay(titles.first().title));
    }

    void hoverOfThePauseButtonOnlyWhilePlaying()
    {
        frmImagesAndVideos &w = open();
        // Before anything plays, hovering the pause button keeps its Before face and lights no
        // button.
        w.BackgroundMouseMove();
        emit w.Button(QStringLiteral("imgPause"))->MouseMove(0, 0, 10, 10);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
        QVERIFY(w.NoButtonLit);
        w.PreviewKey('P', ShiftCtrl);
        WAIT_VERIFY(!w.MP1->Opening() && w.MP1->PlayState() == 2);
        emit w.Button(QStringLiteral("imgPause"))->MouseMove(0, 0, 10, 10);
        // While a video plays, hovering lights the pause button with its After face and records it
        // as the lit button.
        QCOMPARE(w.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseAfter"));
        QCOMPARE(w.LitButton, QStringLiteral("Pause"));
        // Moving over the background puts the pause button back to its Before face.
        w.BackgroundMouseMove();
        QCOMPARE(w.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
    }
};

QTEST_MAIN(TestImagesAndVideos)
#include "test_images_and_videos.moc"
