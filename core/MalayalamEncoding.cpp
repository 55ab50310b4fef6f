#include "core/MalayalamEncoding.h"

#include <QHash>
#include <QStringList>

namespace {

const char *const tableText =
#include "core/MalayalamEncodingTable.inc"
    ;

constexpr char16_t Virama = 0x0D4D;
constexpr char16_t Zwj = 0x200D;
constexpr char16_t Zwnj = 0x200C;
constexpr char16_t ChilluN = 0x0D7B;
constexpr char16_t ChilluK = 0x0D7F;
constexpr char16_t DotReph = 0x0D4E;
constexpr char16_t ChilluRr = 0x0D7C;
constexpr char16_t LetterRra = 0x0D31;
constexpr char16_t LetterNa = 0x0D28;
constexpr char16_t LetterRa = 0x0D30;

QString chars(std::initializer_list<char16_t> list)
{
    QString out;
    for (char16_t c : list)
        out += QChar(c);
    return out;
}

bool isConsonant(char16_t c) { return c >= 0x0D15 && c <= 0x0D3A; }

// The atomic chillu that a consonant + virama + ZWJ stands for.
char16_t chilluOf(char16_t c)
{
    switch (c) {
    case 0x0D23: return 0x0D7A; // ണ -> ൺ
    case 0x0D28: return 0x0D7B; // ന -> ൻ
    case 0x0D30: return 0x0D7C; // ര -> ർ
    case 0x0D32: return 0x0D7D; // ല -> ൽ
    case 0x0D33: return 0x0D7E; // ള -> ൾ
    case 0x0D15: return 0x0D7F; // ക -> ൿ
    default: return 0;
    }
}

struct Tables {
    std::vector<MalayalamEncodingRow> rows;
    QHash<QString, const MalayalamEncodingRow *> byUnicode; // all rows but aliases
    QHash<QByteArray, const MalayalamEncodingRow *> byBytes; // all rows
    int longestCluster = 1;                                   // consonants in the longest conjunct row
    QByteArray raSign, viramaByte;
    QHash<char16_t, QByteArray> postSigns; // യ -> "y", വ -> "z"
};

const Tables &tables()
{
    static const Tables t = [] {
        Tables t;
        const QStringList lines = QString::fromUtf8(tableText).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString data = line.section(QLatin1Char('#'), 0, 0).trimmed();
            const QStringList fields = data.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 3)
                continue;
            MalayalamEncodingRow row;
            int f = 0;
            bool isHex = true;
            for (; f < fields.size() && fields[f].size() == 2; ++f) {
                const uint byte = fields[f].toUInt(&isHex, 16);
                if (!isHex)
                    break;
                row.bytes.append(char(byte));
            }
            if (f >= fields.size())
                continue;
            row.kind = fields[f++];
            for (; f < fields.size(); ++f)
                row.unicode.append(QChar(char16_t(fields[f].toUInt(nullptr, 16))));
            t.rows.push_back(row);
        }
        for (const MalayalamEncodingRow &row : t.rows) {
            t.byBytes.insert(row.bytes, &row);
            if (row.kind == QLatin1String("alias"))
                continue;
            t.byUnicode.insert(row.unicode, &row);
            if (row.kind == QLatin1String("cons"))
                t.longestCluster = std::max(t.longestCluster, int(row.unicode.size() + 1) / 2);
            else if (row.kind == QLatin1String("ra"))
                t.raSign = row.bytes;
            else if (row.kind == QLatin1String("virama"))
                t.viramaByte = row.bytes;
            else if (row.kind == QLatin1String("post"))
                t.postSigns.insert(row.unicode.back().unicode(), row.bytes);
        }
        return t;
    }();
    return t;
}

const MalayalamEncodingRow *rowFor(const QString &unicode, const char *kind = nullptr)
{
    const MalayalamEncodingRow *row = tables().byUnicode.value(unicode, nullptr);
    if (row && kind && row->kind != QLatin1String(kind))
        return nullptr;
    return row;
}

bool isConjunct(char16_t first, char16_t second)
{
    return rowFor(chars({first, Virama, second}), "cons") != nullptr;
}

