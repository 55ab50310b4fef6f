/*
 * Writes Latin transliteration in Malayalam script. Each word goes through two passes: first it is
 * cut into tokens using the vowel and consonant tables, then syllables are built from those
 * tokens. A consonant takes the sign of the vowel after it, takes a virama before another
 * consonant, or takes its word-final form. TransliterateToMalayalam splits the text into words and
 * keeps blanks and some punctuation. LatinToFontText and FixedMalayalam pass the Unicode result
 * through MalayalamToFontText into the font's byte encoding.
 */
#include "tools/datagen/MalayalamText.h"

#include "core/MalayalamEncoding.h"

#include <QList>
#include <utility>

namespace {
// The sign that removes a consonant's inherent vowel. Between two consonants it makes them join.
const QChar Virama(0x0D4D);

struct Letter {
    const char *latin;
    const char16_t *malayalam;
};

// Longest spellings first.
const Letter Consonants[] = {
    {"sh", u"ഷ"}, {"kh", u"ഖ"}, {"gh", u"ഘ"}, {"th", u"ഥ"}, {"dh", u"ധ"}, {"ch", u"ച"},
    {"b", u"ബ"},  {"t", u"ത"},  {"j", u"ജ"},  {"h", u"ഹ"},  {"d", u"ദ"},  {"r", u"റ"},
    {"z", u"സ"},  {"s", u"സ"},  {"f", u"ഫ"},  {"q", u"ഖ"},  {"k", u"ക"},  {"l", u"ല"},
    {"m", u"മ"},  {"n", u"ന"},  {"w", u"വ"},  {"y", u"യ"},  {"g", u"ഗ"},  {"p", u"പ"},
    {"v", u"വ"},  {"c", u"ക"},  {"x", u"ക്സ"},
};

struct Vowel {
    const char *latin;
    const char16_t *independent;
    const char16_t *sign; // empty for the inherent a
};

// matchAt takes the first entry that matches, so the two-letter vowels come first and "aa" is not
// read as two "a". A vowel after a consonant is written with its sign; anywhere else it is written
// with its independent letter.
const Vowel Vowels[] = {
    {"aa", u"ആ", u"ാ"}, {"ee", u"ഈ", u"ീ"}, {"oo", u"ഊ", u"ൂ"}, {"ai", u"ഐ", u"ൈ"}, {"au", u"ഔ", u"ൌ"},
    {"a", u"അ", u""},   {"i", u"ഇ", u"ി"},  {"u", u"ഉ", u"ു"},  {"e", u"എ", u"െ"},  {"o", u"ഒ", u"ൊ"},
};

// Word-final consonants that Malayalam writes as chillu or anusvara.
QString finalForm(const QString &latin, const QString &letter)
{
    // Only n, l, r and m have a special word-final form. Any other final consonant keeps a visible
    // virama, so "rahman" ends in ൻ.
    if (latin == QLatin1String("n"))
        return QStringLiteral("ൻ");
    if (latin == QLatin1String("l"))
        return QStringLiteral("ൽ");
    if (latin == QLatin1String("r"))
        return QStringLiteral("ർ");
    if (latin == QLatin1String("m"))
        return QStringLiteral("ം");
    return letter + Virama;
}

// A token sets either consonant or vowelLetter. A token with both null is a syllable break.
struct Token {
    bool vowel = false;
    QString latin;
    const Letter *consonant = nullptr;
    const Vowel *vowelLetter = nullptr;
};

// mid stops at the end of the word, so a two-letter spelling cannot match at the last letter.
template <typename T, std::size_t N>
const T *matchAt(const QString &word, int at, const T (&table)[N])
{
    for (const T &entry : table) {
        const QLatin1String spelling(entry.latin);
        if (word.mid(at, spelling.size()) == spelling)
            return &entry;
    }
    return nullptr;
}

QString transliterateWord(const QString &word)
{
    // "AA" marks the ayn: it starts a new syllable and is not written.
    QString lower = word;
    // This is done before lowering the case, because after toLower the ayn mark "AA" could not be
    // told apart from the vowel "aa". For example, "AAalam" becomes "'alam".
    lower.replace(QStringLiteral("AA"), QStringLiteral("'"));
    lower = lower.toLower();
    QList<Token> tokens;
    for (int i = 0; i < lower.size();) {
        // A break token means a following vowel is written as an independent letter, not as a
        // sign.
        if (lower.at(i) == QLatin1Char('\'') || lower.at(i) == QLatin1Char('-')) {
            tokens.append(Token{false, QStringLiteral("'"), nullptr, nullptr});
            ++i;
            continue;
        }
        if (const Vowel *v = matchAt(lower, i, Vowels)) {
            tokens.append(Token{true, QLatin1String(v->latin), nullptr, v});
            i += int(qstrlen(v->latin));
            continue;
        }
        if (const Letter *c = matchAt(lower, i, Consonants)) {
            tokens.append(Token{false, QLatin1String(c->latin), c, nullptr});
            i += int(qstrlen(c->latin));
            continue;
        }
        // Letters found in neither table are dropped without a token, so they do not break a
        // syllable.
        ++i; // unknown letter
    }
    QString out;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (!t.consonant && !t.vowelLetter)
            continue; // syllable break
        if (t.vowelLetter) {
            // A vowel reaches here only when no consonant stands before it (that case is handled
            // below): at the start of the word, after a break, or after another vowel. For
            // example, "ia" gives ഇഅ.
            out += QString::fromUtf16(t.vowelLetter->independent);
            continue;
        }
        const QString letter = QString::fromUtf16(t.consonant->malayalam);
        const Token *next = i + 1 < tokens.size() ? &tokens.at(i + 1) : nullptr;
        // For the inherent a the sign is empty, so "ba" gives just ബ. Tracing "bismi": ബി + സ് +
        // മി = ബിസ്മി.
        if (next && next->vowelLetter) {
            out += letter + QString::fromUtf16(next->vowelLetter->sign);
            // Skips the vowel that has just been joined to the consonant.
            ++i;
        } else if (!next || (!next->consonant && !next->vowelLetter)) {
            // A doubled consonant at the end keeps its virama: "jinn" -> ജിന്ന്.
            const bool doubled = i > 0 && tokens.at(i - 1).consonant == t.consonant;
            out += doubled ? letter + Virama : finalForm(t.latin, letter);
        } else {
            out += letter + Virama;
        }
    }
    return out;
}
}

