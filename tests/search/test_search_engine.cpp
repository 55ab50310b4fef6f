// The search engine on a small database: hit lists of every kind, language
// and match mode, the ending rules of Malayalam words, the word lists and
// the alphabet letters. Words are taken literally, whatever they hold.
#include "SearchFixture.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ResultList.h"
#include "search/SearchEngine.h"
#include "support/TestFiles.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using SearchFixture::Bytes;

// Each test function, and each data row, runs on the fixture database with fresh global state and
// a fresh log, so cases share nothing. Most cases end by requiring an empty log, which fails a
// search that logged an error even when its hit list looks right. Cases on the tiny sample replace
// the fixture database and skip when that data is absent.
class TestSearchEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;

    // Makes the tiny sample's database the main database; false when it was not built.
    static bool openTinySample()
    {
        // An unset variable yields an empty string, so the path is then taken from the root; a
        // null result makes the callers skip. The fixture database that init opened is replaced
        // here.
        MainDatabase = OpenMainDatabase(qEnvironmentVariable("MARVENDI_TEST_DATA") + QStringLiteral("/Data1/xlhq.qvd"));
        return MainDatabase != nullptr;
    }

private slots:
    // QtTest calls this before every test function and every data row. State is reset first and
    // the fixture opened last, so the database a case sees is the fixture's unless the case
    // replaces it.
    void init()
    {
        ResetGlobalState();
        TestFiles::UseFreshLog(logDir.path() + QStringLiteral("/log"));
        QVERIFY(SearchFixture::Open());
    }

    void englishSearch_data()
    {
        // hits is a list of SurathNumber-AyathNumber pairs, each ending in a comma, or empty for
        // none. highlight is what the search writes into its out parameter, padded by mode: " god
        // " for a whole word, " god" for starting with, "god" for containing.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("translator");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hits");
        QTest::addColumn<QString>("highlight");
        // At the very beginning of a translation ("God is great" in 1-1),
        // between a blank and a full stop, or in parentheses; letters in any case.
        QTest::newRow("whole word, Merquist") << "god" << "Merquist" << "SearchWordOnly" << "1-1,1-2,2-1," << " god ";
        QTest::newRow("starting, Merquist") << "god" << "Merquist" << "StartingWithTheWord" << "1-1,1-2,2-1,2-3," << " god";
        QTest::newRow("containing, Merquist") << "god" << "Merquist" << "ContainingWord" << "1-1,1-2,2-1,2-3," << "god";
        // Dornavel's texts add 3-1 as a whole-word hit that Merquist's lack, so the translator
        // decides which translation text is searched.
        QTest::newRow("whole word, Dornavel") << "god" << "Dornavel" << "SearchWordOnly" << "1-1,1-2,2-1,3-1," << " god ";
        QTest::newRow("starting, Dornavel") << "god" << "Dornavel" << "StartingWithTheWord" << "1-1,1-2,2-1,2-3,3-1," << " god";
        QTest::newRow("containing, Dornavel") << "god" << "Dornavel" << "ContainingWord" << "1-1,1-2,2-1,2-3,3-1," << "god";
        // A word that begins a translation ("godly people" in 2-1) is found;
        // the end of a translation ends a whole word ("... the worlds" in 1-2).
        QTest::newRow("starting, first word") << "godly" << "Merquist" << "StartingWithTheWord" << "2-1," << " godly";
        QTest::newRow("whole word, first word") << "godly" << "Merquist" << "SearchWordOnly" << "2-1," << " godly ";
        QTest::newRow("whole word ends the text") << "worlds" << "Merquist" << "SearchWordOnly" << "1-2," << " worlds ";
        // "godl" is the start of "godly" in 2-1, yet as a whole word it finds nothing; the
        // highlight is still padded on both sides.
        QTest::newRow("start of a first word is not whole") << "godl" << "Merquist" << "SearchWordOnly" << "" << " godl ";
        // Words holding the characters of SQL and of LIKE match only themselves.
        QTest::newRow("percent") << "100%" << "Merquist" << "ContainingWord" << "2-2," << "100%";
        QTest::newRow("percent, whole word") << "100%" << "Merquist" << "SearchWordOnly" << "2-2," << " 100% ";
        QTest::newRow("underscore") << "sure_thing" << "Merquist" << "ContainingWord" << "2-2," << "sure_thing";
        // Searched as "it@s", while wordLists expects the English word list to show "it's".
        QTest::newRow("stored apostrophe") << "it@s" << "Merquist" << "StartingWithTheWord" << "2-2," << " it@s";
        QTest::newRow("double quotes") << "\"quoted\"" << "Merquist" << "ContainingWord" << "2-2," << "\"quoted\"";
        // Quotes, an OR and an equals sign inside the word give no hit and, as englishSearch
        // checks, no log entry.
        QTest::newRow("quote and OR") << "x' OR '1'='1" << "Merquist" << "ContainingWord" << "" << "x' OR '1'='1";
        // Glob and bracket signs are not patterns either: "g*d?" and "[g]od" do not find "god".
        QTest::newRow("star and question mark") << "g*d?" << "Merquist" << "ContainingWord" << "" << "g*d?";
        QTest::newRow("brackets") << "[g]od" << "Merquist" << "ContainingWord" << "" << "[g]od";
        QTest::newRow("no such word") << "apple" << "Merquist" << "ContainingWord" << "" << "apple";
    }
    // Compares the returned hit list and the highlight, then requires that the search wrote
    // nothing to the log.
    void englishSearch()
    {
        QFETCH(QString, word);
        QFETCH(QString, translator);
        QFETCH(QString, mode);
        QFETCH(QString, hits);
        QFETCH(QString, highlight);
        QString shown;
        QCOMPARE(GetAppearanceStringEnglish(word, translator, mode, shown), hits);
        QCOMPARE(shown, highlight);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void malayalamSearch_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hits");
        QTest::addColumn<QString>("highlight");
        // "***" in the word table: searched by query; more than four bytes:
        // no byte check of the row, yet the pattern compares byte for byte:
        // "i" and "I" are different Malayalam letters (2-1 holds " ikmen").
        QTest::newRow("long word, starting") << Bytes("Ikmen") << "StartingWithTheWord" << "1-1,1-2,2-2,2-3," << Bytes(" Ikmen");
        QTest::newRow("long word, whole") << Bytes("Ikmen") << "SearchWordOnly" << "1-1," << Bytes(" Ikmen ");
        QTest::newRow("long word, containing") << Bytes("Ikmen") << "ContainingWord" << "1-1,1-2,2-2,2-3," << Bytes("Ikmen");
        QTest::newRow("small letter is another letter") << Bytes("ikmen") << "ContainingWord" << "2-1," << Bytes("ikmen");
        // Four bytes: each row must hold the stem byte for byte; a whole word
        // only between two blanks (the query alone takes "(Ikme " and " Ikme,").
        QTest::newRow("short word, starting") << Bytes("Ikme") << "StartingWithTheWord" << "1-1,1-2,2-2,2-3,3-1," << Bytes(" Ikme");
        // The query alone would take "(Ikme " and " Ikme," as whole words, but the byte check
        // accepts only a blank on each side, so no row is left.
        QTest::newRow("short word, whole") << Bytes("Ikme") << "SearchWordOnly" << "" << Bytes(" Ikme ");
        // Stored lists in starting-with mode come back unchanged, an empty one too.
        QTest::newRow("stored list") << Bytes("Ikm") << "StartingWithTheWord" << "5-5," << Bytes(" Ikm");
        QTest::newRow("stored empty list") << Bytes("Ikx") << "StartingWithTheWord" << "" << Bytes(" Ikx");
        QTest::newRow("stored list, containing") << Bytes("Ikm") << "ContainingWord" << "1-1,1-2,2-2,2-3,3-1," << Bytes("Ikm");
        // Ending rules: the alternative follows a blank in starting-with mode.
        QTest::newRow("z before w, starting") << Bytes("IcXkzw") << "StartingWithTheWord" << "2-2,2-3," << Bytes(" IcXkzw");
        // Containing takes 3-1 on top of the starting hits 2-2 and 2-3.
        QTest::newRow("z before w, containing") << Bytes("IcXkzw") << "ContainingWord" << "2-2,2-3,3-1," << Bytes("IcXkzw");
        QTest::newRow("short z before w") << Bytes("Xkzw") << "StartingWithTheWord" << "1-1,2-1," << Bytes(" Xkzw");
        // The added ending narrows the hits: of the four starting hits of "Ikmen", 1-1 drops out.
        QTest::newRow("ending C4") << Bytes("Ikmen\xC4") << "StartingWithTheWord" << "1-2,2-2,2-3," << Bytes(" Ikmen\xC4");
        QTest::newRow("no hits") << Bytes("Lpq") << "ContainingWord" << "" << Bytes("Lpq");
        // The start and the end of a translation bound a word as a blank does,
        // for the query and for the byte check of short words alike.
        QTest::newRow("long word opens, whole") << Bytes("Ohbmk") << "SearchWordOnly" << "4-1," << Bytes(" Ohbmk ");
        QTest::newRow("long word opens, starting") << Bytes("Ohbmk") << "StartingWithTheWord" << "4-1," << Bytes(" Ohbmk");
        QTest::newRow("long word ends, whole") << Bytes("Tkbmo") << "SearchWordOnly" << "4-3," << Bytes(" Tkbmo ");
        // The byte check of short words also accepts the ends of the text: "Rhq" starting and
        // "sRhq" whole both find 4-2.
        QTest::newRow("short word opens, starting") << Bytes("Rhq") << "StartingWithTheWord" << "4-2," << Bytes(" Rhq");
        QTest::newRow("short word ends, whole") << Bytes("sRhq") << "SearchWordOnly" << "4-2," << Bytes(" sRhq ");
        QTest::newRow("short word ends, whole, not its start") << Bytes("Ohbm") << "SearchWordOnly" << "4-1," << Bytes(" Ohbm ");
        QTest::newRow("alternative opens, starting") << Bytes("Rkqmw") << "StartingWithTheWord" << "4-4," << Bytes(" Rkqmw");
    }
    void malayalamSearch()
    {
        QFETCH(QString, word);
        QFETCH(QString, mode);
        QFETCH(QString, hits);
        QFETCH(QString, highlight);
        QString shown;
        // The Malayalam search takes no translator; otherwise it is checked as englishSearch is.
        QCOMPARE(GetAppearanceStringMalayalam(word, mode, shown), hits);
        QCOMPARE(shown, highlight);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void createCriteria_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("mode");
        // Each pattern is compared in its Text() form, where "*" stands for any run of characters
        // and "[...]" for a class of characters.
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<int>("effectiveLength");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("logged");
        // The class, written with commas among its members, of characters that may follow a whole
        // word; before the word the patterns allow only a blank, comma or opening parenthesis.
        const QString trail = QStringLiteral("[ ,),.,?,:,;,\",!,,]");
        QTest::newRow("whole word") << Bytes("Ikme") << "SearchWordOnly" << QStringList{"*[ ,(]Ikme" + trail + "*"} << 4 << Bytes(" Ikme ") << 0;
        // A word with a listed ending gives two patterns, the second carrying the alternative. The
        // stem need not match effectiveLength: "IkAw" keeps the three-byte stem "IkA" yet reports
        // 5.
        QTest::newRow("A before w") << Bytes("IkAw") << "ContainingWord" << QStringList{"*IkA*", "*Ik[AC]*"} << 5 << Bytes("IkA") << 0;
        QTest::newRow("other before w") << Bytes("Bw") << "StartingWithTheWord" << QStringList{"*[ ,(]B*", "*[ ][st{]B*"} << 1 << Bytes(" B") << 0;
        QTest::newRow("B3") << Bytes("Ikm\xB3") << "ContainingWord"
                            << QStringList{Bytes("*Ikm[\xB3\xC0\\c\xB7\xB6]*"), Bytes("*Ikm[st{][\\\xE2""c\xB6]*")} << 4 << Bytes("Ikm") << 0;
        QTest::newRow("C0") << Bytes("Ik\xC0") << "ContainingWord" << QStringList{Bytes("*Ik[\xC0""cd\xE4]*"), Bytes("*Ik[st{][cd\xE4]*")} << 3 << Bytes("Ik") << 0;
        QTest::newRow("C2") << Bytes("Ik\xC2") << "ContainingWord" << QStringList{Bytes("*Ik[\xC2""e]*"), Bytes("*Ik[st{]e*")} << 3 << Bytes("Ik") << 0;
        QTest::newRow("AC") << Bytes("Ik\xAC") << "ContainingWord" << QStringList{Bytes("*Ik[\xAC""W]*"), Bytes("*Ik[st{]W*")} << 3 << Bytes("Ik") << 0;
        // The verb tables decide the cut: a level-1 verb keeps three bytes ("PmS"), a level-2 verb
        // four ("QmSp"), a verb not in the tables two ("Rm"), and a word whose ending is not
        // listed stays whole at five.
        QTest::newRow("verb, level 1") << Bytes("PmSpI") << "StartingWithTheWord" << QStringList{"*[ ,(]PmS*"} << 3 << Bytes(" PmS") << 0;
        QTest::newRow("verb, level 2") << Bytes("QmSpI") << "StartingWithTheWord" << QStringList{"*[ ,(]QmSp*"} << 4 << Bytes(" QmSp") << 0;
        QTest::newRow("verb, not listed") << Bytes("RmSpI") << "StartingWithTheWord" << QStringList{"*[ ,(]Rm*"} << 2 << Bytes(" Rm") << 0;
        QTest::newRow("verb ending not listed") << Bytes("RmTpI") << "StartingWithTheWord" << QStringList{"*[ ,(]RmTpI*"} << 5 << Bytes(" RmTpI") << 0;
        // Cuts longer than the word are logged and leave their values.
        QTest::newRow("lone I") << Bytes("I") << "StartingWithTheWord" << QStringList{"*[ ,(]I*"} << 1 << Bytes(" I") << 1;
        QTest::newRow("z before w, two bytes") << Bytes("zw") << "StartingWithTheWord" << QStringList{"*[ ,(]z*"} << 2 << Bytes(" z") << 1;
        // An unknown mode builds no pattern, keeps the word as the stem and logs once.
        QTest::newRow("unknown mode") << Bytes("Ikm") << "Anything" << QStringList{} << 3 << Bytes("Ikm") << 1;
    }
    void createCriteria()
    {
        QFETCH(QString, word);
        QFETCH(QString, mode);
        QFETCH(QStringList, patterns);
        QFETCH(int, effectiveLength);
        QFETCH(QString, stem);
        QFETCH(int, logged);
        const MalayalamCriteria c = CreateCriteria(word, mode);
        QStringList texts;
        for (const TranslationPattern &p : c.patterns)
            texts << p.Text();
        QCOMPARE(texts, patterns);
        QCOMPARE(int(c.EffectiveLength), effectiveLength);
        QCOMPARE(c.Stem, stem);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), logged);
        // A logged entry names CreateCriteria in its "Procudure Name" field and carries the
        // searched word in its "Surath Name" field.
        if (logged) {
            QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Procudure Name")), QStringLiteral("CreateCriteria"));
            QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Surath Name")), word);
        }
    }

    // Subject lists come straight from the table: "2-3,1-1," keeps its order, "***" comes back as
    // plain text rather than sending the search to a query, and a subject missing from the table
    // gives an empty string without a log entry.
    void subjectSearchReturnsTheStoredList_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("hits");
        QTest::newRow("English") << "Prayer" << "English" << "2-3,1-1,";
        QTest::newRow("English, none") << "Nothing" << "English" << "***";
        QTest::newRow("Malayalam") << Bytes("Ikm~") << "Malayalam" << "3-1,";
        QTest::newRow("no such subject") << "Fasting" << "English" << "";
    }
    void subjectSearchReturnsTheStoredList()
    {
        QFETCH(QString, word);
        QFETCH(QString, language);
        QFETCH(QString, hits);
        QCOMPARE(GetAppearanceString(word, language, QStringLiteral("SubjectSearch")), hits);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void namesOutsideTheFixedListsAreRefused()
    {
        QString shown;
        // Each name is checked against a fixed list before use: a language with extra text, a
        // translator with a suffix and an unknown alphabet language each give an empty string and
        // one log entry, three in all.
        QCOMPARE(GetAppearanceString(QStringLiteral("Prayer"), QStringLiteral("English; DROP"), QStringLiteral("SubjectSearch")), QString());
        QCOMPARE(GetAppearanceStringEnglish(QStringLiteral("god"), QStringLiteral("Merquist x"), QStringLiteral("ContainingWord"), shown), QString());
        QCOMPARE(GetAlphabet(0, QStringLiteral("Klingon")), QString());
        QCOMPARE(TestFiles::LogEntries().size(), 3);
    }

    void noDatabaseGivesNoHitsAndALogEntry()
    {
        // With no main database the English search gives an empty hit list and logs error number
        // 91 with the word in the "Surath Name" field.
        MainDatabase.reset();
        QString shown;
        QCOMPARE(GetAppearanceStringEnglish(QStringLiteral("god"), QStringLiteral("Merquist"), QStringLiteral("ContainingWord"), shown), QString());
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Error Number")), QStringLiteral("91"));
        QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Surath Name")), QStringLiteral("god"));
    }

    void alphabetLetters()
    {
        // Letters are indexed from 0: English 0 is "A" and 25 is "Z"; an index past the alphabet
        // gives an empty string.
        QCOMPARE(GetAlphabet(0, QStringLiteral("English")), QStringLiteral("A"));
        QCOMPARE(GetAlphabet(25, QStringLiteral("English")), QStringLiteral("Z"));
        QCOMPARE(GetAlphabet(1, QStringLiteral("Malayalam")), QStringLiteral("C"));
        QCOMPARE(GetAlphabet(6, QStringLiteral("Malayalam")), QStringLiteral("I"));
        QCOMPARE(GetAlphabet(99, QStringLiteral("English")), QString());
    }

    void wordLists_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("letter");   // "-": all words
        QTest::addColumn<QStringList>("words");
        QTest::newRow("English, all") << "English" << "WordSearch" << "-"
                                      << QStringList{"god", "Godly", "believers", "100%", "sure_thing", "it's", "\"quoted\"", "apple"};
        // The English letter is matched in any case, so "g" and "G" give the same two words; "%"
        // is taken literally and lists nothing.
        QTest::newRow("English, g") << "English" << "WordSearch" << "g" << QStringList{"god", "Godly"};
        QTest::newRow("English, G") << "English" << "WordSearch" << "G" << QStringList{"god", "Godly"};
        QTest::newRow("English, percent") << "English" << "WordSearch" << "%" << QStringList{};
        QTest::newRow("English names, N") << "English" << "NameSearch" << "N" << QStringList{"Noah"};
        // Malayalam letters are matched byte for byte and not only at the first byte: "tIkm" is
        // listed under "I" and "tsBkm" under "B". The last "I" entry is expected in display form,
        // as FontBytesToDisplay gives it.
        QTest::newRow("Malayalam, I") << "Malayalam" << "WordSearch" << "I"
                                      << QStringList{Bytes("Ikmen"), Bytes("Ikm"), Bytes("Ikx"), Bytes("tIkm"), FontBytesToDisplay(Bytes("\xA3kx"))};
        QTest::newRow("Malayalam, A takes B") << "Malayalam" << "WordSearch" << "A" << QStringList{Bytes("Bkm")};
        QTest::newRow("Malayalam, third byte") << "Malayalam" << "WordSearch" << "B" << QStringList{Bytes("tsBkm")};
        QTest::newRow("Malayalam, bracket") << "Malayalam" << "WordSearch" << "[" << QStringList{Bytes("[km")};
        QTest::newRow("Malayalam subjects") << "Malayalam" << "SubjectSearch" << "-" << QStringList{Bytes("Ikm[")};
        // An empty table fills nothing and leaves no row selected.
        QTest::newRow("empty table") << "English" << "SubjectSearch" << "Z" << QStringList{};
    }
    void wordLists()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, letter);
        QFETCH(QStringList, words);
        QListWidget list;
        // This stray row must be gone after the fill, since no expected list holds it.
        list.addItem(QStringLiteral("old"));
        int clicks = 0;
        // Counts changes to a row at 0 or above: a fill that selects its first word once gives 1,
        // a fill with no words gives 0.
        connect(&list, &QListWidget::currentRowChanged, this, [&clicks](int row) { clicks += row >= 0; });
        if (letter == QLatin1String("-"))
            FillSearchWordListBox(list, language, kind);
        else
            FillSearchWordListBox(list, language, kind, letter);
        QStringList shown;
        for (int i = 0; i < list.count(); ++i)
            shown << list.item(i)->text();
        // Rows come in the order the table gives them; the window's list sorts.
        shown.sort();
        words.sort();
        QCOMPARE(shown, words);
        QCOMPARE(list.currentRow(), words.isEmpty() ? -1 : 0);
        QCOMPARE(clicks, words.isEmpty() ? 0 : 1);
        // English lists use Arial, Malayalam lists the Malayalam font.
        QCOMPARE(list.font().family(), language == QLatin1String("English") ? QStringLiteral("Arial") : QString::fromLatin1(MalayalamFontName));
        // 2475 twips at 15 twips to the pixel gives 165 pixels.
        QCOMPARE(list.height(), 2475 / 15);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void storedListsOfTheSampleAgreeWithTheQuery()
    {
        // The data builder precomputes the starting-with lists; the query
        // road must give the same list for every stored word.
        if (!openTinySample())
            QSKIP("The tiny sample data folder has not been built");
        // Rows marked "***" hold no list and are left to the query at search time, so they are
        // skipped.
        Statement words(MainDatabase.get(), QStringLiteral("SELECT Word, AppearanceString FROM WordSearchMalayalam"));
        int compared = 0;
        while (words.Step()) {
            const QString stored = words.Text(1);
            if (stored == QLatin1String("***"))
                continue;
            QString shown;
            // QueryMalayalamHits is the query road itself, so each stored list and a fresh query
            // must agree exactly, order included.
            QCOMPARE(QueryMalayalamHits(words.Text(0), QStringLiteral("StartingWithTheWord"), shown), stored);
            ++compared;
        }
        // Guards against a table holding only "***" rows, which would pass without comparing
        // anything.
        QVERIFY(compared > 0);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void patternMatching_data()
    {
        QTest::addColumn<bool>("english");   // letters A-Z in any case; else byte for byte
        QTest::addColumn<bool>("edges");     // the classes also take the ends of the text
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        // The pattern: a class of "s", "t" and "{", then "a" and the byte C4, then a class of blank and ".".
        QTest::newRow("Malayalam, same bytes") << false << false << Bytes("x{a\xC4.") << true;
        QTest::newRow("Malayalam, capital is another letter") << false << false << Bytes("xsA\xC4 ") << false;
        QTest::newRow("Malayalam, capital sign") << false << false << Bytes("xSa\xC4 ") << false;
        // English compares the letters A-Z in any case but other bytes exactly, so the next row
        // fails on its last byte.
        QTest::newRow("English, letters in any case") << true << false << Bytes("xSA\xC4 ") << true;
        QTest::newRow("English, other bytes exact") << true << false << Bytes("sa\xE4 ") << false;
        // Without edges each class needs a real byte, so a word at the start or at the end of the
        // text does not match.
        QTest::newRow("no edges, word starts the text") << true << false << Bytes("a\xC4 ") << false;
        QTest::newRow("no edges, word ends the text") << true << false << Bytes("sa\xC4") << false;
        QTest::newRow("edges, word starts the text") << true << true << Bytes("a\xC4 ") << true;
        QTest::newRow("edges, word ends the text") << true << true << Bytes("sa\xC4") << true;
        QTest::newRow("edges, the whole text") << true << true << Bytes("a\xC4") << true;
        // Edges do not make a letter a boundary: "xa\xC4" still fails because "x" is in neither
        // class.
        QTest::newRow("edges, inside a word") << true << true << Bytes("xa\xC4") << false;
    }
    void patternMatching()
    {
        QFETCH(bool, english);
        QFETCH(bool, edges);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // Each element is a kind, its text and whether it may also match the start or end of the
        // text; only the classes get the edges flag, and the case rule covers the whole pattern.
        TranslationPattern p{{{PatternElement::Class, QStringLiteral("st{"), edges},
                              {PatternElement::Literal, Bytes("a\xC4"), false},
                              {PatternElement::Class, QStringLiteral(" ."), edges}},
                             english ? Qt::CaseInsensitive : Qt::CaseSensitive};
        QCOMPARE(p.MatchesIn(text), matches);
    }

    void likeEscapes()
    {
        // Backslash is the escape character, so it is doubled as well: "a%b_c\" becomes
        // "a\%b\_c\\".
        QCOMPARE(EscapeLike(QStringLiteral("a%b_c\\")), QStringLiteral("a\\%b\\_c\\\\"));
    }

    void wordBeginningATranslationOfTheSampleIsFound_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("whole word") << "SearchWordOnly";
        QTest::newRow("starting with") << "StartingWithTheWord";
    }
    void wordBeginningATranslationOfTheSampleIsFound()
    {
        // An ayah of the tiny sample whose translation begins with a word
        // that stands nowhere else in it: only the start of the text can
        // bound the word there.
        QFETCH(QString, mode);
        if (!openTinySample())
            QSKIP("The tiny sample data folder has not been built");
        Statement rows(MainDatabase.get(), QStringLiteral("SELECT SurathNumber, AyathNumber, EnglishTranslationMerquist "
                                                          "FROM SurathDetailsMain ORDER BY SurathNumber, AyathNumber"));
        // A leading run of ASCII letters followed by a delimiter. The first translation whose
        // leading word recurs nowhere else in it, in any case and even inside another word, is
        // chosen.
        const QRegularExpression firstWord(QStringLiteral("^([A-Za-z]+)[ ,.;:!?]"));
        QString word;
        QString pair;
        // Stops reading rows once a word has been chosen.
        while (rows.Step() && word.isEmpty()) {
            // A null translation is taken as empty and cannot match.
            const QString text = rows.IsNull(2) ? QString() : rows.Text(2);
            const QRegularExpressionMatch m = firstWord.match(text);
            // The search starts one character in so the leading word itself is not counted as a
            // second occurrence.
            if (m.hasMatch() && !text.mid(1).contains(m.captured(1), Qt::CaseInsensitive)) {
                word = m.captured(1);
                pair = QStringLiteral("%1-%2").arg(rows.Int(0)).arg(rows.Int(1));
            }
        }
        QVERIFY2(!word.isEmpty(), "no translation of the sample begins with a word found nowhere else in it");
        QString shown;
        // HitListPairs splits the comma-ended list into pairs; the chosen ayah must be among them,
        // and other hits are allowed.
        const QStringList hits = HitListPairs(GetAppearanceStringEnglish(word, QStringLiteral("Merquist"), mode, shown));
        QVERIFY2(hits.contains(pair), qPrintable(word + QStringLiteral(" at ") + pair));
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestSearchEngine)
#include "test_search_engine.moc"
