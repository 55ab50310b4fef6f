/*
 * Helpers for tests that read and write files, compare folder trees, damage the data font and read
 * the error log. Snapshot and CopyFolder walk whole trees, hidden entries included.
 * DamagedDataFont starts from DataFont's bytes, and the log helpers go through LogFolder and
 * LogFilePath of the global state.
 */
#include "TestFiles.h"

#include "core/ErrorLog.h"
#include "core/GlobalState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>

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
        // Each value is the permission bits as a number, a colon, then the bytes in hex. Keys are
        // full paths, so the same tree under another root never compares equal.
        files.insert(path, QString::number(int(QFile::permissions(path))) + QLatin1Char(':')
                               + QString::fromLatin1(ReadAll(path).toHex()));
    }
    return files;
}

QByteArray DataFont()
{
    return ReadAll(qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf"));
}

QByteArray DamagedDataFont(const QString &damage)
{
    QByteArray font = DataFont();
    // Fewer than 12 bytes cannot hold the table directory header that the glyph case reads, so
    // every kind of damage then yields empty.
    if (font.size() < 12)
        return {};
    if (damage == QLatin1String("half"))
        return font.left(font.size() / 2);
    if (damage == QLatin1String("quarter"))
        return font.left(font.size() / 4);
    if (damage == QLatin1String("renamed")) {
        // The name table holds the family in single bytes and in UTF-16BE.
        const QString from = QStringLiteral("Duvode Rizeda");
        const QString to = QStringLiteral("Duvode Rizedo");
        QByteArray wideFrom, wideTo;
        // The wide form puts a zero byte before each Latin-1 byte, as UTF-16BE has it. Both names
        // have 13 characters, so no offset inside the font shifts.
        for (int i = 0; i < from.size(); ++i) {
            wideFrom.append('\0').append(from.at(i).toLatin1());
            wideTo.append('\0').append(to.at(i).toLatin1());
        }
        return font.replace(from.toLatin1(), to.toLatin1()).replace(wideFrom, wideTo);
    }
    if (damage != QLatin1String("glyphs zeroed"))
        return {};
    // The table directory: the number of tables at byte 4, then 16-byte
    // records of tag, checksum, offset and length from byte 12 (big-endian).
    const auto *bytes = reinterpret_cast<const uchar *>(font.constData());
    const int tables = qFromBigEndian<quint16>(bytes + 4);
    // The loop also stops at a record that would run past the bytes there are; for example, 10
    // tables need 12 + 16 × 10 = 172 bytes.
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const uchar *record = bytes + 12 + 16 * i;
        if (QByteArray(reinterpret_cast<const char *>(record), 4) != "glyf")
            continue;
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        const quint32 length = qFromBigEndian<quint32>(record + 12);
        // Added in 64 bits, so a large offset plus length cannot wrap around.
        if (qint64(offset) + length > font.size())
            return {};
        font.replace(qsizetype(offset), qsizetype(length), QByteArray(qsizetype(length), '\0'));
        return font;
    }
    return {};
}

bool CopyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        // Recurses into folders and stops at the first failed copy, leaving what was copied so
        // far. QFile::copy does not overwrite, so a target that already exists fails.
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
    // Read as Latin-1, so every byte becomes exactly one character before AddSpace_Decrypt.
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        entries << AddSpace_Decrypt(line);
    return entries;
}

QString LogField(const QString &entry, const QString &label)
{
    for (const QString &line : entry.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(label + QLatin1Char(' ')))
            continue;
        // The label need only start the line; the value is what follows the line's first ": ".
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon >= 0)
            return line.mid(colon + 2);
    }
    return {};
}
}
