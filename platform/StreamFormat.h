#pragma once
// The one format of the recitation stream, which every clip is converted to:
// signed 16-bit little-endian samples, interleaved.
#include <QtGlobal>

struct StreamFormat
{
    int sampleRate = 44100;
    int channels = 2;

    int BytesPerFrame() const { return 2 * channels; }
    // Whole frames only.
    qint64 BytesForUs(qint64 us) const { return us <= 0 ? 0 : us * sampleRate / 1000000 * BytesPerFrame(); }
    qint64 UsForBytes(qint64 bytes) const { return bytes / BytesPerFrame() * 1000000 / sampleRate; }
    bool operator==(const StreamFormat &) const = default;
};
