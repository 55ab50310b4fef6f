/*
 * Reads the chunk layout of a RIFF/WAVE header into a WavLayout, and turns a whole WAV file into
 * interleaved little-endian 16-bit samples at the stream's rate and channel count. Read walks the
 * chunks in order, needs "fmt " before "data", and stops at the first data chunk. ConvertWav
 * copies the samples as they are when nothing differs. When only the sample form or the channels
 * differ, it decodes to float and rounds back to 16 bits. Otherwise it resamples with soxr in
 * steps. On failure it returns an empty array and puts a reason in *why when why is given.
 */
#include "platform/SoundClip.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <soxr.h>
#include <vector>

namespace {
quint16 u16(const QByteArray &b, qsizetype at)
{
    // Read checks that the bytes lie within head before it calls these helpers.
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

constexpr quint16 FormatPcm = 0x0001;
constexpr quint16 FormatFloat = 0x0003;
constexpr quint16 FormatExtensible = 0xFFFE;
// The sub-format GUID of an extensible header, after its first two bytes
// (which carry the plain format tag).
constexpr char GuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// One sample of the given form as a value in [-1, 1].
float sampleAt(const char *p, SampleForm form)
{
    switch (form) {
    // Unsigned 8-bit samples are centred on 128: 0 gives -1, 128 gives 0 and 255 gives about
    // 0.992.
    case SampleForm::UInt8: return (float(quint8(*p)) - 128.0f) / 128.0f;
    case SampleForm::Int16: return float(qFromLittleEndian<qint16>(p)) / 32768.0f;
    case SampleForm::Int24: {
        // The three bytes fill the top 24 bits of a 32-bit value, so that shifting it right by 8
        // carries the sign. Bytes FF FF FF give -1 / 8388608.
        const qint32 v = qint32(quint32(quint8(p[0])) << 8 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 24);
        return float(v >> 8) / 8388608.0f;
    }
    // The division is done in double because a float cannot hold every 32-bit value exactly.
    case SampleForm::Int32: return float(double(qFromLittleEndian<qint32>(p)) / 2147483648.0);
    case SampleForm::Float32: {
        const float v = qFromLittleEndian<float>(p);
        // NaN and infinities become silence, and values out of range are clamped.
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    }
    return 0.0f;
}

qint16 toInt16(float v)
{
    // Values are clamped before rounding, so 1.0 (32768) becomes 32767.
    return qint16(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
}

// Frames [first, first + count) of the clip as float frames of the stream's
// channel count.
void decode(const char *samples, const WavLayout &layout, qint64 first, qint64 count, int channels, float *out)
{
    const int size = layout.BytesPerSample();
    const int frame = layout.BytesPerFrame();
    for (qint64 f = 0; f < count; ++f) {
        const char *p = samples + (first + f) * frame;
        // A mono output gets the average of every source channel.
        if (channels == 1 && layout.channels > 1) {
            float sum = 0;
            for (int c = 0; c < layout.channels; ++c)
                sum += sampleAt(p + c * size, layout.form);
            out[f] = sum / float(layout.channels);
        } else {
            for (int c = 0; c < channels; ++c)
                out[f * channels + c] = sampleAt(p + std::min(c, layout.channels - 1) * size, layout.form);
        }
    }
}
}

int WavLayout::BytesPerSample() const
{
    switch (form) {
    case SampleForm::UInt8: return 1;
    case SampleForm::Int16: return 2;
    case SampleForm::Int24: return 3;
    case SampleForm::Int32:
    case SampleForm::Float32: return 4;
    }
    return 0;
}

qint64 WavLayout::DurationUs() const
{
    // Example: 48000 frames at 48000 Hz give 1,000,000 microseconds. A rate of 0 gives 0.
    return sampleRate > 0 ? Frames() * 1000000 / sampleRate : 0;
}

std::optional<WavLayout> WavLayout::Read(const QByteArray &head, qint64 fileSize, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<WavLayout> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("not a WAV file"));
    WavLayout layout;
    bool haveFormat = false;
    qint64 at = 12;
    // Only a complete 8-byte chunk header (id and size) is read. A chunk past the end of head ends
    // the walk.
    while (at + 8 <= head.size()) {
        const QByteArray id = head.mid(at, 4);
        const qint64 size = u32(head, at + 4);
        const qint64 body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > head.size())
                return fail(QStringLiteral("a short format chunk"));
            quint16 tag = u16(head, body);
            const int channels = u16(head, body + 2);
            const qint64 rate = u32(head, body + 4);
            const int bits = u16(head, body + 14);
            if (tag == FormatExtensible) {
                // The true tag is in the sub-format, after the valid bits
                // and the speaker mask.
                if (size < 40 || body + 40 > head.size() || u16(head, body + 16) < 22)
                    return fail(QStringLiteral("a short extensible format chunk"));
                if (head.mid(body + 26, 14) != QByteArray(GuidTail, 14))
                    return fail(QStringLiteral("an unknown extensible sub-format"));
                // The real format tag is the sub-format's first two bytes, and the tail has
                // already been matched.
                tag = u16(head, body + 24);
            }
            // Only 1 to 8 channels and 1000 to 384000 Hz are accepted.
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return fail(QStringLiteral("%1 channels at %2 Hz").arg(channels).arg(rate));
            layout.channels = channels;
            layout.sampleRate = int(rate);
            if (tag == FormatPcm && bits == 8)
                layout.form = SampleForm::UInt8;
            else if (tag == FormatPcm && bits == 16)
                layout.form = SampleForm::Int16;
            else if (tag == FormatPcm && bits == 24)
                layout.form = SampleForm::Int24;
            else if (tag == FormatPcm && bits == 32)
                layout.form = SampleForm::Int32;
            else if (tag == FormatFloat && bits == 32)
                layout.form = SampleForm::Float32;
            else if (tag == FormatPcm || tag == FormatFloat)
                return fail(QStringLiteral("%1 bits a sample").arg(bits));
            else
                return fail(QStringLiteral("not PCM samples (format %1)").arg(tag));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail(QStringLiteral("samples before their format"));
            // A data chunk longer than the file holds what the file holds.
            const qint64 length = std::max<qint64>(0, std::min<qint64>(size, fileSize - body));
            layout.dataOffset = body;
            // The length is rounded down to whole frames. Example: a chunk that claims 1000 bytes
            // while the file holds 998 after it, with 4-byte frames, gives 996.
            layout.dataBytes = length - length % layout.BytesPerFrame();
            if (layout.dataBytes <= 0)
                return fail(QStringLiteral("no samples"));
            return layout;
        }
        // Chunk bodies are padded to even length. Example: a 17-byte chunk puts the next one 18
        // bytes after its body.
        at = body + size + (size % 2);
    }
    // If the walk ran off head before the end of the file, the data may lie past the bytes that
    // were read, and the message says so.
    return fail(at + 8 <= fileSize ? QStringLiteral("no samples in the first %1 bytes").arg(head.size())
                                   : QStringLiteral("no samples"));
}

