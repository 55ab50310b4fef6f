/*
 * Answers the reading windows' questions about surahs, ayahs, topics and messages by running one
 * parameterised query against the main database for each question, mostly through the shared
 * QueryFirstText and QueryFirstInt16 helpers. Each public function builds a LogContext that names
 * itself and, where known, the surah and ayah, so a failure inside any helper is logged against
 * that procedure. A language-dependent column or table name is first checked by PickLanguage or
 * PickKey, and a rejected name answers an empty text or 0 without a query. GetTranslation builds
 * on GetAyathRecords and GetMessage.
 */
#include "core/MainQueries.h"

#include "core/Database.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/QuerySupport.h"
#include "core/ReadableLetters.h"
#include "core/StoredText.h"
#include "platform/DropDownList.h"

namespace {
constexpr int InvalidPropertyValueError = 380;

// Every entry logged from this file carries the form name "MainModule"; surah and ayah default to
// 0 for procedures that have no such number.
LogContext context(const char *procedure, qint16 surah = 0, qint16 ayah = 0)
{
    LogContext c;
    c.formName = QStringLiteral("MainModule");
    c.procedureName = QString::fromLatin1(procedure);
    c.surathNumber = surah;
    c.ayathNumber = ayah;
    return c;
}

// One column of a surah's row in SurathDetailsBase, as text.
QString surathColumn(const LogContext &c, qint16 surah, const QString &column)
{
    // The column name is spliced into the SQL text, so callers pass only fixed names or ones
    // already checked by PickLanguage; the surah number itself is bound.
    return QueryFirstText(c, QStringLiteral("SELECT %1 FROM SurathDetailsBase WHERE SurathNumber=?").arg(column),
                          {surah});
}

// A language-dependent column of a surah's row ("SurathName" & language ...).
QString surathLanguageColumn(const LogContext &c, qint16 surah, const char *stem, const QString &language)
{
    // When PickLanguage accepts no language, an empty text comes back and no query runs.
    const auto lang = PickLanguage(c, language);
    if (!lang)
        return {};
    // The column read is the stem followed by the language that PickLanguage accepted.
    return surathColumn(c, surah, QString::fromLatin1(stem) + *lang);
}

// A closed list shows a wide entry whole by shrinking it alone, down to the
// readable floor of the list's font: its other entries keep their size.
void FitEntriesAlone(DropDownList &list, bool malayalam)
{
    list.SetSmallestFont(SmallestReadableFont(list.font(), malayalam, LetterFloor(malayalam)));
}

void setListFont(DropDownList &list, const QString &language, int englishSize, int malayalamSize)
{
    // Only "English" and "Malayalam" change the font; any other language keeps the list's font but
    // still gets the non-Malayalam readable floor.
    const bool malayalam = language == QLatin1String("Malayalam");
    if (language == QLatin1String("English"))
        list.SetFont(QStringLiteral("Arial"), englishSize);
    else if (malayalam)
        list.SetFont(QString::fromLatin1(MalayalamFontName), malayalamSize);
    // A long name shrinks alone in the closed list, never under the readable floor.
    FitEntriesAlone(list, malayalam);
}

// Two CR LF pairs separate the invocation line from the translation.
const QString LineBreaks = QStringLiteral("\r\n\r\n");
}

QString EnglishInvocationLine(const QString &translatorKey)
{
    const QString indent(12, QLatin1Char(' '));
    // Any other key, including an empty one, gets no line, and GetTranslation then adds no breaks
    // either.
    if (translatorKey == QLatin1String("Merquist"))
        return indent + QStringLiteral("In the name of Allah, Most Gracious, Most Merciful.");
    if (translatorKey == QLatin1String("Dornavel"))
        return indent + QStringLiteral("In the name of Allah, the Beneficent, the Merciful.");
    return {};
}

