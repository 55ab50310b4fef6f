/*
 * Turns a benchmark's recordings into figures. ClipOf reads each ayah's stored recitation and
 * converts it to mono at the recording's rate. AnalyseHeard aligns those clips against a recording
 * of the sink and folds each clip's findings into a shared Figures: not found, repeated, holes,
 * added silence and shown-to-sound timing. It also prints a summary for each recording. HeardLong
 * instead places the runs of sound of one long clip in a recording and measures its holes, skips
 * and repeats. Every rate comes from BenchSound::RecordRate, so the server in use must be chosen
 * before a clip is read.
 */
#include "HeardClips.h"

#include "BenchReport.h"
#include "BenchSound.h"
#include "HeardGoals.h"
#include "HeardSound.h"
#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "core/RestoredFile.h"

#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {
// Only the clips of the data folder's size are read whole.
constexpr qint64 MostBytesRead = 64LL * 1024 * 1024;
// A clip heard this much shorter than its samples lost some of them.
constexpr double CutMs = 2;
}

Clip ClipOf(Ayah a)
{
    Clip clip{a};
    const QString path = StoredRecitationFileName(SoundFolder, qint16(a.surah), qint16(a.ayah));
    QString why;
    const std::unique_ptr<QIODevice> device = OpenRestoredFile(path, ScrambledKind::Wav, &why);
    // An unreadable or oversized file yields a clip with no samples and fileRate 0.
    if (!device || device->size() > MostBytesRead)
        return clip;
    const QByteArray wav = device->readAll();
    // The rate sits at byte 24 of a canonical WAV header; it is read only when the first 16 bytes
    // show RIFF and WAVEfmt, otherwise fileRate stays 0.
    if (wav.size() >= 28 && wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ")
        clip.fileRate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    // Converted at the recording's rate, so the clip's samples can be matched directly against the
    // recording's.
    clip.samples = ConvertedSamples(wav, StreamFormat{BenchSound::RecordRate(), 1});
    return clip;
}

std::vector<Clip> ClipsOf(const QList<Ayah> &ayahs)
{
    std::vector<Clip> clips;
    for (Ayah a : ayahs)
        clips.push_back(ClipOf(a));
    return clips;
}

namespace {
// How long before its sound an ayah was shown, and whether the window came
// late with the player's word or with its paint.
void judgeShown(const Clip &c, double soundMs, Figures &figures, std::vector<double> &shownOwn)
{
    // Milliseconds from the screen showing the ayah to its sound starting: sound at 1500 ms and
    // shown at 1420 ms gives 80, inside the 60 to 120 ms goal.
    const double shown = soundMs - double(c.shownNs) / 1e6;
    shownOwn.push_back(shown);
    // NaN when the window's handling time was not recorded; then only the shown figure is kept.
    const double handled = c.handledNs >= 0 ? soundMs - double(c.handledNs) / 1e6 : std::nan("");
    if (!std::isnan(handled)) {
        figures.handledToSound.push_back(handled);
        // The difference is the time from the window having the word to the screen showing it.
        figures.handledToShown.push_back(handled - shown);
    }
    if (shown < HeardGoals::ShownMinMs || shown > HeardGoals::ShownMaxMs)
        figures.notes << QStringLiteral("%1 shown %2 ms before its sound (the window had the word %3 ms before it, "
                                        "and the screen showed it %4 ms later)")
                             .arg(NameOf(c.ayah)).arg(shown, 0, 'f', 1).arg(handled, 0, 'f', 1)
                             .arg(handled - shown, 0, 'f', 1);
}
// Where in the clip each run of sound heard within it lies: where it
// stopped and went on, and from which sample.
void printPieces(const QByteArray &recording, const HeardClip &h, const QByteArray &clip)
{
    for (const HeardPiece &p : PiecesOfClip(recording, BenchSound::RecordRate(), clip))
        if (p.clipStartMs >= 0 && p.endMs > h.startMs && p.startMs < h.endMs)
            std::printf("    heard %.1f-%.1f ms: the clip's %.1f-%.1f ms\n", p.startMs, p.endMs, p.clipStartMs,
                        p.clipEndMs);
}
}

void AnalyseHeard(const char *what, std::vector<Clip> clips, const QByteArray &recording, qint64 recordingStartNs,
                  Figures &figures, size_t required)
{
    const int rate = BenchSound::RecordRate();
    QList<QByteArray> samples;
    QList<double> pauses;
    for (const Clip &c : clips) {
        samples << c.samples;
        pauses << c.pauseMs;
    }
    // Aligns the clips in the order given, each with the pause asked before it; added and holes
    // are indexed like heard.
    const QList<HeardClip> heard = AlignClips(recording, rate, samples, pauses);
    const QList<double> added = AddedSilencesMs(heard, pauses);
    const QList<double> holes = HolesMs(heard, samples, rate);
    // From required on, the list is cut at the first clip not found, so clips the player never
    // went on to count neither as recited nor as not found; with the default size_t(-1) no clip is
    // optional.
    for (size_t i = required; i < clips.size(); ++i)
        if (!heard[qsizetype(i)].Found()) {
            clips.resize(i);
            break;
        }
    if (qEnvironmentVariableIsSet("MARVENDI_BENCH_DEBUG")) {
        // Samples are 16-bit mono, so bytes / 2 / rate gives seconds.
        std::printf("recording %.1f s from %.1f ms\n", double(recording.size() / 2) / rate, recordingStartNs / 1e6);
        for (qsizetype i = 0; i < qsizetype(clips.size()); ++i)
            std::printf("  %s shown %.1f start %.1f end %.1f len %.1f\n", qPrintable(NameOf(clips[size_t(i)].ayah)),
                        clips[size_t(i)].shownNs / 1e6, heard[i].startMs, heard[i].endMs,
                        1000.0 * double(clips[size_t(i)].samples.size() / 2) / rate);
    }
    figures.recited += int(clips.size());
    std::vector<double> ownAdded, ownHoles, ownShown;
    int notFound = 0, repeated = 0, cut = 0;
    for (qsizetype i = 0; i < qsizetype(clips.size()); ++i) {
        const Clip &c = clips[size_t(i)];
        const HeardClip &h = heard[i];
        // A clip not found gets a note and is left out of every other figure.
        if (!h.Found()) {
            ++notFound;
            figures.notes << QStringLiteral("%1 (clip %2) not heard whole (head %3 at %4 ms, tail %5)")
                                 .arg(NameOf(c.ayah)).arg(i + 1).arg(h.headScore, 0, 'f', 3).arg(h.startMs, 0, 'f', 0)
                                 .arg(h.tailScore, 0, 'f', 3);
            continue;
        }
        if (h.heads > 1) {
            ++repeated;
            figures.notes << QStringLiteral("%1 (clip %2) heard %3 times").arg(NameOf(c.ayah)).arg(i + 1).arg(h.heads);
        }
        ownHoles.push_back(holes[i]);
        // A negative hole is samples lost; only a loss over CutMs (2 ms) counts as cut, while a
        // hole or loss of 1 ms or more gets a note.
        if (holes[i] < -CutMs)
            ++cut;
        if (std::abs(holes[i]) >= 1) {
            figures.notes << QStringLiteral("%1 (clip %2): %3 of %4 ms")
                                 .arg(NameOf(c.ayah)).arg(i + 1)
                                 .arg(holes[i] > 0 ? QStringLiteral("hole") : QStringLiteral("samples lost"))
                                 .arg(std::abs(holes[i]), 0, 'f', 1);
            if (qEnvironmentVariableIsSet("MARVENDI_BENCH_DEBUG"))
                printPieces(recording, h, c.samples);
        }
        // Added silence is taken from the second clip on, since the first has none before it, and
        // only where it could be measured.
        if (i > 0 && !std::isnan(added[i])) {
            ownAdded.push_back(added[i]);
            const Clip &before = clips[size_t(i - 1)];
            // A pair whose files differ in rate is listed as a format change, with its added
            // silence.
            if (before.fileRate != c.fileRate)
                figures.formatChanges << QStringLiteral("%1->%2 %3 ms")
                                             .arg(NameOf(before.ayah), NameOf(c.ayah)).arg(added[i], 0, 'f', 2);
            if (std::abs(added[i]) >= 1)
                figures.notes << QStringLiteral("%1->%2: %3 ms added")
                                     .arg(NameOf(before.ayah), NameOf(c.ayah)).arg(added[i], 0, 'f', 1);
        }
        // Timing is judged from the second clip on, only when the recording's start is known: the
        // sound lies at the recording's start plus the clip's start within it, both on the
        // server's clock.
        if (i > 0 && recordingStartNs >= 0) {
            if (c.shownNs >= 0)
                judgeShown(c, double(recordingStartNs) / 1e6 + h.startMs, figures, ownShown);
            else if (c.handledNs >= 0)
                ++figures.notShown;
        }
    }
    figures.notFound += notFound;
    figures.repeated += repeated;
    figures.cut += cut;
    std::printf("%s: %zu clips, %d not heard whole, %d repeated, %d with samples lost\n"
                "  added silence: median %.2f ms, p90 %.2f ms, max %.2f ms\n"
                "  holes inside clips: max %.2f ms, min %.2f ms\n",
                what, clips.size(), notFound, repeated, cut, Percentile(ownAdded, 0.5), Percentile(ownAdded, 0.9),
                MaxOf(ownAdded), MaxOf(ownHoles), MinOf(ownHoles));
    if (!ownShown.empty())
        std::printf("  ayah shown to its sound: median %.1f ms, min %.1f ms, max %.1f ms\n", Percentile(ownShown, 0.5),
                    MinOf(ownShown), MaxOf(ownShown));
    // This recording's figures join the benchmark's totals after its own summary is printed.
    figures.added.insert(figures.added.end(), ownAdded.begin(), ownAdded.end());
    figures.holes.insert(figures.holes.end(), ownHoles.begin(), ownHoles.end());
    figures.shownToSound.insert(figures.shownToSound.end(), ownShown.begin(), ownShown.end());
}

LongClipHeard HeardLong(const QByteArray &recording, const QByteArray &clip)
{
    // Runs split at silences of 200 ms or more (a speech-like clip's own
    // pauses between words stay inside a run); a shorter hole shows as a
    // run heard longer than the part of the clip it holds.
    constexpr int Threshold = 1000;
    // SlackMs is the tolerance below which a length mismatch counts as neither a hole nor a skip.
    constexpr double SplitMs = 200, SlackMs = 2;
    const int rate = BenchSound::RecordRate();
    LongClipHeard h;
    const QList<SoundRun> own = FindSoundRuns(clip, rate, Threshold, SplitMs);
    const double lengthMs = 1000.0 * double(clip.size() / 2) / rate;
    QList<HeardPiece> pieces = PiecesOfClip(recording, rate, clip, Threshold, SplitMs);
    h.pieces = int(pieces.size());
    // Pieces that could not be placed in the clip (clipStartMs below 0) are counted and dropped
    // before the rest are judged.
    h.unplaced = int(pieces.removeIf([](const HeardPiece &p) { return p.clipStartMs < 0; }));
    if (pieces.isEmpty() || own.isEmpty())
        return h;
    // Heard from its start when the first placed piece begins within 2 ms of the clip's first own
    // run; toItsEnd likewise checks the end.
    h.fromItsStart = pieces.first().clipStartMs <= own.first().startMs + SlackMs;
    h.toItsEnd = pieces.last().clipEndMs >= own.last().endMs - SlackMs;
    // A positive difference is silence added, a negative one is clip never heard; within 2 ms
    // either way it is ignored.
    auto added = [&h](double ms) {
        if (ms > SlackMs) {
            h.holesMs += ms;
            h.largestHoleMs = std::max(h.largestHoleMs, ms);
        } else if (ms < -SlackMs) {
            h.skippedMs += -ms;
        }
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const HeardPiece &p = pieces[i];
        // A piece heard longer than the stretch of clip it holds hides a hole shorter than
        // SplitMs: 1010 ms heard for 1000 ms of clip adds a 10 ms hole.
        added((p.endMs - p.startMs) - (p.clipEndMs - p.clipStartMs));
        if (i == 0)
            continue;
        const HeardPiece &before = pieces[i - 1];
        // A piece starting in the clip before the previous one ended repeats that overlap;
        // otherwise the heard gap minus the clip's own gap is added silence or skipped clip.
        const double clipGap = p.clipStartMs - before.clipEndMs;
        if (clipGap < -SlackMs)
            h.repeatedMs += -clipGap;
        else
            added((p.startMs - before.endMs) - clipGap);
    }
    // Where sample 0 would lie in the recording, taken back from the first piece; endMs likewise
    // carries the last piece on to the clip's full length.
    h.zeroMs = pieces.first().startMs - pieces.first().clipStartMs;
    h.endMs = pieces.last().endMs + (lengthMs - pieces.last().clipEndMs);
    return h;
}
