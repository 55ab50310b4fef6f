// Recitation as a listener hears it, on the full data folder, with the
// reader's own windows on a real X display: the benchmark starts a private
// Xvfb for the whole process (QT_QPA_PLATFORM=offscreen given by hand is
// honoured, but is not what the goals are measured under) and a private
// sound server with a null sink, whose monitor is recorded at the sink's own
// rate on a recorder thread of the benchmark's own.
//
// BM_ContinuousRecitation: continuous recitation in the Malayalam reading
// window over 300 ayahs in two stretches, 102:1 to the end of the book (68)
// and 1:1 to 2:225 (232), so that speech clips (22,050 Hz) and tone clips
// (11,025 Hz) meet at 1:7->2:1, 102->103, 103->104, 107->108, 108->109,
// 111->112. MARVENDI_BENCH_STRETCHES ("surah:ayah+count,...") chooses others.
// BM_Lesson: a lesson of 50 ayahs (3:1 to 3:50), factor 0 and 0 seconds.
// Each runs twice: window_free, and window_held with the window thread held
// up 3 s (MARVENDI_BENCH_HOLD_MS) at every 4th ayah end
// (MARVENDI_BENCH_HOLD_EVERY): nothing heard may change.
// Each clip is found in the recording by its own samples (read and
// converted as the player does), its head and its tail; goals:
//  - no hole inside a clip of 20 ms or more;
//  - silence added between clips: median 0, p90 at most 5 ms;
//  - no clip skipped or repeated;
//  - each ayah shown (its page painted) 60-120 ms before its first sample
//    is heard, for at least 99 % of ayahs, never after it (not judged in
//    the held variants, whose window is late on purpose);
//  - the whole process while reciting (every thread but the recorder's):
//    at most 2 % of a core and 40 wake-ups (voluntary and involuntary
//    context switches) a second.
// The time from an ayah shown to its sound is a goal for a quiet machine.
// BM_Stop: a 10 s tone stopped with the recitation button at ten places:
// the last sound heard at most 100 ms after the click.
// BM_EscapeHome: Escape pressed in the reading window 1.5 s after Recite
// (0.3 s too with a stopped server), with a clip playing, with the sound
// server stopped (SIGSTOP) just before or just after Recite, with a clip
// of the longest length taken converting, and with a server that takes the
// connection and never answers (Escape 0.3, 1.5 and 6 s after Recite): the
// home window painted at most 1.5 s after the key; with the silent server,
// the window thread never held up more than 50 ms from Recite to the key
// (the longest time between the ticks of a 5 ms timer). The key goes through the X server (xdotool), so
// a modal message box takes it as it would a user's: the box is answered at
// once and Escape pressed again, the time still counted from the first key.
// BM_LargeClipMemory: peak resident memory while reciting the largest clips
// the reader takes (SoundDecoder::MaxSeconds long: 8-bit mono at 1 kHz,
// 16-bit stereo at 48 kHz, 16-bit mono at 384 kHz), 20 s each
// (MARVENDI_BENCH_MEMORY_MS): at most 150 MB above the peak while reciting
// the sample data; a clip a second longer is refused. The process's
// threads are shown too: the cost of one clip playing, nothing else.
// BM_OversizedRecitation: 2:1 to 2:3 with 2:3 a 200 MB recitation file:
// 2:3 is refused and logged (with its surah's name), 2:2 before it plays
// whole and on time, and memory does not grow.
// BM_HeldRead: the full data's recitations of real length (36:1 to 36:4,
// 20 to 150 s) recited alone in the reading window, the loader thread
// ("recitation load") held 1.5 s or slowed to a crawl for 4 s (let run
// 2 ms in every 300 ms) by bench_hold_thread, at the start of 36:2 (45 s)
// or once the listener is at the middle of 36:3 (90 s), beside a run not
// held: each heard to its end, every run of its sound placed in the clip
// going on where the one before stopped, no message, and its end heard at
// most the time held later than the unheld run's.
// BM_ReadAheadBudget: 20 clips of 34 s in continuous recitation: the
// converted sound held ahead (RecitationService::HeldAheadBytes, sampled
// every 2 ms for 10 s, MARVENDI_BENCH_BUDGET_MS) at most
// ClipLoader::ReadAheadBytes + ClipLoader::MostPieceBytes.
// BM_RealLengthRecitation: a reading window open and not reciting runs no
// recitation thread; then 10 minutes (MARVENDI_BENCH_LONG_SECONDS) of
// continuous recitation of the real-length clips in turn: the reader's
// resident memory every 30 s, the last sample within 1 MB of the second;
// the whole process at most 1 % of a core and 25 wake-ups a second.
// BM_HandOversThroughTheBook: continuous recitation through the whole book
// (MARVENDI_BENCH_PASS_AYAHS), every ayah a 20 ms clip, the window handing
// over what follows at each: less than 1 MB of resident memory kept.
//
// The busy runs put bench/busy.sh around it (3 busy loops per core and a
// parallel build of the project). MARVENDI_BENCH_DEBUG prints each clip's
// place in the recording and the window's paints while reciting.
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
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/RestoredFile.h"
#include "core/ScrambledFiles.h"
#include "home/frmHomeWindow.h"
#include "learning/frmLearning.h"
#include "platform/ClipLoader.h"
#include "platform/DropDownList.h"
#include "platform/RecitationService.h"
#include "platform/SoundDecoder.h"
#include "reading/frmMalayalamTranslation.h"
#include "tools/datagen/RealLengthRecitations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int LessonAyahs = 50;
// Ayahs after the last one asked for that are looked for in the recording:
// held up 3 s at every 4th end of 0.35 s tones, the window falls behind the
// player by about as many ayahs as it was asked for.
constexpr int FollowingLookedFor = 400;
constexpr qint64 OversizedBytes = 200LL * 1024 * 1024;
// Goals.
constexpr double HoleGoalMs = 20;
constexpr double AddedP90GoalMs = 5;
constexpr double ShownMinMs = 60, ShownMaxMs = 120, ShownShare = 0.99;
constexpr double CpuGoalPct = 2;
constexpr double WakeupGoal = 40;
constexpr double StopGoalMs = 100;
constexpr double EscapeGoalMs = 1500;
constexpr double MemoryGoalMb = 150;
// Goals of the recitations of real length.
constexpr double LongCpuGoalPct = 1;
constexpr double LongWakeupGoal = 25;
constexpr double StallGoalMs = 50;
constexpr qint64 FlatGoalKb = 1024;
constexpr qint64 HandOverGoalKb = 1024;

PrivateSoundServer *server = nullptr;
int recordRate = PrivateSoundServer::RecordRate;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

struct Ayah
{
    int surah = 0, ayah = 0;
    bool operator==(const Ayah &) const = default;
};

