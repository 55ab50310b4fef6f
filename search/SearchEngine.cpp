/*
 * Provides the main module's search services: the word lists of a letter, the stored appearance
 * lists and live searches over the English and Malayalam translation columns. A live search turns
 * a word and a match mode into TranslationPatterns made of literals and character classes; an edge
 * class may also match before or after the text. collectHits narrows the rows in SQL with LIKE on
 * each pattern's longest literal. It then checks every row with MatchesIn and an accept check, and
 * returns the hits as "surah-ayah," pairs. Malayalam words arrive in font bytes, and
 * CreateCriteria derives their patterns, stem and effective length from the word's last bytes.
 */
#include "search/SearchEngine.h"

#include "ayahs/WordLookups.h"
#include "core/Database.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/QuerySupport.h"
#include "core/StoredText.h"

#include <QFont>
#include <QListWidget>
#include <algorithm>

namespace {
// The error number logged when a cut cannot be made.
constexpr int InvalidProcedureCallError = 5;

// All of these procedures log under the form name "MainModule".
LogContext context(const char *procedure, const QString &surathName = QStringLiteral("None"))
{
    LogContext c;
    c.formName = QStringLiteral("MainModule");
    c.procedureName = QString::fromLatin1(procedure);
    c.surathName = surathName;
    return c;
}

QChar foldAscii(QChar c)
{
    // Only A to Z are folded, so every other character, including font bytes, must match exactly.
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

PatternElement literal(const QString &text)
{
    return {PatternElement::Literal, text};
}

PatternElement charClass(const QString &characters)
{
    return {PatternElement::Class, characters};
}

PatternElement edgeClass(const QString &characters)
{
    return {PatternElement::Class, characters, true};
}

// Each code becomes one QChar, which is how the font bytes are held in the text.
QString bytes(std::initializer_list<int> codes)
{
    QString out;
    for (int c : codes)
        out += QChar(c);
    return out;
}

// The three characters that filedUnder skips at a word's start and that CreateCriteria allows in
// front of an ending.
const QString LeadingSigns = QStringLiteral("st{");

// The cuts of a word in bytes; a cut the word cannot give is logged and
// leaves the caller's variable as it was.
struct Cutter
{
    const QString &word;
    const LogContext &log;
    bool left(qsizetype count, QString &out) const
    {
        // A negative count is logged and leaves out unchanged. A count beyond the word's end gives
        // the whole word.
        if (count < 0) {
            log.Log(InvalidProcedureCallError, QStringLiteral("Invalid procedure call or argument"),
                    QStringLiteral("Marvendi"));
            return false;
        }
        out = word.left(count);
        return true;
    }
    // Bytes `from` to `from + count - 1`, counted from 1.
    bool mid(qsizetype from, qsizetype count, QString &out) const
    {
        // A start below 1 is logged and leaves out unchanged.
        if (from < 1) {
            log.Log(InvalidProcedureCallError, QStringLiteral("Invalid procedure call or argument"),
                    QStringLiteral("Marvendi"));
            return false;
        }
        out = word.mid(from - 1, count);
        return true;
    }
};

// Runs the query over the translation column and appends the pair of every
// row the check accepts, running the pump before each row; a pump that
// answers false ends the search with no hits.
QString collectHits(const LogContext &log, const QString &column, const QList<TranslationPattern> &patterns,
                    const std::function<bool(const QString &)> &accept, const SearchPump &pump)
{
    // Narrow the rows in the database on the longest literal piece of each
    // pattern; a pattern without one reads every row.
    QStringList pieces;
    // If any pattern has no literal, every piece is dropped and the query reads all rows. The
    // reason is that the OR of LIKEs must never exclude a row that some pattern could match.
    for (const TranslationPattern &p : patterns) {
        QString longest;
        for (const PatternElement &e : p.elements)
            if (e.kind == PatternElement::Literal && e.text.size() > longest.size())
                longest = e.text;
        if (longest.isEmpty()) {
            pieces.clear();
            break;
        }
        pieces << longest;
    }
    // Each piece adds one LIKE, joined by OR. For example, the pattern {lead, "mercy", trail}
    // binds "%mercy%".
    QString sql = QStringLiteral("SELECT AyathNumber,SurathNumber,") + column + QStringLiteral(" FROM SurathDetailsMain");
    for (int i = 0; i < pieces.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" OR ")) + column +
               QStringLiteral(" LIKE ? ESCAPE '\\'");
    // The ordering makes the hits come out by surah, then ayah.
    sql += QStringLiteral(" ORDER BY SurathNumber,AyathNumber");

    Statement query(MainDatabase.get(), sql);
    for (int i = 0; i < pieces.size(); ++i)
        query.Bind(i + 1, QLatin1Char('%') + EscapeLike(pieces.at(i)) + QLatin1Char('%'));
    QString hits;
    while (query.Step()) {
        // A pump that answers false discards the hits found so far and returns an empty text,
        // never a partial list.
        if (pump && !pump())
            return {};
        if (query.IsNull(2))
            continue;   // an ayah without this translation holds no word
        const QString text = query.Text(2);
        bool matched = false;
        for (const TranslationPattern &p : patterns)
            if (p.MatchesIn(text)) {
                matched = true;
                break;
            }
        if (!matched || !accept(text))
            continue;
        // Appends the surah, a dash, the ayah and a comma, for example "2-255,".
        hits += QString::number(query.Int(1)) + QLatin1Char('-') + QString::number(query.Int(0)) + QLatin1Char(',');
    }
    // A failed statement is logged here, but the hits gathered before the failure are still
    // returned.
    CheckStatement(log, query, sql);
    return hits;
}

bool isLeadingSign(QChar c)
{
    return LeadingSigns.contains(c);
}

// Is the word filed under the letter (the word and the letter in font bytes)?
bool filedUnder(const QString &word, const QString &letter)
{
    // An empty word or letter is never filed.
    if (word.isEmpty() || letter.isEmpty())
        return false;
    const QChar l = letter.at(0);
    const QChar c1 = word.at(0);
    const QChar c2 = word.size() > 1 ? word.at(1) : QChar();
    const QChar c3 = word.size() > 2 ? word.at(2) : QChar();
    auto isKa = [](QChar c) { return c.unicode() == 0xA3 || c.unicode() == 0xA2; };
    // A word that does not open with a leading sign is compared on its first byte, with the extra
    // pairings shown for "A", "F" and "I". After a leading sign the second byte is compared, or
    // the third when the second is "s".
    if (!isLeadingSign(c1))
        return c1 == l || (l == u'A' && c1 == u'B') || (l == u'F' && c1 == u'G') || (l == u'I' && isKa(c1));
    if (c2 == u's')
        return c3 == l;
    return c2 == l || (l == u'I' && isKa(c2));
}
} // namespace

