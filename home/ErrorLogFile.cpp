#include "home/ErrorLogFile.h"

#include "core/ErrorLog.h"
#include "core/FileServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ErrorLogFile {

namespace {

bool EndsItem(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// Where the newest part starts: after the first line end within it that
// has an entry after it, so that it opens with a whole entry; when the
// newest entry alone is larger than the part, after the first item end
// with text after it; else at once. A line end that only closes the part
// (the file's last) starts nothing.
qsizetype FirstWholeStart(const QByteArray &part)
{
    qsizetype lastText = part.size() - 1;
    while (lastText >= 0 && EndsItem(part[lastText]))
        --lastText;
    if (lastText < 0)
        return part.size(); // nothing but item ends
    const qsizetype lineEnd = part.indexOf('\n');
    if (lineEnd >= 0 && lineEnd < lastText)
        return lineEnd + 1;
    for (qsizetype i = 0; i < lastText; ++i)
        if (EndsItem(part[i]))
            return i + 1;
    return 0;
}

} // namespace

ReadResult Read(const QString &path, const ReadOptions &options)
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
    result.fileBytes = file.size();
    const qint64 from = options.newestBytes > 0 ? std::max<qint64>(0, result.fileBytes - options.newestBytes) : 0;
    if (from > 0 && !file.seek(from)) {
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
    const qsizetype start = from > 0 ? FirstWholeStart(bytes) : 0;
    result.skippedBytes = from + start;

    // The items joined, the commas and line ends left out. Pending events
    // run by the clock, never per item: a log of tiny items would spend
    // its time there.
    QByteArray joined;
    joined.reserve(bytes.size() - start);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    constexpr qsizetype Stretch = 64 * 1024; // bytes between looks at the clock
    for (qsizetype i = start; i < bytes.size(); i += Stretch) {
        const qsizetype end = std::min(bytes.size(), i + Stretch);
        for (qsizetype k = i; k < end; ++k)
            if (!EndsItem(bytes[k]))
                joined += bytes[k];
        if (options.letEventsThrough && sinceEvents.elapsed() >= options.eventsEveryMs) {
            if (!options.letEventsThrough()) {
                result.outcome = ReadOutcome::Abandoned;
                return result;
            }
            sinceEvents.restart();
        }
    }
    result.outcome = ReadOutcome::Read;
    result.text = DecryptLogBytes(joined);
    return result;
}

QString ViewerText(const ReadResult &result)
{
    if (result.text.isEmpty())
        return QStringLiteral("Log File is Empty");
    QString note;
    if (result.skippedBytes > 0) {
        const auto kilobytes = [](qint64 bytes) { return QString::number((bytes + 1023) / 1024); };
        note = QStringLiteral("(The log holds %1 KB; only its newest %2 KB are shown.)\r\n")
                   .arg(kilobytes(result.fileBytes), kilobytes(result.fileBytes - result.skippedBytes));
    }
    return QStringLiteral("Pembrik Error Log\r\n") + note + result.text;
}

qsizetype LongestLine(const QString &text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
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
