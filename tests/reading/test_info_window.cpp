// The pop-up text window on the fixture database: the three modes with their
// titles, revelation lines and highlighting, the translator options, the
// keys, and closing on deactivation but not behind its own notice.
#include "CaptionCheck.h"
#include "support/WindowTestSupport.h"
#include "home/ModalAnswer.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/ProgramExit.h"
#include "platform/RichTextBox.h"
#include "reading/frmInfo.h"
#include "search/frmSearch.h"
#include "support/FixtureData.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the event loop until the pop-up has filled itself (or gone); a
// loaded machine may take its time.
frmInfo *settledInfo()
{
    // Lets the event loop run briefly before polling, so a pop-up that appears through posted
    // events has had a chance to show before the wait starts checking.
    Waits::Pause(20);
    // The callers check what is left: a pop-up that has gone, or one that
    // never settled, fails their own checks.
    static_cast<void>(Waits::For([] { return !Forms::Exists<frmInfo>() || Forms::Get<frmInfo>().isActiveWindow(); }));
    // Returns null when the pop-up has closed, and every caller turns that into a failed QVERIFY.
    return Forms::Exists<frmInfo>() ? &Forms::Get<frmInfo>() : nullptr;
}

// Writes straight into the fixture database, so the next ShowSurathInfo for that surah reads the
// altered place; a failed update is reported with the SQL error text.
void setRevelationPlace(int surath, const QString &place)
{
    // The placeholders are bound in order: parameter 1 is the new place and parameter 2 the surah
    // number.
    Statement s(MainDatabase.get(), QStringLiteral("UPDATE SurathDetailsBase SET RevelationPlace = ? WHERE SurathNumber = ?"));
    s.Bind(1, place).Bind(2, surath);
    s.Step();
    QVERIFY2(s.Ok(), qPrintable(s.Error()));
}

} // namespace

// Each test function and each data row runs against a fresh global state, a fresh log file and a
// newly built fixture database, with end-of-program requests caught instead of carried out.
class TestInfoWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Exit codes handed to the end-program handler; cleanup requires this list to be empty, so any
    // test that makes the program try to end fails there.
    QList<int> ends;

