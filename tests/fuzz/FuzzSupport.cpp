/*
 * Gives every fuzz target the same quiet start and the same ways to turn libFuzzer's pointer and
 * length into Qt bytes or text. A failed check prints the condition and a detail, then aborts,
 * which libFuzzer treats as a crash. Text in details is written as U+ codes so that invisible
 * characters show.
 */
#include "FuzzSupport.h"

#include "core/Database.h"
#include "core/GlobalState.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

void Start()
{
    ResetGlobalState();
    // A folder that cannot hold a file: entries are lost, as a failing log
    // write is, and a long run fills no disk.
    LogFolder = QStringLiteral("/dev/null/");
}

QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString Utf8(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString Latin1(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Works on UTF-16 units, so a character outside the Basic Multilingual Plane appears as two
// surrogate codes.
QString Codes(const QString &text)
{
    QStringList codes;
    for (QChar c : text)
        codes << QStringLiteral("U+") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
    return codes.join(QLatin1Char(' '));
}

bool OpenTinyDatabase()
{
    const QString folder = qEnvironmentVariable("MARVENDI_TEST_DATA");
    if (folder.isEmpty())
        return false;
    const QString path = folder + QStringLiteral("/Data1/xlhq.qvd");
    if (!QFile::exists(path))
        return false;
    MainDatabase = OpenMainDatabase(path);
    return MainDatabase != nullptr;
}

void Fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n  %s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
