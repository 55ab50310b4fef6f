/*
 * Shared helpers for forms that query the main database and log failures through a LogContext.
 * Each log carries the form, procedure, surah and ayah. BindValues, CheckStatement and the column
 * readers combine in queryFirst, which backs QueryFirstText and QueryFirstInt16. Each failure is
 * logged and answered with an empty or zero value, never an exception.
 */
#include "core/QuerySupport.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"

#include <limits>

void LogContext::Log(qint32 errorNumber, const QString &description, const QString &source) const
{
    LogError(errorNumber, description, source, formName, procedureName, surathNumber, surathName, ayathNumber);
}

std::optional<QString> PickKey(const LogContext &context, const QString &value,
                               std::initializer_list<const char *> allowed)
{
    // The match is exact and case-sensitive. The returned string comes from the allowed list, and
    // any other value is logged and gives no key.
    for (const char *key : allowed)
        if (value == QLatin1String(key))
            return QString::fromLatin1(key);
    context.Log(UnknownNameError, QStringLiteral("Item not found in this collection: ") + value,
                QStringLiteral("Marvendi"));
    return std::nullopt;
}

std::optional<QString> PickLanguage(const LogContext &context, const QString &language)
{
    return PickKey(context, language, {"English", "Malayalam"});
}

std::optional<QString> PickTranslatorKey(const LogContext &context, const QString &key)
{
    return PickKey(context, key, {"Merquist", "Dornavel"});
}

void BindValues(Statement &statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        // Parameters are numbered from 1. Only the listed integer types bind as 64-bit integers;
        // anything else, such as double, bool or unsigned 64-bit, binds as its text, and a null
        // QVariant binds as empty text.
        switch (v.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            statement.Bind(i + 1, v.toLongLong());
            break;
        default:
            statement.Bind(i + 1, v.toString());
        }
    }
}

bool CheckStatement(const LogContext &context, const Statement &statement, const QString &sql)
{
    if (statement.Ok())
        return true;
    // The not-open code is used only when no main database exists and the statement gave that
    // exact message. Any other failure is a query failure.
    const bool noDatabase = !MainDatabase && statement.Error() == QLatin1String("The main database is not open");
    context.Log(noDatabase ? DatabaseNotOpenError : QueryFailedError, statement.Error(), sql);
    return false;
}

QString ReadText(const LogContext &context, const Statement &statement, int column, const QString &sql)
{
    if (statement.IsNull(column)) {
        context.Log(InvalidUseOfNullError, QStringLiteral("Invalid use of Null"), sql);
        return {};
    }
    return statement.Text(column);
}

qint16 ReadInt16(const LogContext &context, const Statement &statement, int column, const QString &sql)
{
    if (statement.IsNull(column)) {
        context.Log(InvalidUseOfNullError, QStringLiteral("Invalid use of Null"), sql);
        return 0;
    }
    const qint64 value = statement.Int(column);
    // For example, 40000 is above 32767, so it is logged as an overflow and read as 0.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        context.Log(OverflowError, QStringLiteral("Overflow"), sql);
        return 0;
    }
    return qint16(value);
}

namespace {
// Runs the query and hands its first row, if any, to the reader.
template <typename Result, typename Reader>
Result queryFirst(const LogContext &context, const QString &sql, const QVariantList &values, Reader read)
{
    Statement statement(MainDatabase.get(), sql);
    BindValues(statement, values);
    // Step runs before the check, so an error raised while stepping is also caught. A query that
    // succeeds with no row returns the empty value without any log.
    const bool hasRow = statement.Step();
    if (!CheckStatement(context, statement, sql) || !hasRow)
        return Result{};
    // The reader always takes column 0 of the first row.
    return read(context, statement, 0, sql);
}
}

QString QueryFirstText(const LogContext &context, const QString &sql, const QVariantList &values)
{
    return queryFirst<QString>(context, sql, values, ReadText);
}

qint16 QueryFirstInt16(const LogContext &context, const QString &sql, const QVariantList &values)
{
    return queryFirst<qint16>(context, sql, values, ReadInt16);
}
