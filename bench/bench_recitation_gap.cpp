// Recitation as a listener hears it, on the full data folder: the reader
// plays on a private sound server with a null sink, and the sink's monitor is
// recorded (at the sink's own rate, on a thread of the recorder's own).
//
// BM_ContinuousRecitation: continuous recitation in the Malayalam reading
// window over 300 ayahs in two stretches, 102:1 to the end of the book (68)
// and 1:1 to 2:225 (232), so that speech clips (22,050 Hz) and tone clips
// (11,025 Hz) meet at 1:7->2:1, 102->103, 103->104, 107->108, 108->109 and
// 111->112. MARVENDI_BENCH_STRETCHES ("surah:ayah+count,...") chooses others.
// BM_Lesson: a lesson of 50 ayahs (3:1 to 3:50), factor 0 and 0 seconds.
// Each clip is found in the recording by its own samples (read and
// converted as the reader does), its head and its tail, and it prints:
//  - the silence added between clips beyond what was asked for (none here):
//    median, p90, max, and at each change of sample format
//    (goals: 0, <= 5 ms, <= 20 ms);
//  - holes inside clips: how much longer each took than its samples
//    (goal, with a parallel build beside it: none of 20 ms or more);
//  - clips skipped or repeated (goal: none);
//  - the time from an ayah shown (its page painted) to its first sample
//    heard, for every ayah but a stretch's first (goal: 60 to 120 ms);
//  - the window thread's wake-ups a second and CPU, and the program's
//    other threads', while reciting (goals: <= 30 a second, <= 2 %); the
//    recorder's thread is the benchmark's own and is left out.
// BM_OversizedRecitation: 2:1 to 2:3 with 2:3 a 200 MB recitation file:
// 2:2 plays whole and on time while 2:3 is queued, 2:3 is refused and
// logged, recitation stops there, and memory does not grow (peak resident
// size before and after).
// The data folder is build/bin/Data1 unless MARVENDI_BENCH_DATA names another.
#include "BenchData.h"
#include "HeardSound.h"
#include "PrivateSoundServer.h"
#include "app/AllServices.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/ProgramExit.h"
#include "core/ScrambledFiles.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "platform/MediaPlayer.h"
#include "platform/SoundClip.h"
#include "reading/frmMalayalamTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {
constexpr int LessonAyahs = 50;
constexpr qint64 OversizedBytes = 200LL * 1024 * 1024;

PrivateSoundServer *server = nullptr;
int recordRate = PrivateSoundServer::RecordRate;

struct Ayah
{
    int surah = 0, ayah = 0;
    bool operator==(const Ayah &) const = default;
};

QString nameOf(Ayah a)
{
    return QStringLiteral("%1:%2").arg(a.surah).arg(a.ayah);
}

// An ayah's clip as heard: its samples mono at the recording's rate, read
// and converted as the reader reads them, and the rate of its file.
struct Clip
{
    Ayah ayah;
    QByteArray samples;
    int fileRate = 0;
    qint64 shownNs = -1; // when its page had been painted (server clock)
};

Clip clipOf(Ayah a)
{
    Clip clip{a};
    const QString path = StoredRecitationFileName(SoundFolder, a.surah, a.ayah);
    if (QFileInfo(path).size() > RecitationStream::MaxFileBytes)
        return clip; // refused by the reader: never heard
    const QByteArray wav = ReadRestoredFile(path, ScrambledKind::Wav);
    if (const auto layout = WavLayout::Read(wav, wav.size())) {
        clip.fileRate = layout->sampleRate;
        clip.samples = ConvertWav(wav, StreamFormat{recordRate, 1});
    }
    return clip;
}

QList<Ayah> ayahsFrom(Ayah from, int count)
{
    QList<Ayah> ayahs;
    for (Ayah a = from; a.surah <= 114 && ayahs.size() < count;) {
        ayahs << a;
        if (a.ayah < GetTotalAyaths(qint16(a.surah)))
            ++a.ayah;
        else
            a = {a.surah + 1, 1};
    }
    return ayahs;
}