void FillAyathCombo(qint16 surathNumber, DropDownList &list)
{
    // For a surah without a row the total is 0, so the loop adds nothing and the failing
    // SetListIndex(0) below is logged.
    const qint16 total = GetTotalAyaths(surathNumber);
    list.Clear();
    // A three-digit ayah in a narrow list.
    FitEntriesAlone(list, false);
    // With a total of 7 the list holds "1" to "7", so index i - 1 holds ayah i.
    for (int i = 1; i <= total; ++i)
        list.AddItem(QString::number(i));
    if (!list.SetListIndex(0))
        context("FillAyathCombo", surathNumber)
            .Log(InvalidPropertyValueError, QStringLiteral("Invalid property value"), QStringLiteral("Marvendi"));
}

void FillSurathNameCombo(DropDownList &list, const QString &language)
{
    const LogContext c = context("FillSurathNameCombo");
    const auto lang = PickLanguage(c, language);
    list.Clear();
    setListFont(list, language, 10, 13);
    if (!lang)
        return;
    // Names come in SurathNumber order, so a list index plus 1 is the surah number.
    const QString sql = QStringLiteral("SELECT SurathName%1 FROM SurathDetailsBase ORDER BY SurathNumber").arg(*lang);
    Statement statement(MainDatabase.get(), sql);
    while (statement.Step()) {
        // A name holding no value is logged and keeps its place as an empty
        // entry, so that list positions still follow surah numbers.
        const QString name = AddSingleQuote(ReadText(c, statement, 0, sql));
        // Malayalam names are stored in the font encoding and shown in display form;
        // GetSurathNumber turns them back with DisplayToFontBytes.
        list.AddItem(*lang == QLatin1String("Malayalam") ? FontBytesToDisplay(name) : name);
    }
    // A step error is checked only after the loop, so the rows read before it stay in the list.
    CheckStatement(c, statement, sql);
    list.setCurrentIndex(-1);
}

void FillSurathNumberCombo(DropDownList &list)
{
    list.Clear();
    for (int i = 1; i <= 114; ++i)
        list.AddItem(QString::number(i));
    list.setCurrentIndex(-1);
}

std::optional<AyathRecord> GetAyathRecords(qint16 surathNumber, qint16 ayathNumber)
{
    const LogContext c = context("GetAyathRecords", surathNumber, ayathNumber);
    const QString sql = QStringLiteral(
        "SELECT MalayalamTranslation,EnglishTranslationMerquist,EnglishTranslationDornavel,MediaDetails "
        "FROM SurathDetailsMain WHERE SurathNumber=? AND AyathNumber=?");
    Statement statement(MainDatabase.get(), sql);
    statement.Bind(1, surathNumber).Bind(2, ayathNumber);
    // Step runs before CheckStatement so that a failing step is logged; a failed statement and a
    // missing row both answer nullopt, which callers cannot tell apart.
    const bool hasRow = statement.Step();
    if (!CheckStatement(c, statement, sql) || !hasRow)
        return std::nullopt;
    // A NULL column becomes an empty optional, which is not the same as an empty string.
    auto column = [&statement](int i) -> std::optional<QString> {
        if (statement.IsNull(i))
            return std::nullopt;
        return statement.Text(i);
    };
    return AyathRecord{column(0), column(1), column(2), column(3)};
}

