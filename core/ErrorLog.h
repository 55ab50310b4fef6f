#pragma once
// The error log "Pembrik.Log": one scrambled line per failure, appended.
#include <QByteArrayView>
#include <QString>

// Appends one entry; ends the program after writing when the number is 7.
// Its own failures are ignored: an entry that cannot be written is lost.
void LogError(qint32 errorNumber, const QString &errorDescription, const QString &errorSource,
              const QString &formName, const QString &procedureName, qint16 surathNumber,
              const QString &surathName, qint16 ayathNumber);

// The companion program's entries carry its own name where the reader's
// carry "None" in the surah-name field; empty (the default) keeps "None".
void SetNoneSurathName(const QString &name);

// The entry text before scrambling (head, ten fields, tail), for the given moment.
QString BuildErrorLogEntry(qint32 errorNumber, const QString &errorDescription,
                           const QString &errorSource, const QString &formName,
                           const QString &procedureName, qint16 surathNumber,
                           const QString &surathName, qint16 ayathNumber);

// One-line scrambling. The entry's text is written as bytes: UTF-8, with
// Malayalam text in its shown form taken back to its font bytes first, and
// the three control characters NUL, NAK and US (whose shifted bytes would be
// CR, double quote and comma) in the two-byte form C0 80+code. Each byte then
// moves up by the shift modulo 256; a blank becomes the marker, which is the
// blank's own shifted value. No byte so written shifts onto CR, LF, comma or
// double quote (FD, which would give LF, never occurs in UTF-8), so any
// character of any value keeps the entry on one line and in one item.
// The result holds one character per byte (U+0000..U+00FF).
QString RemoveSpace_Encrypt(const QString &text);
// The inverse, for any stretch of scrambled text (one character per byte).
// Bytes that are not UTF-8 read as Latin-1, so lines written before the
// entries were UTF-8 (one byte per character) read as they were written.
QString AddSpace_Decrypt(const QString &text);
// The same for the bytes as they lie in the file.
QString DecryptLogBytes(QByteArrayView scrambled);

// The log file's path: LogFolder + "Pembrik.Log". With LogFolder empty the
// per-user application data folder is used (created when missing).
QString LogFilePath();

// Values chosen for the scrambling, exposed for the log viewer's tests.
inline constexpr int LogShift = 13;
inline constexpr char16_t LogMarker = u' ' + LogShift;
