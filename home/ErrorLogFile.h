#pragma once
// Reading back and emptying the error log, for the administrator's viewer.
#include <QString>
#include <functional>

namespace ErrorLogFile {

enum class ReadOutcome {
    Read,       // the file was read (it may hold no text)
    Missing,    // there is no log file
    Unreadable, // the file is there but could not be opened or read
};

struct ReadResult
{
    ReadOutcome outcome = ReadOutcome::Missing;
    QString text;   // the unscrambled entries, joined without separators
    QString error;  // why an unreadable file could not be read
};

// Reads the log as items that end at a comma or a line end (neither kept),
// unscrambles each with AddSpace_Decrypt and joins them. beforeEachItem runs
// before every item (the viewer lets pending window events run there).
ReadResult Read(const QString &path, const std::function<void()> &beforeEachItem = {});

// What the viewer shows for a read: "Log File is Empty" when there is no
// text, else the heading "Pembrik Error Log", CR LF and the entries.
QString ViewerText(const ReadResult &result);

struct ClearResult
{
    bool cleared = false; // the file now exists and is empty
    QString error;        // what went wrong otherwise
};

// Deletes the log when it is there and creates it again, empty.
ClearResult Clear(const QString &path);

} // namespace ErrorLogFile
