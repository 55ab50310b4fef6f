#include "ayahs/RecitationOrder.h"

#include "ayahs/AyahNavigation.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {
// before[s - 1]: the number of ayahs before surah s in the book.
using AyahsBefore = std::array<qint64, LastSurath + 1>;

// Read once for the database open now, and shared by every sequence made
// from it: continuous recitation makes one at every ayah.
std::shared_ptr<const AyahsBefore> ayahsBefore()
{
    static std::weak_ptr<Database> readFrom;
    static std::shared_ptr<const AyahsBefore> table;
    if (table && readFrom.lock() == MainDatabase)
        return table;
    auto before = std::make_shared<AyahsBefore>();
    for (qint16 s = 1; s <= LastSurath; ++s)
        (*before)[size_t(s)] = (*before)[size_t(s - 1)] + std::max<qint16>(GetTotalAyaths(s), 0);
    readFrom = MainDatabase;
    table = before;
    return table;
}
}

AyahSequence AyahsToTheEnd(qint16 surath, qint16 ayath)
{
    if (surath < 1 || surath > LastSurath || ayath < 1)
        return OneAyah(surath, ayath);
    std::shared_ptr<const AyahsBefore> before = ayahsBefore();
    const qint64 start = (*before)[size_t(surath - 1)] + ayath - 1;
    return [before, start](qint64 index) -> std::optional<RecitedAyah> {
        const qint64 at = start + index;
        if (index < 0 || at >= (*before)[LastSurath])
            return std::nullopt;
        // The surah whose ayahs hold `at`: the first whose end lies beyond it.
        const auto end = std::upper_bound(before->begin() + 1, before->end(), at);
        const auto s = qint16(end - before->begin());
        return RecitedAyah{s, qint16(at - (*before)[size_t(s - 1)] + 1)};
    };
}

AyahSequence OneAyah(qint16 surath, qint16 ayath)
{
    const RecitedAyah ayah{surath, ayath};
    return [ayah](qint64 index) { return index == 0 ? std::optional(ayah) : std::nullopt; };
}