QString nameOf(Ayah a)
{
    return QStringLiteral("%1:%2").arg(a.surah).arg(a.ayah);
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The load, and the converted sound the process's recitation service still
// holds before a benchmark recites anything (0 unless something of an
// earlier recitation was kept).
void printStart()
{
    std::printf("load average at the start: %.2f; converted sound held before reciting: %lld bytes\n", loadAverage(),
                qlonglong(RecitationService::HeldAheadBytes()));
}

// Runs the event loop for a while.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the recorder take in what is still to be heard, then stops it.
QByteArray takeRecording(int afterMs = 1000)
{
    waitMs(afterMs);
    return server->TakeRecording();
}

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

// Until done() or the time runs out (false then), looking every few ms.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void showExposed(QWidget &window)
{
    window.show();
    waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
    waitMs(200);
}

// What a window's player last said: a recitation is stalled when it has
// said nothing for the length of the clip now due and StallMs more (a
// recitation that goes silent and stays so, where the benchmark would
// otherwise wait for an end that never comes).
class PlayerWatch
{
public:
    static constexpr qint64 StallMs = 20000;

    explicit PlayerWatch(RecitationPlayer *player)
    {
        m_since.start();
        QObject::connect(player, &RecitationPlayer::ItemDue, &m_context, [this](qint64, double seconds) {
            m_since.restart();
            m_dueMs = qint64(seconds * 1000);
        });
        auto over = [this] {
            m_since.restart();
            m_dueMs = 0;
        };
        QObject::connect(player, &RecitationPlayer::ItemEnded, &m_context, over);
        QObject::connect(player, &RecitationPlayer::ItemFailed, &m_context, over);
    }
    bool Stalled() const { return m_since.elapsed() > m_dueMs + StallMs; }
    // Said once stalled: for how long, and the converted sound held then.
    QString What() const
    {
        return QStringLiteral("the recitation STALLED: nothing from the player for %1 s (converted sound held: %2 bytes)")
            .arg(m_since.elapsed() / 1000)
            .arg(RecitationService::HeldAheadBytes());
    }

private:
    QObject m_context;
    QElapsedTimer m_since;
    qint64 m_dueMs = 0;
};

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

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// ---- stored recitations of the benchmark's own -----------------------------------------

// A WAV header (44 bytes) for PCM samples.
QByteArray wavHeader(int rate, int channels, int bits, qint64 dataBytes)
{
    QByteArray head(44, '\0');
    auto u32 = [&head](int at, quint32 v) { qToLittleEndian<quint32>(v, head.data() + at); };
    auto u16 = [&head](int at, quint16 v) { qToLittleEndian<quint16>(v, head.data() + at); };
    memcpy(head.data(), "RIFF", 4);
    u32(4, quint32(std::min<qint64>(dataBytes + 36, 0xffffffffLL)));
    memcpy(head.data() + 8, "WAVEfmt ", 8);
    u32(16, 16);
    u16(20, 1);
    u16(22, quint16(channels));
    u32(24, quint32(rate));
    u32(28, quint32(rate * channels * bits / 8));
    u16(32, quint16(channels * bits / 8));
    u16(34, quint16(bits));
    memcpy(head.data() + 36, "data", 4);
    u32(40, quint32(dataBytes));
    return head;
}

// Writes a stored recitation (its header scrambled as the data folder's
// are) of a 440 Hz tone, written a block at a time.
bool writeToneRecitation(const QString &path, int rate, int channels, int bits, double seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int frameBytes = channels * bits / 8;
    const qint64 frames = qint64(std::llround(seconds * rate));
    QByteArray head = wavHeader(rate, channels, bits, frames * frameBytes);
    ScrambleHeader(head, ScrambledKind::Wav);
    if (file.write(head) != head.size())
        return false;
    // One second of whole periods is repeated (440 Hz fits a second exactly).
    QByteArray second(qsizetype(rate) * frameBytes, Qt::Uninitialized);
    for (int i = 0; i < rate; ++i) {
        const double v = 0.35 * std::sin(2 * M_PI * 440 * double(i) / rate);
        for (int c = 0; c < channels; ++c) {
            char *at = second.data() + qsizetype(i) * frameBytes + c * (bits / 8);
            if (bits == 8)
                *at = char(quint8(std::lrint(128 + 127 * v)));
            else
                qToLittleEndian<qint16>(qint16(std::lrint(32767 * v)), at);
        }
    }
    for (qint64 left = frames * frameBytes; left > 0; left -= second.size())
        if (file.write(second.constData(), std::min<qint64>(left, second.size())) < 0)
            return false;
    return file.flush();
}

// A sound folder of the benchmark's own: the data folder's recitations
// linked, and some of the benchmark's own in their place.
class OwnSounds
{
public:
    OwnSounds() : m_folder(m_dir.path() + QLatin1Char('/')) {}
    bool Valid() const { return m_dir.isValid(); }
    QString Folder() const { return m_folder; }
    QString PathOf(Ayah a) const { return StoredRecitationFileName(m_folder, qint16(a.surah), qint16(a.ayah)); }
    void Link(Ayah a, const QString &dataFolder)
    {
        LinkFile(a, StoredRecitationFileName(dataFolder, qint16(a.surah), qint16(a.ayah)));
    }
    // The ayah's recitation is the file at target.
    bool LinkFile(Ayah a, const QString &target)
    {
        QFile::remove(PathOf(a));
        return QFile::link(target, PathOf(a));
    }
    bool Tone(Ayah a, int rate, int channels, int bits, double seconds)
    {
        QFile::remove(PathOf(a));
        return writeToneRecitation(PathOf(a), rate, channels, bits, seconds);
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

// Puts a sound folder in force for a scope.
class SoundFolderFor
{
public:
    explicit SoundFolderFor(const QString &folder) : m_saved(SoundFolder) { SoundFolder = folder; }
    ~SoundFolderFor() { SoundFolder = m_saved; }

private:
    QString m_saved;
};

// ---- clips as heard ----------------------------------------------------------------------

// An ayah's clip as heard: its samples mono at the recording's rate, read
// and converted as the player does, and the rate of its file.
struct Clip
{
    Ayah ayah;
    QByteArray samples;
    int fileRate = 0;
    qint64 shownNs = -1;   // when its page had been painted (server clock)
    qint64 handledNs = -1; // when the window had handled the player's word that it was due
};

Clip clipOf(Ayah a)
{
    Clip clip{a};
    const QString path = StoredRecitationFileName(SoundFolder, qint16(a.surah), qint16(a.ayah));
    QString why;
    const std::unique_ptr<QIODevice> device = OpenRestoredFile(path, ScrambledKind::Wav, &why);
    if (!device)
        return clip;
    // Only the small clips of the data folder are read whole.
    if (device->size() > 64LL * 1024 * 1024)
        return clip;
    const QByteArray wav = device->readAll();
    if (wav.size() >= 28 && wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ")
        clip.fileRate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    clip.samples = ConvertedSamples(wav, StreamFormat{recordRate, 1});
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

// ---- the whole process, from /proc and getrusage -----------------------------------------

struct ThreadUse
{
    QString name;
    qint64 voluntary = 0;   // it slept and was woken
    qint64 involuntary = 0; // it was preempted
    double cpuS = 0;
    double waitS = 0;      // runnable, waiting for a processor
    qint64 slices = 0;     // times it ran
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
                    u.voluntary = line.split(':').last().trimmed().toLongLong();
                else if (line.startsWith("nonvoluntary_ctxt_switches"))
                    u.involuntary = line.split(':').last().trimmed().toLongLong();
            }
        // Its time on a processor to the nanosecond (the scheduler's own
        // count; the tick-sampled times of stat are coarse for a thread
        // that wakes briefly), its time waiting for one, and its runs.
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = schedstat.readAll().trimmed().split(' ');
            u.cpuS = fields.value(0).toDouble() / 1e9;
            u.waitS = fields.value(1).toDouble() / 1e9;
            u.slices = fields.value(2).toLongLong();
        }
        use[tid.toLongLong()] = u;
    }
    return use;
}

// The process as a whole, threads ended meanwhile included.
struct ProcessSample
{
    std::map<qint64, ThreadUse> threads;
    double cpuS = 0;
    qint64 switches = 0;
    qint64 atNs = 0;
};

ProcessSample sampleProcess()
{
    ProcessSample s;
    s.threads = threadUse();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    s.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
             + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    s.switches = usage.ru_nvcsw + usage.ru_nivcsw;
    s.atNs = server->Clock().nsecsElapsed();
    return s;
}

struct Usage
{
    double seconds = 0;
    double cpuPct = 0;  // the process but the recorder thread, % of a core
    double wakeups = 0; // its context switches a second
    double windowCpuPct = 0, windowWakeups = 0;
};

// What the process did between two samples, the recorder's thread left
// out, printed thread by thread.
Usage usageBetween(const ProcessSample &before, const ProcessSample &after, qint64 recorderTid,
                   double wakeupGoal = WakeupGoal, double cpuGoalPct = CpuGoalPct)
{
    Usage usage;
    usage.seconds = double(after.atNs - before.atNs) / 1e9;
    const double s = usage.seconds;
    std::map<QString, ThreadUse> byName;
    ThreadUse listed, recorder;
    for (const auto &[tid, a] : after.threads) {
        ThreadUse d = a;
        if (const auto b = before.threads.find(tid); b != before.threads.end()) {
            d.voluntary -= b->second.voluntary;
            d.involuntary -= b->second.involuntary;
            d.cpuS -= b->second.cpuS;
            d.waitS -= b->second.waitS;
            d.slices -= b->second.slices;
        }
        if (tid == recorderTid) {
            recorder = d;
            continue;
        }
        const bool window = tid == qint64(getpid());
        if (window) {
            usage.windowWakeups = double(d.voluntary + d.involuntary) / s;
            usage.windowCpuPct = 100 * d.cpuS / s;
        }
        ThreadUse &n = byName[window ? QStringLiteral("(window thread)") : d.name];
        n.voluntary += d.voluntary;
        n.involuntary += d.involuntary;
        n.cpuS += d.cpuS;
        n.waitS += d.waitS;
        n.slices += d.slices;
        listed.voluntary += d.voluntary;
        listed.involuntary += d.involuntary;
        listed.cpuS += d.cpuS;
    }
    const double cpuS = after.cpuS - before.cpuS - recorder.cpuS;
    const qint64 switches = after.switches - before.switches - recorder.voluntary - recorder.involuntary;
    usage.cpuPct = 100 * cpuS / s;
    usage.wakeups = double(switches) / s;
    std::printf("  the process while reciting (%.0f s), woken / preempted a second, CPU %% of a core, "
                "ms waiting for a processor a run (mean):\n", s);
    for (const auto &[name, u] : byName)
        if (u.voluntary + u.involuntary > 0 || u.cpuS > 0.0005)
            std::printf("    %-20s %7.1f %7.1f %6.2f %7.2f\n", qPrintable(name), double(u.voluntary) / s,
                        double(u.involuntary) / s, 100 * u.cpuS / s,
                        u.slices > 0 ? 1000 * u.waitS / double(u.slices) : 0.0);
    const qint64 goneSwitches = switches - listed.voluntary - listed.involuntary;
    const double goneCpu = cpuS - listed.cpuS;
    if (goneSwitches > 0 || goneCpu > 0.0005)
        std::printf("    %-20s %7.1f %7s %6.2f\n", "(threads ended)", double(goneSwitches) / s, "", 100 * goneCpu / s);
    std::printf("    %-20s %7.1f a second, %.2f %% (goals: <= %.0f, <= %.0f %%)\n", "(whole process)", usage.wakeups,
                usage.cpuPct, wakeupGoal, cpuGoalPct);
    return usage;
}

// ---- recitation and what was heard -------------------------------------------------------

// Stamps when a window has painted after a change: the stamp is taken once
// the window's next update has been handled.
class PaintStamp : public QObject
{
public:
    explicit PaintStamp(QWidget &window) : m_window(window) { window.installEventFilter(this); }
    void Arm(std::function<void(qint64)> stamp) { m_stamp = std::move(stamp); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::UpdateRequest && m_stamp)
            QMetaObject::invokeMethod(this, [stamp = std::exchange(m_stamp, {})] {
                stamp(server->Clock().nsecsElapsed());
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget &m_window;
    std::function<void(qint64)> m_stamp;
};

// With MARVENDI_BENCH_DEBUG: the paint events while reciting, widget by
// widget, and the painted area (every paint of the window's background
// over 96 lines or more is split over Qt's pooled threads).
class PaintTally : public QObject
{
public:
    PaintTally()
    {
        if (qEnvironmentVariableIsSet("MARVENDI_BENCH_DEBUG"))
            qApp->installEventFilter(this);
    }
    ~PaintTally() override
    {
        if (!qEnvironmentVariableIsSet("MARVENDI_BENCH_DEBUG"))
            return;
        qApp->removeEventFilter(this);
        std::printf("  paints while reciting (widget: paints, of them 96 lines or more, pixels in all):\n");
        for (const auto &[name, t] : m_tally)
            std::printf("    %-40s %6d %6d %10lld\n", qPrintable(name), t.paints, t.tall, t.pixels);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            Tally &t = m_tally[QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char(' ')
                               + watched->objectName()];
            ++t.paints;
            if (region.boundingRect().height() >= 96)
                ++t.tall;
            for (const QRect &r : region)
                t.pixels += qint64(r.width()) * r.height();
        }
        return false;
    }

private:
    struct Tally
    {
        int paints = 0, tall = 0;
        qint64 pixels = 0;
    };
    std::map<QString, Tally> m_tally;
};

struct Figures
{
    std::vector<double> added, holes, shownToSound;
    std::vector<double> handledToSound, handledToShown; // the word at the window to the sound, to the paint
    int recited = 0, notFound = 0, repeated = 0;
    QStringList notes; // what went wrong, clip by clip
    QStringList formatChanges;
};

// Finds the clips in the recording and adds what was heard to figures.
// The clips from `required` on may have been heard or not (what the player
// may have gone on to): the first of them not heard ends what is counted.
void analyse(const char *what, std::vector<Clip> clips, const QByteArray &recording, Figures &figures,
             size_t required = size_t(-1))
{
    QList<QByteArray> samples;
    for (const Clip &c : clips)
        samples << c.samples;
    const QList<HeardClip> heard = AlignClips(recording, recordRate, samples);
    const QList<double> added = AddedSilencesMs(heard);
    const QList<double> holes = HolesMs(heard, samples, recordRate);
    for (size_t i = required; i < clips.size(); ++i)
        if (!heard[qsizetype(i)].Found()) {
            clips.resize(i);
            break;
        }
    const qint64 recordingStartNs = server->RecordingStartNs();
    if (qEnvironmentVariableIsSet("MARVENDI_BENCH_DEBUG")) {
        std::printf("recording %.1f s from %.1f ms\n", double(recording.size() / 2) / recordRate, recordingStartNs / 1e6);
        for (qsizetype i = 0; i < qsizetype(clips.size()); ++i)
            std::printf("  %s shown %.1f start %.1f end %.1f len %.1f\n", qPrintable(nameOf(clips[size_t(i)].ayah)),
                        clips[size_t(i)].shownNs / 1e6, heard[i].startMs, heard[i].endMs,
                        1000.0 * double(clips[size_t(i)].samples.size() / 2) / recordRate);
    }
    figures.recited += int(clips.size());
    std::vector<double> ownAdded, ownHoles, ownShown;
    int notFound = 0, repeated = 0;
    for (qsizetype i = 0; i < qsizetype(clips.size()); ++i) {
        const Clip &c = clips[size_t(i)];
        const HeardClip &h = heard[i];
        if (!h.Found()) {
            ++notFound;
            figures.notes << QStringLiteral("%1 not heard (head %2, tail %3)")
                                 .arg(nameOf(c.ayah)).arg(h.headScore, 0, 'f', 3).arg(h.tailScore, 0, 'f', 3);
            continue;
        }
        if (h.heads > 1) {
            ++repeated;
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
            const double soundMs = double(recordingStartNs) / 1e6 + h.startMs;
            const double shown = soundMs - double(c.shownNs) / 1e6;
            ownShown.push_back(shown);
            // The window had the player's word LeadUs before the sound at
            // the earliest: what came late, the word or the paint?
            const double handled = c.handledNs >= 0 ? soundMs - double(c.handledNs) / 1e6 : std::nan("");
            if (!std::isnan(handled)) {
                figures.handledToSound.push_back(handled);
                figures.handledToShown.push_back(handled - shown);
            }
            if (shown < ShownMinMs || shown > ShownMaxMs)
                figures.notes << QStringLiteral("%1 shown %2 ms before its sound (the window had the word %3 ms "
                                                "before it, and painted %4 ms later)")
                                     .arg(nameOf(c.ayah)).arg(shown, 0, 'f', 1).arg(handled, 0, 'f', 1)
                                     .arg(handled - shown, 0, 'f', 1);
        }
    }
    figures.notFound += notFound;
    figures.repeated += repeated;
    std::printf("%s: %zu clips, %d not heard, %d repeated\n"
                "  added silence: median %.2f ms, p90 %.2f ms, max %.2f ms\n"
                "  holes inside clips: max %.2f ms, min %.2f ms\n"
                "  ayah shown to its sound: median %.1f ms, min %.1f ms, max %.1f ms\n",
                what, clips.size(), notFound, repeated, percentile(ownAdded, 0.5), percentile(ownAdded, 0.9),
                maxOf(ownAdded), maxOf(ownHoles), minOf(ownHoles), percentile(ownShown, 0.5), minOf(ownShown),
                maxOf(ownShown));
    figures.added.insert(figures.added.end(), ownAdded.begin(), ownAdded.end());
    figures.holes.insert(figures.holes.end(), ownHoles.begin(), ownHoles.end());
    figures.shownToSound.insert(figures.shownToSound.end(), ownShown.begin(), ownShown.end());
}

// Prints the figures against the goals; judgeShown: whether the time from
// an ayah shown to its sound is judged (not in the held variants).
void report(benchmark::State &state, const char *what, const Figures &f, bool judgeShown)
{
    const auto count = [](const std::vector<double> &v, auto pred) { return long(std::count_if(v.begin(), v.end(), pred)); };
    const long holes20 = count(f.holes, [](double h) { return h >= HoleGoalMs; });
    const long holes5 = count(f.holes, [](double h) { return h >= 5; });
    const long outside = count(f.shownToSound, [](double s) { return s < ShownMinMs || s > ShownMaxMs; });
    const long after = count(f.shownToSound, [](double s) { return s < 0; });
    const double addedMedian = percentile(f.added, 0.5), addedP90 = percentile(f.added, 0.9);
    const double inside = f.shownToSound.empty() ? 0 : 1 - double(outside) / double(f.shownToSound.size());
    std::printf("== %s, all: %d clips\n"
                "  clips skipped %d, repeated %d (goal: none): %s\n"
                "  holes inside clips: max %.2f ms; %ld of 20 ms or more (goal: none): %s; %ld of 5 ms or more\n"
                "  added silence between clips: median %.2f ms (goal: 0): %s, p90 %.2f ms (goal: <= 5): %s, max %.2f ms"
                " (%zu pairs)\n"
                "  at the changes of sample format: %s\n",
                what, f.recited, f.notFound, f.repeated, verdict(f.notFound == 0 && f.repeated == 0), maxOf(f.holes),
                holes20, verdict(holes20 == 0), holes5, addedMedian, verdict(std::abs(addedMedian) < 0.5), addedP90,
                verdict(addedP90 <= AddedP90GoalMs), maxOf(f.added), f.added.size(),
                f.formatChanges.isEmpty() ? "none" : qPrintable(f.formatChanges.join(QStringLiteral(", "))));
    if (judgeShown)
        std::printf("  ayah shown to its sound: median %.1f ms, p1 %.1f ms, p99 %.1f ms, min %.1f ms, max %.1f ms;"
                    " %ld of %zu outside 60-120 ms (%.1f %% inside, goal >= 99 %%), %ld after its sound (goal: none):"
                    " %s\n",
                    percentile(f.shownToSound, 0.5), percentile(f.shownToSound, 0.01),
                    percentile(f.shownToSound, 0.99), minOf(f.shownToSound), maxOf(f.shownToSound), outside,
                    f.shownToSound.size(), 100 * inside, after, verdict(inside >= ShownShare && after == 0));
    else
        std::printf("  ayah shown to its sound: not judged (the window is held up on purpose, and shows each "
                    "ayah late)\n");
    if (judgeShown && !f.handledToSound.empty())
        std::printf("    the window handled the player's word (due %lld ms before the sound): median %.1f ms, min %.1f ms "
                    "before the sound; it painted %.1f ms (median), %.1f ms (max) later\n",
                    RecitationPlayer::LeadUs / 1000, percentile(f.handledToSound, 0.5), minOf(f.handledToSound),
                    percentile(f.handledToShown, 0.5), maxOf(f.handledToShown));
    QStringList notes = f.notes;
    if (!judgeShown)
        notes.removeIf([](const QString &n) { return n.contains(QLatin1String(" before its sound")); });
    for (const QString &note : notes.mid(0, 40))
        std::printf("  %s\n", qPrintable(note));
    if (notes.size() > 40)
        std::printf("  ... %lld more\n", qlonglong(notes.size() - 40));
    state.counters["added_median_ms"] = addedMedian;
    state.counters["added_p90_ms"] = addedP90;
    state.counters["added_max_ms"] = maxOf(f.added);
    state.counters["hole_max_ms"] = maxOf(f.holes);
    state.counters["holes_20ms"] = double(holes20);
    state.counters["skipped"] = f.notFound;
    state.counters["repeated"] = f.repeated;
    state.counters["shown_median_ms"] = percentile(f.shownToSound, 0.5);
    state.counters["shown_inside_pct"] = 100 * inside;
    state.counters["shown_after"] = double(after);
}

// The window thread held up: at every holdEvery-th ayah end it sleeps
// holdMs (0: never).
struct Hold
{
    int every = 0;
    int ms = 0;
};

Hold heldWindow()
{
    return {envInt("MARVENDI_BENCH_HOLD_EVERY", 4), envInt("MARVENDI_BENCH_HOLD_MS", 3000)};
}

struct Recited
{
    std::vector<Clip> clips; // the ones asked for (or gone on to), then some that follow in the book
    size_t required = 0;     // of them, the ones that must have been heard
    ProcessSample before, after;
    bool inTime = true;
};

// One stretch of continuous recitation in the Malayalam reading window,
// from its first ayah until count ayahs have been shown (the last then
// clears the continuous-recitation box) or the book ends. atStart runs just
// before recitation is started.
Recited recite(Stretch stretch, Hold hold, const std::function<void()> &atStart = {})
{
    Recited r;
    const QList<Ayah> ayahs = ayahsFrom(stretch.from, stretch.count);
    std::vector<Clip> &clips = r.clips;
    for (Ayah a : ayahs)
        clips.push_back(clipOf(a));
    StartSurathNumber = qint16(stretch.from.surah);
    StartAyathNumber = qint16(stretch.from.ayah);
    CallingWindow.clear();
    frmMalayalamTranslation &window = Forms::Get<frmMalayalamTranslation>();
    showExposed(window);
    window.Form_Activate();
    window.chkRecitation->setChecked(true);
    PaintStamp paints(window);
    QEventLoop loop;
    QObject context; // the connections below go with it
    size_t shown = 0;
    int ends = 0;
    auto stampShown = [&](size_t i) {
        paints.Arm([&clips, i](qint64 ns) { clips[i].shownNs = ns; });
    };
    // Right after the window's own handling of the end (connected before
    // this): the next ayah is shown by then. A queued slot would run only
    // after every end queued meanwhile, when the window is held up.
    QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] {
        if (!window.ReciteActive) {
            loop.quit();
            return;
        }
        if (++shown < clips.size()) {
            clips[shown].handledNs = server->Clock().nsecsElapsed();
            if (Ayah{window.CurrentSurath, window.CurrentAyath} != clips[shown].ayah)
                std::printf("  shown %d:%d where %s was due\n", window.CurrentSurath, window.CurrentAyath,
                            qPrintable(nameOf(clips[shown].ayah)));
            stampShown(shown);
        }
        if (shown + 1 == clips.size())
            window.imgRecite_Click(); // the last
        if (hold.every > 0 && ++ends % hold.every == 0)
            QThread::msleep(ulong(hold.ms));
    });
    // What the player went on to: held up, the window clears the box late,
    // and the player recites on until the window has caught up.
    qint64 lastDue = -1;
    QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context,
                     [&](qint64 index) { lastDue = std::max(lastDue, index); });
    QObject::connect(window.MP1, &RecitationPlayer::ItemFailed, &context, [&](qint64, const QString &why) {
        std::printf("  item failed: %s\n", qPrintable(why));
        if (!window.ReciteActive)
            loop.quit();
    }, Qt::QueuedConnection);
    QObject::connect(window.MP1, &RecitationPlayer::SequenceEnded, &context, [&] { loop.quit(); },
                     Qt::QueuedConnection);
    QObject::connect(window.MP1, &RecitationPlayer::OutputLost, &context, [&](const QString &why) {
        std::printf("  sound output lost: %s\n", qPrintable(why));
        loop.quit();
    });
    QString why;
    if (!server->StartRecording(&why, recordRate)) {
        std::printf("  no recording: %s\n", qPrintable(why));
        r.inTime = false;
        r.clips.clear();
        return r;
    }
    PaintTally tally;
    PlayerWatch watch(window.MP1);
    QTimer stallCheck;
    QObject::connect(&stallCheck, &QTimer::timeout, &context, [&] {
        if (!watch.Stalled())
            return;
        std::printf("  %s, %zu ayahs shown\n", qPrintable(watch.What()), shown + 1);
        loop.quit();
    });
    stallCheck.start(5000); // seldom: the window thread's wake-ups are measured
    r.before = sampleProcess();
    stampShown(0);
    if (atStart)
        atStart();
    window.imgRecitation_Click();
    r.inTime = runLoop(loop, 1800000) && !watch.Stalled();
    r.after = sampleProcess();
    clips.resize(std::min(clips.size(), shown + 1));
    // Everything heard is looked for, in the order of the book: the clips
    // the player said it went on to after the last one asked for, and then
    // any it went on to before the window caught up and stopped it (their
    // ends never reached the window).
    r.required = size_t(std::max<qint64>(qint64(clips.size()), lastDue + 1));
    const QList<Ayah> more = ayahsFrom(stretch.from, int(r.required) + FollowingLookedFor);
    for (qsizetype i = qsizetype(clips.size()); i < more.size(); ++i)
        clips.push_back(clipOf(more[i]));
    return r;
}

