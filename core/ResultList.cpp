/*
 * Turns a hit list of surah-ayah pairs into rows of a list widget, and reads the numbers back out
 * of such rows. FillSearchResultListBox loads the surah names into the shared SurathNameArray for
 * the interface language. It splits the hit list with HitListPairs, builds each row with
 * CreateSearchResultListBoxEntry, and empties the array again at the end.
 * CreateSearchResultListBoxEntry therefore finds names only while a fill is under way.
 */
#include "core/ResultList.h"

#include "core/Database.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/QuerySupport.h"
#include "core/StoredText.h"

#include <QListWidget>

#include <limits>

namespace {
// The error numbers logged for a pair out of range and for a list left with no rows.
constexpr int SubscriptOutOfRangeError = 9;
constexpr int InvalidPropertyValueError = 380;

LogContext context(const char *procedure)
{
    LogContext c;
    c.formName = QStringLiteral("MainModule");
    c.procedureName = QString::fromLatin1(procedure);
    return c;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number that the text starts with: blanks skipped, digits read up to the
// first other character (at most `limit` characters from the first digit);
// no digits give 0. Larger than 16 bits gives -1.
int leadingNumber(const QString &text, qsizetype from = 0, qsizetype limit = -1)
{
    // Only blanks are skipped, so a leading tab or sign gives 0. From 0, " 12-5" reads 12, and
    // "40000" passes 32767 at its fifth digit and gives -1.
    qsizetype i = from;
    while (i < text.size() && text[i] == u' ')
        ++i;
    qint64 value = 0;
    // The limit counts digits only, after the blanks: with limit 3, "1234" reads 123.
    for (qsizetype n = 0; i < text.size() && isDigit(text[i]) && (limit < 0 || n < limit); ++i, ++n) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::numeric_limits<qint16>::max())
            return -1;
    }
    return int(value);
}

// The three-character number at the first digit in [from, to).
qint16 numberAtFirstDigit(const QString &row, qsizetype from, qsizetype to)
{
    // Reading at most three digits from the first digit found keeps the result within 0 to 999, so
    // it always fits qint16. For example, "Sura 002 - Aya 005" gives 2 before the dash.
    for (qsizetype i = from; i < to; ++i)
        if (isDigit(row[i]))
            return qint16(leadingNumber(row, i, 3));
    return 0;
}
}

QString MalayalamSuraWord()
{
    return FontTextFromBytes(QByteArray("\x6B\x71\x64\xAF\x76\x20"));
}

QString MalayalamAyaWord()
{
    return FontTextFromBytes(QByteArray("\x42\x62\xAF\x76\x20"));
}

bool HitListMeansNone(const QString &hitList)
{
    const QString h = TrimBlanks(hitList);
    return h.isEmpty() || h == QLatin1String("***") || h == QLatin1String("Nill") || h == QLatin1String("1-1");
}

QStringList HitListPairs(const QString &hitList)
{
    QStringList pairs;
    for (const QString &part : hitList.split(QLatin1Char(','))) {
        const QString pair = TrimBlanks(part);
        if (!pair.isEmpty())
            pairs << pair;
    }
    return pairs;
}

QString CreateSearchResultListBoxEntry(const QString &pair)
{
    const qsizetype dash = pair.indexOf(QLatin1Char('-'));
    // A pair without a dash reads its one number twice, so "7" gives surah 7 and ayah 7. A pair
    // such as "x-5" gives surah 0 and is logged.
    const int surah = leadingNumber(dash < 0 ? pair : pair.left(dash));
    const int ayah = leadingNumber(pair, dash < 0 ? 0 : dash + 1);
    // Ayah 0 passes this check. Only a surah outside 1 to 114, or an ayah too large for 16 bits
    // (-1), is refused.
    if (surah < 1 || surah > 114 || ayah < 0) {
        context("CreateSearchResultListBoxEntry")
            .Log(SubscriptOutOfRangeError, QStringLiteral("Subscript out of range"), pair);
        return {};
    }
    // The array must already hold the names; after CloseSurathNameArray the brackets hold an empty
    // name.
    const QString name = SurathNameArray[size_t(surah - 1)];
    const bool malayalam = InterfaceLanguage == QLatin1String("Malayalam");
    return (malayalam ? MalayalamSuraWord() : QStringLiteral("Sura ")) + AddZeros_100(QString::number(surah))
           + QStringLiteral(" - ") + (malayalam ? MalayalamAyaWord() : QStringLiteral("Aya "))
           + AddZeros_100(QString::number(ayah)) + QStringLiteral("  ( ") + name + QStringLiteral(" )");
}

