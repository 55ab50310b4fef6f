/*
 * Scans translation text for topic references and collects their numbers in text order, with
 * out-of-range references going to the problem list instead.
 */
#include "reading/TopicReferences.h"

#include "reading/Highlight.h"

#include <cmath>
#include <limits>

namespace {
bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool blank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}
}

TopicScan ScanTopicReferences(const QString &text)
{
    TopicScan scan;
    // Stopping at size minus one lets a bracket at the very end be skipped without reading past
    // the text.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'(')
            continue;
        const QChar next = text.at(i + 1);
        const bool reference = asciiDigit(next)
                               || (blank(next) && i + 2 < text.size() && asciiDigit(text.at(i + 2)));
        if (!reference)
            continue;
        const double value = std::nearbyint(LeadingNumber(text.mid(i + 1, 5)));
        // A value above 32767 is logged with seven characters from the bracket on and then
        // dropped.
        if (value > std::numeric_limits<qint16>::max()) {
            scan.problems.append(QStringLiteral("Topic number out of range: ") + text.mid(i, 7));
            continue;
        }
        scan.numbers.append(qint16(value));
    }
    return scan;
}