void continuousRecitation(benchmark::State &state, Hold hold)
{
    const bool held = hold.every > 0;
    printStart();
    if (held)
        std::printf("the window thread held %d ms at every %d ayah ends\n", hold.ms, hold.every);
    Figures figures;
    double cpuS = 0, switches = 0, seconds = 0;
    bool inTime = true;
    for (const Stretch &stretch : stretches()) {
        const Recited r = recite(stretch, hold);
        inTime = inTime && r.inTime;
        const QString what = QStringLiteral("Continuous recitation from %1 (%2 ayahs)")
                                 .arg(nameOf(stretch.from)).arg(r.required);
        std::printf("%s\n", qPrintable(what));
        if (!held) {
            const Usage usage = usageBetween(r.before, r.after, server->RecorderThreadId());
            cpuS += usage.cpuPct / 100 * usage.seconds;
            switches += usage.wakeups * usage.seconds;
            seconds += usage.seconds;
        }
        analyse(qPrintable(what), r.clips, takeRecording(), figures, r.required);
        Forms::DestroyAll();
        waitMs(1000);
    }
    std::printf("load average at the end: %.2f\n", loadAverage());
    if (!held) {
        const double cpu = 100 * cpuS / seconds, wakeups = switches / seconds;
        std::printf("== the whole process while reciting (%.0f s): %.2f %% of a core (goal: <= %.0f %%): %s, "
                    "%.1f wake-ups a second (goal: <= %.0f): %s\n",
                    seconds, cpu, CpuGoalPct, verdict(cpu <= CpuGoalPct), wakeups, WakeupGoal,
                    verdict(wakeups <= WakeupGoal));
        state.counters["process_cpu_pct"] = cpu;
        state.counters["process_wakeups_per_s"] = wakeups;
    }
    report(state, held ? "Continuous recitation, the window held up" : "Continuous recitation", figures, !held);
    if (!inTime)
        state.SkipWithError("recitation did not end");
}

// Each once with the window thread free and once held up.
void BM_ContinuousRecitation(benchmark::State &state, bool held)
{
    for (auto _ : state)
        continuousRecitation(state, held ? heldWindow() : Hold{});
}
BENCHMARK_CAPTURE(BM_ContinuousRecitation, window_free, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ContinuousRecitation, window_held, true)->Iterations(1)->Unit(benchmark::kSecond);

