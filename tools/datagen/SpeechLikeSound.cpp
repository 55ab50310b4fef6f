#include "tools/datagen/SpeechLikeSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A small generator of our own (splitmix64): the standard library's
// distributions may differ between implementations, and the sample data
// must not.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    double Uniform() // [0, 1)
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return double((z ^ (z >> 31)) >> 11) / double(1ull << 53);
    }
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
    int Below(int count) { return std::min(count - 1, int(Uniform() * count)); }
    double Noise() { return 2 * Uniform() - 1; }

private:
    quint64 m_state;
};

struct Vowel {
    double f1, f2, f3;
};
// a, i, u, e, o, and a long a a little darker.
constexpr Vowel Vowels[] = {{730, 1090, 2440}, {290, 2250, 2900}, {320, 870, 2250},
                            {500, 1800, 2500}, {570, 840, 2410}, {660, 1000, 2400}};

// One syllable as heard: its voiced part, then a gap of silence.
struct Syllable {
    double start = 0;   // seconds
    double voiced = 0;  // seconds of voice
    double gap = 0;     // seconds of silence after it
    double pitchFrom = 0, pitchTo = 0;
    double level = 0;   // peak, of full scale
    int vowel = 0;
    double burst = 0;   // seconds of noise before the vowel (a consonant), or none
};

// A two-pole resonator (a formant), unit gain at 0 Hz.
class Resonator {
public:
    void Tune(double frequency, double bandwidth, int rate)
    {
        const double r = std::exp(-M_PI * bandwidth / rate);
        m_b = 2 * r * std::cos(2 * M_PI * frequency / rate);
        m_c = -r * r;
        m_a = 1 - m_b - m_c;
    }
    double Step(double x)
    {
        const double y = m_a * x + m_b * m_y1 + m_c * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_a = 1, m_b = 0, m_c = 0, m_y1 = 0, m_y2 = 0;
};

// Phrases of words of syllables, filling the clip but for a moment of
// silence at each end.
std::vector<Syllable> plan(Random &random, double seconds, double basePitch)
{
    std::vector<Syllable> syllables;
    const double end = seconds - 0.25;
    double t = 0.15;
    while (t < end) {
        const double phraseEnd = t + random.Between(2.5, 6.0);
        const double rate = random.Between(3.5, 5.5); // syllables a second
        const double phraseStart = t;
        while (t < phraseEnd) {
            const int count = 1 + random.Below(4);
            const int stressed = random.Below(count);
            for (int i = 0; i < count; ++i) {
                const double period = random.Between(0.8, 1.2) / rate;
                Syllable s;
                s.start = t;
                s.gap = i + 1 < count ? random.Between(0.025, 0.05) : random.Between(0.07, 0.14);
                s.voiced = std::max(0.08, period - s.gap);
                if (t + s.voiced > end)
                    return syllables;
                // The pitch falls over a phrase, rises on the stressed syllable.
                const double fall = 1.12 - 0.25 * (t - phraseStart) / (phraseEnd - phraseStart);
                const double lift = i == stressed ? random.Between(1.08, 1.2) : 1.0;
                s.pitchFrom = basePitch * fall * random.Between(0.97, 1.03) * lift;
                s.pitchTo = s.pitchFrom * random.Between(0.9, 1.06);
                s.level = i == stressed ? 1.0 : random.Between(0.55, 0.85);
                s.vowel = random.Below(int(std::size(Vowels)));
                s.burst = random.Uniform() < 0.5 ? random.Between(0.015, 0.035) : 0.0;
                syllables.push_back(s);
                t += s.voiced + s.gap;
            }
        }
        t += random.Between(0.35, 0.7); // a breath
    }
    return syllables;
}

// The glottal flow's slope at a point of its cycle: it opens slowly and
// closes fast.
double glottalPulse(double phase)
{
    constexpr double Open = 0.4, Close = 0.6;
    if (phase < Open)
        return 0.5 * (1 - std::cos(M_PI * phase / Open));
    if (phase < Close)
        return std::cos(M_PI / 2 * (phase - Open) / (Close - Open));
    return 0;
}
}

