#include "HeardSound.h"

#include "platform/SoundDecoder.h"

#include <QBuffer>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

QList<SoundRun> FindSoundRuns(const QByteArray &samples, int sampleRate, int threshold, double splitMs, double minMs)
{
    const qsizetype count = samples.size() / 2;
    auto at = [&samples](qsizetype i) { return qFromLittleEndian<qint16>(samples.constData() + 2 * i); };
    const qsizetype split = qsizetype(splitMs * sampleRate / 1000);
    QList<SoundRun> runs;
    qsizetype start = -1;
    qsizetype lastLoud = -1;
    auto close = [&](qsizetype end) {
        const double ms = 1000.0 * double(end - start) / sampleRate;
        if (ms >= minMs) {
            int crossings = 0;
            for (qsizetype i = start + 1; i <= end && i < count; ++i)
                if ((at(i - 1) < 0) != (at(i) < 0))
                    ++crossings;
            runs.append({1000.0 * double(start) / sampleRate, 1000.0 * double(end + 1) / sampleRate,
                         crossings / 2.0 / (double(end + 1 - start) / sampleRate)});
        }
        start = -1;
    };
    for (qsizetype i = 0; i < count; ++i) {
        if (std::abs(int(at(i))) < threshold)
            continue;
        if (start >= 0 && i - lastLoud > split)
            close(lastLoud);
        if (start < 0)
            start = i;
        lastLoud = i;
    }
    if (start >= 0)
        close(lastLoud);
    return runs;
}

QList<double> SilencesBetween(const QList<SoundRun> &runs)
{
    QList<double> gaps;
    for (qsizetype i = 1; i < runs.size(); ++i)
        gaps.append(runs[i].startMs - runs[i - 1].endMs);
    return gaps;
}

namespace {
struct Samples
{
    const qint16 *data = nullptr;
    qsizetype count = 0;
    explicit Samples(const QByteArray &bytes)
        : data(reinterpret_cast<const qint16 *>(bytes.constData())), count(bytes.size() / 2)
    {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "samples are read in place");
    }
};

struct Match
{
    double at = -1; // where the window starts in the recording, in (fractions of) samples
    double score = 0;
};

// Half the taps of the interpolation between samples (a windowed sinc).
constexpr int Taps = 16;
// A match is placed to an eighth of a sample.
constexpr int Fractions = 8;

double kernel(double x)
{
    if (x == 0)
        return 1.0;
    if (std::abs(x) >= Taps)
        return 0.0;
    const double px = M_PI * x;
    return std::sin(px) / px * std::sin(px / Taps) / (px / Taps); // Lanczos
}

// A recording and the running sum of its samples' energy, so that a
// window's energy is one subtraction.
class Recording
{
public:
    explicit Recording(const QByteArray &bytes) : m_samples(bytes), m_energy(size_t(m_samples.count) + 1, 0)
    {
        for (qsizetype i = 0; i < m_samples.count; ++i)
            m_energy[size_t(i) + 1] = m_energy[size_t(i)] + qint64(m_samples.data[i]) * m_samples.data[i];
        for (int f = 0; f <= 2 * Fractions; ++f) {
            const double shift = double(f - Fractions) / (2 * Fractions); // -0.5 .. 0.5
            std::vector<double> &w = m_kernels[size_t(f)];
            w.resize(2 * Taps);
            for (int j = -Taps + 1; j <= Taps; ++j)
                w[size_t(j + Taps - 1)] = kernel(shift - j);
        }
    }

