// The queries of the main database on the fixture data folder.
#include "FixtureData.h"
#include "FixtureDatabaseCase.h"
#include "TestFiles.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/StoredText.h"
#include "platform/DropDownList.h"

#include <QSignalSpy>
#include <QtTest>

using TestFiles::LogEntries;
using TestFiles::LogField;

namespace {
// Converts a byte-string literal as Latin-1, so each byte becomes the QChar with the same value.
// Expected stored font text is written this way.
QString bytes(const char *text)
{
    return QString::fromLatin1(text);
}
// Twelve spaces, the indentation that invocation lines start with.
const QString Blanks12(12, QLatin1Char(' '));
// Expected result of EnglishInvocationLine for the key "Merquist", including its twelve leading
// blanks.
const QString Merquist = QStringLiteral("            In the name of Allah, Most Gracious, Most Merciful.");
// Expected result of EnglishInvocationLine for the key "Dornavel", with the same indentation.
const QString Dornavel = QStringLiteral("            In the name of Allah, the Beneficent, the Merciful.");
// Two CRLF pairs placed between a leading line and the translation text in expected results.
const QString Breaks = QStringLiteral("\r\n\r\n");
}

// Tests of the main query functions. Exact LogEntries counts are compared after each call, so the
// log must hold only the entries of the current test. Some tests replace or reset MainDatabase.
class TestMainQueries : public FixtureDatabaseCase
{
    Q_OBJECT

private slots:
    void invocationLinesAreTheFixedTexts()
    {
        QCOMPARE(EnglishInvocationLine(QStringLiteral("Merquist")), Merquist);
        QCOMPARE(EnglishInvocationLine(QStringLiteral("Dornavel")), Dornavel);
        // The first non-blank character comes right after the twelve blanks.
        QVERIFY(Merquist.startsWith(Blanks12 + QLatin1Char('I')));
    }