void lesson(benchmark::State &state, Hold hold)
{
    const bool held = hold.every > 0;
    const char *what = held ? "Lesson, factor 0 and 0 seconds, the window held up" : "Lesson, factor 0 and 0 seconds";
    printStart();
    frmLearning::ResetFields();
    StartSurathNumber = 3;
    StartAyathNumber = 1;
    CallingWindow.clear();
    frmLearning &window = Forms::Get<frmLearning>();
    showExposed(window);
    window.Form_Activate();
    window.cmbSurathNumberTo->SetText(QStringLiteral("3"));
    window.cmbAyathNumberTo->SetText(QString::number(LessonAyahs));
    std::vector<Clip> clips;
    clips.reserve(LessonAyahs + 8);
    PaintStamp paints(window);
    QEventLoop loop;
    QObject context;
    QObject::connect(&window.CurrentLesson(), &Lesson::Recited, &context, [&](qint16 s, qint16 a, int) {
        const qint64 handledNs = server->Clock().nsecsElapsed();
        clips.push_back(clipOf({s, a}));
        clips.back().handledNs = handledNs;
        const size_t i = clips.size() - 1;
        paints.Arm([&clips, i](qint64 ns) { clips[i].shownNs = ns; });
    });
    QObject::connect(&window.CurrentLesson(), &Lesson::StateChanged, &context, [&](Lesson::State s) {
        if (s == Lesson::State::Idle)
            loop.quit();
    }, Qt::QueuedConnection);
    int ends = 0;
    // Right after the window's own handling of the end.
    QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] {
        if (hold.every > 0 && ++ends % hold.every == 0)
            QThread::msleep(ulong(hold.ms));
    });
    QObject::connect(window.MP1, &RecitationPlayer::OutputLost, &context, [&](const QString &why) {
        std::printf("  sound output lost: %s\n", qPrintable(why));
        loop.quit();
    });
    QString why;
    if (!server->StartRecording(&why, recordRate)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    PlayerWatch watch(window.MP1);
    QTimer stallCheck;
    QObject::connect(&stallCheck, &QTimer::timeout, &context, [&] {
        if (!watch.Stalled())
            return;
        std::printf("  %s, %zu recitations reported\n", qPrintable(watch.What()), clips.size());
        loop.quit();
    });
    stallCheck.start(5000); // seldom: the window thread's wake-ups are measured
    std::optional<PaintTally> tally(std::in_place);
    const ProcessSample before = sampleProcess();
    window.imgRecitation_Click();
    const bool inTime = runLoop(loop, 1800000) && !watch.Stalled();
    tally.reset();
    const ProcessSample after = sampleProcess();
    Figures figures;
    if (!held) {
        const Usage usage = usageBetween(before, after, server->RecorderThreadId());
        std::printf("== the whole process during the lesson: %.2f %% of a core: %s, %.1f wake-ups a second: %s\n",
                    usage.cpuPct, verdict(usage.cpuPct <= CpuGoalPct), usage.wakeups,
                    verdict(usage.wakeups <= WakeupGoal));
        state.counters["process_cpu_pct"] = usage.cpuPct;
        state.counters["process_wakeups_per_s"] = usage.wakeups;
    }
    analyse(what, clips, takeRecording(), figures);
    std::printf("load average at the end: %.2f\n", loadAverage());
    report(state, what, figures, !held);
    if (clips.size() != size_t(LessonAyahs))
        std::printf("  %zu recitations reported, %d expected\n", clips.size(), LessonAyahs);
    if (!inTime)
        state.SkipWithError("the lesson did not end");
    Forms::DestroyAll();
    waitMs(1000);
}

void BM_Lesson(benchmark::State &state, bool held)
{
    for (auto _ : state)
        lesson(state, held ? heldWindow() : Hold{});
}
BENCHMARK_CAPTURE(BM_Lesson, window_free, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Lesson, window_held, true)->Iterations(1)->Unit(benchmark::kSecond);

// ---- one ayah in the reading window ------------------------------------------------------

frmMalayalamTranslation &openReadingWindow(Ayah at)
{
    StartSurathNumber = qint16(at.surah);
    StartAyathNumber = qint16(at.ayah);
    CallingWindow.clear();
    frmMalayalamTranslation &window = Forms::Get<frmMalayalamTranslation>();
    showExposed(window);
    window.Form_Activate();
    window.chkRecitation->setChecked(false);
    return window;
}

// The last sound (louder than threshold) in a recording, on the server's
// clock; -1 when none.
qint64 lastSoundNs(const QByteArray &recording, int threshold = 300)
{
    const auto *samples = reinterpret_cast<const qint16 *>(recording.constData());
    for (qsizetype i = recording.size() / 2 - 1; i >= 0; --i)
        if (std::abs(int(qFromLittleEndian(samples[i]))) > threshold)
            return server->RecordingStartNs() + qint64(i) * 1000000000 / recordRate;
    return -1;
}

// Whether there was sound in the ms before a moment.
bool soundBefore(const QByteArray &recording, qint64 atNs, int ms, int threshold = 300)
{
    const auto *samples = reinterpret_cast<const qint16 *>(recording.constData());
    const qint64 end = (atNs - server->RecordingStartNs()) * recordRate / 1000000000;
    for (qint64 i = std::max<qint64>(0, end - qint64(ms) * recordRate / 1000); i < end && i < recording.size() / 2; ++i)
        if (std::abs(int(qFromLittleEndian(samples[i]))) > threshold)
            return true;
    return false;
}

void BM_Stop(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        OwnSounds sounds;
        if (!sounds.Valid() || !sounds.Tone({2, 1}, 22050, 1, 16, 10)) {
            state.SkipWithError("the tone could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        std::vector<double> silences;
        int withoutSound = 0;
        for (int i = 0; i < 10; ++i) {
            frmMalayalamTranslation &window = openReadingWindow({2, 1});
            qint64 dueNs = -1;
            QObject context;
            QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context,
                             [&] { dueNs = server->Clock().nsecsElapsed(); });
            QString why;
            if (!server->StartRecording(&why, recordRate)) {
                state.SkipWithError(qPrintable(why));
                return;
            }
            window.imgRecitation_Click();
            // Into the clip: its sound is due LeadUs after ItemDue.
            const int intoMs = 300 + 170 * i;
            waitFor([&] { return dueNs >= 0; }, 10000);
            waitFor([&] {
                return server->Clock().nsecsElapsed() >= dueNs + RecitationPlayer::LeadUs * 1000 + qint64(intoMs) * 1000000;
            }, 15000);
            const qint64 stopNs = server->Clock().nsecsElapsed();
            window.imgRecitation_Click(); // the recitation button again: Stop
            waitMs(700);
            const QByteArray recording = server->TakeRecording();
            const qint64 last = lastSoundNs(recording);
            const bool sounding = soundBefore(recording, stopNs, 30);
            const double lastAfter = last < 0 ? 0 : double(last - stopNs) / 1e6;
            const double silentAfter = std::max(0.0, lastAfter);
            std::printf("  stop %d, %d ms into the clip: last sound %.1f ms after the click%s\n", i + 1, intoMs,
                        lastAfter, sounding ? "" : " (no sound just before it)");
            if (sounding)
                silences.push_back(silentAfter);
            else
                ++withoutSound;
            Forms::DestroyAll();
            waitMs(300);
        }
        const double worst = maxOf(silences);
        std::printf("== Stop: silent after median %.1f ms, max %.1f ms over %zu stops (goal: <= %.0f ms): %s%s\n",
                    percentile(silences, 0.5), worst, silences.size(), StopGoalMs, verdict(worst <= StopGoalMs),
                    withoutSound ? " (some stops found no sound before them)" : "");
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["stop_silent_median_ms"] = percentile(silences, 0.5);
        state.counters["stop_silent_max_ms"] = worst;
    }
}
BENCHMARK(BM_Stop)->Iterations(1)->Unit(benchmark::kSecond);

// ---- Escape back home ---------------------------------------------------------------------

// The recitation player's threads that still run.
QStringList playerThreads()
{
    QStringList names;
    for (const auto &[tid, use] : threadUse())
        if (use.name.startsWith(QLatin1String("recitation")))
            names << use.name;
    return names;
}

// Stamps the home window's first paint.
class HomePaint : public QObject
{
public:
    HomePaint() { qApp->installEventFilter(this); }
    ~HomePaint() override { qApp->removeEventFilter(this); }
    qint64 paintedNs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (paintedNs < 0 && !m_armed && event->type() == QEvent::Paint && watched->inherits("frmHomeWindow")) {
            m_armed = true;
            QMetaObject::invokeMethod(this, [this] { paintedNs = server->Clock().nsecsElapsed(); },
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_armed = false;
};

struct EscapeCase
{
    QString what;
    Ayah ayah;
    int escapeAfterMs = 1500;
    // SilentServer: the process is pointed at a server that takes the
    // connection and never answers.
    enum { Playing, ServerStoppedBefore, ServerStoppedAfter, SilentServer } server = Playing;
};

// A socket where a sound server would listen, whose connections the system
// takes (up to its backlog) and nobody ever answers: a server that hangs.
class SilentSocket
{
public:
    SilentSocket() : m_path(m_dir.filePath(QStringLiteral("silent")))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(m_path).constData(), sizeof address.sun_path);
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_listening = m_dir.isValid() && m_fd >= 0
                      && bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(m_fd, 16) == 0;
    }
    ~SilentSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;
    bool Listening() const { return m_listening; }
    QByteArray Address() const { return "unix:" + QFile::encodeName(m_path); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_fd = -1;
    bool m_listening = false;
};

// The window thread's longest stall: the longest time between the ticks
// of a 5 ms timer (a handler that blocks holds up the next tick).
class StallWatch
{
public:
    StallWatch()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_longestMs = 0;
        m_since.start();
        m_ticks.start(5);
    }
    // Counts the time since the last tick too.
    qint64 LongestMs()
    {
        Tick();
        return m_longestMs;
    }
    void Stop() { m_ticks.stop(); }

private:
    void Tick()
    {
        if (m_since.isValid())
            m_longestMs = std::max(m_longestMs, m_since.restart());
    }
    QTimer m_ticks;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};

struct EscapeResult
{
    double homeMs = -1;       // the first Escape to the home window painted
    double closedMs = -1;     // the first Escape to the reading window gone
    double reciteMs = 0;      // how long the Recite click took
    double threadsEndMs = -1; // the first Escape to the player's threads ended
    bool heard = false;       // sound before the key
    int keys = 1;             // Escapes pressed (a message box in the way takes one)
    QStringList boxes;        // messages shown meanwhile
    QStringList lateBoxes;    // messages shown once home was back
    qint64 stallBeforeKeyMs = -1; // the window thread's longest stall from Recite to the first key
    qint64 stallMs = -1;          // ... and from Recite to home painted
};

// The keyboard of the private display: xdotool reading commands, each
// done as its line comes (XTEST: the X server sends the key to the window
// with the focus, as it would a key pressed).
FILE *keyboard = nullptr;

void keyboardCommand(const QString &line)
{
    if (!keyboard)
        return;
    std::fputs(qPrintable(line + QLatin1Char('\n')), keyboard);
    std::fflush(keyboard);
}

// The X input focus (set by Qt itself: there is no window manager).
// False when it did not get it (or went meanwhile).
bool focusWindow(const QPointer<QWidget> &window)
{
    if (!window)
        return false;
    window->raise();
    window->activateWindow();
    const bool active = waitFor([&] { return !window || window->isActiveWindow(); }, 3000);
    waitMs(50);
    return active && window;
}

QStringList shownBoxes;

