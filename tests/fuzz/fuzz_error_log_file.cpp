// The log viewer's reading of a log file: any bytes at all.
// Input: the file's bytes.
#include "FuzzSupport.h"

#include "home/ErrorLogFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir *dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = dir->filePath(QStringLiteral("Pembrik.Log"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const ErrorLogFile::ReadResult read = ErrorLogFile::Read(path);
    FUZZ_CHECK(read.outcome == ErrorLogFile::ReadOutcome::Read, read.error);
    // Separators are dropped and nothing is made up.
    FUZZ_CHECK(read.text.size() <= qsizetype(size), QString::number(read.text.size()));
    const QString shown = ErrorLogFile::ViewerText(read);
    FUZZ_CHECK(!shown.isEmpty(), QString());
    return 0;
}
