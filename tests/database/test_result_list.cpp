// Result-list rows, hit lists and the surah name array, on the fixture database.
#include "FixtureData.h"
#include "FixtureDatabaseCase.h"
#include "TestFiles.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ResultList.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using TestFiles::LogEntries;
using TestFiles::LogField;

namespace {
// Each char becomes the code point of the same value, so font byte sequences written with \x
// escapes compare as QString text one character per byte.
QString bytes(const char *text)
{
    return QString::fromLatin1(text);
}
const QString Baqarah = QStringLiteral("Al-Baqarah");
// The Malayalam name expected for surah 2, kept as font bytes so the Malayalam rows below compare
// byte for byte.
const QString BaqarahMl = bytes("\x42\xB5\x6D\x50\x76");
// Builds the expected English row: the number text, two blanks, then the name in "( )". For
// example, englishRow("Sura 002 - Aya 005", Baqarah) gives "Sura 002 - Aya 005  ( Al-Baqarah )",
// and an empty name leaves "(  )".
QString englishRow(const char *numbers, const QString &name)
{
    return QString::fromLatin1(numbers) + QStringLiteral("  ( ") + name + QStringLiteral(" )");
}
}

// Every slot runs on FixtureDatabaseCase. The expectations rely on the fixture's surah rows, for
// example the blank name for surah 7, and read the error log through LogEntries.
class TestResultList : public FixtureDatabaseCase
{
    Q_OBJECT

private slots:
    // Pins the two Malayalam words to exact bytes. The Malayalam rows in entries_data and
    // readBack_data spell the same bytes out by hand, so a change to either word fails here first.
    void malayalamWordsAreTheGivenBytes()
    {
        QCOMPARE(FontTextToBytes(MalayalamSuraWord()), QByteArray("\x6B\x71\x64\xAF\x76\x20"));
        QCOMPARE(FontTextToBytes(MalayalamAyaWord()), QByteArray("\x42\x62\xAF\x76\x20"));
    }

