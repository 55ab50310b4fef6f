// Hit lists ("S-A," pairs stored in the search and library tables) and the
// rows of the result list made from them, read back for their numbers.
// Input: byte 0 picks the interface language (even English, odd Malayalam);
// the rest is the hit list, one character per byte, as stored.
#include "FuzzSupport.h"

#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ResultList.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    // Names with the characters the row's reading must step over.
    for (int i = 0; i < 114; ++i)
        SurathNameArray[size_t(i)] = QStringLiteral("Al-Name %1 (%2)").arg(i + 1).arg(114 - i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool malayalam = data[0] % 2;
    const QString hitList = Fuzz::Latin1(data + 1, size - 1);
    static const QRegularExpression canonical(QStringLiteral("^(\\d{1,3})-(\\d{1,3})$"));

    InterfaceLanguage = malayalam ? QStringLiteral("Malayalam") : QStringLiteral("English");
    const QStringList pairs = HitListPairs(hitList);
    HitListMeansNone(hitList);
    NumberOfTopics(hitList);
    GetSurathNumberFromSearchResult(hitList);
    GetAyathNumberFromSearchResult(hitList);

    for (const QString &pair : pairs.mid(0, 64)) {
        FUZZ_CHECK(!pair.isEmpty() && !pair.contains(QLatin1Char(',')), pair);
        const QString row = CreateSearchResultListBoxEntry(pair);
        if (row.isEmpty())
            continue;
        const qint16 surah = GetSurathNumberFromSearchResult(row);
        const qint16 ayah = GetAyathNumberFromSearchResult(row);
        FUZZ_CHECK(surah >= 1 && surah <= 114, row);
        // The shown form reads back as the font bytes do.
        const QString shown = FontBytesToDisplay(row);
        FUZZ_CHECK(GetSurathNumberFromSearchResult(shown) == surah, shown);
        FUZZ_CHECK(GetAyathNumberFromSearchResult(shown) == ayah, shown);
        // A plain pair comes back as its two numbers.
        const QRegularExpressionMatch m = canonical.match(pair);
        if (m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 114) {
            FUZZ_CHECK(surah == m.captured(1).toInt(), pair + QStringLiteral(" -> ") + row);
            FUZZ_CHECK(ayah == m.captured(2).toInt(), pair + QStringLiteral(" -> ") + row);
        }
    }
    return 0;
}