// From the home window (made once, as at the reader's start, and hidden
// while a reading window is up) to the Malayalam reading window at the
// ayah, as the home window's own button goes; Recite, and Escape.
EscapeResult escapeHome(frmHomeWindow &homeWindow, const EscapeCase &c)
{
    EscapeResult result;
    StartSurathNumber = qint16(c.ayah.surah);
    StartAyathNumber = qint16(c.ayah.ayah);
    QPointer<frmMalayalamTranslation> window = &Forms::Get<frmMalayalamTranslation>();
    showExposed(*window);
    homeWindow.hide();
    window->chkRecitation->setChecked(false);
    if (!focusWindow(window.data()))
        std::printf("  the reading window did not get the focus\n");
    HomePaint home;
    QString why;
    server->StartRecording(&why, recordRate);
    shownBoxes.clear();
    QStringList boxes;
    const pid_t daemon = pid_t(server->DaemonProcessId());
    if (c.server == EscapeCase::ServerStoppedBefore)
        kill(daemon, SIGSTOP);
    // A live connection keeps the server it has: the silent one is taken
    // once the last recitation's threads have ended.
    std::optional<SilentSocket> silent;
    const QByteArray soundServer = qgetenv("PULSE_SERVER");
    if (c.server == EscapeCase::SilentServer) {
        if (!waitFor([] { return playerThreads().isEmpty(); }, 60000))
            std::printf("  the recitation threads still run: the silent server may not be asked\n");
        silent.emplace();
        if (!silent->Listening())
            std::printf("  the silent server does not listen\n");
        qputenv("PULSE_SERVER", silent->Address());
    }
    StallWatch stalls;
    // The key is pressed at its time whatever the window thread is doing.
    const qint64 startNs = server->Clock().nsecsElapsed();
    std::atomic<qint64> escapeNs = -1;
    std::thread key([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.escapeAfterMs));
        escapeNs = server->Clock().nsecsElapsed();
        keyboardCommand(QStringLiteral("key Escape"));
    });
    stalls.Start();
    window->imgRecitation_Click();
    result.reciteMs = double(server->Clock().nsecsElapsed() - startNs) / 1e6;
    if (c.server == EscapeCase::ServerStoppedAfter)
        kill(daemon, SIGSTOP);
    qint64 closedNs = -1;
    auto homeAndClosed = [&] {
        if (closedNs < 0 && !window)
            closedNs = server->Clock().nsecsElapsed();
        return home.paintedNs >= 0 && closedNs >= 0;
    };
    waitFor([&] { return escapeNs >= 0; }, 60000);
    result.stallBeforeKeyMs = stalls.LongestMs();
    // A box shown and answered before the key took none.
    boxes << shownBoxes;
    shownBoxes.clear();
    // A key that a message box took (a modal box takes the keys of the
    // window under it): the box is answered at once (the hook), and Escape
    // is pressed again in the reading window as soon as the box is gone, as
    // its user would.
    const auto boxTookIt = [&] {
        return !shownBoxes.isEmpty() && !QApplication::activeModalWidget() && window;
    };
    for (int again = 0; again < 3; ++again) {
        waitFor([&] { return homeAndClosed() || boxTookIt(); }, 10000);
        if (homeAndClosed() || !window)
            break;
        waitMs(50); // the key taken may yet come
        if (homeAndClosed() || !window || !focusWindow(window.data()))
            break;
        ++result.keys;
        boxes << shownBoxes;
        shownBoxes.clear();
        keyboardCommand(QStringLiteral("key Escape"));
    }
    waitFor(homeAndClosed, 10000);
    result.stallMs = stalls.LongestMs();
    stalls.Stop();
    key.join();
    result.boxes = boxes + shownBoxes;
    shownBoxes.clear();
    if (home.paintedNs >= 0)
        result.homeMs = double(home.paintedNs - escapeNs) / 1e6;
    if (closedNs >= 0)
        result.closedMs = double(closedNs - escapeNs) / 1e6;
    if (c.server != EscapeCase::Playing) {
        waitMs(200);
        kill(daemon, SIGCONT);
    }
    // The player's threads finish on their own.
    if (waitFor([] { return playerThreads().isEmpty(); }, 60000))
        result.threadsEndMs = double(server->Clock().nsecsElapsed() - escapeNs) / 1e6;
    if (silent) {
        // Long enough for any answer the player waits for to be given up.
        waitMs(6000);
        qputenv("PULSE_SERVER", soundServer);
    }
    result.lateBoxes = shownBoxes;
    const QByteArray recording = server->TakeRecording();
    result.heard = soundBefore(recording, escapeNs, 200);
    waitMs(300);
    return result;
}

void BM_EscapeHome(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        OwnSounds sounds;
        const int longest = int(SoundDecoder::MaxSeconds);
        if (!sounds.Valid() || !sounds.Tone({2, 1}, 22050, 1, 16, 10)
            || !sounds.Tone({2, 2}, 48000, 2, 16, longest) || !sounds.Tone({2, 3}, 1000, 1, 8, longest)) {
            state.SkipWithError("the clips could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        const QList<EscapeCase> cases{
            {QStringLiteral("a 10 s tone playing"), {2, 1}},
            {QStringLiteral("the server stopped just before Recite"), {2, 1}, 1500, EscapeCase::ServerStoppedBefore},
            {QStringLiteral("the server stopped just before Recite"), {2, 1}, 300,
             EscapeCase::ServerStoppedBefore},
            {QStringLiteral("the server stopped just after Recite"), {2, 1}, 1500, EscapeCase::ServerStoppedAfter},
            {QStringLiteral("a %1 s 48 kHz stereo clip converting").arg(longest), {2, 2}},
            {QStringLiteral("a %1 s 1 kHz 8-bit clip converting").arg(longest), {2, 3}},
            {QStringLiteral("a server that never answers"), {2, 1}, 300, EscapeCase::SilentServer},
            {QStringLiteral("a server that never answers"), {2, 1}, 1500, EscapeCase::SilentServer},
            // After the player has given up on the server and said so.
            {QStringLiteral("a server that never answers"), {2, 1}, 6000, EscapeCase::SilentServer},
        };
        // The home window, and its welcome sound over, before any case.
        Forms::DestroyAll();
        CallingWindow.clear();
        frmHomeWindow &homeWindow = Forms::Get<frmHomeWindow>();
        showExposed(homeWindow);
        waitMs(2000);
        double worst = 0, worstSilent = 0;
        qint64 silentStall = 0, silentStallInAll = 0;
        for (const EscapeCase &c : cases) {
            const EscapeResult r = escapeHome(homeWindow, c);
            const bool silent = c.server == EscapeCase::SilentServer;
            std::printf("  %s, Escape %d ms after Recite: home painted %.0f ms after the key (goal: <= %.0f ms): %s; "
                        "the window gone after %.0f ms; %d Escape(s)%s; Recite took %.0f ms; %s; the player's threads "
                        "ended %s\n"
                        "    the window thread's longest stall: %lld ms from Recite to the key%s, %lld ms from Recite "
                        "to home painted%s\n",
                        qPrintable(c.what), c.escapeAfterMs, r.homeMs, EscapeGoalMs,
                        verdict(r.homeMs >= 0 && r.homeMs <= EscapeGoalMs), r.closedMs, r.keys,
                        r.boxes.isEmpty() ? "" : qPrintable(QStringLiteral(" (message box: ") + r.boxes.join(QStringLiteral("; ")) + QLatin1Char(')')),
                        r.reciteMs, r.heard ? "sound heard before the key" : "no sound before the key",
                        r.threadsEndMs < 0 ? "not within 60 s"
                                           : qPrintable(QStringLiteral("%1 ms after the key").arg(r.threadsEndMs, 0, 'f', 0)),
                        qlonglong(r.stallBeforeKeyMs),
                        silent ? qPrintable(QStringLiteral(" (goal: <= %1 ms): %2")
                                                .arg(StallGoalMs).arg(QLatin1String(verdict(r.stallBeforeKeyMs <= StallGoalMs))))
                               : "",
                        qlonglong(r.stallMs),
                        r.lateBoxes.isEmpty() ? ""
                                              : qPrintable(QStringLiteral("; a message shown after home was back: ")
                                                           + r.lateBoxes.join(QStringLiteral("; "))));
            const double home = r.homeMs < 0 ? 1e9 : r.homeMs;
            worst = std::max(worst, home);
            if (silent) {
                worstSilent = std::max(worstSilent, home);
                silentStall = std::max(silentStall, r.stallBeforeKeyMs);
                silentStallInAll = std::max(silentStallInAll, r.stallMs);
            }
        }
        Forms::DestroyAll();
        std::printf("== Escape back home: the slowest %.0f ms (goal: <= %.0f ms): %s\n", worst, EscapeGoalMs,
                    verdict(worst <= EscapeGoalMs));
        std::printf("== Recite with a server that never answers: the window thread's longest stall %lld ms "
                    "(goal: <= %.0f ms): %s (%lld ms with the Escape and home's paint); Escape back home at most "
                    "%.0f ms (goal: <= %.0f ms): %s\n",
                    qlonglong(silentStall), StallGoalMs, verdict(silentStall <= StallGoalMs),
                    qlonglong(silentStallInAll), worstSilent, EscapeGoalMs, verdict(worstSilent <= EscapeGoalMs));
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["escape_home_max_ms"] = worst;
        state.counters["silent_server_stall_ms"] = double(silentStall);
    }
}
BENCHMARK(BM_EscapeHome)->Iterations(1)->Unit(benchmark::kSecond);

// ---- memory ---------------------------------------------------------------------------------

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

// Sets the peak resident size back to the resident size now.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct MemoryRun
{
    qint64 residentBeforeKb = 0, peakKb = 0;
    bool heard = false;
    QString failed; // the player's ItemFailed, if any
    Usage usage;    // from a second after Recite on
};

// Recites from an ayah in the reading window for a while (continuous
// recitation or the ayah alone), the peak resident size reset at the start.
MemoryRun reciteFor(Ayah from, bool continuous, int ms)
{
    MemoryRun run;
    frmMalayalamTranslation &window = openReadingWindow(from);
    window.chkRecitation->setChecked(continuous);
    QObject context;
    QObject::connect(window.MP1, &RecitationPlayer::ItemFailed, &context,
                     [&](qint64, const QString &why) { run.failed = why; });
    QString why;
    server->StartRecording(&why, recordRate);
    waitMs(200);
    resetPeak();
    run.residentBeforeKb = statusKb("VmRSS:");
    window.imgRecitation_Click();
    waitMs(1000);
    const ProcessSample before = sampleProcess();
    waitMs(std::max(0, ms - 1000));
    const ProcessSample after = sampleProcess();
    if (window.ReciteActive)
        window.imgRecitation_Click();
    run.peakKb = statusKb("VmHWM:");
    run.usage = usageBetween(before, after, server->RecorderThreadId());
    const QByteArray recording = server->TakeRecording();
    run.heard = lastSoundNs(recording) >= 0;
    Forms::DestroyAll();
    waitMs(500);
    return run;
}

void BM_LargeClipMemory(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        const int ms = envInt("MARVENDI_BENCH_MEMORY_MS", 20000);
        const MemoryRun base = reciteFor({1, 1}, true, ms);
        std::printf("  the sample data (continuous from 1:1), %d s: resident %lld KB before, peak %lld KB\n", ms / 1000,
                    qlonglong(base.residentBeforeKb), qlonglong(base.peakKb));
        struct Large
        {
            QString what;
            int rate, channels, bits;
            double seconds;
        };
        const double longest = SoundDecoder::MaxSeconds;
        const QList<Large> clips{
            {QStringLiteral("8-bit mono 1 kHz"), 1000, 1, 8, longest},
            {QStringLiteral("16-bit stereo 48 kHz"), 48000, 2, 16, longest},
            {QStringLiteral("16-bit mono 384 kHz"), 384000, 1, 16, longest},
        };
        double worstMb = 0;
        for (const Large &l : clips) {
            OwnSounds sounds;
            if (!sounds.Valid() || !sounds.Tone({2, 1}, l.rate, l.channels, l.bits, l.seconds)) {
                state.SkipWithError("a large clip could not be written");
                return;
            }
            SoundFolderFor folder(sounds.Folder());
            const MemoryRun run = reciteFor({2, 1}, false, ms);
            const double aboveMb = double(run.peakKb - base.peakKb) / 1024;
            worstMb = std::max(worstMb, aboveMb);
            std::printf("  %s, %.0f s (%.0f MB file), %d s of it: resident %lld KB before, peak %lld KB, %.1f MB above "
                        "the sample data's (goal: <= %.0f MB): %s; %s%s\n",
                        qPrintable(l.what), l.seconds, double(QFileInfo(sounds.PathOf({2, 1})).size()) / 1e6, ms / 1000,
                        qlonglong(run.residentBeforeKb), qlonglong(run.peakKb), aboveMb, MemoryGoalMb,
                        verdict(aboveMb <= MemoryGoalMb), run.heard ? "heard" : "NOT HEARD",
                        run.failed.isEmpty() ? "" : qPrintable(QStringLiteral(", failed: ") + run.failed));
        }
        {
            // A second longer than the longest taken: refused from its header.
            OwnSounds sounds;
            sounds.Tone({2, 1}, 1000, 1, 8, longest + 1);
            SoundFolderFor folder(sounds.Folder());
            const MemoryRun run = reciteFor({2, 1}, false, 2000);
            std::printf("  8-bit mono 1 kHz, %.0f s: %s\n", longest + 1,
                        run.failed.isEmpty() ? "NOT refused" : qPrintable(QStringLiteral("refused: ") + run.failed));
        }
        std::printf("== Peak memory reciting the largest clips taken: at most %.1f MB above the sample data's "
                    "(goal: <= %.0f MB): %s\n",
                    worstMb, MemoryGoalMb, verdict(worstMb <= MemoryGoalMb));
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["peak_above_sample_mb"] = worstMb;
    }
}
BENCHMARK(BM_LargeClipMemory)->Iterations(1)->Unit(benchmark::kSecond);