QByteArray ConvertWav(const QByteArray &wav, const StreamFormat &to, QString *why)
{
    // The whole file is given as the head, so its size is also the file size.
    const std::optional<WavLayout> layout = WavLayout::Read(wav, wav.size(), why);
    if (!layout)
        return {};
    const char *samples = wav.constData() + layout->dataOffset;
    const qint64 frames = layout->Frames();
    const int channels = to.channels;
    // Here the data already is 16-bit samples of the right rate and channel count, so they are
    // copied as they are.
    if (layout->sampleRate == to.sampleRate && layout->form == SampleForm::Int16 && layout->channels == channels)
        return QByteArray(samples, qsizetype(layout->dataBytes));

    // In steps, so that no decoded copy of the whole clip is ever held.
    constexpr qint64 Step = 8192;
    std::vector<float> in(size_t(Step * channels));
    if (layout->sampleRate == to.sampleRate) {
        // At the same rate, each frame in maps to one frame out, so the output size is known up
        // front.
        QByteArray out(qsizetype(frames * to.BytesPerFrame()), Qt::Uninitialized);
        auto *o = reinterpret_cast<qint16 *>(out.data());
        for (qint64 first = 0; first < frames; first += Step) {
            const qint64 count = std::min(Step, frames - first);
            decode(samples, *layout, first, count, channels, in.data());
            for (qint64 i = 0; i < count * channels; ++i)
                qToLittleEndian<qint16>(toInt16(in[size_t(i)]), o++);
        }
        return out;
    }

    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER; // silence stays silent
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create(layout->sampleRate, to.sampleRate, unsigned(channels), &error, &io, &quality, nullptr);
    if (!resampler) {
        if (why)
            *why = QStringLiteral("no rate conversion: ") + QString::fromUtf8(error ? error : "");
        return {};
    }
    // The expected frame count is rounded up. Example: 44100 frames from 44100 Hz to 48000 Hz
    // gives 48000, and reserve adds 64 frames of slack.
    const qint64 expected = (frames * to.sampleRate + layout->sampleRate - 1) / layout->sampleRate;
    QByteArray out;
    out.reserve(qsizetype((expected + 64) * to.BytesPerFrame()));
    // One step's output plus 256 frames. Example: 8192 × 48000 / 44100 gives 8916, plus 256 gives
    // 9172 frames.
    std::vector<qint16> chunk(size_t((Step * to.sampleRate / layout->sampleRate + 256) * channels));
    const size_t chunkFrames = chunk.size() / size_t(channels);
    auto take = [&](const float *input, size_t count) {
        // Input null: the resampler's tail is flushed until it gives no more.
        size_t used = 0;
        do {
            size_t done = 0;
            size_t consumed = 0;
            error = soxr_process(resampler, input ? input + used * size_t(channels) : nullptr,
                                 input ? count - used : 0, &consumed, chunk.data(), chunkFrames, &done);
            if (error)
                return false;
            used += consumed;
            out.append(reinterpret_cast<const char *>(chunk.data()), qsizetype(done * size_t(channels) * 2));
            if (!input && done == 0)
                return true;
        } while (input ? used < count : true);
        return true;
    };
    bool ok = true;
    for (qint64 first = 0; ok && first < frames; first += Step) {
        const qint64 count = std::min(Step, frames - first);
        decode(samples, *layout, first, count, channels, in.data());
        ok = take(in.data(), size_t(count));
    }
    // The flush runs only after every step has succeeded, so a failed step skips it.
    ok = ok && take(nullptr, 0);
    // The resampler is freed before the result is checked, so both the failure path and the
    // success path release it.
    soxr_delete(resampler);
    if (!ok) {
        if (why)
            *why = QStringLiteral("rate conversion failed: ") + QString::fromUtf8(error ? error : "");
        return {};
    }
    if (out.isEmpty()) {
        // A handful of frames at a high rate can come to none at a low one.
        if (why)
            *why = QStringLiteral("%1 frames at %2 Hz, too short to sound at %3 Hz")
                       .arg(frames)
                       .arg(layout->sampleRate)
                       .arg(to.sampleRate);
        return {};
    }
    // soxr writes 16-bit samples in the machine's byte order. On big-endian machines they are
    // swapped to little-endian, to match the other two paths.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        auto *p = reinterpret_cast<qint16 *>(out.data());
        for (qsizetype i = 0; i < out.size() / 2; ++i)
            p[i] = qToLittleEndian(p[i]);
    }
    return out;
}
