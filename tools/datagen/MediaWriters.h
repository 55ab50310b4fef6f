#pragma once
// Sound and video files of the sample data: PCM WAV tones and speech, and
// Motion-JPEG AVI clips.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A 16-bit PCM WAV file holding the samples (interleaved when there are
// more channels than one).
QByteArray EncodeWav(const QList<qint16> &samples, int sampleRate, int channels = 1);

// A short tone with soft edges; the pitch follows the seed, so neighbouring
// ayahs sound different.
QByteArray ToneWav(int seed, double seconds, int sampleRate = 11025);

// Speech by espeak-ng (started with an argument list, never a shell).
// Answers an empty array when the program fails or gives no PCM WAV.
QByteArray SpeechWav(const QString &text, const QString &voice);

// True when the bytes are a RIFF WAVE file with PCM format and a data chunk.
bool IsPcmWav(const QByteArray &wav);

// The form of a PCM WAV as its header gives it; all zero when the bytes are
// no PCM WAV (see IsPcmWav).
struct PcmWavForm {
    int sampleRate = 0;
    int channels = 0;
    int bits = 0;
    qint64 frames = 0;
};
PcmWavForm PcmWavFormOf(const QByteArray &wav);

// An AVI (RIFF) file with one Motion-JPEG video stream made of the frames.
QByteArray EncodeMjpegAvi(const QList<QImage> &frames, int framesPerSecond);

// True when the bytes are an AVI file whose frames all decode as JPEG.
bool IsPlayableMjpegAvi(const QByteArray &avi, int *frameCount = nullptr);