struct Stretch
{
    Ayah from;
    int count = 0;
};

QList<Stretch> stretches()
{
    const QString spec = qEnvironmentVariable("MARVENDI_BENCH_STRETCHES", QStringLiteral("102:1+68,1:1+232"));
    QList<Stretch> list;
    for (const QString &part : spec.split(u',', Qt::SkipEmptyParts)) {
        const QStringList fromCount = part.split(u'+');
        const QStringList from = fromCount.value(0).split(u':');
        list.append({{from.value(0).toInt(), from.value(1, QStringLiteral("1")).toInt()},
                     fromCount.value(1, QStringLiteral("100")).toInt()});
    }
    return list;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

double maxOf(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

double minOf(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::min_element(values.begin(), values.end());
}

// ---- the program's threads, from /proc ------------------------------------------------

struct ThreadUse
{
    QString name;
    qint64 wakeups = 0;    // voluntary context switches: it slept and was woken
    qint64 preempted = 0;  // involuntary ones
    double cpuS = 0;
};

std::map<qint64, ThreadUse> threadUse()
{
    std::map<qint64, ThreadUse> use;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadUse u;
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            u.name = QString::fromUtf8(comm.readAll().trimmed());
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches"))
                    u.wakeups = line.split(':').last().trimmed().toLongLong();
                else if (line.startsWith("nonvoluntary_ctxt_switches"))
                    u.preempted = line.split(':').last().trimmed().toLongLong();
            }
        // Its time on a processor to the nanosecond (the scheduler's own
        // count; the tick-sampled times of stat are coarse for a thread that
        // wakes briefly on timers).
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            u.cpuS = schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
        use[tid.toLongLong()] = u;
    }
    return use;
}

struct Usage
{
    double windowWakeups = 0, windowPreempted = 0, windowCpu = 0; // a second, %
    double programWakeups = 0, programCpu = 0;                    // all threads but the recorder's
};

// What the program's threads did between two readings over seconds, printed
// thread by thread; the recorder's thread is left out.
Usage usageBetween(const std::map<qint64, ThreadUse> &before, const std::map<qint64, ThreadUse> &after,
                   double seconds, qint64 recorderTid)
{
    Usage usage;
    std::map<QString, ThreadUse> byName;
    for (const auto &[tid, a] : after) {
        if (tid == recorderTid)
            continue;
        ThreadUse d = a;
        if (const auto b = before.find(tid); b != before.end()) {
            d.wakeups -= b->second.wakeups;
            d.preempted -= b->second.preempted;
            d.cpuS -= b->second.cpuS;
        }
        const bool window = tid == qint64(getpid());
        if (window) {
            usage.windowWakeups = double(d.wakeups) / seconds;
            usage.windowPreempted = double(d.preempted) / seconds;
            usage.windowCpu = 100 * d.cpuS / seconds;
        }
        usage.programWakeups += double(d.wakeups) / seconds;
        usage.programCpu += 100 * d.cpuS / seconds;
        ThreadUse &n = byName[window ? QStringLiteral("(window thread)") : d.name];
        n.wakeups += d.wakeups;
        n.preempted += d.preempted;
        n.cpuS += d.cpuS;
    }
    std::printf("  threads while reciting (%.0f s), wake-ups a second / preempted a second / CPU %%:\n", seconds);
    for (const auto &[name, u] : byName)
        if (u.wakeups > 0 || u.cpuS > 0)
            std::printf("    %-18s %7.1f %7.1f %6.2f\n", qPrintable(name), double(u.wakeups) / seconds,
                        double(u.preempted) / seconds, 100 * u.cpuS / seconds);
    std::printf("    %-18s %7.1f %7s %6.2f\n", "(program)", usage.programWakeups, "", usage.programCpu);
    return usage;
}

// ---- recitation and what was heard ---------------------------------------------------

// Runs the event loop until quit or the time runs out (false then).
bool runLoop(QEventLoop &loop, int limitMs)
{
    bool late = false;
    QTimer::singleShot(limitMs, &loop, [&] {
        late = true;
        loop.quit();
    });
    loop.exec();
    return !late;
}

