#pragma once
// The goals of recitation as heard.
namespace HeardGoals {
inline constexpr double HoleMs = 20;        // no hole inside a clip this long
inline constexpr double AddedP90Ms = 5;     // silence added between clips, p90
inline constexpr double ShownMinMs = 60;    // each ayah shown this long before its sound ...
inline constexpr double ShownMaxMs = 120;   // ... at most this long
inline constexpr double ShownShare = 0.99;  // ... for this share of ayahs
}
