#pragma once
// The ayahs whose sample recitations last as long as real ones (every other
// ayah has a short tone, or speech for a few short surahs): one after another
// in one surah, in both the tiny and the full data folder, each speech-like
// sound of its own in a sample format of its own (16-bit PCM). Tests and
// benchmarks find them here.
#include <array>

struct RealLengthRecitation {
    int surah;
    int ayah;
    double seconds;
    int sampleRate;
    int channels;
};

inline constexpr std::array<RealLengthRecitation, 4> RealLengthRecitations{{
    {36, 1, 20, 44100, 2},
    {36, 2, 45, 22050, 1},
    {36, 3, 90, 11025, 1},
    {36, 4, 150, 8000, 1},
}};

// The entry of that ayah, or none.
inline const RealLengthRecitation *FindRealLengthRecitation(int surah, int ayah)
{
    for (const RealLengthRecitation &r : RealLengthRecitations)
        if (r.surah == surah && r.ayah == ayah)
            return &r;
    return nullptr;
}
