#pragma once
// A recitation's WAV: where its samples lie and in what form, read from the
// file's first bytes, and its samples converted to the one format of the
// recitation stream (16-bit, the stream's rate and channels).
//
// Forms read: 8, 16, 24 and 32-bit PCM, 32-bit float, and the extensible
// header holding either. Anything else is refused with the reason.
#include "platform/StreamFormat.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

enum class SampleForm { UInt8, Int16, Int24, Int32, Float32 };

struct WavLayout
{
    int sampleRate = 0;
    int channels = 0;
    SampleForm form = SampleForm::Int16;
    qint64 dataOffset = 0; // where the samples start in the file
    qint64 dataBytes = 0;  // whole frames, as far as the file holds them

    int BytesPerSample() const;
    int BytesPerFrame() const { return BytesPerSample() * channels; }
    qint64 Frames() const { return BytesPerFrame() > 0 ? dataBytes / BytesPerFrame() : 0; }
    qint64 DurationUs() const;

    // The layout from a WAV file's first bytes (head); fileSize is the whole
    // file's size, so that a data chunk said to be longer than the file is
    // cut to what the file holds. None, with why, when the bytes hold no WAV
    // whose samples can be played.
    static std::optional<WavLayout> Read(const QByteArray &head, qint64 fileSize, QString *why = nullptr);
};

// The samples of a whole WAV file (its header restored) in the stream's
// format: each sample form decoded, the channels mapped (mono to both
// sides, more to the first two, or all mixed to one) and the rate converted.
// Empty, with why, when the file holds no playable samples.
QByteArray ConvertWav(const QByteArray &wav, const StreamFormat &to, QString *why = nullptr);

// What reading a recitation gives: the whole WAV with its header restored,
// or the read error's own text.
struct SoundFile
{
    QByteArray wav;
    QString error;
};
// Reads a recitation. It runs on the loader thread: it must be safe to call
// from any thread.
using SoundReader = std::function<SoundFile()>;
