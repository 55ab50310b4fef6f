/*
 * Steps through the book one ayah at a time, using GetTotalAyaths to move to ayah 1 of the next
 * surah after a surah's last ayah, and stops after surah 114.
 */
#include "BenchAyahs.h"

#include "core/MainQueries.h"

QString NameOf(Ayah a)
{
    return QStringLiteral("%1:%2").arg(a.surah).arg(a.ayah);
}

namespace {
Ayah following(Ayah a)
{
    if (a.ayah < GetTotalAyaths(qint16(a.surah)))
        return {a.surah, a.ayah + 1};
    return {a.surah + 1, 1};
}
}

QList<Ayah> AyahsFrom(Ayah from, int count)
{
    QList<Ayah> ayahs;
    for (Ayah a = from; a.surah <= 114 && ayahs.size() < count; a = following(a))
        ayahs << a;
    return ayahs;
}

QList<Ayah> AyahsBetween(Ayah from, Ayah to)
{
    QList<Ayah> ayahs;
    // If `to` comes before `from` or is never reached, the list runs on to the end of surah 114.
    for (Ayah a = from; a.surah <= 114; a = following(a)) {
        ayahs << a;
        if (a == to)
            break;
    }
    return ayahs;
}
