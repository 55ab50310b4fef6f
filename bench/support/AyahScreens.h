#pragma once
// Each ayah as the reading window shows it on the screen: its page viewport
// (the ayah's page, the ayah underlined), learnt by stepping through the
// ayahs with Next before they are recited; and, from what a ScreenWatch saw
// during a recitation, when the screen first showed each of them.
#include "HeardClips.h"
#include "ScreenWatch.h"

#include <vector>

class ReadingWindow;

// Watches the window's page viewport.
bool WatchPageViewport(ScreenWatch &watch, ReadingWindow &window, QString *why);

class AyahScreens
{
public:
    // Shows count ayahs in turn in the window, the first as it is shown
    // now and each after it with Next, and keeps how each looks; false
    // (why says why) when the screen cannot be watched.
    bool Learn(ReadingWindow &window, int count, QString *why);
    // Stamps clips[1] on (in order) with when the screen first showed
    // each, after the one before; answers how many were never seen.
    int Stamp(const std::vector<ScreenWatch::Shown> &shown, std::vector<Clip> &clips) const;
    // Ayahs that looked alike on the screen (one of them cannot be told).
    int Alike() const;

private:
    std::vector<quint64> m_prints;
};
