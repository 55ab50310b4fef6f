#include "ayahs/RecitationOrder.h"

#include "ayahs/AyahNavigation.h"
#include "core/MainQueries.h"

#include <algorithm>
#include <array>

AyahSequence AyahsToTheEnd(qint16 surath, qint16 ayath)
{
    // firstOf[s - 1]: the number of ayahs before surah s in the book.
    std::array<qint64, LastSurath + 1> firstOf{};
    for (qint16 s = 1; s <= LastSurath; ++s)
        firstOf[size_t(s)] = firstOf[size_t(s - 1)] + std::max<qint16>(GetTotalAyaths(s), 0);
    if (surath < 1 || surath > LastSurath || ayath < 1)
        return OneAyah(surath, ayath);
    const qint64 start = firstOf[size_t(surath - 1)] + ayath - 1;
    return [firstOf, start](qint64 index) -> std::optional<RecitedAyah> {
        const qint64 at = start + index;
        if (index < 0 || at >= firstOf[LastSurath])
            return std::nullopt;
        // The surah whose ayahs hold `at`: the first whose end lies beyond it.
        const auto end = std::upper_bound(firstOf.begin() + 1, firstOf.end(), at);
        const auto s = qint16(end - firstOf.begin());
        return RecitedAyah{s, qint16(at - firstOf[size_t(s - 1)] + 1)};
    };
}

AyahSequence OneAyah(qint16 surath, qint16 ayath)
{
    const RecitedAyah ayah{surath, ayath};
    return [ayah](qint64 index) { return index == 0 ? std::optional(ayah) : std::nullopt; };
}
