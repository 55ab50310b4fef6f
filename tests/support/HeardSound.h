#pragma once
// What a recording of mono 16-bit samples holds: the runs of sound between
// silences, found by an amplitude threshold, each with its frequency (told
// by its zero crossings), so that tone clips can be told apart and counted;
// and, for clips whose samples are known, where each was heard.
#include "platform/StreamFormat.h"

#include <QByteArray>
#include <QList>

struct SoundRun
{
    double startMs = 0;
    double endMs = 0;
    double frequency = 0; // Hz, from the zero crossings
    double LengthMs() const { return endMs - startMs; }
};

// Runs louder than threshold (absolute sample value), split where the sound
// stays below it for at least splitMs; runs shorter than minMs are noise.
QList<SoundRun> FindSoundRuns(const QByteArray &samples, int sampleRate, int threshold = 1000, double splitMs = 15,
                              double minMs = 20);

// The silences between consecutive runs, in milliseconds.
QList<double> SilencesBetween(const QList<SoundRun> &runs);

// Where each clip of a known sequence was heard in a recording, told by
// cross-correlation: the clip's head (the first windowMs of its sound) and
// its tail (the last windowMs of its sound) are looked for near where they
// are due, and their places give the clip's first sample and the end of its
// last. Clips must be mono 16-bit at the recording's rate.
struct HeardClip
{
    double startMs = -1; // where its first sample was heard; -1: its head was not found
    double endMs = -1;   // where its last sample ended; -1: its tail was not found
    double headScore = 0, tailScore = 0; // the matches' normalised correlation
    int heads = 0;       // how often its head was heard before the next clip's (2 or more: repeated)
    bool Found() const { return startMs >= 0 && endMs >= 0; }
};

struct AlignOptions
{
    double windowMs = 50;
    // A head or tail counts as heard at this normalised correlation or
    // above: a clip heard whole scores over 0.99 at the recording's own
    // rate, but broadband sound landing between two of a slower
    // recording's samples scores less (0.9 for noise up to 10 kHz at 22,050 Hz).
    double minScore = 0.8;
    // Each is looked for from backMs before where it is due to nearMs after,
    // then, when not found there, up to farMs after.
    double backMs = 25;
    double nearMs = 300;
    double farMs = 5000;
    // The first clip's head is looked for in the recording's first firstMs.
    double firstMs = 10000;
};

// silencesMs: the silence asked for before each clip (after the clip
// before it); empty for none anywhere.
QList<HeardClip> AlignClips(const QByteArray &recording, int sampleRate, const QList<QByteArray> &clips,
                            const QList<double> &silencesMs = {}, const AlignOptions &options = {});

// What the alignment tells of each clip (recording and clips as for AlignClips):
//  - the silence added between it and the clip before it, beyond the
//    silence asked for (NaN for the first and where either was not found);
//  - the hole inside it: how much longer it took than its samples
//    (negative: shorter, samples lost; NaN where it was not found).
QList<double> AddedSilencesMs(const QList<HeardClip> &heard, const QList<double> &silencesMs = {});
QList<double> HolesMs(const QList<HeardClip> &heard, const QList<QByteArray> &clips, int sampleRate);

// A clip heard with holes in it (its sound stopped and went on later), each
// run of sound placed in the clip by its own samples: where the run was
// heard in the recording and which part of the clip it is (clipStartMs to
// clipEndMs; -1 where it is no part of the clip). A clip that goes on where
// it stopped gives runs each beginning where the one before ended. The
// clip must be mono 16-bit at the recording's rate, and must not repeat
// itself (noise, not a tone).
struct HeardPiece
{
    double startMs = 0, endMs = 0;
    double clipStartMs = -1, clipEndMs = -1;
};
QList<HeardPiece> PiecesOfClip(const QByteArray &recording, int sampleRate, const QByteArray &clip, int threshold = 1000,
                               double splitMs = 15);

// Whether a clip (noise, as for PiecesOfClip) was heard whole: its pieces
// in the order heard, the first from its first moments (those within
// fadeMs of its start are too quiet to tell), each going on where the one
// before stopped, nothing skipped and nothing twice, the last to its end
// (within fadeMs). Answers what was wrong, with the pieces heard (empty:
// heard whole).
QString WholeClipFault(const QByteArray &recording, int sampleRate, const QByteArray &clip, double fadeMs);

// A whole WAV converted to a format as the recitation player converts it
// (empty when it cannot be): the reference a recording is measured against.
QByteArray ConvertedSamples(const QByteArray &wav, const StreamFormat &to);