    // The columns are surah, ayah, language, key, the expected text and the number of log entries
    // the call must leave. The rows show several rules. Surahs 1 and 9 get no leading line. The
    // first ayah of other surahs gets one, followed by Breaks: message 31 for Malayalam, or the
    // key's invocation line for English. Later ayahs get none.
    void translation_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("logged");
        const QString ml = QStringLiteral("Malayalam"), en = QStringLiteral("English");
        const QString mer = QStringLiteral("Merquist"), dor = QStringLiteral("Dornavel");
        // The expected Malayalam leading line for first ayahs, written as stored bytes.
        const QString line31 = bytes("\xB0\x6E\x6B\x76\x6E\x6A\x76 \x58\x6D\xB6");
        QTest::newRow("1:1 Malayalam, no line") << 1 << 1 << ml << QString()
                                                << bytes("\x49\x6D\x76 [\x58\x6D\x5A[ \xAF\x76 (1)") << 0;
        QTest::newRow("9:1 Malayalam, no line") << 9 << 1 << ml << QString() << bytes("\x58\x74\x50\x76 [1[") << 0;
        QTest::newRow("2:1 Malayalam, message 31") << 2 << 1 << ml << QString()
                                                   << line31 + Breaks + bytes("\x42 \x45 \x50 [\x58[") << 0;
        QTest::newRow("2:2 Malayalam") << 2 << 2 << ml << QString() << bytes("\x58\x6D [\x6E[ \x58 (12)") << 0;
        QTest::newRow("1:1 Merquist") << 1 << 1 << en << mer << QStringLiteral("In the name of God, the Lord's mercy (1)") << 0;
        QTest::newRow("9:1 Dornavel") << 9 << 1 << en << dor << QStringLiteral("Freedom from obligation (5)") << 0;
        QTest::newRow("2:1 Merquist") << 2 << 1 << en << mer << Merquist + Breaks + QStringLiteral("Alif Lam Mim") << 0;
        QTest::newRow("2:1 Dornavel") << 2 << 1 << en << dor << Dornavel + Breaks + QStringLiteral("Alif. Lam. Mim.") << 0;
        QTest::newRow("2:2 Dornavel, no line") << 2 << 2 << en << dor << QStringLiteral("This is the Scripture's truth (12)") << 0;
        QTest::newRow("20:1 Merquist") << 20 << 1 << en << mer << Merquist + Breaks + QStringLiteral("Ta' Ha'") << 0;
        // An ayah with no row gives empty text and logs nothing.
        QTest::newRow("missing ayah") << 2 << 6 << en << mer << QString() << 0;
        // Surah 3 has no row, yet its first ayah still yields the Malayalam leading line and
        // Breaks. The line is added apart from the row lookup.
        QTest::newRow("missing surah, first ayah") << 3 << 1 << ml << QString() << line31 + Breaks << 0;
        // A NULL stored translation gives empty text and exactly one log entry.
        QTest::newRow("null English") << 2 << 3 << en << dor << QString() << 1;
        QTest::newRow("null Malayalam") << 2 << 4 << ml << QString() << QString() << 1;
        // English without a key, an unknown key, Malayalam with a key and an unknown language each
        // log once. Malayalam with a key still returns the leading line and Breaks.
        QTest::newRow("English without key") << 2 << 1 << en << QString() << QString() << 1;
        QTest::newRow("unknown key") << 2 << 1 << en << QStringLiteral("Other") << QString() << 1;
        QTest::newRow("Malayalam with key") << 2 << 1 << ml << mer << line31 + Breaks << 1;
        QTest::newRow("unknown language") << 2 << 2 << QStringLiteral("French") << mer << QString() << 1;
        // A key holding SQL must give empty text and one entry. The TotalAyaths check in
        // translation then confirms that SurathDetailsBase still answers.
        QTest::newRow("key holding SQL") << 2 << 2 << en
                                         << QStringLiteral("Merquist FROM SurathDetailsMain; DROP TABLE SurathDetailsBase; --")
                                         << QString() << 1;
    }
    // Each call must return the expected text. Every log entry must carry MainModule,
    // GetTranslation, the surah and ayah numbers, and "None" as the surah name.
    void translation()
    {
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(int, logged);
        QCOMPARE(GetTranslation(qint16(surah), qint16(ayah), language, key), expected);
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), logged);
        for (const QString &entry : entries) {
            QCOMPARE(LogField(entry, QStringLiteral("Form Name")), QStringLiteral("MainModule"));
            QCOMPARE(LogField(entry, QStringLiteral("Procudure Name")), QStringLiteral("GetTranslation"));
            QCOMPARE(LogField(entry, QStringLiteral("Surath Number")), QString::number(surah));
            QCOMPARE(LogField(entry, QStringLiteral("Surath Name")), QStringLiteral("None"));
            QCOMPARE(LogField(entry, QStringLiteral("Ayath Number")), QString::number(ayah));
        }
        // Confirms the base table is intact after rows that pass SQL in the key.
        QCOMPARE(GetTotalAyaths(2), qint16(286)); // the tables are still there
    }

    // GetAyathRecords returns an optional record whose fields are themselves optionals. A NULL
    // column is an empty optional, not an empty string. A missing ayah (2:6) and a negative surah
    // give no record, and none of these calls logs.
    void ayathRecords()
    {
        const auto media = GetAyathRecords(1, 5);
        QVERIFY(media);
        QCOMPARE(media->MediaDetails, std::optional<QString>(QStringLiteral("VID-1001")));
        QCOMPARE(media->EnglishTranslationMerquist, std::optional<QString>(QStringLiteral("You alone we worship")));
        QCOMPARE(media->MalayalamTranslation, std::optional<QString>(bytes("\x6E\x58\x6D\xB6")));
        const auto withNull = GetAyathRecords(2, 3);
        QVERIFY(withNull);
        QVERIFY(!withNull->EnglishTranslationDornavel);
        QVERIFY(withNull->EnglishTranslationMerquist);
        QVERIFY(!GetAyathRecords(2, 6));
        QVERIFY(!GetAyathRecords(-1, 1));
        QVERIFY(LogEntries().isEmpty());
    }

    // A surah without a row returns empty text silently. An unknown language, or one holding SQL,
    // returns empty and logs once with UnknownNameError. For surah 20, the "@" of the stored form
    // comes back as an apostrophe.
    void surathName_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("logged");
        QTest::newRow("English") << 1 << QStringLiteral("English") << QStringLiteral("Al-Fatihah") << 0;
        QTest::newRow("apostrophe restored") << 20 << QStringLiteral("English") << QStringLiteral("Ta'ha") << 0;
        QTest::newRow("Malayalam") << 2 << QStringLiteral("Malayalam") << bytes("\x42\xB5\x6D\x50\x76") << 0;
        QTest::newRow("no row") << 3 << QStringLiteral("English") << QString() << 0;
        QTest::newRow("unknown language") << 1 << QStringLiteral("Klingon") << QString() << 1;
        QTest::newRow("language holding SQL") << 1 << QStringLiteral("English FROM SurathDetailsBase --")
                                              << QString() << 1;
    }
    void surathName()
    {
        QFETCH(int, surah);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(int, logged);
        // Data rows hold int, while the query functions take qint16.
        QCOMPARE(GetSurathName(qint16(surah), language), expected);
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), logged);
        for (const QString &entry : entries) {
            QCOMPARE(LogField(entry, QStringLiteral("Procudure Name")), QStringLiteral("GetSurathName"));
            QCOMPARE(LogField(entry, QStringLiteral("Surath Number")), QString::number(surah));
            QCOMPARE(LogField(entry, QStringLiteral("Error Number")), QString::number(UnknownNameError));
        }
    }

    // The name must match exactly. Different case, the LIKE wildcards % and _, "*", quoted names
    // and injected quotes, comments or statements all give 0. Nothing is logged in any row.
    // Malayalam accepts both the raw stored bytes and their FontBytesToDisplay form.
    void surathNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("expected");
        const QString en = QStringLiteral("English");
        QTest::newRow("plain") << QStringLiteral("Al-Baqarah") << en << 2;
        QTest::newRow("apostrophe as shown") << QStringLiteral("Ta'ha") << en << 20;
        QTest::newRow("exact case only") << QStringLiteral("al-baqarah") << en << 0;
        QTest::newRow("no such name") << QStringLiteral("Al-Kahf") << en << 0;
        QTest::newRow("percent") << QStringLiteral("Ta%") << en << 0;
        QTest::newRow("underscore") << QStringLiteral("Ta_ha") << en << 0;
        QTest::newRow("star") << QStringLiteral("*") << en << 0;
        QTest::newRow("quote or true") << QStringLiteral("x' OR '1'='1") << en << 0;
        QTest::newRow("comment") << QStringLiteral("Al-Baqarah' --") << en << 0;
        QTest::newRow("double quote") << QStringLiteral("\"Al-Baqarah\"") << en << 0;
        QTest::newRow("statement") << QStringLiteral("x'; DROP TABLE SurathDetailsBase; --") << en << 0;
        QTest::newRow("Malayalam bytes") << bytes("\x58\x74\x50\x76") << QStringLiteral("Malayalam") << 9;
        QTest::newRow("Malayalam as shown") << FontBytesToDisplay(bytes("\x42\xB5\x6D\x50\x76"))
                                            << QStringLiteral("Malayalam") << 2;
    }
    void surathNumber()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(int, expected);
        QCOMPARE(GetSurathNumber(name, language), qint16(expected));
        QVERIFY(LogEntries().isEmpty());
        // Confirms the base table survived the injection rows.
        QCOMPARE(GetSurathName(2, QStringLiteral("English")), QStringLiteral("Al-Baqarah"));
    }

    // Stored names use '@' where the displayed name has an apostrophe. The other value would only
    // match through a wildcard, a truncation or an injected condition.
    void namesHoldingSqlMatchOnlyThemselves_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("other");
        QTest::newRow("percent") << QStringLiteral("100% sure") << QStringLiteral("100%");
        QTest::newRow("underscore") << QStringLiteral("a_b") << QStringLiteral("a_");
        QTest::newRow("quotes") << QStringLiteral("x@ OR @1@=@1") << QStringLiteral("x' OR '1'='1'");
        QTest::newRow("comment") << QStringLiteral("Name@ --") << QStringLiteral("Name");
        QTest::newRow("double quotes") << QStringLiteral("\"Quoted\"") << QStringLiteral("Quoted");
        QTest::newRow("statement") << QStringLiteral("x@; DELETE FROM SurathDetailsBase; --") << QStringLiteral("x");
    }
    // A fresh fixture database gains a surah 50 holding the stored name and is installed as
    // MainDatabase, so the lookups run against the row just added.
    void namesHoldingSqlMatchOnlyThemselves()
    {
        QFETCH(QString, stored);
        QFETCH(QString, other);
        auto db = Fixture::BuildDatabase();
        QVERIFY(db);
        Statement insert(db.get(), QStringLiteral("INSERT INTO SurathDetailsBase (SurathNumber, SurathNameEnglish) VALUES (50, ?)"));
        insert.Bind(1, stored);
        // An INSERT produces no row, so Step's result is ignored and Ok is the real check.
        insert.Step();
        QVERIFY(insert.Ok());
        MainDatabase = db;
        // AddSingleQuote turns each '@' into an apostrophe. For example, "x@ OR @1@=@1" becomes
        // "x' OR '1'='1". That is the form GetSurathName must return.
        const QString shown = AddSingleQuote(stored);
        QCOMPARE(GetSurathName(50, QStringLiteral("English")), shown);
        // Round trip: the shown name must find surah 50 again, while the near-miss other must find
        // nothing.
        QCOMPARE(GetSurathNumber(shown, QStringLiteral("English")), qint16(50));
        QCOMPARE(GetSurathNumber(other, QStringLiteral("English")), qint16(0));
        QCOMPARE(GetTotalAyaths(2), qint16(286));
        QVERIFY(LogEntries().isEmpty());
    }

    // With an unaccepted language, the entry records surah number 0 and the name exactly as asked.
    void surathNumberLogsTheNameAskedFor()
    {
        const QString name = QStringLiteral("Ta'ha");
        QCOMPARE(GetSurathNumber(name, QStringLiteral("Arabic")), qint16(0));
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(LogField(entries[0], QStringLiteral("Procudure Name")), QStringLiteral("GetSurathNumber"));
        QCOMPARE(LogField(entries[0], QStringLiteral("Surath Number")), QStringLiteral("0"));
        QCOMPARE(LogField(entries[0], QStringLiteral("Surath Name")), name);
    }

    // One data table drives five procedures, which storedTexts selects by name. Language is empty
    // for GetRevelationPlace and GetMessage, which take only a number. NULL columns log once and
    // missing rows log nothing. Language names are case-sensitive: "english" is rejected.
    void storedTexts_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("logged");
        const QString en = QStringLiteral("English"), ml = QStringLiteral("Malayalam");
        const QString info = QStringLiteral("GetSurathInfo"), meaning = QStringLiteral("GetSurathNameMeaning");
        const QString place = QStringLiteral("GetRevelationPlace"), message = QStringLiteral("GetMessage");
        const QString topic = QStringLiteral("GetExplanation");
        QTest::newRow("info") << info << 9 << en << QStringLiteral("The only surah without the invocation line.") << 0;
        QTest::newRow("info Malayalam") << info << 2 << ml << bytes("\x42\xB5\x6D \x6B\x76\x6A\x76") << 0;
        QTest::newRow("info null") << info << 2 << en << QString() << 1;
        QTest::newRow("info no row") << info << 4 << en << QString() << 0;
        // The meaning text keeps its '@'. Unlike GetSurathName, no quote is restored.
        QTest::newRow("meaning as stored") << meaning << 20 << en << QStringLiteral("Ta@ha (the letters)") << 0;
        QTest::newRow("meaning Malayalam") << meaning << 2 << ml << bytes("\x5C\x75\x76") << 0;
        QTest::newRow("meaning bad language") << meaning << 2 << QStringLiteral("english") << QString() << 1;
        // Expected places carry no blanks, although the row names say the stored values do.
        QTest::newRow("place trailing blanks") << place << 1 << QString() << QStringLiteral("MAK") << 0;
        QTest::newRow("place blanks around") << place << 9 << QString() << QStringLiteral("MAD") << 0;
        QTest::newRow("place no row") << place << 100 << QString() << QString() << 0;
        QTest::newRow("message 31") << message << 31 << QString() << Fixture::MessageText(31) << 0;
        QTest::newRow("message no row") << message << 99 << QString() << QString() << 0;
        QTest::newRow("message null") << message << 40 << QString() << QString() << 1;
        QTest::newRow("topic English") << topic << 12 << en << QStringLiteral("Explanation of topic 12: the Book.") << 0;
        // Malayalam topic text keeps its '~'. ReplaceTild would have turned it into '['.
        QTest::newRow("topic Malayalam as stored") << topic << 12 << ml << bytes("\x42\xB5\x6D ~12~") << 0;
        QTest::newRow("topic no row") << topic << 7 << en << QString() << 0;
        QTest::newRow("topic bad language") << topic << 12 << QStringLiteral("Tamil") << QString() << 1;
    }
    void storedTexts()
    {
        QFETCH(QString, procedure);
        QFETCH(int, number);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(int, logged);
        const auto n = qint16(number);
        QString actual;
        // The final else serves GetExplanation, the only remaining procedure name in the data.
        if (procedure == QLatin1String("GetSurathInfo"))
            actual = GetSurathInfo(n, language);
        else if (procedure == QLatin1String("GetSurathNameMeaning"))
            actual = GetSurathNameMeaning(n, language);
        else if (procedure == QLatin1String("GetRevelationPlace"))
            actual = GetRevelationPlace(n);
        else if (procedure == QLatin1String("GetMessage"))
            actual = GetMessage(n);
        else
            actual = GetExplanation(n, language);
        QCOMPARE(actual, expected);
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), logged);
        // Every entry must name the procedure under test.
        for (const QString &entry : entries)
            QCOMPARE(LogField(entry, QStringLiteral("Procudure Name")), procedure);
    }

    // Surah 3 has no row and -5 is negative. Both give 0, and neither is logged (see totalAyaths).
    void totalAyaths_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("expected");
        QTest::newRow("1") << 1 << 7;
        QTest::newRow("2") << 2 << 286;
        QTest::newRow("114") << 114 << 6;
        QTest::newRow("no row") << 3 << 0;
        QTest::newRow("negative") << -5 << 0;
    }
    void totalAyaths()
    {
        QFETCH(int, surah);
        QFETCH(int, expected);
        QCOMPARE(GetTotalAyaths(qint16(surah)), qint16(expected));
        QVERIFY(LogEntries().isEmpty());
    }

    // FillAyathCombo replaces the old item with 1 to N, where N is the surah's total (7 for surah
    // 1). It then selects index 0 and raises Click exactly once. The lambda records the list text
    // at that Click, showing "1" is already selected when the signal fires.
    void fillAyathComboSelectsTheFirstAyah()
    {
        DropDownList list;
        list.AddItem(QStringLiteral("old"));
        QSignalSpy clicks(&list, &DropDownList::Click);
        QString textAtClick;
        connect(&list, &DropDownList::Click, this, [&] { textAtClick = list.Text(); });
        FillAyathCombo(1, list);
        QCOMPARE(list.ListCount(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(list.itemText(i), QString::number(i + 1));
        QCOMPARE(list.ListIndex(), 0);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(textAtClick, QStringLiteral("1"));
        QVERIFY(LogEntries().isEmpty());
    }

    // For a surah without a row, the old item is still cleared. No Click fires, and one entry
    // names FillAyathCombo and surah 3.
    void fillAyathComboWithoutRowStaysEmpty()
    {
        DropDownList list;
        list.AddItem(QStringLiteral("old"));
        QSignalSpy clicks(&list, &DropDownList::Click);
        FillAyathCombo(3, list);
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(clicks.count(), 0);
        const QStringList entries = LogEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(LogField(entries[0], QStringLiteral("Procudure Name")), QStringLiteral("FillAyathCombo"));
        QCOMPARE(LogField(entries[0], QStringLiteral("Surath Number")), QStringLiteral("3"));
    }

    // English names use Arial 10 and keep their apostrophes. Malayalam names use MalayalamFontName
    // at 13, each converted by FontBytesToDisplay from its stored form, in fixture order.
    void fillSurathNameCombo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("size");
        QTest::newRow("English") << QStringLiteral("English")
                                 << QStringList{"Al-Fatihah", "Al-Baqarah", "At-Tawbah", "Ta'ha", "An-Nas"}
                                 << QStringLiteral("Arial") << 10;
        QStringList malayalam;
        for (const Fixture::Surah &s : Fixture::Surahs())
            malayalam << FontBytesToDisplay(Fixture::Stored(s.nameMalayalam));
        QTest::newRow("Malayalam") << QStringLiteral("Malayalam") << malayalam << QString::fromLatin1(MalayalamFontName) << 13;
    }
    void fillSurathNameCombo()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        QFETCH(QString, font);
        QFETCH(int, size);
        DropDownList list;
        list.AddItem(QStringLiteral("old"));
        QSignalSpy clicks(&list, &DropDownList::Click);
        FillSurathNameCombo(list, language);
        QStringList items;
        for (int i = 0; i < list.ListCount(); ++i)
            items << list.itemText(i);
        QCOMPARE(items, names);
        QCOMPARE(list.font().family(), font);
        QCOMPARE(list.font().pointSize(), size);
        // Unlike FillAyathCombo, filling names selects nothing and raises no Click.
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(LogEntries().isEmpty());
    }

    // A language holding SQL clears the list and logs once. The font set beforehand, Courier 8, is
    // kept.
    void fillSurathNameComboUnknownLanguage()
    {
        DropDownList list;
        list.SetFont(QStringLiteral("Courier"), 8);
        list.AddItem(QStringLiteral("old"));
        FillSurathNameCombo(list, QStringLiteral("SurathNumber FROM SurathDetailsBase --"));
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(list.font().pointSize(), 8);
        QCOMPARE(LogEntries().size(), 1);
    }

    // The numbers 1 to 114 are generated without a query. Resetting MainDatabase must neither stop
    // the fill nor log anything.
    void fillSurathNumberCombo()
    {
        DropDownList list;
        list.AddItem(QStringLiteral("old"));
        QSignalSpy clicks(&list, &DropDownList::Click);
        MainDatabase.reset(); // needs no database
        FillSurathNumberCombo(list);
        QCOMPARE(list.ListCount(), 114);
        QCOMPARE(list.itemText(0), QStringLiteral("1"));
        QCOMPARE(list.itemText(113), QStringLiteral("114"));
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(LogEntries().isEmpty());
    }

    // With MainDatabase reset, each query function must log at least one DatabaseNotOpenError
    // entry from MainModule naming itself. It must return its empty value: empty text, "0" for the
    // two counts, or no record.
    void withoutDatabaseEverythingIsLoggedAndEmpty()
    {
        MainDatabase.reset();
        struct Case
        {
            const char *procedure;
            std::function<QString()> run;
            QString expected;
        };
        const QString en = QStringLiteral("English"), ml = QStringLiteral("Malayalam");
        // The last two GetTranslation cases show that the leading line and Breaks are still
        // returned without a database: only Breaks for Malayalam, since message 31 cannot be read,
        // and the fixed invocation line for English.
        const QList<Case> cases = {
            {"GetMessage", [] { return GetMessage(31); }, QString()},
            {"GetExplanation", [=] { return GetExplanation(12, en); }, QString()},
            {"GetTotalAyaths", [] { return QString::number(GetTotalAyaths(1)); }, QStringLiteral("0")},
            {"GetSurathName", [=] { return GetSurathName(1, en); }, QString()},
            {"GetSurathInfo", [=] { return GetSurathInfo(1, ml); }, QString()},
            {"GetSurathNameMeaning", [=] { return GetSurathNameMeaning(1, en); }, QString()},
            {"GetRevelationPlace", [] { return GetRevelationPlace(1); }, QString()},
            {"GetSurathNumber", [=] { return QString::number(GetSurathNumber(QStringLiteral("Al-Baqarah"), en)); },
             QStringLiteral("0")},
            {"GetAyathRecords", [] { return GetAyathRecords(1, 1) ? QStringLiteral("row") : QString(); }, QString()},
            {"GetTranslation", [=] { return GetTranslation(1, 1, en, QStringLiteral("Merquist")); }, QString()},
            {"GetTranslation", [=] { return GetTranslation(2, 1, ml); }, Breaks},
            {"GetTranslation", [=] { return GetTranslation(2, 1, en, QStringLiteral("Dornavel")); }, Dornavel + Breaks},
        };
        for (const Case &c : cases) {
            // Removing the log before each case ties the checked entries to that one call.
            QFile::remove(LogFilePath());
            QCOMPARE(c.run(), c.expected);
            const QStringList entries = LogEntries();
            QVERIFY2(!entries.isEmpty(), c.procedure);
            QStringList procedures;
            for (const QString &entry : entries) {
                QCOMPARE(LogField(entry, QStringLiteral("Form Name")), QStringLiteral("MainModule"));
                QCOMPARE(LogField(entry, QStringLiteral("Error Number")), QString::number(DatabaseNotOpenError));
                procedures << LogField(entry, QStringLiteral("Procudure Name"));
            }
            // Only one entry naming this case's procedure is required. Other entries may name
            // different procedures, but every entry must carry the same form name and error
            // number.
            QVERIFY2(procedures.contains(QString::fromLatin1(c.procedure)), qPrintable(procedures.join(u',')));
        }

        // The combo fillers also clear their lists without a database. The name list is left at
        // Arial, the English font.
        DropDownList ayahs, names;
        ayahs.AddItem(QStringLiteral("old"));
        names.AddItem(QStringLiteral("old"));
        FillAyathCombo(2, ayahs);
        FillSurathNameCombo(names, en);
        QCOMPARE(ayahs.ListCount(), 0);
        QCOMPARE(names.ListCount(), 0);
        QCOMPARE(names.font().family(), QStringLiteral("Arial"));
    }

    // The rows show four independent mappings, with every other character passing through
    // unchanged. ReplaceTild maps '~' to '[' and ReplaceBracket maps '[' to '~'. AddSingleQuote
    // maps '@' to an apostrophe and RemoveSingleQuote maps an apostrophe to '@'. An empty input
    // stays empty.
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tild");
        QTest::addColumn<QString>("bracket");
        QTest::addColumn<QString>("addQuote");
        QTest::addColumn<QString>("removeQuote");
        QTest::newRow("empty") << QString() << QString() << QString() << QString() << QString();
        QTest::newRow("mixed") << QStringLiteral("a~b[c@d'e") << QStringLiteral("a[b[c@d'e") << QStringLiteral("a~b~c@d'e")
                               << QStringLiteral("a~b[c'd'e") << QStringLiteral("a~b[c@d@e");
        QTest::newRow("only marks") << QStringLiteral("~~@@") << QStringLiteral("[[@@") << QStringLiteral("~~@@")
                                    << QStringLiteral("~~''") << QStringLiteral("~~@@");
        // 20000 repeats of 4 characters make 80,000, beyond 32767. A conversion limited to a
        // 16-bit signed length would fail this row.
        const QString longText = QStringLiteral("~@'[").repeated(20000); // 80,000 characters
        QTest::newRow("longer than 32767") << longText << QStringLiteral("[@'[").repeated(20000)
                                           << QStringLiteral("~@'~").repeated(20000) << QStringLiteral("~''[").repeated(20000)
                                           << QStringLiteral("~@@[").repeated(20000);
    }
    // Each conversion is applied separately to the same input, and none may write to the log.
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, tild);
        QFETCH(QString, bracket);
        QFETCH(QString, addQuote);
        QFETCH(QString, removeQuote);
        QCOMPARE(ReplaceTild(text), tild);
        QCOMPARE(ReplaceBracket(text), bracket);
        QCOMPARE(AddSingleQuote(text), addQuote);
        QCOMPARE(RemoveSingleQuote(text), removeQuote);
        QVERIFY(LogEntries().isEmpty());
    }
};

QTEST_MAIN(TestMainQueries)
#include "test_main_queries.moc"
