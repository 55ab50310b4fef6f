// Log entries: built from values that come from files (paths, surah names,
// texts of the database), scrambled, written and read back by the log viewer.
// Input: up to five values separated by zero bytes (description, source,
// form, procedure, surah name), UTF-8; the numbers come from the input's length.
#include "FuzzSupport.h"

#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "home/ErrorLogFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {
QTemporaryDir *logDir = nullptr;

bool printableAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool singleBytes(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    logDir = new QTemporaryDir;
    LogFolder = logDir->path() + QLatin1Char('/');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList values = Fuzz::Utf8(data, size).split(QChar(0)).mid(0, 5);
    while (values.size() < 5)
        values << QString();
    const qint32 number = qint32(size % 7000) + 8; // never 7, which ends the program
    const qint16 surah = qint16(size % 115);
    const qint16 ayah = qint16(size % 287);

    // Scrambling gives every character up to U+00FF back.
    for (const QString &value : values)
        if (singleBytes(value))
            FUZZ_CHECK(AddSpace_Decrypt(RemoveSpace_Encrypt(value)) == value, Fuzz::Codes(value));
    const QString entry = BuildErrorLogEntry(number, values[0], values[1], values[2], values[3], surah, values[4], ayah);
    if (singleBytes(entry))
        FUZZ_CHECK(AddSpace_Decrypt(RemoveSpace_Encrypt(entry)) == entry, Fuzz::Codes(entry));

    // The viewer reads back what was written; plain text comes back whole.
    const QString path = LogFilePath();
    QFile::remove(path);
    LogError(number, values[0], values[1], values[2], values[3], surah, values[4], ayah);
    const ErrorLogFile::ReadResult read = ErrorLogFile::Read(path);
    FUZZ_CHECK(read.outcome == ErrorLogFile::ReadOutcome::Read, read.error);
    for (const QString &value : values)
        if (printableAscii(value))
            FUZZ_CHECK(read.text.contains(value), value + QStringLiteral(" not in ") + read.text);
    FUZZ_CHECK(read.text.contains(QStringLiteral("Error Number           : %1").arg(number)), read.text);
    return 0;
}
