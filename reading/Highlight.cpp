#include "reading/Highlight.h"

#include "ayahs/WordForms.h"
#include "ayahs/WordLookups.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/StoredText.h"

#include <cmath>

namespace {

// Characters that end a whole word; the end of the text and a line break
// end it as well.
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

// Is the character at `at` part of a word: a letter or a digit, or an
// apostrophe between two letters ("Allah's" is one word, its "s" none)?
bool inWord(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isLetterOrNumber())
        return true;
    return c == u'\'' && at > 0 && at + 1 < text.size() && text.at(at - 1).isLetter() && text.at(at + 1).isLetter();
}

// Where the word (without blanks) first stands whole in English text: nothing
// of another word right before or after it; the ends of the text bound it too.
int findBoundedWord(const QString &work, const QString &word)
{
    for (qsizetype at = work.indexOf(word, 0, Qt::CaseInsensitive); at >= 0 && !word.isEmpty();
         at = work.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !inWord(work, at - 1)) && (end == work.size() || !inWord(work, end)))
            return int(at);
    }
    return -1;
}

struct Pass
{
    int p = -1;
    int k = 0;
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
        // A whole word, of any length, wherever it stands: after a blank the
        // blank and the word are marked, after "(", a quote or a line break
        // the word alone.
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
            pass.k = hit.longer ? n + 1 : n;
            break;
        }
        case 3:
            if (word.endsWith(QLatin1Char(' '))) {
                // The leading blank and the word are marked; the blank, the
                // word and the character that ends it are used up.
                pass.p = findWholeWord(work, trimmedRight(word), Qt::CaseSensitive);
                pass.k = n - 1;
            } else {
                const WordFormHit hit = FindWordForm(word, work, WordFormBranch::MalayalamWord);
                pass.p = hit.position;
                pass.k = hit.longer ? n + 1 : n;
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
            for (int i = p; i < p + n && i < work.size(); ++i)
                work[i] = u'*';
        }
    }
    return marks;
}