// ---- a 200 MB recitation -------------------------------------------------------------------

QStringList logLines()
{
    QFile log(LogFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void BM_OversizedRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        // The recitations of 2:1 and 2:2 as stored, and a 200 MB one for
        // 2:3 (a 16-bit mono 11,025 Hz tone: far longer than any clip taken).
        OwnSounds sounds;
        sounds.Link({2, 1}, SoundFolder);
        sounds.Link({2, 2}, SoundFolder);
        if (!sounds.Tone({2, 3}, 11025, 1, 16, double(OversizedBytes - 44) / 22050)) {
            state.SkipWithError("the 200 MB file could not be written");
            break;
        }
        const QString huge = sounds.PathOf({2, 3});
        SoundFolderFor folder(sounds.Folder());
        const qsizetype logBefore = logLines().size();
        // The window thread's longest stall while it goes on.
        QElapsedTimer sinceTick;
        qint64 longestStallMs = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] { longestStallMs = std::max(longestStallMs, sinceTick.restart()); });
        qint64 rssBefore = 0;
        const Recited r = recite({{2, 1}, 3}, {}, [&] {
            resetPeak();
            rssBefore = statusKb("VmRSS:");
            sinceTick.start();
            ticks.start(5);
        });
        ticks.stop();
        const qint64 rssAfter = statusKb("VmRSS:"), peakAfter = statusKb("VmHWM:");
        Figures figures;
        // 2:3 is refused: only 2:1 and 2:2 are heard.
        const std::vector<Clip> played(r.clips.begin(), r.clips.begin() + std::min<size_t>(2, r.clips.size()));
        analyse("2:1 and 2:2, 2:3 a 200 MB file", played, takeRecording(), figures);
        QStringList logged;
        for (const QString &line : logLines().mid(logBefore))
            logged << AddSpace_Decrypt(line);
        const QString surahName = GetSurathName(2, InterfaceLanguage);
        const bool refusedAndLogged = std::any_of(logged.begin(), logged.end(), [&](const QString &e) {
            return e.contains(QFileInfo(huge).fileName()) && e.contains(QStringLiteral("longer than the"));
        });
        const bool named = std::any_of(logged.begin(), logged.end(), [&](const QString &e) {
            return e.contains(QFileInfo(huge).fileName()) && !surahName.isEmpty() && e.contains(surahName);
        });
        std::printf("  ayahs shown: %zu (the last the 200 MB one); the window thread's longest stall %lld ms\n"
                    "  memory: resident %lld -> %lld KB, peak %lld KB (%.1f MB above the start)\n"
                    "  log entries written: %lld; the 200 MB file refused and logged: %s, with its surah's name: %s\n",
                    r.required, qlonglong(longestStallMs), qlonglong(rssBefore), qlonglong(rssAfter),
                    qlonglong(peakAfter), double(peakAfter - rssBefore) / 1024, qlonglong(logged.size()),
                    refusedAndLogged ? "yes" : "NO", named ? "yes" : "NO");
        for (const QString &e : logged)
            std::printf("    %s\n", qPrintable(e.simplified().left(300)));
        report(state, "2:1 and 2:2 before a 200 MB 2:3", figures, true);
        state.counters["peak_growth_kb"] = double(peakAfter - rssBefore);
        state.counters["longest_stall_ms"] = double(longestStallMs);
        if (!refusedAndLogged)
            state.SkipWithError("the 200 MB recitation was not refused and logged");
        if (!r.inTime)
            state.SkipWithError("recitation did not end");
        Forms::DestroyAll();
    }
}
BENCHMARK(BM_OversizedRecitation)->Iterations(1)->Unit(benchmark::kSecond);

// ---- recitations of real length ----------------------------------------------------------

// What went wrong with the player's recitation, into failed: the output
// lost, or a clip that could not be played.
void sayFailures(RecitationPlayer *player, QObject &context, QString &failed)
{
    QObject::connect(player, &RecitationPlayer::OutputLost, &context,
                     [&failed](const QString &why) { failed = QStringLiteral("output lost: ") + why; });
    QObject::connect(player, &RecitationPlayer::ItemFailed, &context,
                     [&failed](qint64, const QString &why) { failed = QStringLiteral("failed: ") + why; });
}

// A thread of this process by its name (its task id), 0 when none runs.
pid_t threadNamed(const QString &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll().trimmed()) == name)
            return pid_t(tid.toInt());
    }
    return 0;
}

// How a thread is held up: stopped for forMs, or (runMs > 0) slowed to a
// crawl for forMs, let run runMs in every cycleMs.
struct HoldPlan
{
    int forMs = 0;
    int runMs = 0;
    int cycleMs = 0;
    bool Crawl() const { return runMs > 0; }
};

struct HoldReport
{
    bool held = false;
    qint64 fromNs = -1, untilNs = -1; // on the server's clock
    int runs = 0;                     // times it was let run meanwhile
    QString why;                      // why it was not held
    double HeldMs() const { return held ? double(untilNs - fromNs) / 1e6 : 0; }
};

// Holds a thread of this process as planned, with bench_hold_thread (no
// thread may trace a thread of its own process), and answers when it was
// held. Blocks until the thread is let go: called off the window thread.
HoldReport holdThread(pid_t tid, HoldPlan plan)
{
    HoldReport report;
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_hold_thread"));
    QList<QByteArray> arguments{program, QByteArray::number(tid), QByteArray::number(plan.forMs)};
    if (plan.Crawl())
        arguments << QByteArray::number(plan.runMs) << QByteArray::number(plan.cycleMs);
    std::vector<char *> argv;
    for (QByteArray &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        report.why = QStringLiteral("no pipe");
        return report;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    FILE *said = fdopen(ends[0], "r");
    if (failed != 0 || !said) {
        if (said)
            std::fclose(said);
        else
            close(ends[0]);
        report.why = QStringLiteral("bench_hold_thread did not start: ") + QString::fromLocal8Bit(strerror(failed));
        return report;
    }
    char line[256] = {};
    if (std::fgets(line, sizeof line, said) && qstrcmp(line, "held\n") == 0) {
        report.held = true;
        report.fromNs = server->Clock().nsecsElapsed();
        if (std::fgets(line, sizeof line, said))
            std::sscanf(line, "runs %d", &report.runs);
    } else {
        report.why = QString::fromLocal8Bit(line).trimmed();
    }
    report.untilNs = server->Clock().nsecsElapsed();
    std::fclose(said);
    waitpid(child, nullptr, 0);
    return report;
}

// Holds the recitation's loader ("recitation load") as planned, on a thread
// of its own: as soon as it runs and due() says its time has come, and
// only within giveUpMs of that time.
class LoaderHold
{
public:
    LoaderHold(HoldPlan plan, std::function<bool()> due, int giveUpMs)
        : m_thread([this, plan, due = std::move(due), giveUpMs] {
              QElapsedTimer sinceDue;
              while (!m_cancel) {
                  if (!sinceDue.isValid() && due())
                      sinceDue.start();
                  if (sinceDue.isValid()) {
                      if (const pid_t tid = threadNamed(QStringLiteral("recitation load"))) {
                          m_report = holdThread(tid, plan);
                          return;
                      }
                      if (sinceDue.elapsed() > giveUpMs) {
                          m_report.why = QStringLiteral("the loader did not run then");
                          return;
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
              m_report.why = QStringLiteral("never due");
          })
    {
    }
    // Waits for a hold under way to end.
    HoldReport Finish()
    {
        m_cancel = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_report;
    }
    ~LoaderHold() { Finish(); }

private:
    std::atomic_bool m_cancel = false;
    HoldReport m_report;
    std::thread m_thread; // last: it starts once the rest is made
};

// A long clip as heard, each run of its sound placed in it by its own
// samples: what of it came, in which order, and the silence added.
struct LongClipHeard
{
    int pieces = 0, unplaced = 0;
    bool fromItsStart = false, toItsEnd = false;
    double holesMs = 0, largestHoleMs = 0; // silence added inside it
    double skippedMs = 0, repeatedMs = 0;  // of the clip: never heard, heard twice
    double zeroMs = -1;                    // where its first sample was heard (ms of the recording)
    double endMs = -1;                     // where its last sample was heard
    bool Whole() const { return pieces > 0 && unplaced == 0 && fromItsStart && toItsEnd && skippedMs == 0 && repeatedMs == 0; }
};

LongClipHeard heardLong(const QByteArray &recording, const QByteArray &clip)
{
    // Runs split at silences of 200 ms or more (a speech-like clip's own
    // pauses between words stay inside a run); a shorter hole shows as a
    // run heard longer than the part of the clip it holds.
    constexpr int Threshold = 1000;
    constexpr double SplitMs = 200, SlackMs = 2;
    LongClipHeard h;
    const QList<SoundRun> own = FindSoundRuns(clip, recordRate, Threshold, SplitMs);
    const double lengthMs = 1000.0 * double(clip.size() / 2) / recordRate;
    QList<HeardPiece> pieces = PiecesOfClip(recording, recordRate, clip, Threshold, SplitMs);
    h.pieces = int(pieces.size());
    h.unplaced = int(pieces.removeIf([](const HeardPiece &p) { return p.clipStartMs < 0; }));
    if (pieces.isEmpty() || own.isEmpty())
        return h;
    h.fromItsStart = pieces.first().clipStartMs <= own.first().startMs + SlackMs;
    h.toItsEnd = pieces.last().clipEndMs >= own.last().endMs - SlackMs;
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
        added((p.endMs - p.startMs) - (p.clipEndMs - p.clipStartMs));
        if (i == 0)
            continue;
        const HeardPiece &before = pieces[i - 1];
        const double clipGap = p.clipStartMs - before.clipEndMs;
        if (clipGap < -SlackMs)
            h.repeatedMs += -clipGap;
        else
            added((p.startMs - before.endMs) - clipGap);
    }
    h.zeroMs = pieces.first().startMs - pieces.first().clipStartMs;
    h.endMs = pieces.last().endMs + (lengthMs - pieces.last().clipEndMs);
    return h;
}

struct HeldReadCase
{
    QString what;
    Ayah ayah;
    bool middle = false; // held once the listener is at the middle of the clip, else from its start
    HoldPlan plan;       // forMs 0: not held
};

struct HeldReadResult
{
    LongClipHeard heard;
    HoldReport hold;
    double clickMs = 0;  // Recite, in ms of the recording
    double lengthMs = 0;
    double dueMs = -1;   // when the clip's sound was due to begin, in ms of the recording
    QStringList boxes;
    QString lost;        // OutputLost or ItemFailed
    qint64 stallMs = 0;  // the window thread's longest stall
    bool ended = false;
};

// Recites one ayah in the Malayalam reading window (continuous recitation
// cleared), its loader held as the case says.
HeldReadResult heldRead(const HeldReadCase &c, const Clip &clip)
{
    HeldReadResult r;
    r.lengthMs = 1000.0 * double(clip.samples.size() / 2) / recordRate;
    if (!waitFor([] { return playerThreads().isEmpty(); }, 60000))
        std::printf("  the recitation threads of before still run\n");
    frmMalayalamTranslation &window = openReadingWindow(c.ayah);
    std::atomic<qint64> dueNs = -1;
    QObject context;
    QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context, [&] {
        if (dueNs < 0)
            dueNs = server->Clock().nsecsElapsed();
    });
    QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] { r.ended = true; });
    sayFailures(window.MP1, context, r.lost);
    QString why;
    if (!server->StartRecording(&why, recordRate)) {
        r.lost = QStringLiteral("no recording: ") + why;
        Forms::DestroyAll();
        return r;
    }
    shownBoxes.clear();
    const qint64 middleNs = qint64(r.lengthMs / 2 * 1e6) + RecitationPlayer::LeadUs * 1000;
    std::optional<LoaderHold> hold;
    if (c.plan.forMs > 0) {
        if (c.middle)
            hold.emplace(c.plan, [&dueNs, middleNs] {
                return dueNs >= 0 && server->Clock().nsecsElapsed() >= dueNs + middleNs;
            }, 1000);
        else
            hold.emplace(c.plan, [] { return true; }, 10000);
    }
    StallWatch stalls;
    PlayerWatch watch(window.MP1);
    stalls.Start();
    const qint64 clickNs = server->Clock().nsecsElapsed();
    window.imgRecitation_Click();
    waitFor([&] { return r.ended || !r.lost.isEmpty() || !window.ReciteActive || watch.Stalled(); },
            int(r.lengthMs) + 60000);
    if (watch.Stalled())
        r.lost = watch.What();
    r.stallMs = stalls.LongestMs();
    stalls.Stop();
    if (hold)
        r.hold = hold->Finish();
    const QByteArray recording = takeRecording(1500);
    r.clickMs = double(clickNs - server->RecordingStartNs()) / 1e6;
    if (dueNs >= 0)
        r.dueMs = double(dueNs - server->RecordingStartNs()) / 1e6 + RecitationPlayer::LeadUs / 1000.0;
    r.heard = heardLong(recording, clip.samples);
    r.boxes = shownBoxes;
    Forms::DestroyAll();
    waitMs(500);
    return r;
}

