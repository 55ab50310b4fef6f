#include "platform/SoundDecoder.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <sndfile.h>
#include <soxr.h>

namespace {
// Headers beyond these are no recitation; they also bound a piece's memory.
constexpr int MinRate = 1000;
constexpr int MaxRate = 384000;
constexpr int MaxChannels = 8;
// A piece of work: a quarter second of sound.
constexpr int PiecesPerSecond = 4;
// Pieces of the file read by one call at most: enough to fill the rate
// converter's delay at the start.
constexpr int PiecesPerCall = 2;

QString formatName(int format)
{
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return QString::fromUtf8(info.name);
    return QStringLiteral("format 0x%1").arg(format, 0, 16);
}

bool takenForm(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return true;
    default: return false;
    }
}

// Float samples may be anything at all.
float clean(float v)
{
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

// Every open, even one that succeeds, writes libsndfile's process-wide error
// number and parse log, and a failed open's reason is kept only there: opens
// take turns, and each reads its reason before the next begins.
constinit std::mutex openTurn;
} // namespace

// libsndfile reads through these. Its position is kept here, not in the
// device, since it may seek past the end (over a chunk said to be longer
// than the file), which a device refuses.
struct SoundDecoder::Source
{
    std::unique_ptr<QIODevice> device;
    qint64 size = 0;
    qint64 position = 0;
    QString error; // libsndfile only sees a short read

    static sf_count_t length(void *self) { return static_cast<Source *>(self)->size; }
    static sf_count_t tell(void *self) { return static_cast<Source *>(self)->position; }
    static sf_count_t write(const void *, sf_count_t, void *) { return 0; }

    static sf_count_t seek(sf_count_t offset, int whence, void *self)
    {
        auto *s = static_cast<Source *>(self);
        const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->position : whence == SEEK_END ? s->size : -1;
        if (base < 0 || (offset > 0 && base > std::numeric_limits<qint64>::max() - offset) || base + offset < 0)
            return -1;
        s->position = base + offset;
        return s->position;
    }

    static sf_count_t read(void *to, sf_count_t count, void *self)
    {
        auto *s = static_cast<Source *>(self);
        if (count <= 0 || s->position >= s->size)
            return 0;
        // Nothing may be thrown through libsndfile.
        try {
            if (s->device->pos() != s->position && !s->device->seek(s->position)) {
                s->error = s->device->errorString();
                return 0;
            }
            const qint64 got = s->device->read(static_cast<char *>(to), std::min<qint64>(count, s->size - s->position));
            if (got < 0) {
                s->error = s->device->errorString();
                return 0;
            }
            s->position += got;
            return got;
        } catch (...) {
            s->error = QStringLiteral("out of memory");
            return 0;
        }
    }
};

SoundDecoder::SoundDecoder() = default;

SoundDecoder::~SoundDecoder()
{
    if (m_file)
        sf_close(m_file);
    if (m_resampler)
        soxr_delete(m_resampler);
}

std::unique_ptr<SoundDecoder> SoundDecoder::Open(std::unique_ptr<QIODevice> device, const StreamFormat &to,
                                                 QString *why)
{
    try {
        std::unique_ptr<SoundDecoder> decoder(new SoundDecoder);
        decoder->m_source = std::make_unique<Source>();
        decoder->m_source->device = std::move(device);
        if (!decoder->open(to, why))
            return nullptr;
        return decoder;
    } catch (const std::bad_alloc &) {
        if (why)
            *why = QStringLiteral("out of memory");
        return nullptr;
    }
}

bool SoundDecoder::fail(QString *why, const QString &reason)
{
    m_error = reason;
    if (why)
        *why = reason;
    return false;
}