QList<qint16> SpeechLikeSamples(quint64 seed, double seconds, int sampleRate)
{
    const qsizetype count = qsizetype(std::llround(seconds * sampleRate));
    std::vector<double> sound(size_t(std::max<qsizetype>(count, 0)), 0.0);
    Random random(seed * 0x2545F4914F6CDD1Dull + 1);
    const double basePitch = random.Between(105, 140);
    const std::vector<Syllable> syllables = plan(random, seconds, basePitch);

    const Vowel *previous = &Vowels[0];
    std::vector<double> piece;
    for (const Syllable &s : syllables) {
        const Vowel &vowel = Vowels[s.vowel];
        const qsizetype first = qsizetype(s.start * sampleRate);
        const qsizetype length = std::min<qsizetype>(qsizetype(s.voiced * sampleRate), count - first);
        if (length <= 0)
            break;
        piece.assign(size_t(length), 0.0);
        Resonator formants[3];
        const qsizetype attack = qsizetype(0.025 * sampleRate), release = qsizetype(0.04 * sampleRate);
        const qsizetype burst = qsizetype(s.burst * sampleRate);
        double phase = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const double along = double(i) / length;
            if (i % 16 == 0) {
                // The formants glide from the vowel before over the first part.
                const double glide = std::min(1.0, along / 0.4);
                const double f[3] = {previous->f1 + (vowel.f1 - previous->f1) * glide,
                                     previous->f2 + (vowel.f2 - previous->f2) * glide,
                                     previous->f3 + (vowel.f3 - previous->f3) * glide};
                const double bandwidth[3] = {70, 100, 140};
                for (int k = 0; k < 3; ++k)
                    formants[k].Tune(std::min(f[k], 0.45 * sampleRate), bandwidth[k], sampleRate);
            }
            const double pitch = (s.pitchFrom + (s.pitchTo - s.pitchFrom) * along)
                                 * (1 + 0.01 * std::sin(2 * M_PI * 5.5 * double(first + i) / sampleRate));
            const double before = glottalPulse(phase);
            phase += pitch / sampleRate;
            phase -= std::floor(phase);
            // The vowel rises after its consonant and falls at the end.
            const qsizetype voiced = i - burst;
            double envelope = 1.0;
            if (voiced < 0)
                envelope = 0.0;
            else if (voiced < attack)
                envelope = 0.5 * (1 - std::cos(M_PI * double(voiced) / attack));
            else if (length - i < release)
                envelope = 0.5 * (1 - std::cos(M_PI * double(length - i) / release));
            double y = (glottalPulse(phase) - before) * envelope;
            for (Resonator &r : formants)
                y = r.Step(y);
            piece[size_t(i)] = y;
        }
        // Each syllable at its own level, whatever its vowel does to the loudness.
        double peak = 0;
        for (double v : piece)
            peak = std::max(peak, std::abs(v));
        const double scale = peak > 0 ? s.level / peak : 0.0;
        double lastNoise = 0;
        for (qsizetype i = 0; i < length; ++i) {
            double v = piece[size_t(i)] * scale;
            if (i < burst) { // a consonant: a short hiss, its high part only
                const double noise = random.Noise();
                v += 0.2 * s.level * (noise - lastNoise) / 2 * std::sin(M_PI * double(i) / burst);
                lastNoise = noise;
            }
            sound[size_t(first + i)] = v;
        }
        previous = &vowel;
    }

    QList<qint16> samples;
    samples.reserve(count);
    constexpr double Level = 0.5 * 32767;
    for (double v : sound)
        samples.append(qint16(std::lround(std::clamp(v, -1.0, 1.0) * Level)));
    return samples;
}
