// Log entries: built from values that come from files (paths, surah names,
// texts of the database), scrambled, written and read back by the log viewer,
// which gets every value back whole.
// Input: up to five values separated by zero bytes (description, source,
// form, procedure, surah name), UTF-8; the numbers come from the input's length.
#include "FuzzSupport.h"

#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "home/ErrorLogFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {
QTemporaryDir *logDir = nullptr;

// Text that the entry keeps as it is: Malayalam in its shown form goes
// back to its font bytes, and so reads back otherwise.
bool keptAsItIs(const QString &text)
{
    return DisplayToFontBytes(text) == text;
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

    // Scrambling gives every character back.
    for (const QString &value : values)
        if (keptAsItIs(value))
            FUZZ_CHECK(AddSpace_Decrypt(RemoveSpace_Encrypt(value)) == value, Fuzz::Codes(value));
    const QString entry = BuildErrorLogEntry(number, values[0], values[1], values[2], values[3], surah, values[4], ayah);
    if (keptAsItIs(entry))
        FUZZ_CHECK(AddSpace_Decrypt(RemoveSpace_Encrypt(entry)) == entry, Fuzz::Codes(entry));

    // The viewer reads back what was written: no character of any value
    // breaks the entry, each comes back whole.
    const QString path = LogFilePath();
    QFile::remove(path);
    LogError(number, values[0], values[1], values[2], values[3], surah, values[4], ayah);
    const ErrorLogFile::ReadResult read = ErrorLogFile::Read(path);
    FUZZ_CHECK(read.outcome == ErrorLogFile::ReadOutcome::Read, read.error);
    for (const QString &value : values)
        if (keptAsItIs(value))
            FUZZ_CHECK(read.text.contains(value), Fuzz::Codes(value) + QStringLiteral(" not in ") + read.text);
    FUZZ_CHECK(read.text.contains(QStringLiteral("Error Number           : %1").arg(number)), read.text);
    return 0;
}