    // The best place for the template t whose start lies in [from, to], by
    // normalised correlation. Sound that repeats itself (a tone) matches
    // nearly as well a few periods off, more so where the clip falls
    // between two of the recording's samples; so every near-best place is
    // tried again between samples, and the best of those wins. A window far
    // louder or softer than the template is no match.
    Match Best(const qint16 *t, qsizetype length, qsizetype from, qsizetype to) const
    {
        from = std::max<qsizetype>(0, from);
        to = std::min(to, m_samples.count - length);
        if (length <= 0 || from > to)
            return {};
        qint64 templateEnergy = 0;
        for (qsizetype k = 0; k < length; ++k)
            templateEnergy += qint64(t[k]) * t[k];
        if (templateEnergy == 0)
            return {};
        std::vector<double> scores(size_t(to - from + 1), 0.0);
        double top = 0;
        for (qsizetype at = from; at <= to; ++at) {
            const qint64 energy = m_energy[size_t(at + length)] - m_energy[size_t(at)];
            if (energy * 16 < templateEnergy || energy > templateEnergy * 16)
                continue;
            const qint16 *x = m_samples.data + at;
            qint64 dot = 0;
            for (qsizetype k = 0; k < length; ++k)
                dot += qint32(x[k]) * qint32(t[k]);
            const double score = double(dot) / std::sqrt(double(energy) * double(templateEnergy));
            scores[size_t(at - from)] = score;
            top = std::max(top, score);
        }
        if (top <= 0)
            return {};
        std::vector<std::pair<double, qsizetype>> peaks;
        for (size_t i = 0; i < scores.size(); ++i) {
            const double s = scores[i];
            if (s >= top - 0.05 && (i == 0 || s >= scores[i - 1]) && (i + 1 == scores.size() || s > scores[i + 1]))
                peaks.push_back({s, from + qsizetype(i)});
        }
        std::sort(peaks.begin(), peaks.end(), std::greater<>());
        peaks.resize(std::min<size_t>(peaks.size(), 24));
        Match best;
        for (const auto &[score, at] : peaks)
            for (int f = 0; f <= 2 * Fractions; ++f) {
                const double s = between(t, length, double(templateEnergy), at, f);
                if (s > best.score)
                    best = {double(at) + double(f - Fractions) / (2 * Fractions), s};
            }
        return best;
    }

private:
    // The normalised correlation of the template with the recording read
    // at at + shift (fraction f), the samples in between interpolated.
    double between(const qint16 *t, qsizetype length, double templateEnergy, qsizetype at, int f) const
    {
        const std::vector<double> &w = m_kernels[size_t(f)];
        double dot = 0, energy = 0;
        for (qsizetype n = 0; n < length; ++n) {
            double y = 0;
            const qsizetype base = at + n - Taps + 1;
            for (int j = 0; j < 2 * Taps; ++j) {
                const qsizetype k = base + j;
                if (k >= 0 && k < m_samples.count)
                    y += w[size_t(j)] * m_samples.data[k];
            }
            dot += y * t[n];
            energy += y * y;
        }
        return energy > 0 ? dot / std::sqrt(energy * templateEnergy) : 0.0;
    }

    Samples m_samples;
    std::vector<qint64> m_energy;
    std::array<std::vector<double>, 2 * Fractions + 1> m_kernels;
};

// A clip's head and tail windows: where its sound starts and ends (a
// twentieth of its loudest sample), windowMs long, within the clip.
struct ClipWindows
{
    qsizetype length = 0;
    qsizetype head = 0, tail = 0, window = 0; // head and tail: where the windows start in the clip
};

ClipWindows windowsOf(const Samples &clip, qsizetype window)
{
    ClipWindows w;
    w.length = clip.count;
    w.window = std::min(window, clip.count);
    int peak = 0;
    for (qsizetype i = 0; i < clip.count; ++i)
        peak = std::max(peak, std::abs(int(clip.data[i])));
    const int level = std::max(1, peak / 20);
    qsizetype first = 0, last = clip.count - 1;
    while (first < clip.count && std::abs(int(clip.data[first])) < level)
        ++first;
    while (last > first && std::abs(int(clip.data[last])) < level)
        --last;
    w.head = std::clamp<qsizetype>(first, 0, clip.count - w.window);
    w.tail = std::clamp<qsizetype>(last + 1 - w.window, 0, clip.count - w.window);
    return w;
}
}

