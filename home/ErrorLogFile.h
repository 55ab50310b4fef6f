#pragma once
// Reading back and emptying the error log, for the administrator's viewer.
#include <QString>
#include <functional>

namespace ErrorLogFile {

enum class ReadOutcome {
    Read,       // the file was read (it may hold no text)
    Missing,    // there is no log file
    Unreadable, // the file is there but could not be opened or read
    Abandoned,  // letEventsThrough asked to stop (the window went away)
};

// Of a log larger than this only the newest part is read: the log only
// grows, and a text box holding many megabytes is of no use to anyone.
inline constexpr qint64 NewestPartBytes = 512 * 1024;

struct ReadOptions
{
    qint64 newestBytes = NewestPartBytes;
    // Run now and then during a long read, at most every eventsEveryMs of
    // work, never per item; answering false abandons the read.
    std::function<bool()> letEventsThrough;
    int eventsEveryMs = 50;
};

struct ReadResult
{
    ReadOutcome outcome = ReadOutcome::Missing;
    QString text;           // the unscrambled entries, joined without separators
    QString error;          // why an unreadable file could not be read
    qint64 fileBytes = 0;   // the size of the whole log
    qint64 skippedBytes = 0; // its older part, left unread
};

// Reads the log as items that end at a comma or a line end (neither kept),
// joins them and unscrambles the whole in one pass (AddSpace_Decrypt). Of a
// larger log, only the newest part, from the first line start within it.
ReadResult Read(const QString &path, const ReadOptions &options = {});

// What the viewer shows for a read: "Log File is Empty" when there is no
// text, else the heading "Pembrik Error Log", CR LF and the entries; a
// shortened log says so on a line after the heading.
QString ViewerText(const ReadResult &result);

// The length of the longest line of the text. A line of many thousand
// characters (a log of tiny items joins into one) takes the text box
// time that grows with its square unless the box may wrap it anywhere.
qsizetype LongestLine(const QString &text);
inline constexpr qsizetype LongLine = 4096;

struct ClearResult
{
    bool cleared = false; // the file now exists and is empty
    QString error;        // what went wrong otherwise
};

// Deletes the log when it is there and creates it again, empty.
ClearResult Clear(const QString &path);

} // namespace ErrorLogFile
