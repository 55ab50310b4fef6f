#pragma once
// The error log "Pembrik.Log": one scrambled line per failure, appended.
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

// One-line scrambling: a blank becomes the marker, every other character
// (taken as one byte, 0..255) moves up by the shift modulo 256. The marker
// is the blank's own shifted value, which no other byte takes, so every
// byte reads back as it was. Only the bytes 00, 15, 1F and FD, which no
// entry holds (the Malayalam encoding ends at E9), become CR, double quote,
// comma or LF; no character of an entry does. Malayalam text in its shown
// form is taken as its font bytes; any other character past FF becomes "?".
QString RemoveSpace_Encrypt(const QString &text);
QString AddSpace_Decrypt(const QString &text);

// The log file's path: LogFolder + "Pembrik.Log". With LogFolder empty the
// per-user application data folder is used (created when missing).
QString LogFilePath();

// Values chosen for the scrambling, exposed for the log viewer's tests.
inline constexpr int LogShift = 13;
inline constexpr char16_t LogMarker = u' ' + LogShift;
