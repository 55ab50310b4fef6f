#include "reading/Highlight.h"

#include "ayahs/WordEdges.h"
#include "ayahs/WordForms.h"
#include "ayahs/WordLookups.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/StoredText.h"

#include <cmath>

namespace {

// Characters that end a Malayalam whole word; the end of the text and a line
// break end it as well.
const QStringList WordEnds = {QStringLiteral(" "), QStringLiteral(","), QStringLiteral("."),
                              QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("!"),
                              QStringLiteral("?"), QStringLiteral("\n"), QStringLiteral("\r")};

QString trimmedRight(const QString &s)
{
    int end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

bool endsMalayalamWord(const QString &work, qsizetype end)
{
    return end == work.size() || WordEnds.contains(QString(work.at(end)));
}

// The earliest place where the word stands as a whole word.
int findWholeWord(const QString &work, const QString &word, Qt::CaseSensitivity cs)
{
    int best = -1;
    for (const QString &end : WordEnds) {
        const int at = int(work.indexOf(word + end, 0, cs));
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    if (!word.isEmpty() && work.endsWith(word, cs)) {
        const int at = int(work.size() - word.size());
        if (best < 0 || at < best)
            best = at;
    }
    return best;
}

// The earliest place where the word (without blanks) stands whole with a line
// break or the start of the text before it.
int findWholeWordAtLineStart(const QString &work, const QString &word)
{
    for (int at = FindAtLineStart(work, word); at >= 0; at = FindAtLineStart(work, word, at + 1)) {
        if (endsMalayalamWord(work, at + word.size()))
            return at;
    }
    return -1;
}

// An English whole word is bounded as the search engine's whole-word pattern
// bounds it: its lead class before the word, its trail class after it, a line
// break or an end of the text on either side. Any other character (a hyphen,
// an apostrophe, a letter) joins it to its neighbour.
bool opensEnglishWord(const QString &text, qsizetype at)
{
    return at == 0 || IsLineBreak(text.at(at - 1)) || EnglishLeadClass().contains(text.at(at - 1));
}

bool closesEnglishWord(const QString &text, qsizetype end)
{
    return end == text.size() || IsLineBreak(text.at(end)) || EnglishTrailClass().contains(text.at(end));
}

// Where the word (without blanks) first stands whole in English text.
int findBoundedWord(const QString &work, const QString &word)
{
    for (qsizetype at = work.indexOf(word, 0, Qt::CaseInsensitive); at >= 0 && !word.isEmpty();
         at = work.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (opensEnglishWord(work, at) && closesEnglishWord(work, at + word.size()))
            return int(at);
    }
    return -1;
}

struct Pass
{
    int p = -1;
    int k = 0;
    int used = -1;       // characters of the work copy used up; -1: the word length N
    bool stop = false;   // the loop ends without a hit
};

// English word in English text; every search ignores letter case.
Pass englishInEnglish(const QString &work, const QString &word, int previousP, int &n)
{
    Pass pass;
    if (previousP >= work.size()) {
        pass.stop = true;
        return pass;
    }
    QString w = AddSingleQuote(word);
    if (word.endsWith(QLatin1Char(' '))) {
        // A whole word, of any length: after a blank the blank and the word
        // are marked, after "(", a quote or a line break the word alone.
        const QString bare = w.trimmed();
        const int at = findBoundedWord(work, bare);
        if (at > 0 && work.at(at - 1) == u' ') {
            pass.p = at - 1;
            n = int(bare.size()) + 1;
        } else {
            pass.p = at;
            n = int(bare.size());
        }
        // A longer word not found whole is marked as the start of a longer one.
        if (pass.p < 0 && bare.size() > 3) {
            w = trimmedRight(w);
            pass.p = int(work.indexOf(w, 0, Qt::CaseInsensitive));
            n = int(w.size());
            if (pass.p < 0) {
                const int paren = int(work.indexOf(u'(' + bare, 0, Qt::CaseInsensitive));
                pass.p = paren >= 0 ? paren + 1 : -1;
                n = int(bare.size());
            }
        }
    } else {
        if (w.trimmed().size() > 2)
            w = w.trimmed();
        pass.p = int(work.indexOf(w, 0, Qt::CaseInsensitive));
        n = int(w.size());
    }
    pass.k = n;
    return pass;
}

} // namespace

double LeadingNumber(const QString &text, bool *ok)
{
    QString digits;
    bool point = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if (c >= u'0' && c <= u'9') {
            digits += c;
        } else if (c == u'.' && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    bool converted = false;
    const double value = digits.toDouble(&converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

QString PlainDecimal(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QList<TextMark> PlanHighLight(const QString &boxText, const QString &word,
                              const QString &searchLanguage, const QString &textLanguage)
{
    QList<TextMark> marks;
    const QString text = textLanguage == QLatin1String("Malayalam") ? DisplayToFontBytes(boxText) : boxText;

    // Topic references, marked where they stand.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'(' || !text.at(i + 1).isDigit() || text.at(i + 1).unicode() > 0x7F)
            continue;
        const QString reference = u'(' + PlainDecimal(LeadingNumber(text.mid(i + 1, 4))) + u')';
        const int at = int(text.indexOf(reference, i));
        if (at >= 0)
            marks.append({at, int(reference.size()), TextMark::Topic});
    }

    if (word.isEmpty())
        return marks;

    int branch = 0;
    if (searchLanguage == QLatin1String("E"))
        branch = textLanguage == QLatin1String("English") ? 1 : 2;
    else if (searchLanguage == QLatin1String("M"))
        branch = textLanguage == QLatin1String("Malayalam") ? 3 : 4;
    if (branch == 0)
        return marks;

    QString work = text;
    int n = int(word.size());
    QString equivalent;
    if (branch == 2 || branch == 4) {
        equivalent = branch == 2 ? GetMeaningMalayalam(word.trimmed()) : GetMeaningEnglish(word.trimmed());
        n = int(equivalent.size());
        if (equivalent.trimmed() == QLatin1String("***") || equivalent.isEmpty())
            return marks;
    }

    int p = 1;
    for (int passes = 0; p > 0; ++passes) {
        if (passes >= MaxHitPasses)
            break;
        Pass pass;
        switch (branch) {
        case 1:
            pass = englishInEnglish(work, word, p, n);
            break;
        case 2: {
            const WordFormHit hit = FindWordForm(equivalent, work, WordFormBranch::EnglishWord);
            pass.p = hit.position;
            pass.k = (hit.longer ? n + 1 : n) - (hit.alone ? 1 : 0);
            if (hit.alone)
                pass.used = n - 1;
            break;
        }
        case 3:
            if (word.endsWith(QLatin1Char(' '))) {
                // The leading blank and the word are marked; the blank, the
                // word and the character that ends it are used up. After a
                // line break (ayah 1 has no indent) the word alone is marked
                // and used up: its separator may be the blank of the next.
                const QString w = trimmedRight(word);
                pass.p = findWholeWord(work, w, Qt::CaseSensitive);
                pass.k = n - 1;
                if (w.size() > 1 && w.front() == u' ') {
                    const int alone = findWholeWordAtLineStart(work, w.mid(1));
                    if (alone >= 0 && (pass.p < 0 || alone < pass.p)) {
                        pass.p = alone;
                        pass.k = n - 2;
                        pass.used = n - 2;
                    }
                }
            } else {
                const WordFormHit hit = FindWordForm(word, work, WordFormBranch::MalayalamWord);
                pass.p = hit.position;
                pass.k = (hit.longer ? n + 1 : n) - (hit.alone ? 1 : 0);
                if (hit.alone)
                    pass.used = n - 1;
            }
            break;
        case 4:
            pass.p = int(work.indexOf(equivalent, 0, Qt::CaseInsensitive));
            pass.k = n;
            break;
        }
        if (pass.stop)
            break;
        p = pass.p;
        if (p > 0) {
            marks.append({p, pass.k, TextMark::Hit});
            const int used = pass.used >= 0 ? pass.used : n;
            for (int i = p; i < p + used && i < work.size(); ++i)
                work[i] = u'*';
        }
    }
    return marks;
}