qint16 GetSurathNumberFromSearchResult(const QString &row)
{
    const qsizetype dash = row.indexOf(QLatin1Char('-'));
    // The search stops at the dash, so the ayah's digits are never taken as the surah. A row
    // without a dash has no surah.
    return dash < 0 ? 0 : numberAtFirstDigit(row, 0, dash);
}

qint16 GetAyathNumberFromSearchResult(const QString &row)
{
    const qsizetype dash = row.indexOf(QLatin1Char('-'));
    // With no dash, dash + 1 is 0, so the first number anywhere in the row is taken as the ayah.
    return numberAtFirstDigit(row, dash + 1, row.size());
}

qint16 NumberOfTopics(const QString &text)
{
    // The count is capped at the qint16 maximum so that a text with more commas does not wrap.
    return qint16(std::min<qsizetype>(text.count(QLatin1Char(',')), std::numeric_limits<qint16>::max()));
}

void InitialiseSurathNameArray(const QString &language)
{
    const LogContext c = context("InitialiseSurathNameArray");
    CloseSurathNameArray(); // no name of an earlier fill survives
    const bool malayalam = language == QLatin1String("Malayalam");
    // Any language other than these two leaves the array empty.
    if (!malayalam && language != QLatin1String("English"))
        return;
    // Each name goes to its own surah's place, whatever order the rows come in
    // and whichever surahs have rows.
    const QString sql = QStringLiteral(
        "SELECT SurathNameMalayalam,SurathNameEnglish,SurathNumber FROM SurathDetailsBase ORDER BY SurathNumber");
    Statement statement(MainDatabase.get(), sql);
    while (statement.Step()) {
        const qint64 number = statement.Int(2);
        // Rows numbered outside 1 to 114 are skipped instead of being written outside the array.
        if (number < 1 || number > 114)
            continue;
        const QString name = ReadText(c, statement, malayalam ? 0 : 1, sql);
        // AddSingleQuote is applied to English names only.
        SurathNameArray[size_t(number - 1)] = malayalam ? name : AddSingleQuote(name);
    }
    // Checked once after the loop, so a failing step is logged a single time with its query.
    CheckStatement(c, statement, sql);
}

void CloseSurathNameArray()
{
    SurathNameArray.fill(QString());
}

void FillSearchResultListBox(QListWidget &list, const QString &hitList)
{
    list.clear();
    // The names are loaded even for a hit list meaning none, and they last only for this fill.
    InitialiseSurathNameArray(InterfaceLanguage);
    if (HitListMeansNone(hitList))
        return;
    const bool malayalam = InterfaceLanguage == QLatin1String("Malayalam");
    QFont font = list.font();
    // Any other interface language keeps the list's own font.
    if (malayalam) {
        font.setFamily(QString::fromLatin1(MalayalamFontName));
        font.setPointSize(13);
    } else if (InterfaceLanguage == QLatin1String("English")) {
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(12);
    }
    list.setFont(font);
    for (const QString &pair : HitListPairs(hitList)) {
        const QString row = CreateSearchResultListBoxEntry(pair);
        if (!row.isEmpty())
            list.addItem(malayalam ? FontBytesToDisplay(row) : row);
    }
    // Selecting row 0 emits currentRowChanged. A hit list whose every pair was refused is logged
    // as error 380 instead.
    if (list.count() > 0)
        list.setCurrentRow(0);
    else
        context("FillSearchResultListBox")
            .Log(InvalidPropertyValueError, QStringLiteral("Invalid property value"), hitList);
    CloseSurathNameArray();
}