QString TransliterateToMalayalam(const QString &latin)
{
    QString out;
    QString word;
    // Transliterates the word gathered so far and starts a new one. An empty word adds nothing.
    auto flush = [&]() {
        if (!word.isEmpty())
            out += transliterateWord(word);
        word.clear();
    };
    for (QChar ch : latin) {
        if (ch.isLetter() || ch == QLatin1Char('\'')) {
            word += ch;
        } else if (ch == QLatin1Char('-') && !word.isEmpty()) {
            word += ch;
        } else {
            flush();
            // Characters that are neither blanks nor listed punctuation, such as digits, are
            // dropped.
            if (ch.isSpace())
                out += QLatin1Char(' ');
            else if (QStringLiteral(",.?!;:").contains(ch))
                out += ch;
        }
    }
    flush();
    // Merges the runs of blanks left where characters were dropped, and trims both ends.
    return out.simplified();
}

QString LatinToFontText(const QString &latin)
{
    return MalayalamToFontText(TransliterateToMalayalam(latin));
}

QString FixedMalayalam(const QString &unicode, QString *error)
{
    QString unconverted;
    const QString text = MalayalamToFontText(unicode, &unconverted);
    // Only the first fault is kept, because *error is filled only while it is empty. The converted
    // text is returned either way.
    if (!unconverted.isEmpty() && error && error->isEmpty())
        *error = QStringLiteral("\"%1\" has characters the font encoding cannot hold: %2").arg(unicode, unconverted);
    return text;
}
