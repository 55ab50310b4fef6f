// The criteria of a Malayalam word search (the word as stored in the search
// tables, its ending rules and the patterns built from them), matched against
// text, with the verb tables of the tiny data folder when MARVENDI_TEST_DATA
// names it.
// Input: byte 0 picks the match mode; the rest is the word, one character per byte.
#include "FuzzSupport.h"

#include "search/SearchEngine.h"

namespace {
bool anyMatches(const MalayalamCriteria &c, const QString &text)
{
    for (const TranslationPattern &p : c.patterns)
        if (p.MatchesIn(text))
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    Fuzz::OpenTinyDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 256)
        return 0;
    static const QString modes[] = {QStringLiteral("SearchWordOnly"), QStringLiteral("StartingWithTheWord"),
                                    QStringLiteral("ContainingWord"), QStringLiteral("NoSuchMode")};
    const QString &mode = modes[data[0] % 4];
    const QString word = Fuzz::Latin1(data + 1, size - 1);
    const MalayalamCriteria c = CreateCriteria(word, mode);
    for (const TranslationPattern &p : c.patterns)
        p.Text();
    EscapeLike(word);

    // A translation that holds the word, as the mode asks, is always found.
    const QString context = QStringLiteral("x ") + word + QStringLiteral(" y");
    if (mode == modes[3])
        FUZZ_CHECK(c.patterns.isEmpty(), mode);
    else
        FUZZ_CHECK(anyMatches(c, context), mode + QStringLiteral(": ") + Fuzz::Codes(word));
    if (mode == modes[2])
        FUZZ_CHECK(anyMatches(c, word), Fuzz::Codes(word));
    return 0;
}