QList<HeardClip> AlignClips(const QByteArray &recordingBytes, int sampleRate, const QList<QByteArray> &clips,
                            const QList<double> &silencesMs, const AlignOptions &options)
{
    const Recording recording(recordingBytes);
    auto samplesOf = [sampleRate](double ms) { return qsizetype(std::llround(ms * sampleRate / 1000.0)); };
    auto msOf = [sampleRate](double samples) { return 1000.0 * samples / sampleRate; };
    const qsizetype back = samplesOf(options.backMs), near = samplesOf(options.nearMs), far = samplesOf(options.farMs);

    // The earliest match in [from, to]: the same sound may come again later
    // (another recital of the same clip), so the range is searched in
    // turn, a stretch at a time, and the first stretch that holds a match
    // gives it.
    const qsizetype stretch = samplesOf(500);
    auto earliest = [&](const qint16 *t, qsizetype length, qsizetype from, qsizetype to) {
        Match best;
        for (qsizetype at = from; at <= to; at += stretch + 1) {
            const Match m = recording.Best(t, length, at, std::min(to, at + stretch));
            if (m.score >= options.minScore)
                return m;
            if (m.score > best.score)
                best = m;
        }
        return best;
    };
    // Looks for a window of a clip due to start at `due` (in the
    // recording): near first, then further on.
    auto find = [&](const qint16 *t, qsizetype length, qsizetype due) {
        const Match m = recording.Best(t, length, due - back, due + near);
        if (m.score >= options.minScore)
            return m;
        const Match later = earliest(t, length, due + near + 1, due + far);
        return later.score > m.score ? later : m;
    };

    QList<HeardClip> heard(clips.size());
    // Where the next clip's first sample is due; negative before the first is found.
    double due = -1;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const Samples clip(clips[i]);
        const ClipWindows w = windowsOf(clip, samplesOf(options.windowMs));
        if (w.window == 0)
            continue;
        const double silence = double(samplesOf(i < silencesMs.size() ? silencesMs[i] : 0.0));
        const Match head = due < 0 ? earliest(clip.data + w.head, w.window, 0, samplesOf(options.firstMs))
                                   : find(clip.data + w.head, w.window, qsizetype(std::lround(due + silence)) + w.head);
        heard[i].headScore = head.score;
        if (head.score < options.minScore)
            continue; // not heard: the next is due where this one was
        const double start = head.at - double(w.head);
        heard[i].startMs = msOf(start);
        heard[i].heads = 1;
        const Match tail = find(clip.data + w.tail, w.window, qsizetype(std::lround(start)) + w.tail);
        heard[i].tailScore = tail.score;
        if (tail.score < options.minScore) {
            due = start + double(w.length);
            continue;
        }
        const double end = tail.at - double(w.tail) + double(w.length);
        heard[i].endMs = msOf(end);
        due = end;
    }
    // A clip heard again before the next: its head once more between its
    // end and the next clip's start.
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (!heard[i].Found())
            continue;
        const Samples clip(clips[i]);
        const ClipWindows w = windowsOf(clip, samplesOf(options.windowMs));
        qsizetype until = samplesOf(heard[i].endMs) + far;
        for (qsizetype j = i + 1; j < clips.size(); ++j)
            if (heard[j].startMs >= 0) {
                until = samplesOf(heard[j].startMs);
                break;
            }
        qsizetype from = samplesOf(heard[i].endMs);
        while (from + w.window <= until) {
            const Match again = earliest(clip.data + w.head, w.window, from, until - w.window);
            if (again.score < options.minScore)
                break;
            ++heard[i].heads;
            from = qsizetype(again.at) - w.head + w.length;
        }
    }
    return heard;
}