private slots:
    // Globals are reset first, then the log and database are replaced, and only then is the end
    // handler installed, so nothing during setup is recorded as an exit.
    void init()
    {
        ResetGlobalState();
        TestFiles::UseFreshLog(dir.path() + QStringLiteral("/log"));
        MainDatabase = Fixture::BuildDatabase();
        QVERIFY(MainDatabase);
        ends.clear();
        // Recording the code instead of exiting keeps the test run alive and lets cleanup report
        // the failure.
        SetEndProgramHandler([this](int code) { ends << code; });
    }

    void cleanup()
    {
        // Destroying every form and then flushing deferred deletions makes sure
        // Forms::Exists<frmInfo>() starts false in the next test.
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ends.isEmpty());
    }

    // Each row gives the language passed to ShowExplanation and the font family the text box is
    // expected to use for it.
    void topicExplanationShowsOnlyTheText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("family");
        QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Arial");
        QTest::newRow("Malayalam") << QStringLiteral("Malayalam") << QString::fromLatin1(MalayalamFontName);
    }
    void topicExplanationShowsOnlyTheText()
    {
        QFETCH(QString, language);
        QFETCH(QString, family);
        // A Merquist English search record is set to show that explanation mode ignores it:
        // nothing is highlighted and the translator option stays at its default.
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistEGod");
        MainModule::ShowExplanation(1, language);
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QVERIFY(InfoFormOpen);
        // The expected text is a CRLF and six spaces followed by the explanation; CRLF is then
        // turned into LF because the text box reports LF line breaks, and the displayed text goes
        // through DisplayToFontBytes before the comparison.
        const QString text = QStringLiteral("\r\n      ") + GetExplanation(1, language);
        QCOMPARE(DisplayToFontBytes(info->txtInfo->Text()), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(info->txtInfo->font().family(), family);
        QCOMPARE(info->lblTitle->text(), QString());
        QCOMPARE(info->lblRevelation->text(), QString());
        QVERIFY(info->Frame1->isHidden());
        // An empty hit text means no words are highlighted.
        QCOMPARE(WindowTest::HitText(*info->txtInfo), QString());
        // Alt+T does nothing without the translator frame.
        QTest::keyClick(info, Qt::Key_T, Qt::AltModifier);
        QVERIFY(info->optMerquist->isChecked());
    }

    // Row names describe how the place is stored; the rows named with blanks expect the same
    // revelation line as the unpadded code, so padding must not change it.
    void surahInformationHasTitleAndPlace_data()
    {
        QTest::addColumn<int>("surath");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("revelation");
        QTest::newRow("MAK with blanks") << 1 << QStringLiteral("Surah 1 : Al-Fatihah ( The Opening )")
                                         << QStringLiteral("Revealed at Makkah");
        QTest::newRow("MAD") << 2 << QStringLiteral("Surah 2 : Al-Baqarah ( The Cow )")
                             << QStringLiteral("Revealed at Madeenah");
        QTest::newRow("MAD with blanks") << 9 << QStringLiteral("Surah 9 : At-Tawbah ( The Repentance )")
                                         << QStringLiteral("Revealed at Madeenah");
    }
    void surahInformationHasTitleAndPlace()
    {
        QFETCH(int, surath);
        QFETCH(QString, title);
        QFETCH(QString, revelation);
        // Information mode puts the title in the form "Surah 1 : Al-Fatihah ( The Opening )" and
        // the place on its own line.
        MainModule::ShowSurathInfo(qint16(surath), QStringLiteral("English"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QCOMPARE(info->txtLanguage->text(), QStringLiteral("English"));
        // In information mode the hidden fields hold the language, ayah number 0 and the surah
        // number.
        QCOMPARE(info->txtAyathNumber->text(), QStringLiteral("0"));
        QCOMPARE(info->txtSurathNumber->text(), QString::number(surath));
        QCOMPARE(info->lblTitle->text(), title);
        QCOMPARE(info->lblRevelation->text(), revelation);
        QVERIFY(info->Frame1->isHidden());
        QCOMPARE(info->lblTitle->font().family(), QStringLiteral("Arial"));
    }

    void surahInformationInTheMalayalamInterface()
    {
        // With the Malayalam interface the title and revelation line are built from the message
        // table, so the expected title joins the trimmed message 10, the number and the Malayalam
        // name and meaning.
        InterfaceLanguage = QStringLiteral("Malayalam");
        MainModule::ShowSurathInfo(2, QStringLiteral("Malayalam"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        const QString title = GetMessage(10).trimmed() + QStringLiteral(" 2 : ") + GetSurathName(2, QStringLiteral("Malayalam"))
                              + QStringLiteral(" ( ") + GetSurathNameMeaning(2, QStringLiteral("Malayalam")) + QStringLiteral(" )");
        QCOMPARE(DisplayToFontBytes(info->lblTitle->text()), title);
        QCOMPARE(DisplayToFontBytes(info->lblRevelation->text()), GetMessage(35));
        QCOMPARE(info->lblTitle->font().family(), QString::fromLatin1(MalayalamFontName));
        // The options carry the Malayalam captions.
        QCOMPARE(DisplayToFontBytes(info->optMerquist->text()), GetMessage(25));
        QCOMPARE(DisplayToFontBytes(info->optDornavel->text()), GetMessage(26));
    }

    // Crossing two languages with three modes gives six rows, each named "mode, language".
    void captionsAreReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("mode");
        for (const char *language : {"English", "Malayalam"})
            for (const char *mode : {"surah information", "English translation", "Malayalam translation"})
                QTest::addRow("%s, %s", mode, language) << QString::fromLatin1(language) << QString::fromLatin1(mode);
    }
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QFETCH(QString, mode);
        QVERIFY(UseInterfaceLanguage(language));
        // The surah with the longest name in the language gives the widest title the information
        // mode can show.
        if (mode == QLatin1String("surah information"))
            MainModule::ShowSurathInfo(SurathWithLongestName(language), language);
        else if (mode == QLatin1String("English translation"))
            MainModule::ShowTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Merquist"));
        else
            MainModule::ShowTranslation(2, 5, QStringLiteral("Malayalam"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        VERIFY_CAPTIONS(*info, language);
    }

    // The translator options with the names as the reader's data spells
    // them: each caption keeps clear of the other option's circle.
    void translatorCaptionsKeepClearOfTheOtherCircle()
    {
        // The option captions are replaced with longer names before the window is opened, so the
        // options show the replaced names.
        QVERIFY(UseInterfaceLanguage(QStringLiteral("Malayalam")));
        QVERIFY(Fixture::SetMessage(*MainDatabase, 25, MalayalamWords(u"മെർക്വിസ്റ്റ് വെയ്ൻ")));
        QVERIFY(Fixture::SetMessage(*MainDatabase, 26, MalayalamWords(u"ഡോർണവെൽ")));
        MainModule::ShowTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Merquist"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        // The translator frame is shown only in English translation mode.
        QVERIFY(info->Frame1->isVisible());
        QCOMPARE(DisplayToFontBytes(info->optMerquist->text()), MalayalamWords(u"മെർക്വിസ്റ്റ് വെയ്ൻ"));
        VERIFY_CAPTIONS(*info, QStringLiteral("Malayalam"));
    }

    // When the meaning equals the name, the title stops after the name: surah 114 gives "Surah 114
    // : An-Nas", with no parenthesised part.
    void meaningEqualToNameEndsTheTitle()
    {
        Statement s(MainDatabase.get(), QStringLiteral("UPDATE SurathDetailsBase SET MeaningEnglish = SurathNameEnglish WHERE SurathNumber = 114"));
        s.Step();
        QVERIFY(s.Ok());
        MainModule::ShowSurathInfo(114, QStringLiteral("English"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QCOMPARE(info->lblTitle->text(), QStringLiteral("Surah 114 : An-Nas"));
        QCOMPARE(info->lblRevelation->text(), QStringLiteral("Revealed at Makkah"));
    }

    // An unknown place code "XYZ" brings up the "Invalid Place" notice; afterwards the window
    // stays with its title filled and an empty revelation line.
    void invalidPlaceShowsTheNoticeAndKeepsTheWindow()
    {
        setRevelationPlace(20, QStringLiteral("XYZ"));
        int notices = 0;
        bool infoOpenBehindNotice = false;
        // Answers the notice whenever it comes up, however long that takes.
        const auto answer = [&](QWidget *top) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (box && box->text() == QStringLiteral("Invalid Place")) {
                ++notices;
                // Records whether the pop-up was already visible when the notice is answered,
                // which shows the notice came up over the window rather than in its place.
                infoOpenBehindNotice = Forms::Exists<frmInfo>() && Forms::Get<frmInfo>().isVisible();
                box->accept();
            }
        };
        // The answer is registered before the call so that it is already in place if the notice
        // opens during ShowSurathInfo.
        ModalAnswer::Next(QString(), answer);
        MainModule::ShowSurathInfo(20, QStringLiteral("English"));
        WAIT_COMPARE(notices, 1);
        QVERIFY(infoOpenBehindNotice);
        // Waits for the pop-up to be visible again once the notice has gone.
        WAIT_VERIFY(Forms::Exists<frmInfo>() && Forms::Get<frmInfo>().isVisible());
        frmInfo &info = Forms::Get<frmInfo>();
        QCOMPARE(info.lblTitle->text(), QStringLiteral("Surah 20 : ") + GetSurathName(20, QStringLiteral("English")) + QStringLiteral(" ( ")
                                            + GetSurathNameMeaning(20, QStringLiteral("English")) + QStringLiteral(" )"));
        QCOMPARE(info.lblRevelation->text(), QString());
        // Back in front after the notice, it does not fill (nor warn) again:
        // a second notice would be answered and counted.
        ModalAnswer::Next(QString(), answer);
        // Gives any repeat fill time to raise a second notice; CancelAll then drops the unused
        // answer so it cannot act in later tests.
        Waits::Pause(300);
        ModalAnswer::CancelAll();
        QCOMPARE(notices, 1);
        QVERIFY(info.isVisible());
    }

    // The handler closes the pop-up from inside the notice's loop and runs the deferred deletion
    // at once, then answers the notice only if it still exists.
    void closedWhileTheInvalidPlaceNoticeIsUp()
    {
        // The notice runs its own event loop; the window closed (and its
        // deferred deletion run) meanwhile must neither free the notice
        // twice nor leave the fill writing into a freed window.
        setRevelationPlace(20, QStringLiteral("XYZ"));
        int notices = 0;
        // Answered whenever it comes up, however long that takes.
        ModalAnswer::Next(QString(), [&](QWidget *top) {
            // A QPointer becomes null if the box is deleted during the flush below, so the accept
            // is skipped instead of touching a freed box.
            QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(top);
            if (!box || box->text() != QStringLiteral("Invalid Place"))
                return;
            ++notices;
            Forms::Get<frmInfo>().CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (box)
                box->accept();
        });
        MainModule::ShowSurathInfo(20, QStringLiteral("English"));
        WAIT_COMPARE(notices, 1);
        // The Forms registry must lose the pop-up, and Qt's list of top-level widgets must end
        // with no frmInfo either.
        WAIT_VERIFY(!Forms::Exists<frmInfo>());
        const auto infoWindows = [] {
            int count = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                count += qobject_cast<frmInfo *>(w) != nullptr;
            return count;
        };
        WAIT_COMPARE(infoWindows(), 0);
    }

    // Only a record made of a translator, "E" and non-empty words changes the translator and
    // highlights: "DornavelEScripture" picks Dornavel and highlights "Scripture", while
    // "DornavelE" and "DornavelMxyz" keep Merquist with nothing highlighted.
    void englishTranslationFollowsTheSearchTranslator_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("dornavel");
        QTest::addColumn<QString>("words");
        QTest::newRow("no search") << QString() << false << QString();
        QTest::newRow("English, Dornavel") << QStringLiteral("DornavelEScripture") << true << QStringLiteral("Scripture");
        QTest::newRow("English, Merquist") << QStringLiteral("MerquistEBook") << false << QStringLiteral("Book");
        QTest::newRow("subject search") << QStringLiteral("DornavelE") << false << QString();
        QTest::newRow("Malayalam search") << QStringLiteral("DornavelMxyz") << false << QString();
    }
    void englishTranslationFollowsTheSearchTranslator()
    {
        QFETCH(QString, record);
        QFETCH(bool, dornavel);
        QFETCH(QString, words);
        Forms::Get<frmSearch>().Tag = record;
        MainModule::ShowTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Merquist"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QVERIFY(!info->Frame1->isHidden());
        QCOMPARE(info->optDornavel->isChecked(), dornavel);
        const QString key = dornavel ? QStringLiteral("Dornavel") : QStringLiteral("Merquist");
        // Translation text starts with an LF and six spaces, followed by the translation from
        // whichever translator is checked.
        QCOMPARE(info->txtInfo->Text(), QStringLiteral("\n      ") + GetTranslation(2, 2, QStringLiteral("English"), key));
        QCOMPARE(WindowTest::HitText(*info->txtInfo), words);
        // The translation title puts two spaces before the parenthesised surah name.
        QCOMPARE(info->lblTitle->text(), QStringLiteral("Surah 2 - Aya 2  ( Al-Baqarah )"));
        QCOMPARE(info->lblRevelation->text(), QString());
    }

    // Alt+T switches between the two translators, reloads the text and highlights the search words
    // in the new text again.
    void altTAlternatesTranslatorsAndHighlightsAgain()
    {
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistEtruth");
        MainModule::ShowTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Merquist"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QVERIFY(info->optMerquist->isChecked());
        QCOMPARE(WindowTest::HitText(*info->txtInfo), QString());   // the Merquist text has no "truth"
        QTest::keyClick(info, Qt::Key_T, Qt::AltModifier);
        QVERIFY(info->optDornavel->isChecked());
        QCOMPARE(info->txtInfo->Text(), QStringLiteral("\n      ") + GetTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Dornavel")));
        QCOMPARE(WindowTest::HitText(*info->txtInfo), QStringLiteral("truth"));
        // With Control added the shortcut does nothing, so the option stays on Dornavel.
        QTest::keyClick(info, Qt::Key_T, Qt::AltModifier | Qt::ControlModifier);
        QVERIFY(info->optDornavel->isChecked());
        QTest::keyClick(info, Qt::Key_T, Qt::AltModifier);
        QVERIFY(info->optMerquist->isChecked());
        QCOMPARE(info->txtInfo->Text(), QStringLiteral("\n      ") + GetTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Merquist")));
    }

    // A Malayalam translation has no translator choice, so the frame stays hidden and the text
    // uses the Malayalam font.
    void malayalamTranslationHasNoTranslatorFrame()
    {
        MainModule::ShowTranslation(2, 5, QStringLiteral("Malayalam"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QVERIFY(info->Frame1->isHidden());
        QCOMPARE(info->txtInfo->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(DisplayToFontBytes(info->txtInfo->Text()), QStringLiteral("\n      ") + GetTranslation(2, 5, QStringLiteral("Malayalam")));
        QCOMPARE(info->lblTitle->text(), QStringLiteral("Surah 2 - Aya 5  ( Al-Baqarah )"));
    }

    // The language is compared as written: "Arabic", lowercase "english" and an empty language
    // each open nothing and leave InfoFormOpen false.
    void otherLanguageShowsNothing()
    {
        MainModule::ShowTranslation(2, 5, QStringLiteral("Arabic"));
        MainModule::ShowSurathInfo(2, QStringLiteral("english"));
        MainModule::ShowExplanation(1, QString());
        // There is nothing to wait for, so a short pause stands in for a window that might
        // otherwise appear late.
        Waits::Pause(20);
        QVERIFY(!Forms::Exists<frmInfo>());
        QVERIFY(!InfoFormOpen);
    }

    // Esc and deactivation only close the window; InfoFormOpen is cleared only by RemoveInfoForm,
    // and a second RemoveInfoForm with nothing open changes nothing.
    void closesOnEscDeactivationAndRemoveInfoForm()
    {
        MainModule::ShowExplanation(1, QStringLiteral("English"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QTest::keyClick(info, Qt::Key_Escape);
        WAIT_VERIFY(!Forms::Exists<frmInfo>());
        QVERIFY(InfoFormOpen);   // only RemoveInfoForm clears it

        // Another window of the reader becomes active: the pop-up closes.
        QWidget behind;
        behind.resize(200, 200);
        behind.show();
        MainModule::ShowSurathInfo(2, QStringLiteral("English"));
        info = settledInfo();
        // The pop-up must be active first so that activating the other widget is really a
        // deactivation.
        QVERIFY(info && info->isActiveWindow());
        behind.activateWindow();
        WAIT_VERIFY(!Forms::Exists<frmInfo>());

        MainModule::ShowSurathInfo(1, QStringLiteral("English"));
        QVERIFY(settledInfo());
        MainModule::RemoveInfoForm();
        QVERIFY(!InfoFormOpen);
        WAIT_VERIFY(!Forms::Exists<frmInfo>());
        MainModule::RemoveInfoForm();   // nothing open: nothing happens
        QVERIFY(!InfoFormOpen);
    }

    // A Dornavel record checks the Dornavel option in the first opening; the next opening, in
    // explanation mode, must show Merquist checked, the frame hidden and empty fields, with
    // nothing carried over.
    void everyOpeningStartsFromTheDesignState()
    {
        Forms::Get<frmSearch>().Tag = QStringLiteral("DornavelEBook");
        MainModule::ShowTranslation(2, 2, QStringLiteral("English"), QStringLiteral("Merquist"));
        frmInfo *info = settledInfo();
        QVERIFY(info && info->optDornavel->isChecked());
        MainModule::RemoveInfoForm();
        WAIT_VERIFY(!Forms::Exists<frmInfo>());
        MainModule::ShowExplanation(1, QStringLiteral("English"));
        info = settledInfo();
        QVERIFY(info);
        QVERIFY(info->optMerquist->isChecked());
        QVERIFY(info->Frame1->isHidden());
        QCOMPARE(info->txtAyathNumber->text(), QString());
        QCOMPARE(info->lblTitle->text(), QString());
    }

    // The two rows press on either the title label or the window's own background.
    void dragsByTitleAndBackgroundWhateverWindowMovableHolds_data()
    {
        QTest::addColumn<bool>("byTitle");
        QTest::newRow("title") << true;
        QTest::newRow("background") << false;
    }
    void dragsByTitleAndBackgroundWhateverWindowMovableHolds()
    {
        QFETCH(bool, byTitle);
        // Dragging is expected to work even with WindowMovable false.
        WindowMovable = false;
        MainModule::ShowSurathInfo(2, QStringLiteral("English"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        QWidget *surface = byTitle ? static_cast<QWidget *>(info->lblTitle) : static_cast<QWidget *>(info);
        // The title is gripped at (5, 5) and the background 4 pixels in from the bottom-right
        // corner; both points are checked to have no child widget, so the press lands on the
        // surface itself.
        const QPoint grip = byTitle ? QPoint(5, 5) : QPoint(info->width() - 4, info->height() - 4);
        QCOMPARE(surface->childAt(grip), nullptr);   // the grip is on the surface itself
        const QPoint before = info->pos();
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(surface, grip + QPoint(30, 20));
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
        // The window must move by exactly the drag offset of (30, 20).
        QCOMPARE(info->pos(), before + QPoint(30, 20));
    }

    void isCentredAndKeepsTheFocusOffTheText()
    {
        MainModule::ShowTranslation(1, 1, QStringLiteral("English"), QStringLiteral("Merquist"));
        frmInfo *info = settledInfo();
        QVERIFY(info);
        // The window is centred on the primary screen within one pixel, which allows for integer
        // rounding of the centre points.
        QCOMPARE(info->size(), QSize(479, 187));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(qAbs(info->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(info->geometry().center().y() - screen.center().y()) <= 1);
        // Focus given to the text box passes on to txtLanguage, so the text box never keeps the
        // focus.
        info->txtInfo->setFocus();
        QCOMPARE(QApplication::focusWidget(), info->txtLanguage);
    }
};

// QTEST_MAIN supplies the QApplication the widgets need, and the moc include is required because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInfoWindow)
#include "test_info_window.moc"
