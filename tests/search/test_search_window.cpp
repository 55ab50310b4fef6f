// The search window on the tiny sample data: its loaded state, the search
// options, an English search filling the result list and the record, the
// ayah menu opening a reading window at a hit with the word highlighted and
// the way back, the counts, the keys, and the on-screen Malayalam keyboard.
#include "CaptionCheck.h"
#include "support/WindowTestSupport.h"
#include "core/Database.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ResultList.h"
#include "platform/ImageButton.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmMalayalamTranslation.h"
#include "core/StoredText.h"
#include "core/MainQueries.h"
#include "search/SearchEngine.h"
#include "reading/frmMenu.h"
#include "search/frmCharacterMap.h"
#include "search/frmSearch.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The ayahs whose Merquist translation holds the word between a delimiter
// before and one after it, worked out here with a regular expression.
QStringList wholeWordAyahs(const QString &word)
{
    const QRegularExpression re(QStringLiteral("[ ,(\"]") + QRegularExpression::escape(word) +
                                    QStringLiteral("[ ,).?:;!\"]"),
                                QRegularExpression::CaseInsensitiveOption);
    Statement s(MainDatabase.get(), QStringLiteral("SELECT SurathNumber, AyathNumber, EnglishTranslationMerquist "
                                                   "FROM SurathDetailsMain ORDER BY SurathNumber, AyathNumber"));
    QStringList pairs;
    while (s.Step())
        if (!s.IsNull(2) && re.match(s.Text(2)).hasMatch())
            pairs << QStringLiteral("%1-%2").arg(s.Int(0)).arg(s.Int(1));
    return pairs;
}

