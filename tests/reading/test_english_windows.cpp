// The English, English-and-Malayalam and Arabic page windows on the tiny
// sample data folder: each shows an ayah with its own content, the
// translator options and the search record choose the English text,
// switching translator highlights again, and every way of closing stops
// the recitation.
#include "CaptionCheck.h"
#include "DrawnWords.h"
#include "GroundContrast.h"
#include "support/WindowTestSupport.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/ReadableLetters.h"
#include "core/PagePicture.h"
#include "core/Recitation.h"
#include "core/ScrollBars.h"
#include "platform/DropDownList.h"
#include "platform/MediaPlayer.h"
#include "platform/RichTextBox.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmEnglishMalayalam.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmInfo.h"
#include "reading/frmMalayalamTranslation.h"
#include "search/frmSearch.h"
#include "support/Waits.h"

#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Language names passed to the translation queries and used as interface languages.
const QString English = QStringLiteral("English");
const QString Malayalam = QStringLiteral("Malayalam");

// Sets the start surah and ayah globals before getting the form. It then shows the form and calls
// Form_Activate directly, so the window takes them without depending on a real activation event.
template <class W>
W &open(qint16 surath, qint16 ayath)
{
    StartSurathNumber = surath;
    StartAyathNumber = ayath;
    W &w = Forms::Get<W>();
    w.show();
    w.Form_Activate();
    return w;
}

// A window of the family by the number the tables' rows give it: 0 English,
// 1 English and Malayalam, 2 Arabic page, 3 Malayalam.
ReadingWindow &openNumbered(int window, qint16 surath, qint16 ayath)
{
    // Any number above 2 gives the Malayalam window.
    switch (window) {
    case 0: return open<frmEnglishTranslation>(surath, ayath);
    case 1: return open<frmEnglishMalayalam>(surath, ayath);
    case 2: return open<frmArabicTextOnly>(surath, ayath);
    default: return open<frmMalayalamTranslation>(surath, ayath);
    }
}

QString shown(const ReadingWindow &w)
{
    return w.cmbSurathNumber->Text() + u':' + w.cmbAyathNumber->Text();
}

