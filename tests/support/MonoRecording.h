#pragma once
// A recording made in the sink's own format (16-bit, its rate and
// channels) turned, piece by piece as it arrives, into the mono 16-bit
// samples at another rate that the tests measure. A sink running deep
// leaves out a stream's first moments from a recorder that asks for another
// rate or fewer channels when the stream starts just as the sink renders a
// new block: recorded as the sink renders, converted here, nothing is lost.
#include <QByteArray>

#include <memory>

class MonoRecording
{
public:
    MonoRecording(int fromRate, int channels, int toRate);
    ~MonoRecording();
    MonoRecording(const MonoRecording &) = delete;
    MonoRecording &operator=(const MonoRecording &) = delete;

    // The mono samples for the bytes that came (any split of them).
    QByteArray Convert(const QByteArray &bytes);

private:
    struct Resampler;
    const int m_channels;
    std::unique_ptr<Resampler> m_resampler;
    QByteArray m_partial; // the bytes of a frame not complete yet
};