QList<HeardPiece> PiecesOfClip(const QByteArray &recording, int sampleRate, const QByteArray &clipBytes, int threshold,
                               double splitMs)
{
    const Recording clip(clipBytes); // searched for the recording's windows
    const Samples heard(recording);
    const Samples clipSamples(clipBytes);
    auto samplesOf = [sampleRate](double ms) { return qsizetype(std::llround(ms * sampleRate / 1000.0)); };
    auto msOf = [sampleRate](double samples) { return 1000.0 * samples / sampleRate; };
    constexpr double MinScore = 0.9;
    // Where a window of the recording lies in the clip: near where it is
    // expected first, then anywhere.
    auto place = [&](qsizetype at, qsizetype length, qsizetype expected) {
        const qsizetype near = samplesOf(250);
        Match m = clip.Best(heard.data + at, length, expected - near, expected + near);
        if (m.score < MinScore)
            m = clip.Best(heard.data + at, length, 0, clipSamples.count);
        return m;
    };
    QList<HeardPiece> pieces;
    qsizetype expected = 0;
    for (const SoundRun &run : FindSoundRuns(recording, sampleRate, threshold, splitMs, 20)) {
        HeardPiece piece{run.startMs, run.endMs};
        const qsizetype first = samplesOf(run.startMs);
        const qsizetype last = samplesOf(run.endMs);
        const qsizetype window = std::min(samplesOf(50), last - first);
        const Match head = place(first, window, expected);
        const Match tail = place(last - window, window, qsizetype(head.at) + (last - first) - window);
        if (head.score >= MinScore && tail.score >= MinScore) {
            piece.clipStartMs = msOf(head.at);
            piece.clipEndMs = msOf(tail.at + double(window));
            expected = qsizetype(std::llround(tail.at)) + window;
        }
        pieces << piece;
    }
    return pieces;
}

QList<double> AddedSilencesMs(const QList<HeardClip> &heard, const QList<double> &silencesMs)
{
    QList<double> added(heard.size(), std::numeric_limits<double>::quiet_NaN());
    for (qsizetype i = 1; i < heard.size(); ++i)
        if (heard[i - 1].Found() && heard[i].Found())
            added[i] = heard[i].startMs - heard[i - 1].endMs - (i < silencesMs.size() ? silencesMs[i] : 0.0);
    return added;
}

QList<double> HolesMs(const QList<HeardClip> &heard, const QList<QByteArray> &clips, int sampleRate)
{
    QList<double> holes(heard.size(), std::numeric_limits<double>::quiet_NaN());
    for (qsizetype i = 0; i < heard.size() && i < clips.size(); ++i)
        if (heard[i].Found())
            holes[i] = heard[i].endMs - heard[i].startMs - 1000.0 * double(clips[i].size() / 2) / sampleRate;
    return holes;
}

QString WholeClipFault(const QByteArray &recording, int sampleRate, const QByteArray &clip, double fadeMs)
{
    QList<HeardPiece> pieces = PiecesOfClip(recording, sampleRate, clip);
    pieces.removeIf([](const HeardPiece &p) { return p.clipStartMs < 0; });
    QStringList seen;
    for (const HeardPiece &p : pieces)
        seen << QStringLiteral("%1-%2 ms: %3-%4").arg(p.startMs).arg(p.endMs).arg(p.clipStartMs).arg(p.clipEndMs);
    const QString heard = QStringLiteral(" (heard ") + seen.join(QStringLiteral(", ")) + QStringLiteral(")");
    const double clipMs = 1000.0 * double(clip.size() / 2) / sampleRate;
    if (pieces.isEmpty())
        return QStringLiteral("never heard");
    if (pieces.first().clipStartMs >= fadeMs)
        return QStringLiteral("its first %1 ms never heard").arg(pieces.first().clipStartMs) + heard;
    for (qsizetype k = 1; k < pieces.size(); ++k)
        if (std::abs(pieces[k].clipStartMs - pieces[k - 1].clipEndMs) >= 1)
            return QStringLiteral("going on at %1 ms where it stopped at %2 ms")
                       .arg(pieces[k].clipStartMs).arg(pieces[k - 1].clipEndMs) + heard;
    if (pieces.last().clipEndMs <= clipMs - fadeMs)
        return QStringLiteral("its last %1 ms never heard").arg(clipMs - pieces.last().clipEndMs) + heard;
    return {};
}

QByteArray ConvertedSamples(const QByteArray &wav, const StreamFormat &to)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(wav);
    QString why;
    const std::unique_ptr<SoundDecoder> decoder = SoundDecoder::Open(std::move(buffer), to, &why);
    QByteArray samples;
    while (decoder && !decoder->Finished())
        if (!decoder->Next(samples, to.sampleRate, &why))
            return {};
    return samples;
}
