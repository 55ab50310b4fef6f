#pragma once
// The words a reading window's background paints beside its controls, placed
// from the window's design: "Total Ayas:" left of the total, the three list
// headings above the lists, the continuous-recitation words under their click
// area and "Surah Name:" left of the surah-name label; each in English and
// in Malayalam. Under the ayah count, a ground of its own.
#include "core/Skin.h"

struct ReadingDesign;

// marginLeft: where the words left of the labels begin (twips).
QVector<Skin::Caption> FamilyCaptions(const ReadingDesign &design, int marginLeft,
                                      const QString &surathNameWords = QStringLiteral("Surah Name:"));

// The light ground the ayah count stands on where each interface language
// puts it: the count's black does not read on the skin's dark surface.
QVector<Skin::Panel> CountGrounds(const ReadingDesign &design);
