#include "TestFiles.h"

#include "core/ErrorLog.h"
#include "core/GlobalState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace TestFiles {
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QMap<QString, QString> Snapshot(const QString &folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, QString::number(int(QFile::permissions(path))) + QLatin1Char(':')
                               + QString::fromLatin1(ReadAll(path).toHex()));
    }
    return files;
}

bool CopyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

void UseFreshLog(const QString &folder)
{
    LogFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QDir().mkpath(LogFolder);
    QFile::remove(LogFilePath());
}

QStringList LogEntries()
{
    QStringList entries;
    const QString text = QString::fromLatin1(ReadAll(LogFilePath()));
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        entries << AddSpace_Decrypt(line);
    return entries;
}

QString LogField(const QString &entry, const QString &label)
{
    for (const QString &line : entry.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(label + QLatin1Char(' ')))
            continue;
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon >= 0)
            return line.mid(colon + 2);
    }
    return {};
}
}
