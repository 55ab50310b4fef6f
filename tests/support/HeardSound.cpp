#include "HeardSound.h"

#include <QtEndian>
#include <cstdlib>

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
