/*
 * Finds a searched Malayalam word, or one of its inflected forms, in a work copy. FindWordForm
 * tries the base first and then the forms that formsOf derives from the base's last character,
 * each through find. find also accepts a leading-blank form without its blank at a line start. The
 * first form in rule order that occurs anywhere wins, even when a later form stands earlier in the
 * text. Verb forms consult the database through CompareVerbLetter and GetVerbLevel.
 */
#include "ayahs/WordForms.h"

#include "ayahs/WordEdges.h"
#include "ayahs/WordLookups.h"

#include <vector>

namespace {

// One candidate form; longer is copied into the hit.
struct Form
{
    QString text;
    bool longer;
};

// Empty when n reaches the size: chopped("ab", 2) is empty.
QString chopped(const QString &s, int n)
{
    return n >= s.size() ? QString() : s.left(s.size() - n);
}

// Builds a string from code units, for the characters above 0x7F that the rules write as numbers.
QString bytes(std::initializer_list<char16_t> codes)
{
    QString s;
    for (char16_t c : codes)
        s += QChar(c);
    return s;
}

// The forms that follow the base, in the order they are tried.
std::vector<Form> formsOf(const QString &base, WordFormBranch branch)
{
    const QString trimmed = base.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QChar last = trimmed.back();
    const QString s = chopped(base, 1);   // the base without its last character
    // The base without its last two characters.
    const QString s1 = chopped(s, 1);
    const bool english = branch == WordFormBranch::EnglishWord;

    // Each ending replaces the base's last character; the forms keep the listed order.
    auto withEndings = [&s](std::initializer_list<std::pair<QString, bool>> endings) {
        std::vector<Form> forms;
        for (const auto &[ending, longer] : endings)
            forms.push_back({s + ending, longer});
        return forms;
    };

    switch (last.unicode()) {
    case u'v':
    case u'w': {
        std::vector<Form> forms;
        // The base without its last letter comes first; it is marked longer only for the English
        // branch.
        forms.push_back({s, english});
        if (!s.isEmpty()) {
            const QChar lastOfS = s.back();
            // English tries "t" before "s", Malayalam the reverse. For "abcv" in English: "abc",
            // "abtc", "absc", then "atc".
            const QString first = english ? QStringLiteral("t") : QStringLiteral("s");
            const QString second = english ? QStringLiteral("s") : QStringLiteral("t");
            forms.push_back({s1 + first + lastOfS, true});
            forms.push_back({s1 + second + lastOfS, true});
            // After a "z", the last two characters of s are kept behind the "t": "abzv" gives
            // "atbz" rather than "atz".
            if (lastOfS == u'z')
                forms.push_back({chopped(s, 2) + u't' + s.right(2), true});
            else
                forms.push_back({chopped(s, 2) + u't' + lastOfS, true});
            if (lastOfS == u'A')
                forms.push_back({s1 + u'C', true});
        }
        return forms;
    }
    // In each of these lists, the plain endings are tried before those marked one character
    // longer.
    case 0xC4:
        return withEndings({{QStringLiteral("f"), false}, {QStringLiteral("sf"), true},
                            {QStringLiteral("tf"), true}, {QStringLiteral("{f"), true}});
    case 0xC2:
        return withEndings({{QStringLiteral("e"), false}, {QStringLiteral("se"), true},
                            {QStringLiteral("te"), true}, {QStringLiteral("{e"), true}});
    case 0xC0:
        return withEndings({{QStringLiteral("c"), false}, {QStringLiteral("d"), false},
                            {bytes({0xE4}), false}, {QStringLiteral("sc"), true},
                            {QStringLiteral("sd"), true}, {QStringLiteral("tc"), true},
                            {QStringLiteral("td"), true}, {QStringLiteral("{c"), true},
                            {QStringLiteral("{d"), true}, {bytes({u't', 0xE4}), true},
                            {bytes({u'{', 0xE4}), true}, {bytes({u's', 0xE4}), true}});
    case 0xB3:
        return withEndings({{QStringLiteral("\\"), false}, {QStringLiteral("c"), false},
                            {bytes({0xC0}), false}, {bytes({0xB7}), false}, {bytes({0xB6}), false},
                            {QStringLiteral("s\\"), true}, {QStringLiteral("t\\"), true},
                            {QStringLiteral("{\\"), true}, {bytes({u's', 0xE2}), true},
                            {bytes({u't', 0xE2}), true}, {QStringLiteral("tc"), true},
                            {QStringLiteral("sc"), true}, {bytes({u't', 0xB6}), true},
                            {bytes({u's', 0xB6}), true}});
    case 0xAC:
        return withEndings({{QStringLiteral("W"), false}, {QStringLiteral("sW"), true},
                            {QStringLiteral("tW"), true}, {QStringLiteral("{W"), true}});
    // For "abcdI", the letters checked are "cd". The stem is "ab" by default, "abc" at level 1 and
    // "abcd" at level 2.
    case u'I': {
        // A verb: the two letters before the final "I" are a known ending.
        const int n = base.size();
        if (n < 3 || !CompareVerbLetter(base.mid(n - 3, 2)))
            return {};
        QString stem = chopped(base, 3);
        const qint16 level = GetVerbLevel(trimmed);
        if (level == 1)
            stem = chopped(base, 2);
        else if (level == 2)
            stem = chopped(base, 1);
        // A verb yields a single form, never longer.
        return {{stem, false}};
    }
    default:
        return {};
    }
}

// Where the form first stands: as it is, or, when it begins with a blank,
// without that blank where nothing stands before the word but a line break
// or the start of the text. The earlier of the two wins.
WordFormHit find(const QString &work, const QString &form, bool longer)
{
    // The first exact occurrence, not alone.
    WordFormHit hit{int(work.indexOf(form)), longer, false};
    // A form longer than one character is needed, so that stripping the blank never leaves an
    // empty text.
    if (form.size() > 1 && form.front() == u' ') {
        const int alone = FindAtLineStart(work, form.mid(1));
        // The line-start hit replaces the exact one only when strictly earlier; on a tie the exact
        // hit stays.
        if (alone >= 0 && (hit.position < 0 || alone < hit.position))
            hit = {alone, longer, true};
    }
    return hit;
}

} // namespace

int FindAtLineStart(const QString &workCopy, const QString &text, int from)
{
    // An empty text would match everywhere, so it answers -1.
    if (text.isEmpty())
        return -1;
    // Stepping one past each match also tries overlapping occurrences.
    for (qsizetype at = workCopy.indexOf(text, from); at >= 0; at = workCopy.indexOf(text, at + 1)) {
        if (at == 0 || IsLineBreak(workCopy.at(at - 1)))
            return int(at);
    }
    return -1;
}

WordFormHit FindWordForm(const QString &base, const QString &workCopy, WordFormBranch branch)
{
    // An empty base answers position -1.
    if (base.isEmpty())
        return {};
    // The base itself is never marked longer.
    WordFormHit hit = find(workCopy, base, false);
    if (hit.position >= 0)
        return hit;
    for (const Form &form : formsOf(base, branch)) {
        // An empty form would "occur" at the very start; it names no word.
        if (form.text.isEmpty())
            continue;
        hit = find(workCopy, form.text, form.longer);
        if (hit.position >= 0)
            return hit;
    }
    return {};
}