QStringList rows(const QListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// Queues a key press and release for the control, as fast typing does:
// nothing is handled until the events are processed.
void postKey(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
{
    QCoreApplication::postEvent(control, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(control, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// Queues the keys that type the text (ASCII letters, digits, blanks, signs).
void postText(QWidget *control, const QString &text)
{
    for (QChar c : text)
        postKey(control, Qt::Key(c.toUpper().unicode()), {}, QString(c));
}

// The first entry of the list that begins with the text, letters in any case.
int firstEntryStarting(const QListWidget &list, const QString &text)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

// A two-letter start of a word of the list whose first entry differs from
// the first entry of its first letter, so the find for the first letter
// alone selects another entry; empty when the list has none.
QString twoLetterStartWithAnEarlierNeighbour(const QListWidget &list)
{
    for (int i = 1; i < list.count(); ++i) {
        const QString two = list.item(i)->text().left(2);
        if (two.size() == 2 && two.at(0).isLetter() && two.at(1).isLetter()
            && firstEntryStarting(list, two.left(1)) != firstEntryStarting(list, two)
            && firstEntryStarting(list, two.left(1)) > 0)
            return two;
    }
    return {};
}

// Selects the word of the list with the most hits in containing mode, so a
// search of it reads many rows; false when no word has three.
bool selectWordWithMostHits(frmSearch &search)
{
    const bool english = search.SearchLanguage == QLatin1String("English");
    int best = -1;
    qsizetype most = 0;
    for (int i = 0; i < search.lstSearchWords->count(); ++i) {
        const QString shown = search.lstSearchWords->item(i)->text();
        QString highlight;
        const QString hits = english ? GetAppearanceStringEnglish(RemoveSingleQuote(shown), QStringLiteral("Merquist"),
                                                                   QStringLiteral("ContainingWord"), highlight)
                                     : GetAppearanceStringMalayalam(ReplaceBracket(DisplayToFontBytes(shown)),
                                                                    QStringLiteral("ContainingWord"), highlight);
        if (HitListPairs(hits).size() > most) {
            most = HitListPairs(hits).size();
            best = i;
        }
    }
    if (most < 3)
        return false;
    search.lstSearchWords->setCurrentRow(best);
    return true;
}

// The member number of the keyboard key that types the byte; -1 when none.
int keyFor(QChar byte)
{
    for (int m = 0; m <= 118; ++m)
        if (frmCharacterMap::KeyByte(m) == QString(byte))
            return m;
    return -1;
}
} // namespace

class TestSearchWindow : public WindowTestCase
{
    Q_OBJECT

    frmSearch &showSearch()
    {
        StartSurathNumber = 1;
        StartAyathNumber = 1;
        frmSearch &search = Forms::Get<frmSearch>();
        search.show();
        [&] { QVERIFY(WindowTest::Settle(search)); }();
        return search;
    }

private slots:
    void loadsHiddenAsMalayalamWordSearch()
    {
        frmSearch &search = Forms::Get<frmSearch>();
        QVERIFY(!search.isVisible());
        QCOMPARE(search.SearchType, QStringLiteral("WordSearch"));
        QCOMPARE(search.SearchLanguage, QStringLiteral("Malayalam"));
        QVERIFY(search.FrameMalayalam->isVisibleTo(&search));
        QVERIFY(!search.FrameEnglish->isVisibleTo(&search));
        QVERIFY(search.FrameTHT->isVisibleTo(&search));
        QVERIFY(!search.FrameTHSO->isVisibleTo(&search));
        QVERIFY(search.optStartingWithTheWord->isChecked());
        QVERIFY(search.optMerquist->isChecked());
        QVERIFY(search.lstSearchWords->count() > 0);
        QCOMPARE(search.lstSearchWords->currentRow(), 0);
        QVERIFY(search.txtSearchWord->isReadOnly());
        QCOMPARE(search.txtSearchWord->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(search.Tag, QString());
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void englishSearchFillsResultsAndRecordAndTheMenuOpensTheHit()
    {
        frmSearch &search = showSearch();
        QCOMPARE(CallingWindow, QStringLiteral("SearchWindow"));
        QCOMPARE(ActiveWindow, QStringLiteral("SearchWindow"));
        search.optEnglish->setChecked(true);
        QCOMPARE(search.SearchLanguage, QStringLiteral("English"));
        QVERIFY(search.FrameEnglish->isVisibleTo(&search));
        QVERIFY(!search.FrameTHT->isVisibleTo(&search));
        QVERIFY(search.optSearchWordOnly->isChecked());
        QVERIFY(!search.txtSearchWord->isReadOnly());

        // Typing finds the word in the list (letters in any case).
        QTest::keyClicks(search.txtSearchWord, QStringLiteral("THE"));
        QVERIFY(search.lstSearchWords->currentItem());
        const QString word = search.lstSearchWords->currentItem()->text();
        QVERIFY(word.startsWith(QLatin1String("the"), Qt::CaseInsensitive));
        const QStringList expected = wholeWordAyahs(word);
        if (expected.isEmpty())
            QSKIP("the sample has no whole-word hit for the word");

        QTest::keyClick(&search, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(search.Tag, QStringLiteral("MerquistE ") + word + u' ');
        QCOMPARE(search.lstSearchResults->count(), expected.size());
        QStringList wanted;
        InitialiseSurathNameArray(InterfaceLanguage);
        for (const QString &pair : expected)
            wanted << CreateSearchResultListBoxEntry(pair);
        wanted.sort();
        QCOMPARE(rows(*search.lstSearchResults), wanted);
        QCOMPARE(search.lstSearchResults->currentRow(), 0);
        QCOMPARE(search.lblResultCount->text(),
                 expected.size() == 1 ? QStringLiteral(" 1 result found")
                                      : QStringLiteral(" %1 results found").arg(expected.size()));

        // Options opens the ayah menu for the selected result; its English
        // item shows that ayah with the word highlighted and hides the search.
        const QString entry = search.lstSearchResults->currentItem()->text();
        search.ClickButton(QStringLiteral("imgOption"));
        QVERIFY(Forms::Exists<frmMenu>());
        frmMenu &menu = Forms::Get<frmMenu>();
        QCOMPARE(menu.Tag, entry);
        emit menu.findChild<ImageButton *>(QStringLiteral("imgSwE"))->Click();
        frmEnglishTranslation &reading = Forms::Get<frmEnglishTranslation>();
        WAIT_COMPARE(ActiveWindow, QStringLiteral("EnglishTranslation"));
        QCOMPARE(reading.CurrentSurath, GetSurathNumberFromSearchResult(entry));
        QCOMPARE(reading.CurrentAyath, GetAyathNumberFromSearchResult(entry));
        QVERIFY(!search.isVisible());
        QVERIFY(WindowTest::HitText(*reading.txtEnglishTranslation).startsWith(word, Qt::CaseInsensitive));

        // Closing the reading window comes back to the results, unchanged.
        reading.ClickButton(QStringLiteral("imgExit"));
        QVERIFY(search.isVisible());
        QVERIFY(WindowTest::Settle(search));
        QCOMPARE(search.Tag, QStringLiteral("MerquistE ") + word + u' ');
        QCOMPARE(rows(*search.lstSearchResults), wanted);
        QCOMPARE(CallingWindow, QStringLiteral("SearchWindow"));
    }

    void malayalamSearchWithDornavelCoveredWritesItsRecord()
    {
        frmSearch &search = showSearch();
        // The translator options are covered in Malayalam, yet Alt+T changes them.
        QVERIFY(search.FrameTHT->isVisibleTo(&search));
        QTest::keyClick(&search, Qt::Key_T, Qt::AltModifier);
        QVERIFY(search.optDornavel->isChecked());
        int row = -1;
        QString hits;
        QString word;
        for (int i = 0; i < search.lstSearchWords->count() && row < 0; ++i) {
            word = ReplaceBracket(DisplayToFontBytes(search.lstSearchWords->item(i)->text()));
            QString highlight;
            hits = GetAppearanceStringMalayalam(word, QStringLiteral("StartingWithTheWord"), highlight);
            if (!HitListPairs(hits).isEmpty())
                row = i;
        }
        if (row < 0)
            QSKIP("no Malayalam word of the sample has hits");
        search.lstSearchWords->setCurrentRow(row);
        search.ClickButton(QStringLiteral("imgSearch"));
        QCOMPARE(search.Tag, QStringLiteral("DornavelM ") + ReplaceTild(word));
        QCOMPARE(search.lstSearchResults->count(), HitListPairs(hits).size());

        // The Malayalam reading window marks the word at the selected hit.
        const QString entry = search.lstSearchResults->currentItem()->text();
        search.ClickButton(QStringLiteral("imgOption"));
        emit Forms::Get<frmMenu>().findChild<ImageButton *>(QStringLiteral("imgSwM"))->Click();
        frmMalayalamTranslation &reading = Forms::Get<frmMalayalamTranslation>();
        WAIT_COMPARE(ActiveWindow, QStringLiteral("MalayalamTranslation"));
        QCOMPARE(reading.CurrentSurath, GetSurathNumberFromSearchResult(entry));
        QCOMPARE(reading.CurrentAyath, GetAyathNumberFromSearchResult(entry));
        QVERIFY(!WindowTest::HitText(*reading.txtMalayalamTranslation).isEmpty());
        reading.ClickButton(QStringLiteral("imgExit"));
        QVERIFY(search.isVisible());
    }

    void rightButtonOpensTheMenuForTheSelectedResult()
    {
        frmSearch &search = showSearch();
        search.optSubjectSearching->setChecked(true);
        QVERIFY(search.FrameTHSO->isVisibleTo(&search));
        QVERIFY(search.lstSearchWords->count() > 0);
        // The right button does nothing while there are no results.
        search.lstSearchResults_MouseDown(2, 100, 200);
        QVERIFY(!Forms::Exists<frmMenu>());
        search.imgSearch_Click();
        QCOMPARE(search.Tag, QStringLiteral("MerquistM"));   // subject: key and language only
        if (search.lstSearchResults->count() < 2)
            QSKIP("the first subject has fewer than two ayahs");
        search.lstSearchResults->setCurrentRow(1);
        const QString selected = search.lstSearchResults->currentItem()->text();
        const QRect first = search.lstSearchResults->visualItemRect(search.lstSearchResults->item(0));
        QTest::mouseClick(search.lstSearchResults->viewport(), Qt::RightButton, {}, first.center());
        QCOMPARE(search.lstSearchResults->currentRow(), 1);
        QVERIFY(Forms::Exists<frmMenu>());
        QCOMPARE(Forms::Get<frmMenu>().Tag, selected);
    }

    void menuPlaces_data()
    {
        QTest::addColumn<bool>("options");
        QTest::addColumn<int>("x");   // twips, window at the screen's top-left corner
        QTest::addColumn<int>("y");
        QTest::newRow("Options") << true << 8970 - 1750 << 7080;
        QTest::newRow("right button at 100, 200") << false << 7395 + 100 - 2250 << 2145 + 200 + 250;
    }
    void menuPlaces()
    {
        QFETCH(bool, options);
        QFETCH(int, x);
        QFETCH(int, y);
        frmSearch &search = showSearch();
        search.move(0, 0);
        WAIT_COMPARE(search.pos(), QPoint(0, 0));
        search.optSubjectSearching->setChecked(true);
        search.imgSearch_Click();
        if (search.lstSearchResults->count() == 0)
            QSKIP("the first subject has no ayahs");
        if (options)
            search.imgOption_Click();
        else
            search.lstSearchResults_MouseDown(2, 100, 200);
        frmMenu &menu = Forms::Get<frmMenu>();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(menu.pos(), MenuPlace(area, x / 15, y / 15, menu.frameGeometry().size()).topLeft());
    }

    void counts_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("hits");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << "English" << "***" << " No reults found";
        QTest::newRow("one") << "English" << "1-1," << " 1 result found";
        QTest::newRow("two") << "English" << "1-1,1-2," << " 2 results found";
        QTest::newRow("Malayalam, one") << "Malayalam" << "1-1," << "1";
    }
    void counts()
    {
        // The count follows the entries the result list holds; a subject's
        // stored list stands in for any hit list.
        QFETCH(QString, interface);
        QFETCH(QString, hits);
        QFETCH(QString, count);
        auto db = Database::CreateInMemory();
        QVERIFY(db->Execute(MainDatabaseSchema()));
        QVERIFY(db->Execute(QStringLiteral("INSERT INTO SubjectSearchEnglish VALUES ('Subject', '%1');"
                                           "INSERT INTO MalayalamMessages VALUES (29, ' result');"
                                           "INSERT INTO SurathDetailsBase (SurathNumber, SurathNameEnglish, SurathNameMalayalam) VALUES (1, 'One', 'Ikm');")
                                .arg(hits)));
        MainDatabase = db;
        InterfaceLanguage = interface;
        InitialiseSurathNameArray(interface);
        frmSearch &search = Forms::Get<frmSearch>();
        search.optSubjectSearching->setChecked(true);
        search.optEnglish->setChecked(true);
        QCOMPARE(search.lstSearchWords->count(), 1);
        search.imgSearch_Click();
        if (interface == QLatin1String("Malayalam"))
            QCOMPARE(search.lblResultCount->text(), QStringLiteral(" 1 result"));
        else
            QCOMPARE(search.lblResultCount->text(), count);
        QCOMPARE(search.Tag, QStringLiteral("MerquistE"));
        // The hourglass of the fill is gone, with results or without.
        QCOMPARE(search.cursor().shape(), Qt::ArrowCursor);
    }

    void searchWithAnEmptyWordListChangesNothing()
    {
        frmSearch &search = Forms::Get<frmSearch>();
        search.Tag = QStringLiteral("DornavelEgod");
        search.lstSearchResults->addItem(QStringLiteral("kept"));
        search.lstSearchWords->clear();
        search.imgSearch_Click();
        QCOMPARE(search.Tag, QStringLiteral("DornavelEgod"));
        QCOMPARE(rows(*search.lstSearchResults), QStringList{QStringLiteral("kept")});
        // A language change empties the results but keeps the record.
        search.optEnglish->setChecked(true);
        QCOMPARE(search.lstSearchResults->count(), 0);
        QCOMPARE(search.Tag, QStringLiteral("DornavelEgod"));
    }

    void altKeysCycleTheOptions()
    {
        frmSearch &search = showSearch();
        const auto alt = [&](Qt::Key key) { QTest::keyClick(&search, key, Qt::AltModifier); };
        alt(Qt::Key_M);
        QCOMPARE(search.SearchType, QStringLiteral("SubjectSearch"));
        alt(Qt::Key_M);
        QCOMPARE(search.SearchType, QStringLiteral("NameSearch"));
        alt(Qt::Key_M);
        QCOMPARE(search.SearchType, QStringLiteral("WordSearch"));
        alt(Qt::Key_Y);
        QVERIFY(search.optContainingWord->isChecked());
        alt(Qt::Key_Y);
        QVERIFY(search.optSearchWordOnly->isChecked());
        alt(Qt::Key_Y);
        QVERIFY(search.optStartingWithTheWord->isChecked());
        alt(Qt::Key_T);
        QVERIFY(search.optDornavel->isChecked());
        alt(Qt::Key_L);
        QCOMPARE(search.SearchLanguage, QStringLiteral("English"));
        alt(Qt::Key_L);
        QCOMPARE(search.SearchLanguage, QStringLiteral("Malayalam"));
    }

    void closingGoesHomeAndEmptiesNothingElse()
    {
        frmSearch &search = showSearch();
        QPointer<frmSearch> guard(&search);
        QTest::keyClick(&search, Qt::Key_Escape);
        QCOMPARE(session.homeShown, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QVERIFY(!Forms::Exists<frmSearch>());
    }

    void keyboardTypesAWordThatSelectsItsEntry()
    {
        frmSearch &search = showSearch();
        // A word every byte of which has a key.
        QString word;
        for (int i = 0; i < search.lstSearchWords->count() && word.isEmpty(); ++i) {
            const QString bytes = DisplayToFontBytes(search.lstSearchWords->item(i)->text());
            bool typable = bytes.size() >= 2;
            for (QChar b : bytes)
                typable = typable && keyFor(b) >= 0;
            if (typable)
                word = bytes;
        }
        if (word.isEmpty())
            QSKIP("no word of the sample can be typed on the keyboard");

        QTest::mouseClick(search.txtSearchWord, Qt::LeftButton);
        QVERIFY(Forms::Exists<frmCharacterMap>());
        frmCharacterMap &keyboard = Forms::Get<frmCharacterMap>();
        QVERIFY(keyboard.isVisible());
        QCOMPARE(keyboard.pos(), search.pos() + QPoint(540 / 15, 4860 / 15));
        QCOMPARE(search.txtSearchWord->cursorPosition(), 0);

        for (QChar b : word)
            keyboard.cmdMalayalamAlphabet.value(keyFor(b))->click();
        QCOMPARE(search.txtSearchWord->text(), FontBytesToDisplay(word));
        QCOMPARE(DisplayToFontBytes(search.lstSearchWords->currentItem()->text()), word);
        // Backspace takes the last glyph off; on an empty box it does nothing.
        keyboard.cmdMalayalamAlphabet.value(frmCharacterMap::BackspaceKey)->click();
        QCOMPARE(search.txtSearchWord->text(), FontBytesToDisplay(word.chopped(1)));
        keyboard.cmdClear->click();
        QCOMPARE(search.txtSearchWord->text(), QString());
        QCOMPARE(search.lstSearchWords->currentRow(), 0);
        keyboard.cmdMalayalamAlphabet.value(frmCharacterMap::BackspaceKey)->click();
        QCOMPARE(search.txtSearchWord->text(), QString());
        keyboard.cmdMalayalamAlphabet.value(103)->click();   // the blank key
        QCOMPARE(search.txtSearchWord->text(), QStringLiteral(" "));

        // Esc closes the keyboard; so does the search window taking the activation.
        QTest::keyClick(&keyboard, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Forms::Exists<frmCharacterMap>());
        QTest::keyClick(search.txtSearchWord, Qt::Key_A);
        QVERIFY(Forms::Exists<frmCharacterMap>());
        QCOMPARE(search.txtSearchWord->text(), QStringLiteral(" "));   // the locked box took no key
        QVERIFY(Waits::Active(&Forms::Get<frmCharacterMap>()));
        search.activateWindow();
        WAIT_VERIFY(!Forms::Exists<frmCharacterMap>());
    }

    void malayalamInterfaceSkin()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        frmSearch &search = showSearch();
        QCOMPARE(search.ShownBackground(), QStringLiteral("picBackMalayalam"));
        QCOMPARE(search.ShownPicture(QStringLiteral("imgSearch")), QStringLiteral("picSearchBeforeMalayalam"));
        QCOMPARE(search.ShownPicture(QStringLiteral("imgOption")), QStringLiteral("picOptionBeforeMalayalam"));
        QCOMPARE(search.optMalayalam->text(), FontBytesToDisplay(GetMessage(17)));
        QCOMPARE(search.optDornavel->text(), FontBytesToDisplay(GetMessage(26)));
        QCOMPARE(search.optMalayalam->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(search.cmdMalayalamAlphabet[42]->text(), FontBytesToDisplay(GetMessage(27)));
        QCOMPARE(search.Button(QStringLiteral("imgExit"))->LeftTwips(), 8130);
        QCOMPARE(search.Button(QStringLiteral("imgHelp"))->LeftTwips(), 9885);
        // The keyboard's Clear takes its Malayalam caption.
        QTest::mouseClick(search.txtSearchWord, Qt::LeftButton);
        frmCharacterMap &keyboard = Forms::Get<frmCharacterMap>();
        QVERIFY(Waits::Active(&keyboard));
        QCOMPARE(keyboard.cmdClear->text(), FontBytesToDisplay(GetMessage(33)));
    }

    void captionsAreReadable_data()
    {
        AddLanguageRows();
    }
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmSearch &search = showSearch();
        // A subject search fills the results and their count.
        search.optSubjectSearching->setChecked(true);
        search.optEnglish->setChecked(true);
        QVERIFY(search.lstSearchWords->count() > 0);
        search.lstSearchWords->setCurrentRow(0);
        search.imgSearch_Click();
        QVERIFY(!search.lblResultCount->text().isEmpty());
        VERIFY_CAPTIONS(search, language);
        // The Malayalam letters and the on-screen keyboard.
        search.optWordSearching->setChecked(true);
        search.optMalayalam->setChecked(true);
        VERIFY_CAPTIONS(search, language);
        QTest::mouseClick(search.txtSearchWord, Qt::LeftButton);
        frmCharacterMap &keyboard = Forms::Get<frmCharacterMap>();
        QVERIFY(Waits::Active(&keyboard));
        VERIFY_CAPTIONS(keyboard, language);
    }

    // Result rows keep the list's font however wide they are: a row wider
    // than the list is reached by its sideways scroll bar, never shrunk.
    void wideResultRowsKeepTheListFont_data()
    {
        AddLanguageRows();
    }
    void wideResultRowsKeepTheListFont()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmSearch &search = showSearch();
        search.optSubjectSearching->setChecked(true);
        search.optEnglish->setChecked(true);
        search.lstSearchWords->setCurrentRow(0);
        // A list narrower than its rows.
        search.lstSearchResults->setFixedWidth(120);
        search.imgSearch_Click();
        QVERIFY(search.lstSearchResults->count() > 0);
        const int designPoints = language == QLatin1String("Malayalam") ? 13 : 12;
        QCOMPARE(search.lstSearchResults->font().pointSize(), designPoints);
        QVERIFY(search.lstSearchResults->sizeHintForColumn(0) > search.lstSearchResults->viewport()->width());
        VERIFY_CAPTIONS(search, language);
    }

    void hoverLightsOneButtonAndTheFrameButtonsTogether()
    {
        frmSearch &search = showSearch();
        search.BackgroundMouseMove();
        search.ButtonMouseMove(QStringLiteral("imgOption"));
        QCOMPARE(search.LitButton, QStringLiteral("Options"));
        QCOMPARE(search.ShownPicture(QStringLiteral("imgOption")), QStringLiteral("picOptionAfterEnglish"));
        search.ButtonMouseMove(QStringLiteral("imgSearch"));   // one lit at a time
        QCOMPARE(search.ShownPicture(QStringLiteral("imgSearch")), QStringLiteral("picSearchBeforeEnglish"));
        search.BackgroundMouseMove();
        QVERIFY(search.NoButtonLit);
        QCOMPARE(search.ShownPicture(QStringLiteral("imgOption")), QStringLiteral("picOptionBeforeEnglish"));
        search.ButtonMouseMove(QStringLiteral("imgExit"));
        QCOMPARE(search.ShownPicture(QStringLiteral("imgRedButtonExit")), QStringLiteral("picRedButton"));
    }

    void englishFindAndLetterButtons()
    {
        frmSearch &search = showSearch();
        search.optEnglish->setChecked(true);
        QVERIFY(search.lstSearchWords->count() > 1);
        const QString second = search.lstSearchWords->item(1)->text();
        // Capitals select the first entry beginning with the same letters.
        search.txtSearchWord->setText(second.toUpper());
        QCOMPARE(search.lstSearchWords->currentItem()->text().left(second.size()).toLower(), second.toLower());
        // An empty box selects the first entry.
        search.txtSearchWord->clear();
        QCOMPARE(search.lstSearchWords->currentRow(), 0);
        // A letter button keeps the text; the list then holds only that letter.
        search.txtSearchWord->setText(QStringLiteral("zzz"));
        search.cmdEnglishAplhabet[19]->click();   // "T"
        QCOMPARE(search.txtSearchWord->text(), QStringLiteral("zzz"));
        for (const QString &w : rows(*search.lstSearchWords))
            QVERIFY2(w.startsWith(QLatin1Char('t'), Qt::CaseInsensitive), qPrintable(w));
        QVERIFY(search.lstSearchWords->count() > 0);
        search.cmdEnglishAplhabet[26]->click();   // all words again
        QVERIFY(search.lstSearchWords->count() > 1);
        // A double click on a word searches it.
        search.lstSearchWords->setCurrentRow(1);
        emit search.lstSearchWords->itemDoubleClicked(search.lstSearchWords->item(1));
        QCOMPARE(search.Tag, QStringLiteral("MerquistE ") + RemoveSingleQuote(search.lstSearchWords->item(1)->text()) + u' ');
        // A Malayalam letter button empties the box first.
        search.optMalayalam->setChecked(true);
        search.txtSearchWord->setText(QStringLiteral("x"));
        search.cmdMalayalamAlphabet[6]->click();   // "I"
        QCOMPARE(search.txtSearchWord->text(), QString());
    }

    void burstOfTypingSelectsTheEntryOfTheFinalText_data()
    {
        QTest::addColumn<int>("changes");   // text changes queued before the typed start
        QTest::addColumn<bool>("thenSearch");
        QTest::newRow("two keys") << 0 << false;
        QTest::newRow("two keys, then Alt+S") << 0 << true;
        QTest::newRow("twenty thousand changes, then Alt+S") << 20000 << true;
    }
    void burstOfTypingSelectsTheEntryOfTheFinalText()
    {
        // All keys are queued before the first find can end: each change
        // comes while a find lets events through. A find is never nested
        // (thousands of nested finds overflowed the stack), and the entry
        // left selected, and searched, is the one for the final text.
        QFETCH(int, changes);
        QFETCH(bool, thenSearch);
        frmSearch &search = showSearch();
        search.optEnglish->setChecked(true);
        const QString start = twoLetterStartWithAnEarlierNeighbour(*search.lstSearchWords);
        if (start.isEmpty())
            QSKIP("the sample's English words give no such start");
        const int wanted = firstEntryStarting(*search.lstSearchWords, start);
        QVERIFY(firstEntryStarting(*search.lstSearchWords, QStringLiteral("#")) < 0);
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys;
        for (int i = 0; i < changes / 2; ++i)   // no entry begins with "#": each find walks the whole list
            keys << qMakePair(Qt::Key_NumberSign, Qt::NoModifier) << qMakePair(Qt::Key_Backspace, Qt::NoModifier);
        for (QChar c : start)
            keys << qMakePair(Qt::Key(c.toUpper().unicode()), Qt::NoModifier);
        if (thenSearch)
            keys << qMakePair(Qt::Key_S, Qt::AltModifier);
        // Each key is already waiting when the one before it is handled, as
        // keys come from the window system while a find runs. The keys still
        // waiting go with `typing` when the test ends early.
        int next = 0;
        QObject typing;
        std::function<void()> typeNext = [&] {
            if (next == keys.size())
                return;
            const auto [key, modifiers] = keys.at(next++);
            QMetaObject::invokeMethod(&typing, typeNext, Qt::QueuedConnection);
            QTest::keyClick(search.txtSearchWord, key, modifiers);
        };
        QMetaObject::invokeMethod(&typing, typeNext, Qt::QueuedConnection);
        // Tens of thousands of keys take a slow machine minutes: each key,
        // not the whole burst, has the deadline to come through.
        while (next < keys.size()) {
            const int typed = next;
            QVERIFY2(Waits::For([&] { return next != typed; }), qPrintable(QStringLiteral("stuck after %1 keys").arg(typed)));
        }
        WAIT_COMPARE(search.txtSearchWord->text(), start);
        WAIT_COMPARE(search.lstSearchWords->currentRow(), wanted);
        if (thenSearch) {
            const QString word = RemoveSingleQuote(search.lstSearchWords->item(wanted)->text());
            WAIT_COMPARE(search.Tag, QStringLiteral("MerquistE ") + word + u' ');
            QCOMPARE(search.txtSearchWord->text(), start);   // the Alt key typed nothing
        }
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void closingDuringASearchOrAFind_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("action");   // "search" or "find"
        QTest::newRow("English search") << "English" << "search";
        QTest::newRow("Malayalam search") << "Malayalam" << "search";
        QTest::newRow("find") << "English" << "find";
    }
    void closingDuringASearchOrAFind()
    {
        // Esc is queued behind the key that starts a search or a find: the
        // window is unloaded while the search reads its rows, or while the
        // find walks the list, and both must end without touching it again.
        QFETCH(QString, language);
        QFETCH(QString, action);
        frmSearch &search = showSearch();
        if (language == QLatin1String("English"))
            search.optEnglish->setChecked(true);
        search.optContainingWord->setChecked(true);   // a query over every ayah
        if (action == QLatin1String("search"))
            QVERIFY(selectWordWithMostHits(search));   // many rows are read after the close
        QPointer<frmSearch> window(&search);
        if (action == QLatin1String("search"))
            postKey(search.txtSearchWord, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
        else
            postText(search.txtSearchWord, QStringLiteral("###"));
        postKey(search.txtSearchWord, Qt::Key_Escape);
        WAIT_VERIFY(window.isNull());
        QVERIFY(!Forms::Exists<frmSearch>());
        QCOMPARE(session.homeShown, 1);
    }

    void languageChangeDuringASearchCallsItOff()
    {
        // Alt+L comes while the search reads its rows: the results of the
        // word of the other language must not fill the list afterwards.
        frmSearch &search = showSearch();
        search.optEnglish->setChecked(true);
        search.optContainingWord->setChecked(true);
        QVERIFY(selectWordWithMostHits(search));
        postKey(search.txtSearchWord, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
        postKey(search.txtSearchWord, Qt::Key_L, Qt::AltModifier, QStringLiteral("l"));
        QCoreApplication::processEvents();   // the search runs to its end inside
        QCOMPARE(search.SearchLanguage, QStringLiteral("Malayalam"));
        QCOMPARE(search.lstSearchResults->count(), 0);
        QCOMPARE(search.lblResultCount->text(), QString());
        QCOMPARE(search.Tag, QString());
    }

    void altKeysAreNotTypedIntoTheBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("character");   // the character the key carries
        QTest::addColumn<QString>("typed");       // the box's text after "wor" and the key
        const int alt = int(Qt::AltModifier);
        // Keys the window acts on.
        QTest::newRow("Alt+T") << int(Qt::Key_T) << alt << "t" << "wor";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << alt << "s" << "wor";
        QTest::newRow("Alt+Y") << int(Qt::Key_Y) << alt << "y" << "wor";
        QTest::newRow("Alt+I") << int(Qt::Key_I) << alt << "i" << "wor";
        // Alt chords the window has no use for type nothing either.
        QTest::newRow("Alt+Q") << int(Qt::Key_Q) << alt << "q" << "wor";
        QTest::newRow("Alt+Z") << int(Qt::Key_Z) << alt << "z" << "wor";
        QTest::newRow("Alt+B") << int(Qt::Key_B) << alt << "b" << "wor";
        QTest::newRow("Alt+Shift+T") << int(Qt::Key_T) << (alt | int(Qt::ShiftModifier)) << "T" << "wor";
        // AltGr, which comes as Ctrl+Alt, is no Alt chord: it types its character.
        QTest::newRow("AltGr+Q") << int(Qt::Key_Q) << (alt | int(Qt::ControlModifier)) << "@" << "wor@";
    }
    void altKeysAreNotTypedIntoTheBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, character);
        QFETCH(QString, typed);
        frmSearch &search = showSearch();
        search.optEnglish->setChecked(true);
        search.txtSearchWord->setFocus();
        QTest::keyClicks(search.txtSearchWord, QStringLiteral("wor"));
        const bool dornavel = search.optDornavel->isChecked();
        const bool wholeWord = search.optSearchWordOnly->isChecked();
        const int found = search.lstSearchWords->currentRow();
        QVERIFY(found >= 0);
        QTest::sendKeyEvent(QTest::Click, search.txtSearchWord, Qt::Key(key), character,
                            Qt::KeyboardModifiers(modifiers));
        QCOMPARE(search.txtSearchWord->text(), typed);
        if (typed == QLatin1String("wor"))
            QCOMPARE(search.lstSearchWords->currentRow(), found);   // the find did not move
        // The window still acted on its keys.
        if (modifiers == Qt::AltModifier && key == Qt::Key_T)
            QCOMPARE(search.optDornavel->isChecked(), !dornavel);
        if (modifiers == Qt::AltModifier && key == Qt::Key_Y)
            QCOMPARE(search.optSearchWordOnly->isChecked(), !wholeWord);
        if (modifiers == Qt::AltModifier && key == Qt::Key_S)
            QVERIFY(search.Tag.startsWith(QLatin1String("MerquistE")));
    }

    void malayalamBoxOpensTheKeyboardOnlyForACharacter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << true;
        QTest::newRow("a capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Alt alone") << int(Qt::Key_Alt) << int(Qt::AltModifier) << false;
        QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+M") << int(Qt::Key_M) << int(Qt::AltModifier) << false;
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        // Backspace and Enter yield a character as well.
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    }
    void malayalamBoxOpensTheKeyboardOnlyForACharacter()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        frmSearch &search = showSearch();
        // Name search: Alt+M moves on to word search, where the box opens
        // the keyboard; the key that moved it there must not.
        search.optNameSearching->setChecked(true);
        QTest::keyClick(search.txtSearchWord, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Forms::Exists<frmCharacterMap>(), opens);
        QCOMPARE(search.txtSearchWord->text(), QString());   // the locked box took no key
        if (key == Qt::Key_M)
            QCOMPARE(search.SearchType, QStringLiteral("WordSearch"));
    }

    void malayalamBoxLeavesTabToTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
    }
    void malayalamBoxLeavesTabToTheWindow()
    {
        // The box swallows keys, but moving the focus is the window's.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        frmSearch &search = showSearch();
        search.txtSearchWord->setFocus();
        WAIT_COMPARE(search.focusWidget(), search.txtSearchWord);
        QTest::keyClick(search.txtSearchWord, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        WAIT_VERIFY(search.focusWidget() != search.txtSearchWord);
        QVERIFY(!Forms::Exists<frmCharacterMap>());
        QCOMPARE(search.txtSearchWord->text(), QString());
    }

    void keyboardClosedDuringTheFindItStarted()
    {
        // A key of the on-screen keyboard starts a find that lets events
        // through; the keyboard (and then the search window) closing
        // meanwhile must not leave anything working on a freed window.
        frmSearch &search = showSearch();
        QTest::mouseClick(search.txtSearchWord, Qt::LeftButton);
        QVERIFY(Forms::Exists<frmCharacterMap>());
        QPointer<frmCharacterMap> keyboard(&Forms::Get<frmCharacterMap>());
        QPointer<frmSearch> window(&search);
        // The blank key: no entry begins with a blank, so the find walks the list.
        postKey(keyboard, Qt::Key_Escape);
        keyboard->cmdMalayalamAlphabet.value(103)->click();
        WAIT_VERIFY(keyboard.isNull());
        QVERIFY(window);
        QCOMPARE(search.txtSearchWord->text(), QStringLiteral(" "));
        Forms::Get<frmSearch>().txtSearchWord_Click();   // the keyboard again
        keyboard = &Forms::Get<frmCharacterMap>();
        postKey(search.txtSearchWord, Qt::Key_Escape);
        keyboard->cmdMalayalamAlphabet.value(103)->click();
        WAIT_VERIFY(window.isNull());
        WAIT_VERIFY(keyboard.isNull());
    }

    void noKeyboardForSubjectsOrEnglish()
    {
        frmSearch &search = showSearch();
        search.optSubjectSearching->setChecked(true);
        QTest::mouseClick(search.txtSearchWord, Qt::LeftButton);
        QVERIFY(!Forms::Exists<frmCharacterMap>());
        search.optWordSearching->setChecked(true);
        search.optEnglish->setChecked(true);
        QTest::mouseClick(search.txtSearchWord, Qt::LeftButton);
        QTest::keyClicks(search.txtSearchWord, QStringLiteral("ab"));
        QVERIFY(!Forms::Exists<frmCharacterMap>());
        QCOMPARE(search.txtSearchWord->text(), QStringLiteral("ab"));
    }
};

QTEST_MAIN(TestSearchWindow)
#include "test_search_window.moc"