// Lets the recorder take in what is still to be heard, then stops it.
QByteArray takeRecording(int afterMs)
{
    QEventLoop loop;
    QTimer::singleShot(afterMs, &loop, &QEventLoop::quit);
    loop.exec();
    return server->TakeRecording();
}

// Stamps when the window has painted after each ayah shown: the stamp is
// taken once the window's next update has been handled.
class PaintStamp : public QObject
{
public:
    explicit PaintStamp(QWidget &window) : m_window(window) { window.installEventFilter(this); }
    // After the window has handled a change: the next paint stamps it.
    void Arm(std::function<void(qint64)> stamp) { m_stamp = std::move(stamp); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::UpdateRequest && m_stamp)
            QMetaObject::invokeMethod(this, [this, stamp = std::exchange(m_stamp, {})] {
                stamp(server->Clock().nsecsElapsed());
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget &m_window;
    std::function<void(qint64)> m_stamp;
};

struct Figures
{
    std::vector<double> added, holes, shownToSound;
    int recited = 0, notFound = 0, repeated = 0;
    QStringList notes; // what went wrong, clip by clip
    QStringList formatChanges;
};

// Finds the clips in the recording and adds what was heard to figures.
void analyse(const char *what, const std::vector<Clip> &clips, const QByteArray &recording, Figures &figures)
{
    QList<QByteArray> samples;
    for (const Clip &c : clips)
        samples << c.samples;
    const QList<HeardClip> heard = AlignClips(recording, recordRate, samples);
    const QList<double> added = AddedSilencesMs(heard);
    const QList<double> holes = HolesMs(heard, samples, recordRate);
    const qint64 recordingStartNs = server->RecordingStartNs();
    if (qEnvironmentVariableIsSet("MARVENDI_BENCH_DEBUG")) {
        std::printf("recording %.1f s from %.1f ms\n", double(recording.size() / 2) / recordRate, recordingStartNs / 1e6);
        for (qsizetype i = 0; i < heard.size(); ++i)
            std::printf("  %s shown %.1f start %.1f end %.1f len %.1f\n", qPrintable(nameOf(clips[size_t(i)].ayah)),
                        clips[size_t(i)].shownNs / 1e6, heard[i].startMs, heard[i].endMs,
                        1000.0 * double(clips[size_t(i)].samples.size() / 2) / recordRate);
    }
    figures.recited += int(clips.size());
    std::vector<double> ownAdded, ownHoles, ownShown;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const Clip &c = clips[size_t(i)];
        const HeardClip &h = heard[i];
        if (!h.Found()) {
            ++figures.notFound;
            figures.notes << QStringLiteral("%1 not heard (head %2, tail %3)")
                                 .arg(nameOf(c.ayah)).arg(h.headScore, 0, 'f', 3).arg(h.tailScore, 0, 'f', 3);
            continue;
        }
        if (h.heads > 1) {
            ++figures.repeated;
            figures.notes << QStringLiteral("%1 heard %2 times").arg(nameOf(c.ayah)).arg(h.heads);
        }
        ownHoles.push_back(holes[i]);
        if (std::abs(holes[i]) >= 1)
            figures.notes << QStringLiteral("%1: hole of %2 ms").arg(nameOf(c.ayah)).arg(holes[i], 0, 'f', 1);
        if (i > 0 && !std::isnan(added[i])) {
            ownAdded.push_back(added[i]);
            if (clips[size_t(i - 1)].fileRate != c.fileRate)
                figures.formatChanges << QStringLiteral("%1->%2 %3 ms")
                                             .arg(nameOf(clips[size_t(i - 1)].ayah), nameOf(c.ayah))
                                             .arg(added[i], 0, 'f', 2);
            if (std::abs(added[i]) >= 1)
                figures.notes << QStringLiteral("%1->%2: %3 ms added")
                                     .arg(nameOf(clips[size_t(i - 1)].ayah), nameOf(c.ayah)).arg(added[i], 0, 'f', 1);
        }
        if (i > 0 && c.shownNs >= 0 && recordingStartNs >= 0) {
            const double shown = double(recordingStartNs) / 1e6 + h.startMs - double(c.shownNs) / 1e6;
            ownShown.push_back(shown);
            if (shown < 60 || shown > 120)
                figures.notes << QStringLiteral("%1 shown %2 ms before its sound").arg(nameOf(c.ayah)).arg(shown, 0, 'f', 1);
        }
    }
    std::printf("%s: %zu clips, %d not heard, %d repeated\n"
                "  added silence: median %.2f ms, p90 %.2f ms, max %.2f ms\n"
                "  holes inside clips: max %.2f ms, min %.2f ms\n"
                "  ayah shown to its sound: median %.1f ms, min %.1f ms, max %.1f ms\n",
                what, clips.size(), int(std::count_if(heard.begin(), heard.end(), [](const HeardClip &h) { return !h.Found(); })),
                int(std::count_if(heard.begin(), heard.end(), [](const HeardClip &h) { return h.heads > 1; })),
                percentile(ownAdded, 0.5), percentile(ownAdded, 0.9), maxOf(ownAdded), maxOf(ownHoles),
                minOf(ownHoles), percentile(ownShown, 0.5), minOf(ownShown), maxOf(ownShown));
    figures.added.insert(figures.added.end(), ownAdded.begin(), ownAdded.end());
    figures.holes.insert(figures.holes.end(), ownHoles.begin(), ownHoles.end());
    figures.shownToSound.insert(figures.shownToSound.end(), ownShown.begin(), ownShown.end());
}

void report(benchmark::State &state, const char *what, const Figures &f)
{
    const auto count = [](const std::vector<double> &v, auto pred) { return long(std::count_if(v.begin(), v.end(), pred)); };
    const long holes20 = count(f.holes, [](double h) { return h >= 20; });
    const long holes5 = count(f.holes, [](double h) { return h >= 5; });
    const long outside = count(f.shownToSound, [](double s) { return s < 60 || s > 120; });
    std::printf("== %s, all: %d clips, %d not heard, %d repeated\n"
                "  added silence between clips: median %.2f ms, p90 %.2f ms, max %.2f ms (%zu pairs)\n"
                "  at the changes of sample format: %s\n"
                "  holes inside clips: max %.2f ms; %ld of 20 ms or more, %ld of 5 ms or more\n"
                "  ayah shown to its sound: median %.1f ms, p10 %.1f ms, p90 %.1f ms, min %.1f ms, max %.1f ms; "
                "%ld of %zu outside 60-120 ms\n",
                what, f.recited, f.notFound, f.repeated, percentile(f.added, 0.5), percentile(f.added, 0.9),
                maxOf(f.added), f.added.size(),
                f.formatChanges.isEmpty() ? "none" : qPrintable(f.formatChanges.join(QStringLiteral(", "))),
                maxOf(f.holes), holes20, holes5, percentile(f.shownToSound, 0.5), percentile(f.shownToSound, 0.1),
                percentile(f.shownToSound, 0.9), minOf(f.shownToSound), maxOf(f.shownToSound), outside,
                f.shownToSound.size());
    for (const QString &note : f.notes.mid(0, 40))
        std::printf("  %s\n", qPrintable(note));
    if (f.notes.size() > 40)
        std::printf("  ... %lld more\n", qlonglong(f.notes.size() - 40));
    state.counters["added_median_ms"] = percentile(f.added, 0.5);
    state.counters["added_p90_ms"] = percentile(f.added, 0.9);
    state.counters["added_max_ms"] = maxOf(f.added);
    state.counters["hole_max_ms"] = maxOf(f.holes);
    state.counters["holes_20ms"] = double(holes20);
    state.counters["shown_min_ms"] = minOf(f.shownToSound);
    state.counters["shown_median_ms"] = percentile(f.shownToSound, 0.5);
    state.counters["shown_max_ms"] = maxOf(f.shownToSound);
    if (f.notFound > 0 || f.repeated > 0)
        state.SkipWithError("clips were skipped or repeated");
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// One stretch of continuous recitation in the Malayalam reading window,
// from its first ayah until count ayahs have been shown (the last then
// clears the continuous-recitation box) or the book ends.
// atStart runs just before recitation is started.
std::vector<Clip> recite(Stretch stretch, std::map<qint64, ThreadUse> &before, std::map<qint64, ThreadUse> &after,
                         double &seconds, bool &inTime, const std::function<void()> &atStart = {})
{
    const QList<Ayah> ayahs = ayahsFrom(stretch.from, stretch.count);
    std::vector<Clip> clips;
    for (Ayah a : ayahs)
        clips.push_back(clipOf(a));
    StartSurathNumber = qint16(stretch.from.surah);
    StartAyathNumber = qint16(stretch.from.ayah);
    frmMalayalamTranslation &window = Forms::Get<frmMalayalamTranslation>();
    window.show();
    window.Form_Activate();
    window.chkRecitation->setChecked(true);
    PaintStamp paints(window);
    QEventLoop loop;
    QObject context; // the connections below go with it
    size_t shown = 0;
    auto stampShown = [&](size_t i) {
        paints.Arm([&clips, i](qint64 ns) { clips[i].shownNs = ns; });
    };
    // Queued after the window's own handling of the end: the next ayah is
    // shown by then.
    QObject::connect(window.MP1, &MediaPlayer::EndOfStream, &context, [&] {
        if (!window.ReciteActive) {
            loop.quit();
            return;
        }
        if (++shown < clips.size()) {
            if (Ayah{window.CurrentSurath, window.CurrentAyath} != clips[shown].ayah)
                std::printf("  shown %d:%d where %s was due\n", window.CurrentSurath, window.CurrentAyath,
                            qPrintable(nameOf(clips[shown].ayah)));
            stampShown(shown);
        }
        if (shown + 1 == clips.size())
            window.imgRecite_Click(); // the last
    }, Qt::QueuedConnection);
    QObject::connect(window.MP1, &MediaPlayer::ErrorOccurred, &context, [&](const QString &why) {
        std::printf("  player error: %s\n", qPrintable(why));
        loop.quit();
    });
    QObject::connect(window.MP1, &MediaPlayer::SoundOutputLost, &context, [&](const QString &why) {
        std::printf("  sound output lost: %s\n", qPrintable(why));
        loop.quit();
    });
    QString why;
    if (!server->StartRecording(&why, recordRate)) {
        std::printf("  no recording: %s\n", qPrintable(why));
        inTime = false;
        return {};
    }
    before = threadUse();
    QElapsedTimer reciting;
    reciting.start();
    stampShown(0);
    if (atStart)
        atStart();
    window.imgRecitation_Click();
    inTime = runLoop(loop, 600000);
    seconds = double(reciting.elapsed()) / 1000.0;
    after = threadUse();
    clips.resize(std::min(clips.size(), shown + 1));
    return clips;
}

void BM_ContinuousRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        std::printf("load average at the start: %.2f\n", loadAverage());
        Figures figures;
        double wakeups = 0, windowCpu = 0, programCpu = 0, seconds = 0;
        bool inTime = true;
        for (const Stretch &stretch : stretches()) {
            std::map<qint64, ThreadUse> before, after;
            double s = 0;
            bool ok = true;
            const std::vector<Clip> clips = recite(stretch, before, after, s, ok);
            inTime = inTime && ok;
            const QString what = QStringLiteral("Continuous recitation from %1 (%2 ayahs)")
                                     .arg(nameOf(stretch.from)).arg(clips.size());
            std::printf("%s\n", qPrintable(what));
            const Usage usage = usageBetween(before, after, s, server->RecorderThreadId());
            wakeups += usage.windowWakeups * s;
            windowCpu += usage.windowCpu * s;
            programCpu += usage.programCpu * s;
            seconds += s;
            analyse(qPrintable(what), clips, takeRecording(1000), figures);
            Forms::DestroyAll();
        }
        std::printf("load average at the end: %.2f\n", loadAverage());
        std::printf("== while reciting (%.0f s): window thread %.1f wake-ups a second, %.2f %% CPU; "
                    "the program %.2f %% CPU\n",
                    seconds, wakeups / seconds, windowCpu / seconds, programCpu / seconds);
        report(state, "Continuous recitation", figures);
        state.counters["window_wakeups_per_s"] = wakeups / seconds;
        state.counters["window_cpu_pct"] = windowCpu / seconds;
        state.counters["program_cpu_pct"] = programCpu / seconds;
        if (!inTime)
            state.SkipWithError("recitation did not end");
    }
}
BENCHMARK(BM_ContinuousRecitation)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Lesson(benchmark::State &state)
{
    for (auto _ : state) {
        frmLearning::ResetFields();
        StartSurathNumber = 3;
        StartAyathNumber = 1;
        frmLearning &window = Forms::Get<frmLearning>();
        window.show();
        window.Form_Activate();
        window.cmbSurathNumberTo->SetText(QStringLiteral("3"));
        window.cmbAyathNumberTo->SetText(QString::number(LessonAyahs));
        std::vector<Clip> clips;
        PaintStamp paints(window);
        QObject::connect(&window.CurrentLesson(), &Lesson::Recited, &window, [&](qint16 s, qint16 a, int) {
            clips.push_back(clipOf({s, a}));
            const size_t i = clips.size() - 1;
            paints.Arm([&clips, i](qint64 ns) { clips[i].shownNs = ns; });
        });
        QString why;
        if (!server->StartRecording(&why, recordRate)) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        window.imgRecitation_Click();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!frmLearning::LessonRunning)
                loop.quit();
        });
        poll.start(250);
        const bool inTime = runLoop(loop, 600000);
        Figures figures;
        analyse("Lesson, factor 0 and 0 seconds", clips, takeRecording(1000), figures);
        report(state, "Lesson, factor 0 and 0 seconds", figures);
        if (!inTime)
            state.SkipWithError("the lesson did not end");
        Forms::DestroyAll();
    }
}
BENCHMARK(BM_Lesson)->Iterations(1)->Unit(benchmark::kSecond);