// Brings the spellings that Unicode allows for the same letters to one form:
// ZWJ chillus to atomic ones, ൻ + virama + റ to ന്റ, the dot reph to ർ, ൿ to
// ക് (the font has no glyph of its own for it; ZWNJ keeps it from joining).
QString normalized(const QString &input)
{
    const QString nfc = input.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(nfc.size());
    for (qsizetype i = 0; i < nfc.size(); ++i) {
        const char16_t c = nfc[i].unicode();
        const qsizetype n = out.size();
        if (c == Zwj) {
            if (n >= 2 && out[n - 1] == QChar(Virama) && chilluOf(out[n - 2].unicode())) {
                const char16_t chillu = chilluOf(out[n - 2].unicode());
                out.chop(2);
                if (chillu == ChilluK)
                    out += chars({0x0D15, Virama, Zwnj});
                else
                    out += QChar(chillu);
            }
        } else if (c == ChilluK) {
            out += chars({0x0D15, Virama, Zwnj});
        } else if (c == DotReph) {
            out += QChar(ChilluRr);
        } else if (c == Virama && n >= 1 && out[n - 1] == QChar(ChilluN) && i + 1 < nfc.size()
                   && nfc[i + 1] == QChar(LetterRra)) {
            out[n - 1] = QChar(LetterNa);
            out += QChar(Virama);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString bytesText(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

// One consonant cluster (consonants joined by virama) with its vowel sign.
struct Cluster {
    std::vector<char16_t> consonants;
    bool explicitVirama = false; // ends in a visible virama
    QString vowelSign;           // empty, or one vowel sign
};

QString encodeCluster(Cluster cl, QString *unconverted)
{
    const Tables &t = tables();
    // Letters the encoding lacks are left out first, so that no sign is
    // written for a letter that is not there.
    std::erase_if(cl.consonants, [&](char16_t c) {
        if (rowFor(QString(QChar(c)), "cons"))
            return false;
        if (unconverted)
            *unconverted += QChar(c);
        return true;
    });
    // Signs drawn after the consonant: ya and va, unless the pair is a conjunct (യ്യ, വ്വ).
    QByteArray post;
    while (cl.consonants.size() >= 2 && t.postSigns.contains(cl.consonants.back())
           && !isConjunct(cl.consonants[cl.consonants.size() - 2], cl.consonants.back())) {
        post.prepend(t.postSigns.value(cl.consonants.back()));
        cl.consonants.pop_back();
    }
    // The ra sign, drawn before its consonant.
    bool ra = false;
    if (cl.consonants.size() >= 2 && cl.consonants.back() == LetterRa
        && !isConjunct(cl.consonants[cl.consonants.size() - 2], LetterRa)) {
        ra = true;
        cl.consonants.pop_back();
    }
    // The rest: longest conjuncts of the table from the left.
    std::vector<QByteArray> pieces;
    for (size_t j = 0; j < cl.consonants.size();) {
        size_t taken = 0;
        for (size_t k = std::min(cl.consonants.size() - j, size_t(t.longestCluster)); k >= 1; --k) {
            QString key;
            for (size_t m = 0; m < k; ++m) {
                if (m)
                    key += QChar(Virama);
                key += QChar(cl.consonants[j + m]);
            }
            if (const MalayalamEncodingRow *row = rowFor(key, "cons")) {
                pieces.push_back(row->bytes);
                taken = k;
                break;
            }
        }
        if (!taken) {
            if (unconverted)
                *unconverted += QChar(cl.consonants[j]);
            taken = 1;
        }
        j += taken;
    }
    QByteArray before, after;
    if (!cl.vowelSign.isEmpty()) {
        const MalayalamEncodingRow *row = rowFor(cl.vowelSign);
        if (!row) {
            if (unconverted)
                *unconverted += cl.vowelSign;
        } else if (row->kind == QLatin1String("pre")) {
            before = row->bytes;
        } else if (row->kind == QLatin1String("split")) {
            before = row->bytes.left(1);
            after = row->bytes.mid(1);
        } else {
            after = row->bytes;
        }
    }
    QByteArray out;
    for (size_t p = 0; p + 1 < pieces.size(); ++p)
        out += pieces[p] + t.viramaByte;
    out += before;
    if (ra)
        out += t.raSign;
    if (!pieces.empty())
        out += pieces.back();
    out += post + after;
    if (cl.explicitVirama)
        out += t.viramaByte;
    return bytesText(out);
}

bool isVowelSign(char16_t c)
{
    const MalayalamEncodingRow *row = rowFor(QString(QChar(c)));
    return row && (row->kind == QLatin1String("pre") || row->kind == QLatin1String("split")
                   || (row->kind == QLatin1String("sign") && c >= 0x0D3E && c <= 0x0D57 && c != 0x0D4D));
}

} // namespace

const std::vector<MalayalamEncodingRow> &MalayalamEncodingTable() { return tables().rows; }

QByteArray MalayalamEncodingBytes()
{
    QByteArray out;
    for (const MalayalamEncodingRow &row : tables().rows)
        if (row.bytes.size() == 1 && !out.contains(row.bytes[0]))
            out += row.bytes;
    return out;
}

QString MalayalamToFontText(const QString &unicode, QString *unconverted)
{
    const QString s = normalized(unicode);
    QString out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i].unicode();
        if (isConsonant(c)) {
            Cluster cl;
            cl.consonants.push_back(c);
            ++i;
            while (i + 1 < n && s[i] == QChar(Virama) && isConsonant(s[i + 1].unicode())) {
                cl.consonants.push_back(s[i + 1].unicode());
                i += 2;
            }
            if (i < n && s[i] == QChar(Virama)) {
                cl.explicitVirama = true;
                ++i;
            } else if (i < n && isVowelSign(s[i].unicode())) {
                cl.vowelSign = s[i];
                ++i;
            }
            out += encodeCluster(cl, unconverted);
            continue;
        }
        ++i;
        if (c == Zwnj)
            continue;
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += QChar(c);
            continue;
        }
        if (const MalayalamEncodingRow *row = rowFor(QString(QChar(c))))
            out += bytesText(row->bytes);
        else if (unconverted)
            *unconverted += QChar(c);
    }
    return out;
}