    // Each case gives the interface language, the pair, the expected row and the number of log
    // entries. Numbers are zero-padded to three digits and blanks around them are ignored. A surah
    // outside 1 to 114, an overflowing number or text with no leading digits gives an empty row
    // and exactly one log entry.
    void entries_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("logged");
        const QString en = QStringLiteral("English"), ml = QStringLiteral("Malayalam");
        QTest::newRow("2-5") << en << "2-5" << englishRow("Sura 002 - Aya 005", Baqarah) << 0;
        QTest::newRow("three digits") << en << "114-6" << englishRow("Sura 114 - Aya 006", QStringLiteral("An-Nas")) << 0;
        QTest::newRow("apostrophe") << en << "20-1" << englishRow("Sura 020 - Aya 001", QStringLiteral("Ta'ha")) << 0;
        // With no dash the ayah takes the surah's number, so "9" becomes Aya 009.
        QTest::newRow("no dash") << en << "9" << englishRow("Sura 009 - Aya 009", QStringLiteral("At-Tawbah")) << 0;
        // The fixture has no name for surah 7, so the row keeps an empty name and nothing is
        // logged.
        QTest::newRow("no row for the surah") << en << "7-3" << englishRow("Sura 007 - Aya 003", QString()) << 0;
        QTest::newRow("blanks") << en << " 2 - 5 " << englishRow("Sura 002 - Aya 005", Baqarah) << 0;
        // A dash with no digits after it reads as ayah 0 without a log entry, while an overflowing
        // ayah is logged.
        QTest::newRow("no ayah digits") << en << "2-" << englishRow("Sura 002 - Aya 000", Baqarah) << 0;
        QTest::newRow("surah 0") << en << "0-5" << QString() << 1;
        QTest::newRow("surah 115") << en << "115-1" << QString() << 1;
        QTest::newRow("huge surah") << en << "99999999999-1" << QString() << 1;
        QTest::newRow("huge ayah") << en << "2-99999999999" << QString() << 1;
        QTest::newRow("text") << en << "abc" << QString() << 1;
        // Only the leading digits count and the rest is dropped, so this reads as "1" and, like
        // "no dash", becomes 1-1.
        QTest::newRow("SQL text") << en << "1; DROP TABLE x" << englishRow("Sura 001 - Aya 001", QStringLiteral("Al-Fatihah")) << 0;
        // The Malayalam row puts the Malayalam words in place of "Sura " and " - Aya ", but keeps
        // the padded numbers and the "( name )" frame.
        QTest::newRow("Malayalam") << ml << "2-5"
                                   << bytes("\x6B\x71\x64\xAF\x76\x20") + QStringLiteral("002 - ")
                                          + bytes("\x42\x62\xAF\x76\x20") + QStringLiteral("005  ( ") + BaqarahMl
                                          + QStringLiteral(" )")
                                   << 0;
    }
    // Every logged entry must carry the same three fields, whichever input caused it.
    void entries()
    {
        QFETCH(QString, language);
        QFETCH(QString, pair);
        QFETCH(QString, row);
        QFETCH(int, logged);
        // The language is set and the names loaded for it before the row is built, because the
        // expected rows carry that language's name.
        InterfaceLanguage = language;
        InitialiseSurathNameArray(language);
        QCOMPARE(CreateSearchResultListBoxEntry(pair), row);
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), logged);
        for (const QString &entry : entries) {
            QCOMPARE(LogField(entry, QStringLiteral("Form Name")), QStringLiteral("MainModule"));
            QCOMPARE(LogField(entry, QStringLiteral("Procudure Name")), QStringLiteral("CreateSearchResultListBoxEntry"));
            QCOMPARE(LogField(entry, QStringLiteral("Surath Name")), QStringLiteral("None"));
        }
        // The surah is taken from the pair's leading digits, for example " 2 - 5 " gives 2. It
        // must read back from the stored row and from its display form alike.
        if (!row.isEmpty()) {
            // The row reads back to the pair's numbers.
            const int surah = QRegularExpression(QStringLiteral("^ *([0-9]+)")).match(pair).captured(1).toInt();
            QCOMPARE(GetSurathNumberFromSearchResult(row), qint16(surah));
            QCOMPARE(GetSurathNumberFromSearchResult(FontBytesToDisplay(row)), qint16(surah));
        }
    }

    // Parsing has no range check, so 114 and 286 pass through. Dashes inside the name don't
    // disturb it. With no dash the surah reads 0 and the first digit run becomes the ayah, so
    // "Sura 12 Aya 34" gives 0 and 12.
    void readBack_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        const QString ml = bytes("\x6B\x71\x64\xAF\x76\x20") + QStringLiteral("002 - ") + bytes("\x42\x62\xAF\x76\x20")
                           + QStringLiteral("005  ( ") + BaqarahMl + QStringLiteral(" )");
        QTest::newRow("English") << englishRow("Sura 002 - Aya 005", Baqarah) << 2 << 5;
        QTest::newRow("Malayalam") << ml << 2 << 5;
        QTest::newRow("Malayalam shown") << FontBytesToDisplay(ml) << 2 << 5;
        QTest::newRow("name with dashes") << englishRow("Sura 001 - Aya 007", QStringLiteral("Al-Fatihah-2")) << 1 << 7;
        QTest::newRow("three digits") << englishRow("Sura 114 - Aya 286", QStringLiteral("An-Nas")) << 114 << 286;
        QTest::newRow("no digits") << QStringLiteral("Sura - Aya") << 0 << 0;
        QTest::newRow("no dash") << QStringLiteral("Sura 12 Aya 34") << 0 << 12;
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("digits after the dash only") << QStringLiteral("Sura - Aya 5") << 0 << 5;
    }
    void readBack()
    {
        QFETCH(QString, row);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QCOMPARE(GetSurathNumberFromSearchResult(row), qint16(surah));
        QCOMPARE(GetAyathNumberFromSearchResult(row), qint16(ayah));
    }

    // The count follows the commas, not valid pairs: "2-5" with no comma gives 0 and ",,," gives
    // 3.
    void numberOfTopics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("two pairs") << QStringLiteral("2-5,2-6,") << 2;
        QTest::newRow("no comma") << QStringLiteral("2-5") << 0;
        QTest::newRow("empty pairs") << QStringLiteral(",,,") << 3;
    }
    void numberOfTopics()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(NumberOfTopics(text), qint16(count));
    }

    // A final pair without a comma is kept when other pairs come first, yet "1-1" alone gives no
    // rows while "1-1," gives one. An empty pair is skipped without a log entry. "abc" and "999-1"
    // give two entries, and "0-0,abc," gives three.
    void hitLists_data()
    {
        QTest::addColumn<QString>("hitList");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("logged");
        const QString fatihah = QStringLiteral("Al-Fatihah");
        const QStringList twoRows = {englishRow("Sura 002 - Aya 005", Baqarah), englishRow("Sura 002 - Aya 006", Baqarah)};
        QTest::newRow("two pairs") << "2-5,2-6," << twoRows << 0;
        QTest::newRow("last pair without comma kept") << "2-5,2-6" << twoRows << 0;
        QTest::newRow("one pair without comma") << "2-5" << QStringList{twoRows[0]} << 0;
        QTest::newRow("three digits") << "114-6," << QStringList{englishRow("Sura 114 - Aya 006", QStringLiteral("An-Nas"))} << 0;
        QTest::newRow("leading blanks") << "   2-5,2-6," << twoRows << 0;
        QTest::newRow("blanks everywhere") << " 2-5 , 2-6 ,, " << twoRows << 0;
        QTest::newRow("1-1 with comma is a hit") << "1-1," << QStringList{englishRow("Sura 001 - Aya 001", fatihah)} << 0;
        QTest::newRow("bad pairs skipped") << "2-5,,abc,999-1,2-6," << twoRows << 2;
        QTest::newRow("only bad pairs") << "0-0,abc," << QStringList() << 3;
        QTest::newRow("stars") << "***" << QStringList() << 0;
        QTest::newRow("stars with blanks") << "  ***  " << QStringList() << 0;
        QTest::newRow("empty") << "" << QStringList() << 0;
        QTest::newRow("blanks") << "    " << QStringList() << 0;
        QTest::newRow("Nill") << "Nill" << QStringList() << 0;
        QTest::newRow("1-1 alone") << "1-1" << QStringList() << 0;
    }
    // The list starts with an old row and a Courier 7 font, so the checks show that a fill
    // replaces the rows and sets the font. The spy is cleared before the fill, so only the fill's
    // own row changes are counted.
    void hitLists()
    {
        QFETCH(QString, hitList);
        QFETCH(QStringList, rows);
        QFETCH(int, logged);
        QListWidget list;
        list.addItem(QStringLiteral("old row"));
        QFont before = list.font();
        before.setFamily(QStringLiteral("Courier"));
        before.setPointSize(7);
        list.setFont(before);
        QSignalSpy clicks(&list, &QListWidget::currentRowChanged);
        clicks.clear();
        FillSearchResultListBox(list, hitList);
        QStringList shown;
        for (int i = 0; i < list.count(); ++i)
            shown << list.item(i)->text();
        QCOMPARE(shown, rows);
        QCOMPARE(LogEntries().size(), logged);
        if (rows.isEmpty()) {
            QCOMPARE(list.currentRow(), -1);
        } else {
            // A filled list selects row 0 with exactly one change signal and switches to Arial 12.
            // It also leaves every name slot empty afterwards.
            QCOMPARE(list.currentRow(), 0);
            QCOMPARE(clicks.count(), 1);
            QCOMPARE(clicks.last().at(0).toInt(), 0);
            QCOMPARE(list.font().family(), QStringLiteral("Arial"));
            QCOMPARE(list.font().pointSize(), 12);
            for (const QString &name : SurathNameArray)
                QVERIFY(name.isEmpty());
        }
        // Index 1 holds surah 2, because the array stores surah n at n - 1.
        if (HitListPairs(hitList).isEmpty() || HitListMeansNone(hitList)) {
            // Nothing to show: the font is left, the names stay loaded until the next fill.
            QCOMPARE(list.font().pointSize(), 7);
            QCOMPARE(SurathNameArray[1], Baqarah);
        }
    }

    // Setting InterfaceLanguage is the only change from the English fills, yet the words, the name
    // and the font all follow it. The items hold display text, which DisplayToFontBytes maps back
    // to the font bytes the row was built from. The font is MalayalamFontName at size 13, against
    // Arial 12 for English.
    void malayalamFill()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        QListWidget list;
        FillSearchResultListBox(list, QStringLiteral("2-5,9-1,"));
        QCOMPARE(list.count(), 2);
        const QString first = list.item(0)->text();
        QCOMPARE(DisplayToFontBytes(first),
                 MalayalamSuraWord() + QStringLiteral("002 - ") + MalayalamAyaWord() + QStringLiteral("005  ( ")
                     + BaqarahMl + QStringLiteral(" )"));
        QVERIFY(!first.contains(QChar(u'\xAF'))); // shown through the font's display range
        QCOMPARE(list.font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(list.font().pointSize(), 13);
        // Read-back also works on the second item's display text, 9-1.
        QCOMPARE(GetSurathNumberFromSearchResult(list.item(1)->text()), qint16(9));
        QCOMPARE(GetAyathNumberFromSearchResult(list.item(1)->text()), qint16(1));
        QCOMPARE(list.currentRow(), 0);
    }

    void nameArrayFollowsSurahNumbers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("Malayalam") << QStringLiteral("Malayalam");
    }
    // For each surah, the expected name comes from the fixture. English names have '@' turned into
    // an apostrophe, Malayalam names are used as stored, and a surah missing from the fixture
    // expects an empty slot.
    void nameArrayFollowsSurahNumbers()
    {
        QFETCH(QString, language);
        InitialiseSurathNameArray(language);
        for (int n = 1; n <= 114; ++n) {
            const Fixture::Surah *s = Fixture::FindSurah(n);
            QString expected;
            if (s && language == QLatin1String("English"))
                expected = Fixture::Stored(s->nameEnglish).replace(u'@', u'\'');
            else if (s)
                expected = Fixture::Stored(s->nameMalayalam);
            QCOMPARE(SurathNameArray[size_t(n - 1)], expected);
        }
        // Slot 19 is surah 20, the same surah whose apostrophe shows in the "apostrophe" row of
        // entries_data.
        QCOMPARE(SurathNameArray[19], language == QLatin1String("English") ? QStringLiteral("Ta'ha")
                                                                           : bytes("\x58\x6D\x5A\x6D"));
        // Closing empties every slot, and neither loading nor closing may log anything.
        CloseSurathNameArray();
        for (const QString &name : SurathNameArray)
            QVERIFY(name.isEmpty());
        QVERIFY(LogEntries().isEmpty());
    }

    // Any language other than English or Malayalam leaves every slot empty.
    void nameArrayOtherLanguageFillsNothing()
    {
        InitialiseSurathNameArray(QStringLiteral("French"));
        for (const QString &name : SurathNameArray)
            QVERIFY(name.isEmpty());
    }

    // With MainDatabase reset, the fill still builds the row with an empty name. The only log
    // entry comes from InitialiseSurathNameArray, not from the fill.
    void withoutDatabaseRowsHaveNoNames()
    {
        MainDatabase.reset();
        QListWidget list;
        FillSearchResultListBox(list, QStringLiteral("2-5,"));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.item(0)->text(), englishRow("Sura 002 - Aya 005", QString()));
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(LogField(entries[0], QStringLiteral("Procudure Name")), QStringLiteral("InitialiseSurathNameArray"));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the generated moc file must be included
// here for the test slots to be found.
QTEST_MAIN(TestResultList)
#include "test_result_list.moc"