QString GetTranslation(qint16 surathNumber, qint16 ayathNumber, const QString &language,
                       const QString &translatorKey)
{
    const LogContext c = context("GetTranslation", surathNumber, ayathNumber);
    const std::optional<AyathRecord> record = GetAyathRecords(surathNumber, ayathNumber);
    const QString malayalamLine = GetMessage(31);

    // The column is language & "Translation" & key; only three such columns exist.
    const auto column = PickKey(c, language + QStringLiteral("Translation") + translatorKey,
                                {"MalayalamTranslation", "EnglishTranslationMerquist", "EnglishTranslationDornavel"});
    QString text;
    // Only a missing record caused by a closed database is logged here; a missing row in an open
    // database is not.
    if (!record && !MainDatabase)
        c.Log(DatabaseNotOpenError, QStringLiteral("The main database is not open"), QStringLiteral("Marvendi"));
    if (record && column) {
        const std::optional<QString> &value = *column == QLatin1String("MalayalamTranslation")
                                                  ? record->MalayalamTranslation
                                                  : *column == QLatin1String("EnglishTranslationMerquist")
                                                        ? record->EnglishTranslationMerquist
                                                        : record->EnglishTranslationDornavel;
        // A NULL column is logged and the text stays empty, yet the invocation line may still be
        // put before it below.
        if (value)
            text = *value;
        else
            c.Log(InvalidUseOfNullError, QStringLiteral("Invalid use of Null"), *column);
    }

    // Surah 2 ayah 1 gets the line; surah 1 ayah 1, surah 9 ayah 1 and surah 2 ayah 2 do not.
    const bool firstAyah = ayathNumber == 1 && surathNumber != 1 && surathNumber != 9;
    if (language == QLatin1String("Malayalam")) {
        if (firstAyah)
            text = malayalamLine + LineBreaks + text;
        return ReplaceTild(text);
    }
    if (language == QLatin1String("English")) {
        const QString line = EnglishInvocationLine(translatorKey);
        if (firstAyah && !line.isEmpty())
            text = line + LineBreaks + text;
        return AddSingleQuote(text);
    }
    // A language other than these two cannot form one of the three column names, so it returns an
    // empty text here.
    return text;
}

QString GetExplanation(qint16 topicNumber, const QString &language)
{
    const LogContext c = context("GetExplanation");
    const auto lang = PickLanguage(c, language);
    if (!lang)
        return {};
    // The table is picked by language: TopicExplanation followed by the accepted language.
    return QueryFirstText(c, QStringLiteral("SELECT Explanation FROM TopicExplanation%1 WHERE TopicNumber=?").arg(*lang),
                          {topicNumber});
}

QString GetMessage(qint16 messageNumber)
{
    return QueryFirstText(context("GetMessage"), QStringLiteral("SELECT Message FROM MalayalamMessages WHERE MessageNumber=?"),
                          {messageNumber});
}

qint16 GetTotalAyaths(qint16 surathNumber)
{
    // A missing surah or a failing query answers 0, which FillAyathCombo treats as a surah with no
    // ayahs.
    return QueryFirstInt16(context("GetTotalAyaths", surathNumber),
                           QStringLiteral("SELECT TotalAyaths FROM SurathDetailsBase WHERE SurathNumber=?"),
                           {surathNumber});
}

QString GetSurathName(qint16 surathNumber, const QString &language)
{
    return AddSingleQuote(surathLanguageColumn(context("GetSurathName", surathNumber), surathNumber, "SurathName", language));
}

QString GetSurathInfo(qint16 surathNumber, const QString &language)
{
    return surathLanguageColumn(context("GetSurathInfo", surathNumber), surathNumber, "SurathInfo", language);
}

QString GetSurathNameMeaning(qint16 surathNumber, const QString &language)
{
    return surathLanguageColumn(context("GetSurathNameMeaning", surathNumber), surathNumber, "Meaning", language);
}

QString GetRevelationPlace(qint16 surathNumber)
{
    const LogContext c = context("GetRevelationPlace", surathNumber);
    // Blanks around the stored place name are trimmed.
    return TrimBlanks(surathColumn(c, surathNumber, QStringLiteral("RevelationPlace")));
}

qint16 GetSurathNumber(const QString &surathName, const QString &language)
{
    LogContext c = context("GetSurathNumber");
    c.surathName = surathName;
    const auto lang = PickLanguage(c, language);
    // A rejected language answers 0, the same as a name that matches no surah.
    if (!lang)
        return 0;
    // The name goes through DisplayToFontBytes and then RemoveSingleQuote, the reverse of the
    // steps FillSurathNameCombo and GetSurathName apply, so a name taken from those lists matches
    // the stored value.
    return QueryFirstInt16(c, QStringLiteral("SELECT SurathNumber FROM SurathDetailsBase WHERE SurathName%1=?").arg(*lang),
                           {RemoveSingleQuote(DisplayToFontBytes(surathName))});
}
