#pragma once
// The clip finder of the recitation benchmarks: each ayah's clip as the
// player converts it (mono, at the recording's rate), looked for in a
// recording of the sink by its own samples; what was heard of each (found
// whole or not, repeated, a hole inside it, silence added before it) and,
// where the screen was watched, how long before its sound its ayah was
// shown.
#include "BenchAyahs.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// An ayah's clip as heard.
struct Clip
{
    Ayah ayah;
    QByteArray samples;     // mono 16-bit at the recording's rate
    int fileRate = 0;       // the rate of its file
    double pauseMs = 0;     // the silence asked for before it
    qint64 shownNs = -1;    // when its ayah was shown on the screen (on the sound server's clock)
    qint64 handledNs = -1;  // when the window had handled the player's word that it was due
};

// The ayah's stored recitation in the sound folder in force, read and
// converted as the player does (no samples when it cannot be read, or is
// too large to read whole).
Clip ClipOf(Ayah a);
std::vector<Clip> ClipsOf(const QList<Ayah> &ayahs);

// What was heard, added up over the recordings of a benchmark.
struct Figures
{
    std::vector<double> added, holes, shownToSound;
    std::vector<double> handledToSound, handledToShown; // the player's word at the window to the sound, to the screen
    int recited = 0, notFound = 0, repeated = 0, cut = 0;
    int notShown = 0; // ayahs whose screen was watched and never seen
    QStringList notes; // what went wrong, clip by clip
    QStringList formatChanges;
};

// Finds the clips in the recording (made from recordingStartNs on, -1 when
// its timing does not count) and adds what was heard to figures. The clips
// from `required` on may have been heard or not (what the player may have
// gone on to): the first of them not heard ends what is counted.
void AnalyseHeard(const char *what, std::vector<Clip> clips, const QByteArray &recording, qint64 recordingStartNs,
                  Figures &figures, size_t required = size_t(-1));

// A long clip as heard, each run of its sound placed in it by its own
// samples: what of it came, in which order, and the silence added.
struct LongClipHeard
{
    int pieces = 0, unplaced = 0;
    bool fromItsStart = false, toItsEnd = false;
    double holesMs = 0, largestHoleMs = 0; // silence added inside it
    double skippedMs = 0, repeatedMs = 0;  // of the clip: never heard, heard twice
    double zeroMs = -1;                    // where its first sample was heard (ms of the recording)
    double endMs = -1;                     // where its last sample was heard
    bool Whole() const
    {
        return pieces > 0 && unplaced == 0 && fromItsStart && toItsEnd && skippedMs == 0 && repeatedMs == 0;
    }
};
LongClipHeard HeardLong(const QByteArray &recording, const QByteArray &clip);