void BM_HeldRead(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        const HoldPlan held{1500};
        const HoldPlan crawl{4000, 2, 300};
        // 36:2 (45 s) converts to more than the read-ahead budget holds;
        // 36:3 (90 s) has its loader still at work at its middle.
        const QList<HeldReadCase> cases{
            {QStringLiteral("not held (the reference)"), {36, 2}},
            {QStringLiteral("held 1.5 s at its start"), {36, 2}, false, held},
            {QStringLiteral("slowed to a crawl for 4 s at its start"), {36, 2}, false, crawl},
            {QStringLiteral("held 1.5 s in its middle"), {36, 3}, true, held},
            {QStringLiteral("slowed to a crawl for 4 s in its middle"), {36, 3}, true, crawl},
        };
        double referenceStartMs = std::nan("");
        int whole = 0, quiet = 0, inTime = 0, judged = 0;
        for (const HeldReadCase &c : cases) {
            const Clip clip = clipOf(c.ayah);
            if (clip.samples.isEmpty()) {
                state.SkipWithError("a real-length recitation of the data folder could not be read");
                return;
            }
            const HeldReadResult r = heldRead(c, clip);
            const LongClipHeard &h = r.heard;
            const double startMs = h.zeroMs - r.clickMs; // Recite to its first sample heard
            if (c.plan.forMs == 0)
                referenceStartMs = startMs;
            // Recite to its last sample heard, beyond its length and the
            // reference's start.
            const double lostMs = (h.endMs - r.clickMs) - r.lengthMs - referenceStartMs;
            const bool noMessage = r.boxes.isEmpty() && r.lost.isEmpty();
            const double allowedMs = r.hold.HeldMs();
            const bool lostInTime = h.endMs >= 0 && lostMs <= std::max(allowedMs, 0.0) + (c.plan.forMs == 0 ? 20 : 0);
            std::printf("  %s %s (%.0f s): ", qPrintable(nameOf(c.ayah)), qPrintable(c.what), r.lengthMs / 1000);
            if (c.plan.forMs > 0) {
                if (r.hold.held)
                    std::printf("held %.0f ms (let run %d times) from %.0f ms after Recite, %.0f ms into its sound\n",
                                r.hold.HeldMs(), r.hold.runs,
                                double(r.hold.fromNs - server->RecordingStartNs()) / 1e6 - r.clickMs,
                                double(r.hold.fromNs - server->RecordingStartNs()) / 1e6 - r.dueMs);
                else
                    std::printf("NOT held (%s)\n", qPrintable(r.hold.why));
            } else {
                std::printf("\n");
            }
            std::printf("    heard in %d runs%s; from its start: %s, to its end: %s; silence added inside it %.0f ms "
                        "(largest %.0f ms); of it skipped %.0f ms, repeated %.0f ms: %s\n"
                        "    its first sample heard %.0f ms after Recite, its last %.0f ms after Recite; lost %.0f ms "
                        "(goal: <= the time held, %.0f ms): %s\n"
                        "    messages: %s%s: %s; the window thread's longest stall %lld ms\n",
                        h.pieces, h.unplaced ? qPrintable(QStringLiteral(" (%1 not of the clip)").arg(h.unplaced)) : "",
                        h.fromItsStart ? "yes" : "NO", h.toItsEnd ? "yes" : "NO", h.holesMs, h.largestHoleMs,
                        h.skippedMs, h.repeatedMs, verdict(h.Whole()), startMs, h.endMs - r.clickMs, lostMs, allowedMs,
                        verdict(lostInTime), r.boxes.isEmpty() ? "none" : qPrintable(r.boxes.join(QStringLiteral("; "))),
                        r.lost.isEmpty() ? "" : qPrintable(QStringLiteral(", ") + r.lost), verdict(noMessage),
                        qlonglong(r.stallMs));
            if (c.plan.forMs > 0 && r.hold.held) {
                ++judged;
                whole += h.Whole();
                quiet += noMessage;
                inTime += lostInTime;
            }
        }
        std::printf("== A long recitation whose reading is held or slowed: heard to its end, the rest after the hole, "
                    "in %d of %d: %s; no message in %d of %d: %s; at most the time held lost in %d of %d: %s\n",
                    whole, judged, verdict(judged == 4 && whole == judged), quiet, judged,
                    verdict(judged == 4 && quiet == judged), inTime, judged, verdict(judged == 4 && inTime == judged));
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["held_heard_whole"] = whole;
        state.counters["held_in_time"] = inTime;
    }
}
BENCHMARK(BM_HeldRead)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReadAheadBudget(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        constexpr int Clips = 20;
        constexpr double ClipSeconds = 34;
        OwnSounds sounds;
        bool written = sounds.Valid() && sounds.Tone({2, 1}, 44100, 2, 16, ClipSeconds);
        for (int i = 2; written && i <= Clips; ++i)
            written = sounds.LinkFile({2, i}, sounds.PathOf({2, 1}));
        if (!written) {
            state.SkipWithError("the clips could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        waitFor([] { return playerThreads().isEmpty(); }, 60000);
        frmMalayalamTranslation &window = openReadingWindow({2, 1});
        window.chkRecitation->setChecked(true);
        QString failed;
        QObject context;
        sayFailures(window.MP1, context, failed);
        waitMs(200);
        resetPeak();
        const qint64 rssBefore = statusKb("VmRSS:");
        const int ms = envInt("MARVENDI_BENCH_BUDGET_MS", 10000);
        // Sampled off the window thread, every 2 ms.
        std::atomic_bool done = false;
        qint64 most = 0, mostAtNs = 0, samples = 0;
        const qint64 startNs = server->Clock().nsecsElapsed();
        std::thread sampler([&] {
            while (!done) {
                const qint64 held = RecitationService::HeldAheadBytes();
                if (held > most) {
                    most = held;
                    mostAtNs = server->Clock().nsecsElapsed();
                }
                ++samples;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        window.imgRecitation_Click();
        waitMs(ms);
        done = true;
        sampler.join();
        const qint64 peakKb = statusKb("VmHWM:");
        if (window.ReciteActive)
            window.imgRecitation_Click();
        Forms::DestroyAll();
        waitMs(500);
        const qint64 keptBytes = RecitationService::HeldAheadBytes();
        const qint64 budget = ClipLoader::ReadAheadBytes + ClipLoader::MostPieceBytes;
        std::printf("== Converted sound held ahead, %d clips of %.0f s (44.1 kHz stereo) in continuous recitation, "
                    "%d s from Recite (%lld samples): at most %lld bytes (%.2f MB), %.1f s after Recite (goal: <= the "
                    "budget %lld + a piece %lld = %lld bytes): %s%s\n"
                    "  reader RSS %lld KB before Recite, peak %lld KB (%.1f MB above); converted sound still held "
                    "once stopped and the window closed: %lld bytes\n",
                    Clips, ClipSeconds, ms / 1000, qlonglong(samples), qlonglong(most), double(most) / 1048576,
                    double(mostAtNs - startNs) / 1e9, qlonglong(ClipLoader::ReadAheadBytes),
                    qlonglong(ClipLoader::MostPieceBytes), qlonglong(budget), verdict(most > 0 && most <= budget),
                    failed.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + failed + QLatin1Char(')')),
                    qlonglong(rssBefore), qlonglong(peakKb), double(peakKb - rssBefore) / 1024, qlonglong(keptBytes));
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["held_ahead_max_bytes"] = double(most);
    }
}
BENCHMARK(BM_ReadAheadBudget)->Iterations(1)->Unit(benchmark::kSecond);

// The window open and not reciting runs no recitation thread; then ten
// minutes (MARVENDI_BENCH_LONG_SECONDS) of continuous recitation of the
// real-length clips in turn: the reader's memory every 30 s and the whole
// process's cost.
void BM_RealLengthRecitation(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        Forms::DestroyAll();
        QElapsedTimer sinceClosed;
        sinceClosed.start();
        const bool ended = waitFor([] { return playerThreads().isEmpty(); }, 60000);
        const qint64 endedMs = sinceClosed.elapsed();
        frmMalayalamTranslation &window = openReadingWindow({36, 1});
        waitMs(3000);
        const QStringList idleThreads = playerThreads();
        std::printf("== A window open and not reciting: recitation threads %s (goal: none): %s (those of the "
                    "recitations before had ended %s)\n",
                    idleThreads.isEmpty() ? "none" : qPrintable(idleThreads.join(QStringLiteral(", "))),
                    verdict(idleThreads.isEmpty()),
                    ended ? qPrintable(QStringLiteral("%1 ms after their window closed").arg(endedMs))
                          : "NOT within 60 s of their window closing");
        const int seconds = std::max(60, envInt("MARVENDI_BENCH_LONG_SECONDS", 600));
        constexpr int SampleMs = 30000;
        // 36:1, 36:2, ... recite the four real-length recitations in turn.
        OwnSounds sounds;
        QList<double> lengths;
        for (double total = 0; total < seconds + 60;) {
            const RealLengthRecitation &r = RealLengthRecitations[size_t(lengths.size()) % RealLengthRecitations.size()];
            if (!sounds.LinkFile({36, int(lengths.size()) + 1},
                                 StoredRecitationFileName(SoundFolder, qint16(r.surah), qint16(r.ayah))))
                break;
            lengths << r.seconds;
            total += r.seconds;
        }
        SoundFolderFor folder(sounds.Folder());
        window.chkRecitation->setChecked(true);
        QString failed;
        std::vector<std::pair<qint64, double>> dues; // when each was due, and its length
        QObject context;
        QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context, [&](qint64, double s) {
            dues.emplace_back(server->Clock().nsecsElapsed(), s);
        });
        sayFailures(window.MP1, context, failed);
        std::vector<qint64> rss{statusKb("VmRSS:")};
        QEventLoop loop;
        QTimer sampler;
        PlayerWatch watch(window.MP1);
        QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
            rss.push_back(statusKb("VmRSS:"));
            if (qint64(rss.size() - 1) * SampleMs >= qint64(seconds) * 1000)
                loop.quit();
            if (watch.Stalled()) {
                failed = watch.What();
                loop.quit();
            }
        });
        shownBoxes.clear();
        const ProcessSample before = sampleProcess();
        window.imgRecitation_Click();
        sampler.start(SampleMs);
        runLoop(loop, seconds * 1000 + 60000);
        const ProcessSample after = sampleProcess();
        const bool reciting = window.ReciteActive;
        if (reciting)
            window.imgRecitation_Click();
        std::printf("Continuous recitation of real-length clips (%s), %d s:\n",
                    qPrintable(QStringLiteral("20, 45, 90, 150 s in turn")), seconds);
        const Usage usage = usageBetween(before, after, server->RecorderThreadId(), LongWakeupGoal, LongCpuGoalPct);
        // Each clip due once the one before has had its length.
        double worstMs = 0;
        for (size_t i = 1; i < dues.size(); ++i)
            worstMs = std::max(worstMs, std::abs(double(dues[i].first - dues[i - 1].first) / 1e6 - 1000 * dues[i - 1].second));
        QStringList samples;
        for (const qint64 kb : rss)
            samples << QString::number(kb);
        const qint64 grownKb = rss.size() >= 3 ? rss.back() - rss[1] : 0;
        // Judged only over a recitation that went on to the end.
        const bool whole = failed.isEmpty() && reciting && qint64(rss.size() - 1) * SampleMs >= qint64(seconds) * 1000;
        std::printf("  %zu clips due, each %.0f ms at most from the end of the one before%s%s; still reciting at the "
                    "end: %s\n"
                    "  reader RSS every 30 s (KB): %s\n"
                    "== Reader RSS over %d s of continuous recitation of real-length clips: the last sample %+lld KB "
                    "from the second (goal: within %lld KB): %s\n"
                    "== The whole process reciting real-length clips (%.0f s): %.2f %% of a core (goal: <= %.0f %%): "
                    "%s, %.1f wake-ups a second (goal: <= %.0f): %s\n",
                    dues.size(), worstMs, failed.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + failed),
                    shownBoxes.isEmpty() ? "" : qPrintable(QStringLiteral("; message: ") + shownBoxes.join(QStringLiteral("; "))),
                    reciting ? "yes" : "NO", qPrintable(samples.join(QStringLiteral(" "))), seconds, qlonglong(grownKb),
                    qlonglong(FlatGoalKb), verdict(whole && std::abs(grownKb) <= FlatGoalKb), usage.seconds,
                    usage.cpuPct, LongCpuGoalPct, verdict(whole && usage.cpuPct <= LongCpuGoalPct), usage.wakeups,
                    LongWakeupGoal, verdict(whole && usage.wakeups <= LongWakeupGoal));
        Forms::DestroyAll();
        waitMs(1000);
        std::printf("  reader RSS with the window closed: %lld KB; converted sound still held: %lld bytes\n",
                    qlonglong(statusKb("VmRSS:")), qlonglong(RecitationService::HeldAheadBytes()));
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["rss_grown_kb"] = double(grownKb);
        state.counters["process_cpu_pct"] = usage.cpuPct;
        state.counters["process_wakeups_per_s"] = usage.wakeups;
    }
}
BENCHMARK(BM_RealLengthRecitation)->Iterations(1)->Unit(benchmark::kSecond);

