#pragma once
// What a recording of mono 16-bit samples holds: the runs of sound between
// silences, found by an amplitude threshold, each with its frequency (told
// by its zero crossings), so that tone clips can be told apart and counted.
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
