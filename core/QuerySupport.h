#pragma once
// The pieces every query of the program is made of: where its failures are
// logged, the fixed lists that table and column names come from, and the
// one-row lookups on MainDatabase with bound values.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>

class Statement;

// The context a procedure logs its failures with.
struct LogContext
{
    QString formName;
    QString procedureName;
    qint16 surathNumber = 0;
    QString surathName = QStringLiteral("None");
    qint16 ayathNumber = 0;

    void Log(qint32 errorNumber, const QString &description, const QString &source) const;
};

// A value from a fixed list of keys (languages, translator keys, kinds):
// the value when it is one of them, otherwise null after a logged error.
// Names built from it can then never carry text from outside into SQL.
std::optional<QString> PickKey(const LogContext &context, const QString &value,
                               std::initializer_list<const char *> allowed);
// "English" or "Malayalam".
std::optional<QString> PickLanguage(const LogContext &context, const QString &language);
// "Merquist" or "Dornavel".
std::optional<QString> PickTranslatorKey(const LogContext &context, const QString &key);

// Binds the values in order (numbers as integers, everything else as text).
void BindValues(Statement &statement, const QVariantList &values);

// Checks the statement after reading; logs its failure. True when sound.
bool CheckStatement(const LogContext &context, const Statement &statement, const QString &sql);

// The text of a column of the current row; a column holding no value is
// logged and reads as the empty text.
QString ReadText(const LogContext &context, const Statement &statement, int column, const QString &sql);
// A whole number that must fit 16 bits; a null or a larger value is logged and reads 0.
qint16 ReadInt16(const LogContext &context, const Statement &statement, int column, const QString &sql);

// Runs a query on MainDatabase and reads the first column of its first row.
// No row: empty text or 0. No database, a failing query or a null: logged,
// empty text or 0.
QString QueryFirstText(const LogContext &context, const QString &sql, const QVariantList &values = {});
qint16 QueryFirstInt16(const LogContext &context, const QString &sql, const QVariantList &values = {});