// A whole pass through the book in continuous recitation, every ayah a
// 20 ms clip: the window hands over what follows at each ayah it shows,
// as it does with clips of any length. The same pass without recitation
// comes first, and one ayah recited, so that what the window's pages and a
// first recitation leave behind is not counted.
void BM_HandOversThroughTheBook(benchmark::State &state)
{
    for (auto _ : state) {
        printStart();
        const QList<Ayah> book = ayahsFrom({1, 1}, envInt("MARVENDI_BENCH_PASS_AYAHS", 6236));
        OwnSounds sounds;
        bool written = sounds.Valid() && !book.isEmpty() && sounds.Tone(book.first(), 22050, 1, 16, 0.02);
        for (qsizetype i = 1; written && i < book.size(); ++i)
            written = sounds.LinkFile(book[i], sounds.PathOf(book.first()));
        if (!written) {
            state.SkipWithError("the clips could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        waitFor([] { return playerThreads().isEmpty(); }, 60000);
        QElapsedTimer took;
        {
            frmMalayalamTranslation &window = openReadingWindow(book.first());
            const qint64 startKb = statusKb("VmRSS:");
            took.start();
            for (qsizetype i = 1; i < book.size(); ++i) {
                window.imgNextAyath_Click();
                QCoreApplication::processEvents();
            }
            std::printf("  the pass without recitation: %lld ayahs shown in %.0f s, reader RSS %lld -> %lld KB\n",
                        qlonglong(book.size()), double(took.elapsed()) / 1000, qlonglong(startKb),
                        qlonglong(statusKb("VmRSS:")));
            Forms::DestroyAll();
            waitMs(500);
        }
        frmMalayalamTranslation &window = openReadingWindow(book.first());
        window.imgRecitation_Click();
        waitFor([&] { return !window.ReciteActive; }, 10000);
        waitFor([] { return playerThreads().isEmpty(); }, 60000);
        window.chkRecitation->setChecked(true);
        QString failed;
        int ended = 0;
        std::vector<qint64> every1000;
        QObject context;
        QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] {
            if (++ended % 1000 == 0)
                every1000.push_back(statusKb("VmRSS:"));
            // A shorter pass ends where its clips do.
            if (ended + 1 >= int(book.size()) && window.ReciteActive)
                window.imgRecitation_Click();
        });
        sayFailures(window.MP1, context, failed);
        waitMs(500);
        const qint64 beforeKb = statusKb("VmRSS:");
        PlayerWatch watch(window.MP1);
        took.start();
        window.imgRecitation_Click();
        bool inTime = waitFor([&] { return !window.ReciteActive || watch.Stalled(); }, int(book.size()) * 500);
        if (watch.Stalled()) {
            failed = watch.What();
            inTime = false;
        }
        const double passS = double(took.elapsed()) / 1000;
        const Ayah reached{window.CurrentSurath, window.CurrentAyath};
        if (window.ReciteActive)
            window.imgRecitation_Click();
        waitFor([] { return playerThreads().isEmpty(); }, 60000);
        waitMs(500);
        const qint64 afterKb = statusKb("VmRSS:");
        Forms::DestroyAll();
        waitMs(1000);
        const qint64 closedKb = statusKb("VmRSS:");
        const qint64 keptBytes = RecitationService::HeldAheadBytes();
        QStringList samples;
        for (const qint64 kb : every1000)
            samples << QString::number(kb);
        std::printf("  the pass with recitation: %d ayahs ended in %.0f s, the window at %s at the end%s%s\n"
                    "  reader RSS (KB): %lld before Recite; every 1000 ayahs %s; %lld after the pass (its threads "
                    "ended), %lld with the window closed; converted sound still held: %lld bytes\n"
                    "== A whole pass of hand-overs through the book (%lld ayahs): reader RSS %+lld KB after it (goal: "
                    "< %lld KB): %s\n",
                    ended, passS, qPrintable(nameOf(reached)), inTime ? "" : " (NOT ended in time)",
                    failed.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + failed), qlonglong(beforeKb),
                    qPrintable(samples.join(QStringLiteral(" "))), qlonglong(afterKb), qlonglong(closedKb),
                    qlonglong(keptBytes), qlonglong(book.size()), qlonglong(afterKb - beforeKb), qlonglong(HandOverGoalKb),
                    verdict(inTime && ended + 1 >= int(book.size()) && afterKb - beforeKb < HandOverGoalKb));
        std::printf("load average at the end: %.2f\n", loadAverage());
        state.counters["handover_pass_kb"] = double(afterKb - beforeKb);
    }
}
BENCHMARK(BM_HandOversThroughTheBook)->Iterations(1)->Unit(benchmark::kSecond);

// ---- the display and the sound server ------------------------------------------------------

// A private X server for the whole process, ended by its own process id
// (and by the kernel when this process ends first).
class PrivateDisplay
{
public:
    ~PrivateDisplay()
    {
        if (m_xvfb.state() == QProcess::NotRunning)
            return;
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
        m_xvfb.waitForFinished(5000);
    }

    bool Start(QString *why)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            *why = QStringLiteral("Xvfb is not installed (scripts/setup.sh installs it)");
            return false;
        }
        for (int n = 100 + int(getpid() % 400), tries = 0; tries < 50; ++n, ++tries) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_xvfb.setStandardOutputFile(QProcess::nullDevice());
            m_xvfb.start(QStringLiteral("setpriv"), {QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
                                                     QStringLiteral("Xvfb"), QStringLiteral(":%1").arg(n),
                                                     QStringLiteral("-screen"), QStringLiteral("0"),
                                                     QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                                                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
            if (!m_xvfb.waitForStarted(5000))
                continue;
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(socket) && m_xvfb.state() != QProcess::NotRunning && waited.elapsed() < 10000)
                QThread::msleep(20);
            if (QFile::exists(socket) && m_xvfb.state() != QProcess::NotRunning) {
                qputenv("DISPLAY", QStringLiteral(":%1").arg(n).toLocal8Bit());
                m_display = n;
                return true;
            }
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
        *why = QStringLiteral("no Xvfb display came up");
        return false;
    }
    int Display() const { return m_display; }

private:
    QProcess m_xvfb;
    int m_display = -1;
};

// The null sink's rate: the reader's stream plays at it, and the recording
// is made at it, so that each clip lies on the recording's samples as played.
int sinkRate()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks"), QStringLiteral("short")});
    if (!pactl.waitForFinished(5000))
        return PrivateSoundServer::RecordRate;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+)Hz")).match(QString::fromLocal8Bit(pactl.readAllStandardOutput()));
    const int rate = m.hasMatch() ? m.captured(1).toInt() : 0;
    return rate >= 8000 ? rate : PrivateSoundServer::RecordRate;
}
} // namespace

int main(int argc, char **argv)
{
    PrivateDisplay display;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QString why;
        if (!display.Start(&why)) {
            std::fprintf(stderr, "no X display: %s\n", qPrintable(why));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        std::printf("on a private Xvfb, display :%d\n", display.Display());
        // Its keyboard: Escape is pressed through the X server. The pipe is
        // not handed down to the processes started later (the sound
        // server): xdotool must see its end when the keyboard is closed.
        std::signal(SIGPIPE, SIG_IGN);
        if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            keyboard = popen("exec xdotool - >/dev/null", "we");
        if (!keyboard)
            std::printf("no xdotool (scripts/setup.sh installs it): Escape is not pressed\n");
    } else {
        std::printf("on QT_QPA_PLATFORM=%s as given (the goals are measured on a private Xvfb: leave it unset)\n",
                    qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    }
    QApplication app(argc, argv);
    // The reader goes on between windows, as its own main does.
    QApplication::setQuitOnLastWindowClosed(false);
    PrivateSoundServer sound;
    QString why;
    if (!sound.Start(&why)) {
        std::fprintf(stderr, "no private sound server: %s\n", qPrintable(why));
        return 1;
    }
    server = &sound;
    recordRate = sinkRate();
    std::printf("recording at %d Hz; %d cores; load average %.2f\n", recordRate, QThread::idealThreadCount(),
                loadAverage());
    RegisterAllServices();
    RegisterHomeWindow();
    // A message box is answered at once, and said.
    SetMessageBoxHook([](frmMessageBox &box) {
        std::printf("  message box: %s\n", qPrintable(box.Tag.simplified()));
        shownBoxes << box.Tag.simplified();
        box.close();
    });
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
    Forms::DestroyAll();
    MainDatabase.reset();
    RunExitCleanup();
    if (keyboard)
        pclose(keyboard);
    return 0;
}
