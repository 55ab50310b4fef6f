#pragma once
// Data files whose first bytes are stored overwritten. The reader restores
// them in memory and never writes into the data folder; the file-level
// procedures serve the data builder, the companion program and tests.
#include <QByteArray>
#include <QString>

enum class ScrambledKind {
    Jpeg,     // library pictures: bytes 1 and 3 -> FF
    Gif,      // page images: bytes 1..6 -> "GIF89a"
    Database, // main database: bytes 1..16 -> "SQLite format 3" and a zero byte
    Wav,      // recitations: bytes 1..4 -> "RIFF", 9..15 -> "WAVEfmt"
    Font,     // the Malayalam font: bytes 1,3,4,5,7,9,11 -> 0
};

// Puts the true header bytes back, or the fixed filler bytes, in a buffer.
// A buffer shorter than the header is left as it is.
void RestoreHeader(QByteArray &data, ScrambledKind kind);
// The same for bytes of a file of fileSize bytes read from offset on.
void RestoreHeaderAt(char *data, qint64 length, qint64 offset, qint64 fileSize, ScrambledKind kind);
void ScrambleHeader(QByteArray &data, ScrambledKind kind);

// The whole file with its header restored, read into memory; empty when
// the file is missing or unreadable. The file itself is not touched.
QByteArray ReadRestoredFile(const QString &path, ScrambledKind kind);
// The same, saying why a file cannot be read (the read error's own text in
// error, empty bytes), and reading no more than maxBytes of it (a negative
// maxBytes reads it whole). Safe to call from any thread.
QByteArray ReadRestoredFile(const QString &path, ScrambledKind kind, QString *error, qint64 maxBytes = -1);

// File-level round trips: a missing file is no error; the file's permissions
// are noted, made writable for the write and set back (not for the database,
// which is left writable). Failures are logged under the procedure's name.
void DecryptJPG(const QString &path);
void EncryptJPG(const QString &path);
void DecryptGif(const QString &path);
void EncryptGif(const QString &path);
void DecryptDataBase(const QString &path);
void EncryptDataBase(const QString &path);
void DecryptWav(const QString &path); // ignores every failure
void DecryptFont(const QString &path);
void EncryptFont(const QString &path);
// The data builder stores recitations scrambled; the reader never calls this.
void EncryptWav(const QString &path);