QString EscapeLike(const QString &text)
{
    QString out;
    for (QChar c : text) {
        // Puts a backslash before %, _ and the backslash itself, so "50%" becomes "50\%" for the
        // ESCAPE '\' of the queries.
        if (c == u'%' || c == u'_' || c == u'\\')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString TranslationPattern::Text() const
{
    // Writes literals as they are and classes in brackets, between two stars, for example
    // "*[st{]abc*". The edge flag is not shown.
    QString out = QStringLiteral("*");
    for (const PatternElement &e : elements)
        out += e.kind == PatternElement::Literal ? e.text : QLatin1Char('[') + e.text + QLatin1Char(']');
    return out + QLatin1Char('*');
}

bool TranslationPattern::MatchesIn(const QString &text) const
{
    const bool exact = caseSensitivity == Qt::CaseSensitive;
    const auto same = [exact](QChar a, QChar b) { return exact ? a == b : foldAscii(a) == foldAscii(b); };
    const qsizetype count = elements.size();
    const qsizetype size = text.size();
    // Position -1 stands before the text and position `size` after it: only
    // an edge class, first or last, matches there.
    const bool fromBeforeText = count > 0 && elements.first().kind == PatternElement::Class && elements.first().orTextEdge;
    // Every start is tried, from -1 when the first element is an edge class up to size, so that a
    // trailing edge class can match after the text. For example, {edge " ", literal "ab"} matches
    // "ab" from start -1: the class matches before the text and the literal then fits at 0.
    for (qsizetype start = fromBeforeText ? -1 : 0; start <= size; ++start) {
        qsizetype at = start;
        bool ok = true;
        for (qsizetype i = 0; i < count && ok; ++i) {
            const PatternElement &e = elements.at(i);
            if (e.kind == PatternElement::Class) {
                if (at < 0 || at >= size) {
                    ok = e.orTextEdge && ((at < 0 && i == 0) || (at == size && i == count - 1));
                } else {
                    ok = std::any_of(e.text.cbegin(), e.text.cend(), [&](QChar k) { return same(k, text.at(at)); });
                }
                ++at;
            } else {
                // A literal must fit wholly inside the text; it never matches at the edges.
                if (at < 0 || at + e.text.size() > size) {
                    ok = false;
                    break;
                }
                for (QChar k : e.text) {
                    if (!same(k, text.at(at))) {
                        ok = false;
                        break;
                    }
                    ++at;
                }
            }
        }
        if (ok)
            return true;
    }
    return false;
}

QString GetAlphabet(qint16 index, const QString &language)
{
    const LogContext log = context("GetAlphabet");
    // The table name is "Alphabet" plus the chosen language. An unknown language gives a null
    // text.
    const std::optional<QString> lang = PickLanguage(log, language);
    if (!lang)
        return {};
    return QueryFirstText(log, QStringLiteral("SELECT Alphabet FROM Alphabet") + *lang + QStringLiteral(" WHERE IndexNumber=?"),
                          {int(index)});
}

void FillSearchWordListBox(QListWidget &list, const QString &language, const QString &kind,
                           const std::optional<QString> &letter)
{
    const LogContext log = context("FillSearchWordListBox");
    const std::optional<QString> lang = PickLanguage(log, language);
    const std::optional<QString> type = PickKey(log, kind, {"WordSearch", "SubjectSearch", "NameSearch"});
    const bool malayalam = lang && *lang == QLatin1String("Malayalam");

    // The list is made 2475 / 15 = 165 pixels tall and cleared even when the language or kind is
    // rejected.
    list.setFixedHeight(2475 / 15);
    list.setFont(malayalam ? QFont(QString::fromLatin1(MalayalamFontName), 13) : QFont(QStringLiteral("Arial"), 12));
    list.clear();
    if (!lang || !type)
        return;
    QWidget *window = list.window();
    window->setCursor(Qt::WaitCursor);

    const QString table = *type + *lang;
    QString sql = QStringLiteral("SELECT Word FROM ") + table;
    QString bound;
    // For English, LIKE selects the words that start with the letter. For Malayalam, the rows
    // filed under the letter's stored form are read and filtered again below with filedUnder on
    // the ReplaceTild forms.
    if (letter && !malayalam) {
        sql += QStringLiteral(" WHERE Word LIKE ? ESCAPE '\\'");
        bound = EscapeLike(*letter) + QLatin1Char('%');
    } else if (letter) {
        sql = QStringLiteral("SELECT Word,FirstLetter FROM ") + table + QStringLiteral(" WHERE FirstLetter=?");
        bound = ReplaceBracket(*letter);   // the filing letter in stored form
    }
    Statement query(MainDatabase.get(), sql);
    if (letter)
        query.Bind(1, bound);
    const QString shownLetter = letter ? ReplaceTild(*letter) : QString();
    QStringList words;
    while (query.Step()) {
        const QString word = ReadText(log, query, 0, sql);
        if (malayalam) {
            const QString shown = ReplaceTild(word);
            if (!letter || filedUnder(shown, shownLetter))
                words << FontBytesToDisplay(shown);
        } else {
            const QString shown = AddSingleQuote(word);
            // The English check compares the first characters again, lower-cased.
            if (!letter || (!shown.isEmpty() && !shownLetter.isEmpty() &&
                            shown.at(0).toLower() == shownLetter.at(0).toLower()))
                words << shown;
        }
    }
    // A failed statement empties the list rather than leaving a partial one.
    if (!CheckStatement(log, query, sql))
        words.clear();   // a failed fill leaves the list empty
    list.addItems(words);
    if (list.count() > 0)
        list.setCurrentRow(0);
    window->unsetCursor();
}

QString GetAppearanceString(const QString &word, const QString &language, const QString &kind)
{
    const LogContext log = context("GetAppearanceString", word);
    const std::optional<QString> lang = PickLanguage(log, language);
    // Only the "SubjectSearch" kind is accepted here.
    const std::optional<QString> type = PickKey(log, kind, {"SubjectSearch"});
    if (!lang || !type)
        return {};
    return QueryFirstText(log, QStringLiteral("SELECT Appearances FROM ") + *type + *lang + QStringLiteral(" WHERE Word=?"),
                          {word});
}

QString GetAppearanceStringEnglish(const QString &word, const QString &translatorKey, const QString &matchMode,
                                   QString &highlightText, const SearchPump &pump)
{
    const LogContext log = context("GetAppearanceStringEnglish", word);
    const std::optional<QString> key = PickTranslatorKey(log, translatorKey);
    const std::optional<QString> mode =
        PickKey(log, matchMode, {"SearchWordOnly", "StartingWithTheWord", "ContainingWord"});
    // The mode is checked before the translator key. highlightText is set before the key is
    // checked, so an unknown translator returns no hits but still sets the highlight.
    if (!mode)
        return {};
    // The start and the end of a translation bound a word as a delimiter does.
    const PatternElement lead = edgeClass(EnglishLeadClass());
    const PatternElement trail = edgeClass(EnglishTrailClass());
    TranslationPattern pattern;
    pattern.caseSensitivity = Qt::CaseInsensitive;
    if (*mode == QLatin1String("SearchWordOnly")) {
        pattern.elements = {lead, literal(word), trail};
        highlightText = QLatin1Char(' ') + word + QLatin1Char(' ');
    } else if (*mode == QLatin1String("StartingWithTheWord")) {
        pattern.elements = {lead, literal(word)};
        highlightText = QLatin1Char(' ') + word;
    } else {
        pattern.elements = {literal(word)};
        highlightText = word;
    }
    if (!key)
        return {};
    return collectHits(log, QStringLiteral("EnglishTranslation") + *key, {pattern}, [](const QString &) { return true; },
                       pump);
}

MalayalamCriteria CreateCriteria(const QString &word, const QString &matchMode)
{
    const LogContext log = context("CreateCriteria", word);
    // word is in font bytes and n counts bytes, blanks included. EffectiveLength counts the word
    // without its surrounding blanks.
    const Cutter cut{word, log};
    const qsizetype n = word.size();
    const QString trimmed = TrimBlanks(word);
    MalayalamCriteria c;

    // Defaults.
    c.EffectiveLength = qint16(trimmed.size());
    // By default the stem is the word without its last byte. An empty word logs a cut error and
    // leaves the stem empty.
    if (QString s; cut.left(n - 1, s))
        c.Stem = TrimBlanks(s);
    QList<PatternElement> likePart;
    QList<PatternElement> alternativePart;
    // likePart is a prefix of the word with an optional tail. likeLength is the prefix's length
    // without blanks; it is used to set EffectiveLength.
    auto setLike = [&](qsizetype count, const QList<PatternElement> &tail = {}) {
        if (QString s; cut.left(count, s)) {
            likePart = {literal(s)};
            likePart += tail;
            return true;
        }
        return false;
    };
    auto likeLength = [&]() {
        return likePart.isEmpty() ? qsizetype(0) : TrimBlanks(likePart.first().text).size();
    };
    auto setAlternative = [&](qsizetype count, const QList<PatternElement> &tail) {
        if (QString s; cut.left(count, s)) {
            alternativePart = {literal(s)};
            alternativePart += tail;
        }
    };

    const QChar last = n > 0 ? word.at(n - 1) : QChar();
    const QChar beforeLast = n > 1 ? word.at(n - 2) : QChar();
    const ushort lastCode = last.unicode();
    if (n > 0 && (last == u'v' || last == u'w')) {
        // For a final "v" or "w" after "z", take the word "abczv". Like is "abcz" and the
        // effective length is 4 + 1 = 5. The pair is bytes n-2 and n-1, "cz", so the alternative
        // is "ab", a leading sign, then "cz".
        if (beforeLast == u'z') {
            if (setLike(n - 1))
                c.EffectiveLength = qint16(likeLength() + 1);
            if (QString pair; cut.mid(n - 2, 2, pair))
                setAlternative(n - 3, {charClass(LeadingSigns), literal(pair)});
        } else if (beforeLast == u'A') {
            // For "xyAv", like is "xyA" with an effective length of 3 + 2 = 5. The alternative is
            // "xy" followed by "A" or "C".
            if (setLike(n - 1))
                c.EffectiveLength = qint16(likeLength() + 2);
            setAlternative(n - 2, {charClass(QStringLiteral("AC"))});
        } else {
            // For "abcv", like is "abc" with an effective length of 3. The alternative is "ab", a
            // leading sign, then the second-last byte "c".
            if (setLike(n - 1))
                c.EffectiveLength = qint16(likeLength());
            if (QString one; cut.mid(n - 1, 1, one))
                setAlternative(n - 2, {charClass(LeadingSigns), literal(one)});
        }
    } else if (lastCode == 0xC4) {
        // For each of these final bytes, like keeps the word without its last byte and adds a
        // class of accepted final bytes. The alternative puts a leading sign before the byte or
        // class shown.
        setLike(n - 1, {charClass(bytes({0xC4, 'f'}))});
        setAlternative(n - 1, {charClass(LeadingSigns), literal(QStringLiteral("f"))});
    } else if (lastCode == 0xC2) {
        setLike(n - 1, {charClass(bytes({0xC2, 'e'}))});
        setAlternative(n - 1, {charClass(LeadingSigns), literal(QStringLiteral("e"))});
    } else if (lastCode == 0xC0) {
        setLike(n - 1, {charClass(bytes({0xC0, 'c', 'd', 0xE4}))});
        setAlternative(n - 1, {charClass(LeadingSigns), charClass(bytes({'c', 'd', 0xE4}))});
    } else if (lastCode == 0xB3) {
        setLike(n - 1, {charClass(bytes({0xB3, 0xC0, '\\', 'c', 0xB7, 0xB6}))});
        setAlternative(n - 1, {charClass(LeadingSigns), charClass(bytes({'\\', 0xE2, 'c', 0xB6}))});
    } else if (lastCode == 0xAC) {
        setLike(n - 1, {charClass(bytes({0xAC, 'W'}))});
        setAlternative(n - 1, {charClass(LeadingSigns), literal(QStringLiteral("W"))});
    } else if (last == u'I') {
        // Verb rule: the two bytes before the final "I" are the ending.
        if (trimmed.size() > 2)
            if (QString s; cut.left(n - 3, s))
                c.Stem = TrimBlanks(s);
        QString ending;
        // The ending is bytes n-2 and n-1, counted from 1, which are the two bytes before the
        // final "I".
        cut.mid(n - 2, 2, ending);
        if (CompareVerbLetter(ending)) {
            if (setLike(n - 3))
                c.EffectiveLength = qint16(likeLength());
            const qint16 level = GetVerbLevel(trimmed);
            if (level == 1 || level == 2) {
                // Level 1 keeps all but the last two bytes, and level 2 keeps all but the last
                // byte. Both the like prefix and the stem follow that length.
                const qsizetype keep = level == 1 ? n - 2 : n - 1;
                if (setLike(keep))
                    c.EffectiveLength = qint16(likeLength());
                if (trimmed.size() > 2)
                    if (QString s; cut.left(keep, s))
                        c.Stem = TrimBlanks(s);
            }
        } else {
            // No verb ending was found: the whole word is the like part, with no alternative.
            likePart = {literal(word)};
            c.Stem = trimmed;
        }
    } else {
        likePart = {literal(word)};
        c.Stem = trimmed;
    }

    auto pattern = [](QList<PatternElement> elements) {
        // Drops the empty literals that a cut of zero bytes leaves, for example for a one-byte
        // word.
        elements.removeIf([](const PatternElement &e) { return e.kind == PatternElement::Literal && e.text.isEmpty(); });
        return TranslationPattern{elements};
    };
    // The start and the end of a translation bound a word as a delimiter does.
    const PatternElement lead = edgeClass(MalayalamLeadClass());
    if (matchMode == QLatin1String("SearchWordOnly")) {
        c.HighlightText = QLatin1Char(' ') + word + QLatin1Char(' ');
        // The word must be bounded on both sides. The stem gets a blank on each side, which the
        // short-word check in QueryMalayalamHits looks for.
        c.patterns = {pattern({lead, literal(word), edgeClass(MalayalamTrailClass())})};
        c.Stem = QLatin1Char(' ') + word + QLatin1Char(' ');
    } else if (matchMode == QLatin1String("StartingWithTheWord")) {
        c.HighlightText = QLatin1Char(' ') + word;
        c.patterns = {pattern(QList<PatternElement>{lead} + likePart)};
        if (!alternativePart.isEmpty())
            c.patterns << pattern(QList<PatternElement>{edgeClass(QStringLiteral(" "))} + alternativePart);
        c.Stem = QLatin1Char(' ') + c.Stem;
    } else if (matchMode == QLatin1String("ContainingWord")) {
        c.HighlightText = word;
        c.patterns = {pattern(likePart)};
        if (!alternativePart.isEmpty())
            c.patterns << pattern(alternativePart);
    } else {
        // An unknown mode is logged and leaves no patterns, so QueryMalayalamHits returns no hits.
        log.Log(UnknownNameError, QStringLiteral("Item not found in this collection: ") + matchMode,
                QStringLiteral("Marvendi"));
    }
    return c;
}

QString GetAppearanceStringMalayalam(const QString &word, const QString &matchMode, QString &highlightText,
                                     const SearchPump &pump)
{
    const LogContext log = context("GetAppearanceStringMalayalam", word);
    // Only "StartingWithTheWord" looks up the stored list. "***" marks a word without one, and a
    // missing row is checked for errors; both fall through to the live search.
    if (matchMode == QLatin1String("StartingWithTheWord")) {
        const QString sql = QStringLiteral("SELECT AppearanceString FROM WordSearchMalayalam WHERE Word=?");
        Statement stored(MainDatabase.get(), sql);
        stored.Bind(1, TrimBlanks(word));
        if (stored.Step()) {
            const QString list = ReadText(log, stored, 0, sql);
            if (list != QLatin1String("***")) {
                highlightText = CreateCriteria(word, matchMode).HighlightText;
                return list;
            }
        } else {
            CheckStatement(log, stored, sql);
        }
    }
    return QueryMalayalamHits(word, matchMode, highlightText, pump);
}

QString QueryMalayalamHits(const QString &word, const QString &matchMode, QString &highlightText,
                           const SearchPump &pump)
{
    const LogContext log = context("GetAppearanceStringMalayalam", word);
    const MalayalamCriteria c = CreateCriteria(word, matchMode);
    highlightText = c.HighlightText;
    if (c.patterns.isEmpty())
        return {};
    // A word longer than 4 effective bytes is judged by its patterns alone.
    if (c.EffectiveLength > 4)
        return collectHits(log, QStringLiteral("MalayalamTranslation"), c.patterns, [](const QString &) { return true; },
                           pump);

    // Short words: the row must hold the stem byte for byte. The blanks
    // around the text let a stem that opens or ends it count as bounded.
    const bool nasalEnd = word.endsWith(QLatin1Char('w')) || word.endsWith(QLatin1Char('v'));
    // For a word ending in "w" or "v", the stem may also appear with its last byte replaced by "t"
    // or "s". For example, the stem " ab" also accepts " at" and " as". The check captures these
    // locals by reference, which holds because collectHits runs before they go out of scope.
    const QString stemCut = c.Stem.left(c.Stem.size() - 1);
    const QString stem = c.Stem;
    return collectHits(log, QStringLiteral("MalayalamTranslation"), c.patterns, [&](const QString &row) {
        const QString text = QLatin1Char(' ') + row + QLatin1Char(' ');
        if (text.contains(stem))
            return true;
        return nasalEnd && !stem.isEmpty() &&
               (text.contains(stemCut + QLatin1Char('t')) || text.contains(stemCut + QLatin1Char('s')));
    }, pump);
}