bool SoundDecoder::open(const StreamFormat &to, QString *why)
{
    QIODevice *device = m_source->device.get();
    if (!device)
        return fail(why, QStringLiteral("no file"));
    if (to.channels < 1 || to.channels > MaxChannels || to.sampleRate < MinRate || to.sampleRate > MaxRate)
        return fail(why, QStringLiteral("a stream of %1 channels at %2 Hz").arg(to.channels).arg(to.sampleRate));
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return fail(why, device->errorString());
    if (!device->isReadable() || device->isSequential())
        return fail(why, QStringLiteral("a file that cannot be read at any place"));
    m_source->size = device->size();
    // Only the WAV parser sees the bytes: libsndfile would take them to any
    // of its other readers (FLAC, Ogg...) by their first bytes.
    char start[12] = {};
    const qint64 got = Source::read(start, sizeof start, m_source.get());
    if (!m_source->error.isEmpty())
        return fail(why, m_source->error);
    if (got < qint64(sizeof start) || std::memcmp(start, "RIFF", 4) != 0 || std::memcmp(start + 8, "WAVE", 4) != 0)
        return fail(why, QStringLiteral("not a WAV file"));
    m_source->position = 0;

    static SF_VIRTUAL_IO io{Source::length, Source::seek, Source::read, Source::write, Source::tell};
    SF_INFO info{};
    int openError = SF_ERR_NO_ERROR;
    {
        const std::lock_guard turn(openTurn);
        m_file = sf_open_virtual(&io, SFM_READ, &info, m_source.get());
        if (!m_file)
            openError = sf_error(nullptr);
    }
    if (!m_source->error.isEmpty())
        return fail(why, m_source->error);
    if (!m_file)
        return fail(why, QStringLiteral("not a WAV file that can be decoded: ")
                             + QString::fromUtf8(sf_error_number(openError)));
    // Should libsndfile's own guess from the first bytes ever differ.
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX)
        return fail(why, QStringLiteral("not a WAV file: ") + formatName(container));
    if (!takenForm(info.format & SF_FORMAT_SUBMASK))
        return fail(why, QStringLiteral("samples of a form not played: ") + formatName(info.format & SF_FORMAT_SUBMASK));
    if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < MinRate || info.samplerate > MaxRate)
        return fail(why, QStringLiteral("%1 channels at %2 Hz").arg(info.channels).arg(info.samplerate));
    if (info.frames <= 0)
        return fail(why, QStringLiteral("no samples"));
    if (double(info.frames) > MaxSeconds * info.samplerate)
        return fail(why, QStringLiteral("%1 s of sound (%2 frames at %3 Hz), longer than the %4 s taken")
                             .arg(qint64(double(info.frames) / info.samplerate))
                             .arg(info.frames)
                             .arg(info.samplerate)
                             .arg(MaxSeconds));

    m_to = to;
    m_rate = info.samplerate;
    m_channels = info.channels;
    m_frames = info.frames; // libsndfile cuts it to what the file holds
    // A quarter second, or the whole clip when it is shorter: the buffers
    // follow the file, not what its header's rate could ask for.
    m_readFrames = std::min<qint64>(std::max(1, m_rate / PiecesPerSecond), m_frames);
    m_outputFrames = std::max(1, to.sampleRate / PiecesPerSecond);
    m_raw.resize(size_t(m_readFrames * m_channels));
    m_piece.resize(size_t(m_readFrames * to.channels));
    // libsoxr gives the stream's 16-bit samples, rounded without dither, at
    // every rate: with equal rates it has no filter stage and passes the
    // samples through as they are, only rounded to 16 bits.
    soxr_io_spec_t spec = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    spec.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // The same filter, its coefficients interpolated from a table a fraction
    // of the size: made in about 0.2 ms instead of 2-7 ms at most rates, its
    // error still far below the 16-bit output's rounding (under -110 dB).
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    runtime.flags |= SOXR_COEF_INTERP_HIGH;
    soxr_error_t error = nullptr;
    m_resampler = soxr_create(m_rate, to.sampleRate, unsigned(to.channels), &error, &spec, &quality, &runtime);
    if (!m_resampler)
        return fail(why, QStringLiteral("no rate conversion: ") + QString::fromUtf8(error ? error : ""));
    return true;
}

double SoundDecoder::Seconds() const
{
    return double(m_frames) / m_rate;
}

bool SoundDecoder::Next(QByteArray &out, qint64 maxFrames, QString *why)
{
    if (!m_error.isEmpty()) {
        if (why)
            *why = m_error;
        return false;
    }
    try {
        return next(out, maxFrames, why);
    } catch (const std::bad_alloc &) {
        return fail(why, QStringLiteral("out of memory"));
    }
}

bool SoundDecoder::next(QByteArray &out, qint64 maxFrames, QString *why)
{
    const qint64 limit = std::min(maxFrames, m_outputFrames);
    const int channels = m_to.channels;
    qint64 given = 0;
    int reads = 0;
    while (given < limit && !m_finished) {
        if (m_pieceUsed == m_pieceFrames && !m_inputEnded) {
            if (reads++ == PiecesPerCall)
                break;
            if (!readPiece(why))
                return false;
            continue;
        }
        // Past the file's end, no input: the converter gives its tail.
        const bool tail = m_pieceUsed == m_pieceFrames;
        // Room for what this call may still give, and no more than the piece
        // held and the converter's delay can make.
        const qint64 held = tail ? 0 : m_pieceFrames - m_pieceUsed;
        const qint64 room = std::min(limit - given, qint64(double(held) * m_to.sampleRate / m_rate
                                                           + soxr_delay(m_resampler)) + 16);
        const qsizetype at = out.size();
        out.resize(at + qsizetype(room) * m_to.BytesPerFrame());
        size_t used = 0;
        size_t done = 0;
        const soxr_error_t error =
            soxr_process(m_resampler, tail ? nullptr : m_piece.data() + m_pieceUsed * channels, size_t(held), &used,
                         out.data() + at, size_t(room), &done);
        out.resize(at + qsizetype(done) * m_to.BytesPerFrame());
        if (error)
            return fail(why, QStringLiteral("rate conversion failed: ") + QString::fromUtf8(error));
        // libsoxr writes the machine's byte order; the stream's is little-endian.
        qToLittleEndian<qint16>(out.constData() + at, qsizetype(done) * channels, out.data() + at);
        m_pieceUsed += qint64(used);
        given += qint64(done);
        if (tail && done == 0)
            m_finished = true;
        else if (!tail && used == 0 && done == 0)
            return fail(why, QStringLiteral("the rate conversion takes no more"));
    }
    return true;
}

bool SoundDecoder::readPiece(QString *why)
{
    const qint64 want = std::min(m_readFrames, m_frames - m_framesRead);
    const sf_count_t got = want > 0 ? sf_readf_float(m_file, m_raw.data(), want) : 0;
    if (!m_source->error.isEmpty())
        return fail(why, m_source->error);
    if (got < want && sf_error(m_file) != SF_ERR_NO_ERROR)
        return fail(why, QString::fromUtf8(sf_strerror(m_file)));
    m_framesRead += got;
    m_pieceFrames = got;
    m_pieceUsed = 0;
    // A file shorter than its header gives what it holds.
    m_inputEnded = got < want || m_framesRead == m_frames;
    const int in = m_channels;
    const int out = m_to.channels;
    for (qint64 f = 0; f < got; ++f) {
        const float *from = m_raw.data() + f * in;
        float *to = m_piece.data() + f * out;
        if (out == 1 && in > 1) {
            float sum = 0;
            for (int c = 0; c < in; ++c)
                sum += clean(from[c]);
            to[0] = sum / float(in);
        } else {
            for (int c = 0; c < out; ++c)
                to[c] = clean(from[std::min(c, in - 1)]);
        }
    }
    return true;
}
