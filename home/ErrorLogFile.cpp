#include "home/ErrorLogFile.h"

#include "core/ErrorLog.h"
#include "core/FileServices.h"

#include <QFile>
#include <QFileInfo>

namespace ErrorLogFile {

ReadResult Read(const QString &path, const std::function<void()> &beforeEachItem)
{
    ReadResult result;
    if (!IsFile(path))
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = ReadOutcome::Unreadable;
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.outcome = ReadOutcome::Unreadable;
        result.error = file.errorString();
        return result;
    }
    file.close();
    result.outcome = ReadOutcome::Read;
    // The log is written one byte per character; each item decodes on its own.
    const auto endsItem = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (endsItem(bytes[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < bytes.size() && !endsItem(bytes[end]))
            ++end;
        if (beforeEachItem)
            beforeEachItem();
        result.text += AddSpace_Decrypt(QString::fromLatin1(bytes.mid(i, end - i)));
        i = end;
    }
    return result;
}

QString ViewerText(const ReadResult &result)
{
    if (result.text.isEmpty())
        return QStringLiteral("Log File is Empty");
    return QStringLiteral("Pembrik Error Log\r\n") + result.text;
}

ClearResult Clear(const QString &path)
{
    ClearResult result;
    QString problems;
    if (IsFile(path) && !QFile::remove(path))
        problems = QStringLiteral("The log could not be deleted. ");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        problems += file.errorString();
    else
        file.close();
    const QFileInfo info(path);
    result.cleared = info.isFile() && info.size() == 0;
    if (!result.cleared)
        result.error = problems.isEmpty() ? QStringLiteral("The log is not empty") : problems.trimmed();
    return result;
}

} // namespace ErrorLogFile