// The text as a box holds it: each CR LF is one line break.
QString boxForm(const QString &text)
{
    // Replaces on a copy, so the caller's text is not changed.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The expected English pane: a leading line break, eight blanks of indent unless the ayah is the
// first of its surah, then the named translator's text, all in box form. Ayah 2 thus begins "\n"
// followed by eight spaces.
QString englishPane(qint16 s, qint16 a, const QString &key)
{
    return boxForm(QStringLiteral("\r\n") + (a == 1 ? QString() : QString(8, u' '))
                   + GetTranslation(s, a, English, key));
}

// An ayah (not the first of its surah) whose two English texts differ (the
// Merquist text has insertions the Dornavel text leaves out), with a word
// of four letters or more found only in its Merquist text and one in both.
struct Sample
{
    qint16 surath = 0;
    qint16 ayath = 0;
    QString merquistWord;    // stands in the Merquist text only
    QString commonWord;      // stands in both texts
};

// Lower-cased words of four or more letters a to z, in order, with duplicates kept.
QStringList words(const QString &text)
{
    QStringList found;
    static const QRegularExpression word(QStringLiteral("\\b[a-z]{4,}\\b"));
    for (auto it = word.globalMatch(text.toLower()); it.hasNext();)
        found << it.next().captured();
    return found;
}

// Tries ayahs 2 to 5 of all 114 surahs and returns the first whose two English texts both exist
// and differ, and that has both a Merquist-only word and a shared word. It returns a zero Sample
// when no ayah qualifies. Starting at ayah 2 leaves an earlier ayah in the same surah for the
// previous-ayah tests.
Sample findSample()
{
    for (qint16 s = 1; s <= 114; ++s) {
        for (qint16 a = 2; a <= 5; ++a) {
            const QString m = GetTranslation(s, a, English, QStringLiteral("Merquist"));
            const QString d = GetTranslation(s, a, English, QStringLiteral("Dornavel"));
            if (m.isEmpty() || d.isEmpty() || m == d)
                continue;
            const QStringList dw = words(d);
            Sample sample{s, a, {}, {}};
            for (const QString &w : words(m)) {
                // Keeps the first Merquist word that is missing from the Dornavel text and the
                // first word found in both.
                if (!dw.contains(w) && sample.merquistWord.isEmpty())
                    sample.merquistWord = w;
                if (dw.contains(w) && sample.commonWord.isEmpty())
                    sample.commonWord = w;
            }
            if (!sample.merquistWord.isEmpty() && !sample.commonWord.isEmpty())
                return sample;
        }
    }
    return {};
}

// Opens the English-and-Malayalam window at the first ayah whose Malayalam
// text refers to a topic; false when the sample has none.
bool openAtATopicReference(frmEnglishMalayalam *&window)
{
    // A "(" in the Malayalam text counts as a topic reference. Ayahs 1 to 5 of each surah are
    // tried in order.
    for (qint16 s = 1; s <= 114; ++s) {
        for (qint16 a = 1; a <= 5; ++a) {
            if (GetTranslation(s, a, Malayalam).contains(u'(')) {
                window = &open<frmEnglishMalayalam>(s, a);
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestEnglishWindows : public WindowTestCase
{
    Q_OBJECT
    Sample sample;

    // Runs before each case. A zero surah from findSample fails the case with the message below.
    void prepareCase() override
    {
        sample = findSample();
        QVERIFY2(sample.surath > 0, "no ayah whose two English texts differ");
    }

private slots:
    // ---- English reading window ---------------------------------------------

    void englishShowsTheAyahWithMerquist()
    {
        frmEnglishTranslation &w = open<frmEnglishTranslation>(2, 1);
        QCOMPARE(shown(w), QStringLiteral("2:1"));
        QVERIFY(w.optMerquist->isChecked());
        // Ayah 1: the invocation line, no indent.
        const QString text = w.txtEnglishTranslation->Text();
        QCOMPARE(text, englishPane(2, 1, QStringLiteral("Merquist")));
        // The twelve blanks come from the stored text itself, since englishPane adds no indent for
        // ayah 1.
        QVERIFY(text.startsWith(QStringLiteral("\n            In the name of Allah, Most Gracious, Most Merciful.")));
        QVERIFY(w.picClient->HasPicture());
        QCOMPARE(ActiveWindow, QStringLiteral("EnglishTranslation"));
        QCOMPARE(w.txtEnglishTranslation->font().family(), QStringLiteral("Arial"));
        // No topic labels are shown in the English window for this ayah.
        for (QLabel *label : w.lblTopicNumbers)
            QVERIFY(label->isHidden());
        // Next: eight blanks before the translation.
        w.imgNextAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("2:2"));
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(2, 2, QStringLiteral("Merquist")));
        QVERIFY(w.txtEnglishTranslation->Text().startsWith(QStringLiteral("\n        ")));
    }

    void englishTranslatorOptionsReloadTheText()
    {
        frmEnglishTranslation &w = open<frmEnglishTranslation>(sample.surath, sample.ayath);
        // Notes the value of scroll bar 1, to check that switching translator keeps the scroll
        // place.
        const int page = w.m_cScroll->Value(1);
        // Shift+Alt+T toggles between the two translators.
        w.PreviewKey('T', ShiftAlt);
        QVERIFY(w.optDornavel->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Dornavel")));
        QCOMPARE(w.m_cScroll->Value(1), page);
        QCOMPARE(w.CurrentAyath, sample.ayath);
        w.PreviewKey('T', ShiftAlt);
        QVERIFY(w.optMerquist->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Merquist")));
        // The painted names select their options.
        w.ClickButton(QStringLiteral("imgDornavel"));
        QVERIFY(w.optDornavel->isChecked());
        // A second click on the chosen name keeps it chosen; it does not toggle.
        w.ClickButton(QStringLiteral("imgDornavel"));
        QVERIFY(w.optDornavel->isChecked());
        w.ClickButton(QStringLiteral("imgMerquist"));
        QVERIFY(w.optMerquist->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Merquist")));
    }

    void switchingTranslatorHighlightsAgain()
    {
        // A containing-match search recorded with Merquist: the word stands in both texts.
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistE") + sample.commonWord;
        frmEnglishTranslation &w = open<frmEnglishTranslation>(sample.surath, sample.ayath);
        QVERIFY(w.optMerquist->isChecked());
        // HitText returns the highlighted text, which must start with the searched word in any
        // case.
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.commonWord, Qt::CaseInsensitive));
        // Checking the option directly reloads the text and highlights it again, as the key does.
        w.optDornavel->setChecked(true);
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Dornavel")));
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.commonWord, Qt::CaseInsensitive));
        // A word of the insertions only: lit in the Merquist text, gone with Dornavel.
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistE") + sample.merquistWord;
        w.optMerquist->setChecked(true);
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.merquistWord, Qt::CaseInsensitive));
        w.optDornavel->setChecked(true);
        // An empty hit text means nothing is highlighted.
        QCOMPARE(WindowTest::HitText(*w.txtEnglishTranslation), QString());
    }

    void englishSearchChoosesItsTranslatorAtEveryAyah()
    {
        // This record names Dornavel and holds the shared word between blanks, so the window opens
        // with Dornavel instead of Merquist.
        Forms::Get<frmSearch>().Tag = QStringLiteral("DornavelE ") + sample.commonWord + u' ';
        frmEnglishTranslation &w = open<frmEnglishTranslation>(sample.surath, sample.ayath);
        QVERIFY(w.optDornavel->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Dornavel")));
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.commonWord, Qt::CaseInsensitive));
        // The user's choice holds until the next ayah is shown.
        w.ClickButton(QStringLiteral("imgMerquist"));
        QVERIFY(w.optMerquist->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Merquist")));
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.commonWord, Qt::CaseInsensitive));
        // Showing the previous ayah, which lies in the same surah because the sample's ayah is at
        // least 2, applies the record's translator again and undoes the user's choice.
        w.imgPreviousAyath_Click();
        QVERIFY(w.optDornavel->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath - 1, QStringLiteral("Dornavel")));
    }

    void otherSearchesKeepTheUsersTranslator_data()
    {
        // Records that carry no English word search: an English record without a word, a Malayalam
        // one, and none at all.
        QTest::addColumn<QString>("record");
        QTest::newRow("subject search") << QStringLiteral("DornavelE");
        QTest::newRow("Malayalam search") << QStringLiteral("DornavelMabc");
        QTest::newRow("no search") << QString();
    }
    void otherSearchesKeepTheUsersTranslator()
    {
        QFETCH(QString, record);
        Forms::Get<frmSearch>().Tag = record;
        frmEnglishTranslation &w = open<frmEnglishTranslation>(sample.surath, sample.ayath);
        QVERIFY(w.optMerquist->isChecked());
        // The user switches to Dornavel, and the previous ayah keeps that choice because no record
        // overrides it.
        w.PreviewKey('T', ShiftAlt);
        w.imgPreviousAyath_Click();
        QVERIFY(w.optDornavel->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath - 1, QStringLiteral("Dornavel")));
    }

    void everyOpeningStartsWithMerquist()
    {
        frmEnglishTranslation *w = &open<frmEnglishTranslation>(2, 3);
        w->PreviewKey('T', ShiftAlt);
        QVERIFY(w->optDornavel->isChecked());
        w->ClickButton(QStringLiteral("imgExit"));
        // Runs the posted delete, so the next open builds a new form, which starts with Merquist
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = &open<frmEnglishTranslation>(2, 4);
        QVERIFY(w->optMerquist->isChecked());
        QCOMPARE(w->txtEnglishTranslation->Text(), englishPane(2, 4, QStringLiteral("Merquist")));
    }

    void englishTextNeverKeepsTheFocus()
    {
        frmEnglishTranslation &w = open<frmEnglishTranslation>(2, 3);
        // The window is settled first, so that a focus request can take effect.
        QVERIFY(WindowTest::Settle(w));
        w.txtEnglishTranslation->setFocus();
        QVERIFY(!w.txtEnglishTranslation->hasFocus());
        // Focus given to the text box is passed on to txtFocus.
        QCOMPARE(w.focusWidget(), w.txtFocus);
    }

    // ---- English-and-Malayalam window -------------------------------------------

    void bothPanesShowTheAyah()
    {
        frmEnglishMalayalam &w = open<frmEnglishMalayalam>(2, 1);
        QCOMPARE(shown(w), QStringLiteral("2:1"));
        // The two-pane window has no scroll box.
        QVERIFY(w.picScrollBox == nullptr);
        // The Malayalam box holds the display form, so it is turned back into font bytes before
        // comparing with the stored text.
        QCOMPARE(DisplayToFontBytes(w.txtMalayalamTranslation->Text()),
                 boxForm(QStringLiteral("\r\n") + GetTranslation(2, 1, Malayalam)));
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(2, 1, QStringLiteral("Merquist")));
        QCOMPARE(w.txtMalayalamTranslation->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(w.txtEnglishTranslation->font().family(), QStringLiteral("Arial"));
        QCOMPARE(ActiveWindow, QStringLiteral("EnglishMalayalam"));
        w.imgNextAyath_Click();
        // From ayah 2 the Malayalam pane is indented five blanks, unlike the eight of the English
        // pane.
        QCOMPARE(DisplayToFontBytes(w.txtMalayalamTranslation->Text()),
                 boxForm(QStringLiteral("\r\n     ") + GetTranslation(2, 2, Malayalam)));
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(2, 2, QStringLiteral("Merquist")));
    }

    void translatorChangesOnlyTheLowerPane()
    {
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistE") + sample.commonWord;
        frmEnglishMalayalam &w = open<frmEnglishMalayalam>(sample.surath, sample.ayath);
        const QString upper = w.txtMalayalamTranslation->Text();
        w.PreviewKey('T', ShiftAlt);
        QVERIFY(w.optDornavel->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Dornavel")));
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.commonWord, Qt::CaseInsensitive));
        // Switching translator leaves the Malayalam pane exactly as it was.
        QCOMPARE(w.txtMalayalamTranslation->Text(), upper);
        // No English topic labels are shown in either translator.
        for (QLabel *label : w.lblTopicNumbersEnglish)
            QVERIFY(label->isHidden());
    }

    void englishSearchChoosesTheLowerPanesTranslator()
    {
        Forms::Get<frmSearch>().Tag = QStringLiteral("DornavelE") + sample.commonWord;
        frmEnglishMalayalam &w = open<frmEnglishMalayalam>(sample.surath, sample.ayath);
        QVERIFY(w.optDornavel->isChecked());
        QCOMPARE(w.txtEnglishTranslation->Text(), englishPane(sample.surath, sample.ayath, QStringLiteral("Dornavel")));
        QVERIFY(WindowTest::HitText(*w.txtEnglishTranslation).startsWith(sample.commonWord, Qt::CaseInsensitive));
        w.PreviewKey('T', ShiftAlt);
        QVERIFY(w.optMerquist->isChecked());
        w.imgPreviousAyath_Click();
        // As in the English window, the previous ayah restores the record's translator.
        QVERIFY(w.optDornavel->isChecked());
    }

    void malayalamTopicLabelsStandBesideTheUpperPane()
    {
        frmEnglishMalayalam *w = nullptr;
        if (!openAtATopicReference(w))
            QSKIP("No Malayalam text with a topic reference in the sample");
        // Label 1 is shown for the Malayalam reference and label 0 stays hidden. Its topTwips is
        // 1710 + 240 + 100 = 2050.
        QVERIFY(!w->lblTopicNumbers[1]->isHidden());
        QCOMPARE(w->lblTopicNumbers[1]->property("topTwips").toInt(), 1710 + 240 + 100);
        QVERIFY(w->lblTopicNumbers[0]->isHidden());
        for (QLabel *label : w->lblTopicNumbersEnglish)
            QVERIFY(label->isHidden());
    }

    void englishMalayalamHasNoScrollKeys()
    {
        frmEnglishMalayalam &w = open<frmEnglishMalayalam>(2, 3);
        // Down and Page Down neither scroll nor move to another ayah in this window.
        w.PreviewKey(VbKey::Down, ShiftNone);
        w.PreviewKey(VbKey::PageDown, ShiftNone);
        QCOMPARE(shown(w), QStringLiteral("2:3"));
    }

    // ---- Arabic page window -----------------------------------------------------------

    void arabicShowsOnlyThePage()
    {
        // Checked first, so the later check shows that the Arabic window did not create the search
        // window.
        QVERIFY(!Forms::Exists<frmSearch>());
        frmArabicTextOnly &w = open<frmArabicTextOnly>(2, 3);
        QCOMPARE(shown(w), QStringLiteral("2:3"));
        QVERIFY(w.picClient->HasPicture());
        QCOMPARE(ActiveWindow, QStringLiteral("ArabicTextOnly"));
        // The page window has no rich text boxes and no topic label.
        QVERIFY(w.findChildren<RichTextBox *>().isEmpty());
        QVERIFY(w.lblTopicNumbers[0] == nullptr);
        // It never reads the search record, so the search window is not made.
        QVERIFY(!Forms::Exists<frmSearch>());
        // 5955 / 15 = 397 px.
        QCOMPARE(w.picScrollBox->height(), 5955 / 15);
    }

    void arabicFillsTheNameListAtLoad()
    {
        // Only getting the form, without showing it, is enough for the surah-name list to hold all
        // 114 names.
        frmArabicTextOnly &w = Forms::Get<frmArabicTextOnly>();
        QCOMPARE(w.cmbSurathName->ListCount(), 114);
    }

    // ---- every reading window of this set ---------------------------------------------

    void closingByAnyRouteStopsRecitation_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("route");
        // Rows for windows 0 to 2, each with three closing routes, named like "1 imgClose".
        for (int window = 0; window < 3; ++window) {
            for (const char *route : {"Esc", "imgClose", "outside"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(window).arg(QLatin1String(route))))
                    << window << QString::fromLatin1(route);
        }
    }
    void closingByAnyRouteStopsRecitation()
    {
        QFETCH(int, window);
        QFETCH(QString, route);
        ReadingWindow *w = &openNumbered(window, 2, 3);
        // Starts a recitation at 2:3 before closing.
        w->imgRecitation_Click();
        QVERIFY(w->ReciteActive);
        QVERIFY(w->MP1->Reciting());
        QCOMPARE(w->MP1->CurrentAyah(), std::optional(RecitedAyah{2, 3}));
        // The QPointers show that the player and the status label outlive the close, so their
        // state can still be read afterwards.
        QPointer<AyahReciter> player = w->MP1;
        QPointer<QLabel> status = w->lblReciting;
        // With the home window as caller, closing is expected to show the home window exactly
        // once.
        CallingWindow = QStringLiteral("HomeWindow");
        if (route == QLatin1String("Esc"))
            w->PreviewKey(VbKey::Escape, ShiftNone);
        else if (route == QLatin1String("imgClose"))
            w->ClickButton(QStringLiteral("imgClose"));
        else
            w->close();
        QVERIFY(player && status);
        // After any route the player has stopped, the status is cleared, both recitation flags are
        // off and the button shows its unlit picture.
        QVERIFY(!player->Reciting());
        QVERIFY(status->text().isEmpty());
        QVERIFY(!w->ReciteActive && !w->ReciteOnChange);
        QCOMPARE(w->ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QCOMPARE(session.homeShown, 1);
        // Nothing of the recitation stays at the sound server.
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
    }

    void malayalamInterfaceMovesTheWindowsOwnPlaces_data()
    {
        QTest::addColumn<int>("window");
        // Places are given in fifteenths of a pixel and divided by 15 for comparison. The exit and
        // help buttons stand at the same place in all three windows.
        QTest::addColumn<QPoint>("totalAyaths");
        QTest::addColumn<int>("surathNameLeft");
        QTest::newRow("English") << 0 << QPoint(2415, 1350) << 1290;
        QTest::newRow("English and Malayalam") << 1 << QPoint(2760, 1350) << 1710;
        QTest::newRow("Arabic page") << 2 << QPoint(2400, 1350) << 1320;
    }
    void malayalamInterfaceMovesTheWindowsOwnPlaces()
    {
        QFETCH(int, window);
        QFETCH(QPoint, totalAyaths);
        QFETCH(int, surathNameLeft);
        InterfaceLanguage = Malayalam;
        ReadingWindow *w = &openNumbered(window, 2, 3);
        // Dividing a QPoint divides each coordinate: 2415 / 15 = 161 and 1350 / 15 = 90.
        QCOMPARE(w->lblTotalAyaths->pos(), totalAyaths / 15);
        QCOMPARE(w->lblSurathName->x(), surathNameLeft / 15);
        QCOMPARE(w->Button(QStringLiteral("imgExit"))->x(), 9060 / 15);
        QCOMPARE(w->Button(QStringLiteral("imgHelp"))->x(), 10800 / 15);
        QCOMPARE(w->ShownBackground(), QStringLiteral("picBackMalayalam"));
        // The stored Malayalam surah name is in font bytes, and the list shows its display form.
        QCOMPARE(w->cmbSurathName->Text(), FontBytesToDisplay(GetSurathName(2, Malayalam)));
    }

    void captionsAreReadable_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("language");
        // Six rows: each of the three windows in each interface language. Two later tests reuse
        // these rows.
        for (const QString &language : {English, Malayalam}) {
            QTest::addRow("English, %s", qPrintable(language)) << 0 << language;
            QTest::addRow("English and Malayalam, %s", qPrintable(language)) << 1 << language;
            QTest::addRow("Arabic page, %s", qPrintable(language)) << 2 << language;
        }
    }
    void captionsAreReadable()
    {
        QFETCH(int, window);
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        // The surah with the longest name shows the longest caption.
        const qint16 surath = SurathWithLongestName(language);
        ReadingWindow &w = openNumbered(window, surath, 1);
        // And the widest ayah number, Al-Baqarah's last.
        HoldTheLongestSurahsAyahs(*w.cmbAyathNumber);
        VERIFY_CAPTIONS(w, language);
    }

    // The ayah count after "Total Ayas:" stays black and stands on a ground
    // it reads on (4.5:1 at least), where each interface puts it.
    void ayahCountStandsOnAReadableGround_data()
    {
        captionsAreReadable_data();
    }
    void ayahCountStandsOnAReadableGround()
    {
        QFETCH(int, window);
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        ReadingWindow &w = openNumbered(window, 2, 1);
        QVERIFY(!w.lblTotalAyaths->text().isEmpty());
        // The widest count of the full data: Al-Baqarah's.
        w.lblTotalAyaths->setText(QStringLiteral("286"));
        // The count must be drawn in black.
        QCOMPARE(w.lblTotalAyaths->palette().color(w.lblTotalAyaths->foregroundRole()), QColor(Qt::black));
        // The lowest contrast ratio found over the label's ground must be at least 4.5.
        const double contrast = LowestGroundContrast(w, *w.lblTotalAyaths);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast)));
    }

    // Al-Fatihah's name in the closed Malayalam surah-name list stands tall
    // (10 pixels of dark ink at least) in every reading window: the list no
    // longer shrinks every name for the widest one.
    void closedNameListShowsTheFirstNameTall_data()
    {
        // Window numbers as openNumbered takes them; here the Malayalam window, number 3, is
        // included.
        QTest::addColumn<int>("window");
        QTest::newRow("Malayalam") << 3;
        QTest::newRow("English") << 0;
        QTest::newRow("English and Malayalam") << 1;
        QTest::newRow("Arabic page") << 2;
    }
    void closedNameListShowsTheFirstNameTall()
    {
        QFETCH(int, window);
        QVERIFY(UseInterfaceLanguage(Malayalam));
        ReadingWindow *w = &openNumbered(window, 1, 1);
        // The closed list must draw exactly one run of words, and it must be the first surah's
        // name.
        const QVector<DrawnWords> words = WordsDrawnBy(*w->cmbSurathName);
        QCOMPARE(words.size(), 1);
        QCOMPARE(DisplayToFontBytes(words[0].text), GetSurathName(1, Malayalam));
        // Counts the rows of dark ink for that font and text; at least 10 are required.
        const int ink = DarkInkRows(words[0].font, words[0].text);
        QVERIFY2(ink >= 10, qPrintable(QStringLiteral("%1 px of dark ink").arg(ink)));
    }

    // The continuous-recitation check box stands as in the Malayalam window:
    // its words start as far after the box, and the row keeps at least as
    // far under the ayah list.
    void recitationCheckRowAsInTheFamily_data()
    {
        captionsAreReadable_data();
    }
    void recitationCheckRowAsInTheFamily()
    {
        QFETCH(int, window);
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        // Pixels from the box to its words' ink, and from the ayah list down to the box.
        const auto measure = [&language](ReadingWindow &w) {
            QStyleOptionButton style;
            style.initFrom(w.chkRecitation);
            const QRect box = w.chkRecitation->style()
                                  ->subElementRect(QStyle::SE_CheckBoxIndicator, &style, w.chkRecitation)
                                  .translated(w.chkRecitation->pos());
            QRect words;
            for (const Skin::Caption &caption : w.BackgroundDesign().captions)
                if (caption.english == QLatin1String("Continuous Recitation"))
                    words = Skin::CaptionInk(caption, Skin::LanguageOf(language));
            const int listBottom = w.cmbAyathNumber->geometry().bottom();
            return std::pair{words.left() - box.right(), box.top() - listBottom};
        };
        // The Malayalam window, number 3, is measured first as the reference. All forms are then
        // destroyed, so the window under test is built fresh.
        const auto [familyGap, familyRow] = measure(openNumbered(3, 2, 1));
        Forms::DestroyAll();
        const auto [gap, row] = measure(openNumbered(window, 2, 1));
        // The words' gap must match the reference within 1 px. The row gap may be larger, but not
        // more than 1 px smaller.
        QVERIFY2(std::abs(gap - familyGap) <= 1,
                 qPrintable(QStringLiteral("words %1 px after the box, %2 px in the Malayalam window").arg(gap).arg(familyGap)));
        QVERIFY2(row >= familyRow - 1,
                 qPrintable(QStringLiteral("the box %1 px under the ayah list, %2 px in the Malayalam window").arg(row).arg(familyRow)));
    }

    // The translator names painted beside the options read as the data
    // spells them (messages 25 and 26, as the pop-up and the search window
    // show them).
    void malayalamTranslatorNamesReadAsTheData_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("English") << 0;
        QTest::newRow("English and Malayalam") << 1;
    }
    void malayalamTranslatorNamesReadAsTheData()
    {
        QFETCH(int, window);
        QVERIFY(UseInterfaceLanguage(Malayalam));
        // Only the two windows with translator names are tried. The casts give the conditional one
        // common pointer type.
        ReadingWindow *w = window == 0 ? static_cast<ReadingWindow *>(&open<frmEnglishTranslation>(2, 3))
                                       : static_cast<ReadingWindow *>(&open<frmEnglishMalayalam>(2, 3));
        QStringList drawn;
        // Collects every text the window draws, turned into font bytes and trimmed.
        for (const DrawnWords &words : WordsDrawnBy(*w))
            drawn << DisplayToFontBytes(words.text).trimmed();
        // Messages 25 and 26 must each be non-empty and be among the drawn texts.
        for (qint16 message : {qint16(25), qint16(26)}) {
            const QString name = GetMessage(message).trimmed();
            QVERIFY(!name.isEmpty());
            QVERIFY2(drawn.contains(name), qPrintable(QStringLiteral("message %1 is not drawn").arg(message)));
        }
    }

    void showingAnotherAyahClosesThePopUp()
    {
        frmEnglishTranslation &w = open<frmEnglishTranslation>(2, 3);
        // Opens the surah information pop-up; InfoFormOpen is set while it is up.
        MainModule::ShowSurathInfo(2, English);
        QVERIFY(InfoFormOpen);
        QVERIFY(Forms::Exists<frmInfo>());
        w.imgNextAyath_Click();
        // Showing the next ayah clears the flag at once. The form itself is polled until it is
        // gone.
        QVERIFY(!InfoFormOpen);
        WAIT_VERIFY(!Forms::Exists<frmInfo>());
    }

    void popUpSurahInformationOnTheSample_data()
    {
        QTest::addColumn<int>("surath");
        QTest::addColumn<QString>("revelation");
        QTest::newRow("Makkah") << 1 << QStringLiteral("Revealed at Makkah");
        QTest::newRow("Madeenah") << 2 << QStringLiteral("Revealed at Madeenah");
    }
    void popUpSurahInformationOnTheSample()
    {
        QFETCH(int, surath);
        QFETCH(QString, revelation);
        // The sample stores MAK for surah 1 and MAD for surah 2, and the pop-up shows them as the
        // row's revelation text.
        QCOMPARE(GetRevelationPlace(qint16(surath)), surath == 1 ? QStringLiteral("MAK") : QStringLiteral("MAD"));
        frmArabicTextOnly &w = open<frmArabicTextOnly>(qint16(surath), 1);
        QVERIFY(WindowTest::Settle(w));
        // Shift+Alt+S opens the surah pop-up.
        w.PreviewKey('S', ShiftAlt);
        WAIT_VERIFY(Forms::Exists<frmInfo>() && Forms::Get<frmInfo>().isActiveWindow());
        frmInfo &info = Forms::Get<frmInfo>();
        QCOMPARE(info.lblRevelation->text(), revelation);
        QVERIFY(info.lblTitle->text().startsWith(QStringLiteral("Surah %1 : ").arg(surath)));
        // The information follows a line break and six blanks of indent.
        QCOMPARE(info.txtInfo->Text(), boxForm(QStringLiteral("\r\n      ") + GetSurathInfo(qint16(surath), English)));
        // Back to the reading window: the pop-up closes.
        w.activateWindow();
        WAIT_VERIFY(!Forms::Exists<frmInfo>());
    }

    void popUpTopicFromATopicLabel()
    {
        frmEnglishMalayalam *w = nullptr;
        if (!openAtATopicReference(w))
            QSKIP("No Malayalam text with a topic reference in the sample");
        QVERIFY(WindowTest::Settle(*w));
        // The topic number is read from label 1 before that label is clicked.
        const qint16 topic = qint16(w->lblTopicNumbers[1]->text().toInt());
        w->lblTopicNumbers_Click(1);
        WAIT_VERIFY(Forms::Exists<frmInfo>() && Forms::Get<frmInfo>().isActiveWindow());
        frmInfo &info = Forms::Get<frmInfo>();
        QCOMPARE(DisplayToFontBytes(info.txtInfo->Text()),
                 boxForm(QStringLiteral("\r\n      ") + GetExplanation(topic, Malayalam)));
        QCOMPARE(info.txtInfo->font().family(), QString::fromLatin1(MalayalamFontName));
        // A topic pop-up shows no title.
        QCOMPARE(info.lblTitle->text(), QString());
    }
};

QTEST_MAIN(TestEnglishWindows)
#include "test_english_windows.moc"
