#pragma once
// Speech-like sound of any length for the sample data's recitations of real
// length, made here rather than recorded: a voice with a moving pitch shaped
// by three moving formants, in syllables of 3-6 a second with short gaps
// between them, words, and a breath pause every few seconds. The same seed,
// length and rate always give the same samples; other seeds other sounds.
#include <QList>
#include <QtGlobal>

// Mono samples, exactly round(seconds * sampleRate) of them, starting and
// ending in a moment of silence.
QList<qint16> SpeechLikeSamples(quint64 seed, double seconds, int sampleRate);