QString FontTextToMalayalam(const QString &fontText)
{
    const Tables &t = tables();
    auto rowAt = [&](qsizetype i, qsizetype len) -> const MalayalamEncodingRow * {
        if (i + len > fontText.size())
            return nullptr;
        return t.byBytes.value(fontText.mid(i, len).toLatin1(), nullptr);
    };
    auto is = [](const MalayalamEncodingRow *row, const char *kind) {
        return row && row->kind == QLatin1String(kind);
    };
    QString out;
    const qsizetype n = fontText.size();
    // Where in `out` the last letter written with a ra or ya/va sign ends.
    qsizetype signedLetterEnd = -1;
    // Whether a visible virama after the consonant just written must be kept
    // apart (ZWNJ) from the letter whose signs start at j: when converted back
    // the two would join into a conjunct of the table, the ya, va or ra would
    // become a sign, the signs of the letter before would move to it, or ൻ
    // and റ would be read as ന്റ.
    auto keepsViramaVisible = [&](qsizetype j) {
        while (is(rowAt(j, 1), "pre") || is(rowAt(j, 1), "ra"))
            ++j;
        const MalayalamEncodingRow *next = rowAt(j, 1);
        if (out.isEmpty() || !is(next, "cons"))
            return false;
        const char16_t letter = next->unicode.front().unicode();
        if (out.back() == QChar(ChilluN))
            return letter == LetterRra; // ൻ + virama + റ is read as ന്റ
        if (!isConsonant(out.back().unicode()))
            return false;
        return out.size() == signedLetterEnd || isConjunct(out.back().unicode(), letter)
               || t.postSigns.contains(letter) || letter == LetterRa;
    };
    qsizetype i = 0;
    while (i < n) {
        // Vowels written with two bytes (ഈ "Cu", ഐ "sF" ...).
        if (const MalayalamEncodingRow *row = rowAt(i, 2); is(row, "vowel")) {
            out += row->unicode;
            i += 2;
            continue;
        }
        // Signs stored before their consonant: collect them (two only when
        // they form one sign, as ൈ does), then the consonant.
        qsizetype j = i;
        QByteArray pre;
        if (is(rowAt(j, 1), "pre")) {
            pre += char(fontText[j++].unicode());
            if (is(rowAt(j, 1), "pre") && is(t.byBytes.value(pre + char(fontText[j].unicode()), nullptr), "pre"))
                pre += char(fontText[j++].unicode());
        }
        bool ra = false;
        if (is(rowAt(j, 1), "ra")) {
            ra = true;
            ++j;
        }
        if (pre.isEmpty() && !ra) {
            const MalayalamEncodingRow *row = rowAt(i, 1);
            if (is(row, "virama") && keepsViramaVisible(i + 1)) {
                // A visible virama between two letters that would otherwise join.
                out += row->unicode + QChar(Zwnj);
            } else if (row) {
                out += row->unicode;
                if (is(row, "post"))
                    signedLetterEnd = out.size();
            } else if (fontText[i].unicode() < 0x80)
                out += fontText[i];
            ++i;
            continue;
        }
        const MalayalamEncodingRow *base = rowAt(j, 1);
        if (!is(base, "cons")) {
            // A sign with nothing to stand before: keep what it means, apart
            // from a consonant before it, which would otherwise take it.
            if (!out.isEmpty() && isConsonant(out.back().unicode()))
                out += QChar(Zwnj);
            for (qsizetype k = i; k < j; ++k)
                out += rowAt(k, 1)->unicode;
            i = j;
            continue;
        }
        out += base->unicode;
        ++j;
        bool signs = ra;
        if (ra)
            out += chars({Virama, LetterRa});
        while (is(rowAt(j, 1), "post")) {
            out += rowAt(j++, 1)->unicode;
            signs = true;
        }
        if (signs)
            signedLetterEnd = out.size();
        if (!pre.isEmpty()) {
            const MalayalamEncodingRow *split = pre.size() == 1 ? rowAt(j, 1) : nullptr;
            const MalayalamEncodingRow *twoPart =
                split ? t.byBytes.value(pre + split->bytes, nullptr) : nullptr;
            if (is(twoPart, "split")) {
                out += twoPart->unicode;
                ++j;
            } else if (const MalayalamEncodingRow *row = t.byBytes.value(pre, nullptr)) {
                out += row->unicode;
            }
        }
        i = j;
    }
    return out.normalized(QString::NormalizationForm_C);
}

QString MalayalamWords(const char16_t *unicode)
{
    return MalayalamToFontText(QString::fromUtf16(unicode));
}
