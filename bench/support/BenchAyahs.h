#pragma once
// Ayahs as the recitation benchmarks name them: a surah and an ayah, in the
// order of the book.
#include <QList>
#include <QString>

struct Ayah
{
    int surah = 0, ayah = 0;
    bool operator==(const Ayah &) const = default;
};

// "2:255".
QString NameOf(Ayah a);

// count ayahs of the book from `from` on, fewer where the book ends.
QList<Ayah> AyahsFrom(Ayah from, int count);

// The ayahs from `from` to `to`, both included.
QList<Ayah> AyahsBetween(Ayah from, Ayah to);
