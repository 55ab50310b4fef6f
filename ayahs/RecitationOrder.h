#pragma once
// The order of continuous recitation: from an ayah to the end of its surah,
// then every following surah from its ayah 1, up to the last ayah of the
// last surah, as the next-ayah button goes.
#include "core/AyahReciter.h"

// The ayahs from the given one (index 0) on, to the end of the book. The
// surahs' lengths are read once for the database open now, so that the
// sequence can be read anywhere.
AyahSequence AyahsToTheEnd(qint16 surath, qint16 ayath);
// The given ayah alone.
AyahSequence OneAyah(qint16 surath, qint16 ayath);
