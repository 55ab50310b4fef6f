// The text logic of the reading windows: search-word highlight ranges, the
// Malayalam word forms, topic references, moving through the book and the
// guards between the two surah lists.
#include "ReadingTestData.h"
#include "ayahs/AyahNavigation.h"
#include "ayahs/WordForms.h"
#include "ayahs/WordLookups.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "reading/Highlight.h"
#include "reading/TopicReferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Marks = QList<TextMark>;
Q_DECLARE_METATYPE(TextMark)
Q_DECLARE_METATYPE(WordFormBranch)

namespace {
QString fb(const char *bytes)
{
    return QString::fromLatin1(bytes);
}
TextMark hit(int start, int length)
{
    return {start, length, TextMark::Hit};
}
TextMark topic(int start, int length)
{
    return {start, length, TextMark::Topic};
}
} // namespace

namespace QTest {
template <>
char *toString(const TextMark &m)
{
    return qstrdup(QStringLiteral("%1(%2,%3)")
                       .arg(m.kind == TextMark::Topic ? "topic" : "hit")
                       .arg(m.start)
                       .arg(m.length)
                       .toLatin1()
                       .constData());
}
} // namespace QTest

class TestReadingText : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    int logLines()
    {
        QFile f(LogFilePath());
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

private slots:
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        QFile::remove(LogFilePath());
    }

    // English word in English text ------------------------------------------
    void englishRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<Marks>("expected");
        const QString t = QStringLiteral("\nthe god, a godly god.");
        // Whole word: the blank and the word are marked, also before "." and "?".
        QTest::newRow("whole word") << t << QStringLiteral(" god ") << Marks{hit(4, 4), hit(17, 4)};
        QTest::newRow("whole word before ?") << QStringLiteral("\nis it god? yes god")
                                             << QStringLiteral(" god ") << Marks{hit(6, 4), hit(15, 4)};
        // Any letter case; a word after a line break (the start of the
        // translation) has no blank before it: the word alone is marked.
        QTest::newRow("whole word any case") << QStringLiteral("\nGod and GOD!") << QStringLiteral(" god ")
                                             << Marks{hit(1, 3), hit(8, 4)};
        // Any character that is not a letter or a digit bounds a whole word,
        // a short one too; after "(" or a quote the word alone is marked.
        QTest::newRow("short word in parentheses") << QStringLiteral("\nPraise (god) the Lord") << QStringLiteral(" god ")
                                                   << Marks{hit(9, 3)};
        QTest::newRow("short word in quotes") << QStringLiteral("\nsay \"god\" now") << QStringLiteral(" god ")
                                              << Marks{hit(6, 3)};
        QTest::newRow("short word before a quote") << QStringLiteral("\nthe word god\" ends") << QStringLiteral(" god ")
                                                   << Marks{hit(9, 4)};
        // One-letter words: the blank and the letter, not the letters inside words.
        QTest::newRow("one letter") << QStringLiteral("\nI said, I am") << QStringLiteral(" i ")
                                    << Marks{hit(1, 1), hit(8, 2)};
        QTest::newRow("one letter a") << QStringLiteral("\nthe god, a godly god.") << QStringLiteral(" a ")
                                      << Marks{hit(9, 2)};
        QTest::newRow("one letter before )") << QStringLiteral("\n(a) and a.") << QStringLiteral(" a ")
                                             << Marks{hit(2, 1), hit(8, 2)};
        // Starting with: exactly the word is marked, from its first letter.
        QTest::newRow("starting with") << t << QStringLiteral(" god") << Marks{hit(5, 3), hit(12, 3), hit(18, 3)};
        // A short starting-with word keeps its blank.
        QTest::newRow("starting with short") << t << QStringLiteral(" go") << Marks{hit(4, 3), hit(11, 3), hit(17, 3)};
        QTest::newRow("containing") << t << QStringLiteral("od") << Marks{hit(6, 2), hit(13, 2), hit(19, 2)};
        // The stored "@" stands for the apostrophe of the shown text.
        QTest::newRow("apostrophe whole") << QStringLiteral("\nthe Lord's mercy") << " lord@s "
                                          << Marks{hit(4, 7)};
        QTest::newRow("apostrophe containing") << QStringLiteral("\nthe Lord's mercy") << "lord@s"
                                               << Marks{hit(5, 6)};
        // An apostrophe between two letters belongs to the word: "Allah's"
        // is one word, so neither its "s" nor its "Allah" stands whole; the
        // stored "@" of the search word is the apostrophe the text shows.
        QTest::newRow("one letter glued by an apostrophe") << QStringLiteral("\nAllah's word, s and") << " s "
                                                           << Marks{hit(14, 2)};
        QTest::newRow("word before an apostrophe") << QStringLiteral("\nGod's way, god") << " god "
                                                   << Marks{hit(11, 4)};
        QTest::newRow("apostrophe word at the start") << QStringLiteral("\nAllah's mercy") << " allah@s "
                                                      << Marks{hit(1, 7)};
        // The word is bounded by what bounds it in the search's whole-word
        // pattern: a hyphen or a quoting apostrophe joins it to its
        // neighbour, so "God-fearing" and "well-known" hold no whole "god" or
        // "known" (and were no hits of that search).
        QTest::newRow("hyphen after") << QStringLiteral("\nthe God-fearing ones") << QStringLiteral(" god ")
                                      << Marks{};
        QTest::newRow("hyphen before") << QStringLiteral("\nit is well-known to") << QStringLiteral(" known ")
                                       << Marks{};
        QTest::newRow("hyphen, then the word whole") << QStringLiteral("\nGod-fearing, fear God.")
                                                     << QStringLiteral(" god ") << Marks{hit(18, 4)};
        QTest::newRow("one letter in single quotes") << QStringLiteral("\nthe letter 's' here") << " s "
                                                     << Marks{};
        QTest::newRow("every bounding character") << QStringLiteral("\n\"god\" (god) god; god: god! god? god.")
                                                  << QStringLiteral(" god ")
                                                  << Marks{hit(2, 3), hit(8, 3), hit(12, 4), hit(17, 4), hit(22, 4),
                                                           hit(27, 4), hit(32, 4)};
        // A long whole word with no separator after it falls back to the word
        // as the start of a longer word.
        QTest::newRow("long word fallback") << QStringLiteral("\nx mercy, merciful mercyful") << " mercy "
                                            << Marks{hit(2, 6), hit(18, 6)};
    }
    void englishRanges()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(Marks, expected);
        QCOMPARE(PlanHighLight(text, word, QStringLiteral("E"), QStringLiteral("English")), expected);
    }

    void wordAtEndOfTextIsWhole()
    {
        QCOMPARE(PlanHighLight(QStringLiteral("\nfear god"), QStringLiteral(" god "), QStringLiteral("E"),
                               QStringLiteral("English")),
                 Marks{hit(5, 4)});
    }

    void topicReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Marks>("expected");
        QTest::newRow("two topics") << QStringLiteral("\nsee (3) and (15)") << Marks{topic(5, 3), topic(13, 4)};
        QTest::newRow("same topic twice") << QStringLiteral("\n(7) x (7)") << Marks{topic(1, 3), topic(7, 3)};
        QTest::newRow("blank before digit") << QStringLiteral("\n( 7) x") << Marks{};
        QTest::newRow("leading zero") << QStringLiteral("\n(05) x") << Marks{};
        QTest::newRow("no digit") << QStringLiteral("\n(a) (b5)") << Marks{};
    }
    void topicReferences()
    {
        QFETCH(QString, text);
        QFETCH(Marks, expected);
        QCOMPARE(PlanHighLight(text, QString(), QString(), QStringLiteral("English")), expected);
    }

    void otherLanguageLetterMarksTopicsOnly_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::newRow("empty") << QString();
        QTest::newRow("small e") << QStringLiteral("e");
        QTest::newRow("small m") << QStringLiteral("m");
        QTest::newRow("X") << QStringLiteral("X");
    }
    void otherLanguageLetterMarksTopicsOnly()
    {
        QFETCH(QString, letter);
        QCOMPARE(PlanHighLight(QStringLiteral("\ngod (2) god"), QStringLiteral("god"), letter,
                               QStringLiteral("English")),
                 Marks{topic(5, 3)});
    }

    void atMostTwentySixHits()
    {
        const QString text = u'\n' + QStringLiteral("god ").repeated(30);
        const Marks marks = PlanHighLight(text, QStringLiteral("god"), QStringLiteral("E"), QStringLiteral("English"));
        QCOMPARE(marks.size(), MaxHitPasses);
        QCOMPARE(marks.last(), hit(1 + 25 * 4, 3));
    }

    // Malayalam word in Malayalam text (font bytes shown in the display range) -
    void malayalamRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<Marks>("expected");
        // Whole word: blank and word marked where a separator follows; the
        // separator search is exact ("Ab" and "ab" are different letters).
        QTest::newRow("whole word") << fb("\nx ab\xC4, Ab\xC4. ab\xC4q ab\xC4?") << fb(" ab\xC4 ")
                                    << Marks{hit(2, 4), hit(17, 4)};
        // A starting-with word keeps its blank and is found in its forms:
        // S + "sf" marked one longer.
        QTest::newRow("case ending") << fb("\nx absf y") << fb(" ab\xC4") << Marks{hit(2, 5)};
        QTest::newRow("base then form") << fb("\nabf ab\xC4") << fb("ab\xC4") << Marks{hit(5, 3), hit(1, 3)};
        // Ayah 1 has no indent: a word that opens the text follows the line
        // break, not a blank, and the word alone is marked.
        QTest::newRow("whole word opening the text") << fb("\nab\xC4 x") << fb(" ab\xC4 ") << Marks{hit(1, 3)};
        QTest::newRow("whole word opening the text, then after a blank")
            << fb("\nab\xC4 ab\xC4.") << fb(" ab\xC4 ") << Marks{hit(1, 3), hit(4, 4)};
        QTest::newRow("whole word after CR LF") << fb("\r\nab\xC4, y") << fb(" ab\xC4 ") << Marks{hit(2, 3)};
        QTest::newRow("opening the text but longer") << fb("\nab\xC4q ab\xC4") << fb(" ab\xC4 ")
                                                     << Marks{hit(5, 4)};
        QTest::newRow("starting with, opening the text") << fb("\nab\xC4 y") << fb(" ab\xC4") << Marks{hit(1, 3)};
        QTest::newRow("starting with, a form opening the text") << fb("\nabsf y") << fb(" ab\xC4")
                                                                << Marks{hit(1, 4)};
        QTest::newRow("starting with, opening a line, then after a blank")
            << fb("\nx\nabf ab\xC4") << fb(" ab\xC4") << Marks{hit(6, 4), hit(3, 3)};
    }
    void malayalamRanges()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(Marks, expected);
        QCOMPARE(PlanHighLight(FontBytesToDisplay(text), word, QStringLiteral("M"), QStringLiteral("Malayalam")),
                 expected);
    }

    // Word forms -------------------------------------------------------------
    void wordForms_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("work");
        QTest::addColumn<WordFormBranch>("branch");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("longer");
        const auto en = WordFormBranch::EnglishWord;
        const auto ml = WordFormBranch::MalayalamWord;
        QTest::newRow("no rule: base only") << fb("abq") << fb("x abq") << ml << 2 << false;
        QTest::newRow("no rule: form not tried") << fb("abq") << fb("x ab") << ml << -1 << false;
        QTest::newRow("C4 as S+f") << fb("ab\xC4") << fb("x abf") << ml << 2 << false;
        QTest::newRow("C4 as S+sf") << fb("ab\xC4") << fb("x absf") << ml << 2 << true;
        QTest::newRow("order over place") << fb("ab\xC4") << fb("abtf abf") << ml << 5 << false;
        QTest::newRow("C2 as S+{e") << fb("ab\xC2") << fb("..ab{e") << en << 2 << true;
        QTest::newRow("C0 as S+E4") << fb("ab\xC0") << fb(".ab\xE4") << ml << 1 << false;
        QTest::newRow("C0 as S+sE4") << fb("ab\xC0") << fb(".abs\xE4") << ml << 1 << true;
        QTest::newRow("B3 as S+tB6") << fb("ab\xB3") << fb(".abt\xB6") << ml << 1 << true;
        QTest::newRow("AC as S+W") << fb("ab\xAC") << fb(".abW") << ml << 1 << false;
        QTest::newRow("v stem, English word") << fb("kabv") << fb("x kab") << en << 2 << true;
        QTest::newRow("v stem, Malayalam word") << fb("kabv") << fb("x kab") << ml << 2 << false;
        QTest::newRow("v, s before last of S (Malayalam)") << fb("kabv") << fb("x kasb") << ml << 2 << true;
        QTest::newRow("v, t before last of S (English)") << fb("kabw") << fb("x katb") << en << 2 << true;
        QTest::newRow("v, letter before last of S replaced") << fb("kabv") << fb("x ktb") << ml << 2 << true;
        QTest::newRow("v after z") << fb("kazv") << fb("x ktaz") << ml << 2 << true;
        QTest::newRow("v after A") << fb("kAv") << fb("x kC") << ml << 2 << true;
        QTest::newRow("blank kept in every form") << fb(" ab\xC4") << fb("xabsf absf") << ml << 5 << true;
    }
    void wordForms()
    {
        QFETCH(QString, base);
        QFETCH(QString, work);
        QFETCH(WordFormBranch, branch);
        QFETCH(int, position);
        QFETCH(bool, longer);
        const WordFormHit found = FindWordForm(base, work, branch);
        QCOMPARE(found.position, position);
        if (position >= 0)
            QCOMPARE(found.longer, longer);
    }

    // A base with the blank of a starting-with search is found without it
    // where a line break or the start of the text stands before it.
    void wordFormsAtTheStartOfALine_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("longer");
        QTest::addColumn<bool>("alone");
        QTest::newRow("after a line break") << fb(" ab\xC4") << fb("\nab\xC4 x") << 1 << false << true;
        QTest::newRow("at the start") << fb(" ab\xC4") << fb("ab\xC4 x") << 0 << false << true;
        QTest::newRow("a form after a line break") << fb(" ab\xC4") << fb("x\r\nabsf") << 3 << true << true;
        QTest::newRow("after a blank earlier") << fb(" ab\xC4") << fb("x ab\xC4\nab\xC4") << 1 << false << false;
        QTest::newRow("inside a word: not found") << fb(" ab\xC4") << fb("\nxab\xC4") << -1 << false << false;
        QTest::newRow("no blank in the base: as it is") << fb("ab\xC4") << fb("\nab\xC4") << 1 << false << false;
    }
    void wordFormsAtTheStartOfALine()
    {
        QFETCH(QString, base);
        QFETCH(QString, work);
        QFETCH(int, position);
        QFETCH(bool, longer);
        QFETCH(bool, alone);
        const WordFormHit found = FindWordForm(base, work, WordFormBranch::MalayalamWord);
        QCOMPARE(found.position, position);
        QCOMPARE(found.longer, longer);
        QCOMPARE(found.alone, alone);
    }

    void verbRule_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("position");
        // "nX" is a verb ending; "abnXI" has no special row (stem cut by three),
        // "cdnXI" level 1 (cut by two), "efnXI" level 2 (cut by one).
        QTest::newRow("cut by three") << fb("abnXI") << fb("..abZZ") << 2;
        QTest::newRow("level 1 cuts two") << fb("cdnXI") << fb("cd cdnQ") << 3;
        QTest::newRow("level 2 cuts one") << fb("efnXI") << fb("efn efnXQ") << 4;
        QTest::newRow("no verb ending: base only") << fb("abqqI") << fb("abqq") << -1;
    }
    void verbRule()
    {
        QVERIFY(ReadingTestData::InstallSearchTables(
            {{}, {}, {{fb("cdnXI"), 1}, {fb("efnXI"), 2}}, {fb("nX"), fb("m\xB6")}}));
        QFETCH(QString, base);
        QFETCH(QString, work);
        QFETCH(int, position);
        QCOMPARE(FindWordForm(base, work, WordFormBranch::MalayalamWord).position, position);
        QCOMPARE(logLines(), 0);
    }

    void verbLookupsTreatQuotesAsText()
    {
        QVERIFY(ReadingTestData::InstallSearchTables({{}, {}, {{QStringLiteral("a'b"), 2}}, {QStringLiteral("'x")}}));
        QCOMPARE(GetVerbLevel(QStringLiteral("a'b")), qint16(2));
        QCOMPARE(GetVerbLevel(QStringLiteral("' OR '1'='1")), qint16(0));
        QVERIFY(CompareVerbLetter(QStringLiteral("'x")));
        QVERIFY(!CompareVerbLetter(QStringLiteral("' OR 1=1 --")));
    }

    void verbLookupsWithoutDatabaseLog()
    {
        QCOMPARE(GetVerbLevel(QStringLiteral("abc")), qint16(0));
        QVERIFY(!CompareVerbLetter(QStringLiteral("ab")));
        QCOMPARE(logLines(), 2);
    }

    // Equivalents in the other language ------------------------------------
    void equivalentsAreFoundAsShown()
    {
        // Stored forms: "~" for "[" in Malayalam, "@" for an apostrophe in English.
        QVERIFY(ReadingTestData::InstallSearchTables(
            {{{QStringLiteral("letters"), fb("~X~")}, {QStringLiteral("lord"), fb("qrs")}},
             {{fb("ab~"), QStringLiteral("God@s")}},
             {},
             {}}));
        QCOMPARE(GetMeaningMalayalam(QStringLiteral("letters")), fb("[X["));
        QCOMPARE(GetMeaningEnglish(fb("ab[")), QStringLiteral("God's"));
        // Second step: the other table's Meaning column.
        QCOMPARE(GetMeaningMalayalam(QStringLiteral("God@s")), fb("ab["));
        QCOMPARE(GetMeaningEnglish(fb("qrs")), QStringLiteral("lord"));
        QCOMPARE(GetMeaningEnglish(fb("zzz")), QStringLiteral("***"));

        // English word in a Malayalam text (any kind of search: blanks trimmed).
        QCOMPARE(PlanHighLight(FontBytesToDisplay(fb("\nx [X[ y")), QStringLiteral(" letters "),
                               QStringLiteral("E"), QStringLiteral("Malayalam")),
                 Marks{hit(3, 3)});
        // Malayalam word in an English text, any letter case, inside longer words.
        QCOMPARE(PlanHighLight(QStringLiteral("\nthe god's way, GOD'S"), fb("ab["), QStringLiteral("M"),
                               QStringLiteral("English")),
                 (Marks{hit(5, 5), hit(16, 5)}));
        // No equivalent: topics only.
        QCOMPARE(PlanHighLight(QStringLiteral("\nbook (4)"), QStringLiteral("none"), QStringLiteral("E"),
                               QStringLiteral("Malayalam")),
                 Marks{topic(6, 3)});
        QCOMPARE(logLines(), 0);
    }

    // Topic labels -------------------------------------------------------------
    void topicNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint16>>("numbers");
        QTest::addColumn<int>("problems");
        QTest::newRow("3 and 15") << QStringLiteral("a (3) b (15)") << QList<qint16>{3, 15} << 0;
        QTest::newRow("blank then digit") << QStringLiteral("( 7)") << QList<qint16>{7} << 0;
        QTest::newRow("digit blank digit") << QStringLiteral("(1 2)") << QList<qint16>{12} << 0;
        QTest::newRow("letter then digit is no reference") << QStringLiteral("(a5)") << QList<qint16>{} << 0;
        QTest::newRow("letter alone") << QStringLiteral("(a)") << QList<qint16>{} << 0;
        QTest::newRow("none") << QStringLiteral("plain") << QList<qint16>{} << 0;
        QTest::newRow("same twice") << QStringLiteral("(4) (4)") << QList<qint16>{4, 4} << 0;
        QTest::newRow("leading zero") << QStringLiteral("(05)") << QList<qint16>{5} << 0;
        QTest::newRow("seven") << QStringLiteral("(1)(2)(3)(4)(5)(6)(7)") << QList<qint16>{1, 2, 3, 4, 5, 6, 7}
                               << 0;
        // Out of range: reported and left out; the next one is read as itself.
        QTest::newRow("unreadable") << QStringLiteral("(3) (99999) (8)") << QList<qint16>{3, 8} << 1;
        QTest::newRow("unreadable first") << QStringLiteral("(70000)") << QList<qint16>{} << 1;
    }
    void topicNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint16>, numbers);
        QFETCH(int, problems);
        const TopicScan scan = ScanTopicReferences(text);
        QCOMPARE(scan.numbers, numbers);
        QCOMPARE(scan.problems.size(), problems);
    }

    // Moving through the book ---------------------------------------------------
    void nextAndPrevious()
    {
        QCOMPARE(NextAyathMove(2, 5, 286), NextMove::NextAyath);
        QCOMPARE(NextAyathMove(2, 286, 286), NextMove::FirstOfNextSurath);
        QCOMPARE(NextAyathMove(114, 6, 6), NextMove::EndOfBook);
        QCOMPARE(PreviousAyathMove(3, 2), PreviousMove::PreviousAyath);
        QCOMPARE(PreviousAyathMove(3, 1), PreviousMove::LastOfPreviousSurath);
        QCOMPARE(PreviousAyathMove(1, 1), PreviousMove::None);
    }

    void guardsBarOnlyWhileDriving()
    {
        SurathListGuards guards;
        int nameSets = 0, numberSets = 0;
        // The number list drives the name list, whose click only looks up.
        guards.NumberDrivesName([&] {
            ++nameSets;
            QVERIFY(!guards.NameComboMayDrive);
            guards.NameDrivesNumber([&] { ++numberSets; });
        });
        QCOMPARE(nameSets, 1);
        QCOMPARE(numberSets, 0);
        // Right after, with no timer tick, the name list drives again.
        QVERIFY(guards.NameComboMayDrive && guards.NumberComboMayDrive);
        guards.NameDrivesNumber([&] {
            ++numberSets;
            guards.NumberDrivesName([&] { ++nameSets; });
        });
        QCOMPARE(numberSets, 1);
        QCOMPARE(nameSets, 1);
        QVERIFY(guards.NameComboMayDrive && guards.NumberComboMayDrive);
    }

    void numbersAsTheyAreRead()
    {
        bool ok = false;
        QCOMPARE(LeadingNumber(QStringLiteral("12) x"), &ok), 12.0);
        QVERIFY(ok);
        QCOMPARE(LeadingNumber(QStringLiteral("1 2)")), 12.0);
        QCOMPARE(LeadingNumber(QStringLiteral("2.5)")), 2.5);
        LeadingNumber(QStringLiteral("x1"), &ok);
        QVERIFY(!ok);
        QCOMPARE(PlainDecimal(12.0), QStringLiteral("12"));
        QCOMPARE(PlainDecimal(2.5), QStringLiteral("2.5"));
    }
};

QTEST_MAIN(TestReadingText)
#include "test_reading_text.moc"
