#pragma once
// What the listener has heard of a stream, in microseconds of its sound,
// from the sound server's reckoning: never back, and never ahead of the
// sound's own time. An output that takes its sound in long blocks, as fast
// as it is given (a null sink that nothing records, the dummy output of a
// machine without a sound card), reckons sound as played long before anyone
// could have heard it; what is reported as heard then still follows the
// clock, as a listener at a sound card would.
#include <QtGlobal>

class HeardClock
{
public:
    // A little faster than the clock is allowed, so that a sound card whose
    // own clock runs fast is followed all the same.
    static constexpr qint64 FastestPerMille = 1005;

    // The stream starts at nowUs (the clock's time): nothing heard yet.
    void Restart(qint64 nowUs)
    {
        m_heardUs = 0;
        m_atUs = nowUs;
    }
    // The server reckons serverUs heard at nowUs: what is heard.
    qint64 Update(qint64 serverUs, qint64 nowUs)
    {
        const qint64 elapsed = std::max<qint64>(nowUs - m_atUs, 0);
        const qint64 fastest = m_heardUs + elapsed * FastestPerMille / 1000;
        m_heardUs = std::max(m_heardUs, std::min(serverUs, fastest));
        m_atUs = std::max(m_atUs, nowUs);
        return m_heardUs;
    }
    qint64 HeardUs() const { return m_heardUs; }

private:
    qint64 m_heardUs = 0;
    qint64 m_atUs = 0;
};
