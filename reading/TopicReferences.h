#pragma once
// Topic references in a translation: an opening round bracket followed by a
// topic number, "(12)". The reading windows turn them into clickable labels.
#include <QList>
#include <QStringList>

struct TopicScan
{
    QList<qint16> numbers;       // in text order, duplicates kept
    QStringList problems;        // references that could not be read, for the log
};

// A reference is "(" followed by a digit, or by one blank and a digit
// ("( 7)" gives 7); the number is read from the five characters after the
// bracket with blanks skipped ("(1 2)" gives 12) and rounded half to even.
// A bracket before a letter is no reference; a number beyond the 16-bit
// range is reported and left out, never replaced by a neighbour's number.
TopicScan ScanTopicReferences(const QString &text);
