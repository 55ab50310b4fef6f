#pragma once
// Small file helpers shared by the tests.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace TestFiles {
// The whole file, or an empty array when it cannot be read.
QByteArray ReadAll(const QString &path);
// Writes (replacing) the file; false when it cannot be written.
bool WriteAll(const QString &path, const QByteArray &bytes);
// Every file and folder below the folder, each with its permission bits and
// its bytes, so that two snapshots differ when anything below was touched.
QMap<QString, QString> Snapshot(const QString &folder);
// Copies a folder with everything below it; false on any failure.
bool CopyFolder(const QString &from, const QString &to);
// Points LogFolder at the folder (created when missing) and starts an empty log.
void UseFreshLog(const QString &folder);
// The entries of the error log (LogFilePath()), unscrambled, oldest first.
QStringList LogEntries();
// The Malayalam data font as committed (data/fonts), not scrambled; empty
// when MARVENDI_SOURCE_DIR does not lead to it.
QByteArray DataFont();
// The data font damaged: "half" and "quarter" keep that share of its bytes,
// "glyphs zeroed" fills its table of glyph outlines ("glyf") with zero bytes
// (its letter map stays whole), "renamed" gives its family another name of
// the same length (a whole font of another family). Empty for any other name.
QByteArray DamagedDataFont(const QString &damage);
// One field of an unscrambled entry, by the start of its label ("Form Name",
// "Procudure Name", "Surath Number", "Surath Name", "Ayath Number",
// "Error Number" ...); empty when the entry has no such line.
QString LogField(const QString &entry, const QString &label);
}