// ---- a 200 MB recitation ----------------------------------------------------------------

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A stored recitation of the given size: a scrambled WAV header, then a
// tone, so that reading it would cost its whole size.
bool writeOversized(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 data = bytes - 44;
    QByteArray head(44, '\0');
    auto u32 = [&head](int at, quint32 v) { qToLittleEndian<quint32>(v, head.data() + at); };
    auto u16 = [&head](int at, quint16 v) { qToLittleEndian<quint16>(v, head.data() + at); };
    memcpy(head.data(), "RIFF", 4);
    u32(4, quint32(bytes - 8));
    memcpy(head.data() + 8, "WAVEfmt ", 8);
    u32(16, 16);
    u16(20, 1);
    u16(22, 1);
    u32(24, 11025);
    u32(28, 22050);
    u16(32, 2);
    u16(34, 16);
    memcpy(head.data() + 36, "data", 4);
    u32(40, quint32(data));
    ScrambleHeader(head, ScrambledKind::Wav);
    file.write(head);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size() / 2; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / 11025)), block.data() + 2 * i);
    for (qint64 left = data; left > 0; left -= block.size())
        if (file.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    return file.flush();
}

void BM_OversizedRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        // The recitations of 2:1 and 2:2 as stored, and a 200 MB one for
        // 2:3, in a sound folder of the benchmark's own.
        QTemporaryDir sounds;
        const QString dataSounds = SoundFolder;
        const QString folder = sounds.path() + QLatin1Char('/');
        for (int a = 1; a <= 2; ++a)
            QFile::link(StoredRecitationFileName(dataSounds, 2, a), StoredRecitationFileName(folder, 2, a));
        const QString huge = StoredRecitationFileName(folder, 2, 3);
        if (!writeOversized(huge, OversizedBytes)) {
            state.SkipWithError("the 200 MB file could not be written");
            break;
        }
        SoundFolder = folder;
        const QStringList logBefore = QString::fromLatin1([] {
            QFile log(LogFilePath());
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        }()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The window thread's longest stall while it goes on.
        QElapsedTimer sinceTick;
        qint64 longestStallMs = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, sinceTick.restart());
        });
        bool peakReset = false;
        qint64 rssBefore = 0, peakBefore = 0;
        std::map<qint64, ThreadUse> before, after;
        double seconds = 0;
        bool inTime = true;
        const std::vector<Clip> clips = recite({{2, 1}, 3}, before, after, seconds, inTime, [&] {
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
            clear.close();
            rssBefore = statusKb("VmRSS:");
            peakBefore = statusKb("VmHWM:");
            sinceTick.start();
            ticks.start(5);
        });
        ticks.stop();
        const qint64 rssAfter = statusKb("VmRSS:"), peakAfter = statusKb("VmHWM:");
        SoundFolder = dataSounds;
        Figures figures;
        // 2:3 is refused: only 2:1 and 2:2 are heard.
        const std::vector<Clip> played(clips.begin(), clips.begin() + std::min<size_t>(2, clips.size()));
        analyse("2:1 and 2:2, 2:3 a 200 MB file", played, takeRecording(1000), figures);
        QStringList logged;
        {
            QFile log(LogFilePath());
            if (log.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"),
                                                                                     Qt::SkipEmptyParts).mid(logBefore.size()))
                    logged << AddSpace_Decrypt(line);
        }
        const bool refusedAndLogged = std::any_of(logged.begin(), logged.end(), [&](const QString &e) {
            return e.contains(QFileInfo(huge).fileName()) && e.contains(QStringLiteral("more than a recitation can be"));
        });
        std::printf("  ayahs shown: %zu (the last the 200 MB one); the window thread's longest stall %lld ms\n"
                    "  memory: resident %lld -> %lld KB, peak %lld -> %lld KB%s\n"
                    "  log entries written: %lld; the 200 MB file refused and logged: %s\n",
                    clips.size(), qlonglong(longestStallMs), qlonglong(rssBefore), qlonglong(rssAfter),
                    qlonglong(peakBefore), qlonglong(peakAfter), peakReset ? " (peak reset at the start)" : "",
                    qlonglong(logged.size()), refusedAndLogged ? "yes" : "no");
        for (const QString &e : logged)
            std::printf("    %s\n", qPrintable(e.simplified().left(300)));
        report(state, "2:1 and 2:2 before a 200 MB 2:3", figures);
        state.counters["peak_growth_kb"] = double(peakAfter - peakBefore);
        state.counters["longest_stall_ms"] = double(longestStallMs);
        if (!refusedAndLogged)
            state.SkipWithError("the 200 MB recitation was not refused and logged");
        if (!inTime)
            state.SkipWithError("recitation did not end");
        Forms::DestroyAll();
    }
}
BENCHMARK(BM_OversizedRecitation)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrivateSoundServer sound;
    QString why;
    // Before anything has used a sound device.
    if (!sound.Start(&why)) {
        std::fprintf(stderr, "no private sound server: %s\n", qPrintable(why));
        return 1;
    }
    server = &sound;
    // Recorded at the rate the reader's stream plays at (the device's own),
    // so that each clip lies on the recording's samples as it was played.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull() && device.preferredFormat().sampleRate() >= 8000)
        recordRate = device.preferredFormat().sampleRate();
    std::printf("recording at %d Hz\n", recordRate);
    RegisterAllServices();
    const QString data = BenchDataFolder();
    QTemporaryDir logs;
    LogFolder = logs.path() + QLatin1Char('/');
    SetProgramFolder(QDir::cleanPath(data + QStringLiteral("/..")));
    DataFolder = ImageFolder = SoundFolder = data;
    MainDatabase = OpenMainDatabase(data + QStringLiteral("xlhq.qvd"));
    if (!MainDatabase) {
        std::fprintf(stderr, "no data folder at %s (build the target sample_data_full)\n", qPrintable(data));
        return 1;
    }
    SetEndProgramHandler([](int) {
        std::fprintf(stderr, "the reader would end here (a page file is missing)\n");
        std::_Exit(1);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainDatabase.reset();
    RunExitCleanup();
    return 0;
}
