/*
 * Averages the channels of each complete interleaved 16-bit frame into one mono sample and passes
 * these samples to a soxr resampler, which the constructor creates once. The bytes of an
 * unfinished frame wait in m_partial for the next call, so the input may be split anywhere. When
 * soxr_create fails, the handle stays null and Convert returns nothing.
 */
#include "MonoRecording.h"

#include <QtEndian>

#include <soxr.h>

#include <vector>

struct MonoRecording::Resampler
{
    soxr_t soxr = nullptr;
    ~Resampler() { soxr_delete(soxr); }
};

MonoRecording::MonoRecording(int fromRate, int channels, int toRate)
    : m_channels(std::max(channels, 1)), m_resampler(std::make_unique<Resampler>())
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    m_resampler->soxr = soxr_create(fromRate, toRate, 1, nullptr, &io, &quality, nullptr);
}

MonoRecording::~MonoRecording() = default;

QByteArray MonoRecording::Convert(const QByteArray &bytes)
{
    m_partial += bytes;
    // A frame takes two bytes per channel. For stereo, 10 bytes give 2 frames, and 2 bytes wait
    // for the next call.
    const qsizetype frame = 2 * m_channels;
    const qsizetype frames = m_partial.size() / frame;
    if (frames == 0 || !m_resampler->soxr)
        return {};
    // The channels mixed down: their mean.
    std::vector<qint16> mono(static_cast<size_t>(frames));
    for (qsizetype f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += qFromLittleEndian<qint16>(m_partial.constData() + f * frame + 2 * c);
        mono[size_t(f)] = qint16(sum / m_channels);
    }
    m_partial.remove(0, frames * frame);
    // It takes what it has room for at a time: given it all, a piece at a time.
    QByteArray out;
    std::vector<qint16> piece(8192);
    size_t from = 0;
    for (;;) {
        size_t taken = 0, given = 0;
        soxr_process(m_resampler->soxr, mono.data() + from, mono.size() - from, &taken, piece.data(), piece.size(),
                     &given);
        from += taken;
        out.append(reinterpret_cast<const char *>(piece.data()), qsizetype(given) * 2);
        // Done once every sample is taken and the output did not fill the piece. A full piece may
        // mean more output is still waiting.
        if (from >= mono.size() && given < piece.size())
            return out;
        if (taken == 0 && given == 0)
            return out;
    }
}
