#include "WindowRecitation.h"

#include "AyahScreens.h"
#include "BenchEvents.h"
#include "BenchSound.h"
#include "BenchWindows.h"
#include "learning/frmLearning.h"
#include "reading/frmMalayalamTranslation.h"

#include <QAbstractScrollArea>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {
constexpr int LimitMs = 1800000;
// Ayahs after the last one asked for that are looked for in the recording:
// held up 3 s at every 4th end of 0.35 s tones, the window falls behind the
// player by about as many ayahs as it was asked for.
constexpr int FollowingLookedFor = 400;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Records on until what was recited last has been heard: the player tells
// of an end a little ahead of it, and a deep output hands its monitor what
// it renders a block at a time.
QByteArray recordingToTheEnd(int depthMs)
{
    PrivateSoundServer &server = BenchSound::Server();
    const qsizetype until = server.Recorded().size() + 2 * qsizetype(BenchSound::RecordRate()) * (depthMs + 1500) / 1000;
    WaitFor([&] { return server.Recorded().size() >= until; }, depthMs + 10000);
    return server.TakeRecording();
}

// How deep the sink runs while reciting, as the server says a moment after
// Recite (asked off the window thread, whose timing is measured): the
// output is the depth asked for.
class DepthSample
{
public:
    explicit DepthSample(std::optional<double> &sinkMs)
        : m_thread([this, &sinkMs] {
              std::unique_lock lock(m_mutex);
              if (!m_over.wait_for(lock, std::chrono::milliseconds(1500), [this] { return m_done; }))
                  sinkMs = BenchSound::SinkLatencyMs();
          })
    {
    }
    ~DepthSample()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_over.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_done = false;
    std::thread m_thread; // last: it starts once the rest is made
};
}

Recited ReciteInReadingWindow(Ayah from, int count, Hold hold, int depthMs, const AyahScreens *screens,
                              const std::function<void()> &atStart)
{
    Recited r;
    std::vector<Clip> &clips = r.clips;
    clips = ClipsOf(AyahsFrom(from, count));
    frmMalayalamTranslation &window = OpenReadingWindow(from, count > 1);
    std::optional<ScreenWatch> watch;
    if (screens) {
        watch.emplace(BenchSound::Server().Clock());
        QString why;
        if (!WatchPageViewport(*watch, window, &why))
            std::printf("  the screen is not watched: %s\n", qPrintable(why));
    }
    QEventLoop loop;
    QObject context;
    size_t shown = 0;
    int ends = 0;
    // Right after the window's own handling of the end (connected before
    // this): the next ayah is shown by then.
    QObject::connect(window.MP1, &RecitationPlayer::ItemEnded, &context, [&] {
        if (!window.ReciteActive) {
            loop.quit();
            return;
        }
        if (++shown < clips.size()) {
            clips[shown].handledNs = BenchSound::NowNs();
            const Ayah listed{window.ListSurath(), window.ListAyath()};
            if (listed != clips[shown].ayah)
                std::printf("  %s shown where %s was due\n", qPrintable(NameOf(listed)),
                            qPrintable(NameOf(clips[shown].ayah)));
        }
        if (shown + 1 == clips.size())
            window.imgRecite_Click(); // the last: continuous recitation off
        hold.AtEnd(ends);
    });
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
    if (!BenchSound::Server().StartRecording(&why, BenchSound::RecordRate())) {
        std::printf("  no recording: %s\n", qPrintable(why));
        r.inTime = false;
        r.clips.clear();
        return r;
    }
    PlayerWatch player(window.MP1);
    QTimer stallCheck;
    QObject::connect(&stallCheck, &QTimer::timeout, &context, [&] {
        if (!player.Stalled())
            return;
        std::printf("  %s, %zu ayahs shown\n", qPrintable(player.What()), shown + 1);
        loop.quit();
    });
    stallCheck.start(5000); // seldom: the window thread's wake-ups are measured
    DepthSample depth(r.sinkMs);
    r.before = SampleProcess();
    if (atStart)
        atStart();
    window.imgRecitation_Click();
    r.inTime = RunLoop(loop, LimitMs) && !player.Stalled();
    r.after = SampleProcess();
    r.measuring = {BenchSound::Server().RecorderThreadId()};
    r.recording = recordingToTheEnd(depthMs);
    r.recordingStartNs = BenchSound::Server().RecordingStartNs();
    clips.resize(std::min(clips.size(), shown + 1));
    if (watch) {
        r.measuring << watch->ThreadId();
        screens->Stamp(watch->Take(), clips);
    }
    // Everything heard is looked for, in the order of the book: the clips
    // the player said it went on to after the last one asked for, and then
    // any it went on to before the window caught up and stopped it.
    r.required = size_t(std::max<qint64>(qint64(clips.size()), lastDue + 1));
    const QList<Ayah> more = AyahsFrom(from, int(r.required) + FollowingLookedFor);
    for (qsizetype i = qsizetype(clips.size()); i < more.size(); ++i)
        clips.push_back(ClipOf(more[i]));
    return r;
}

// A lesson of from..to, each recited `repetitions` times with a pause of
// extraSeconds after each, in the learning window, set up in its lists.
Recited ReciteLesson(Ayah from, Ayah to, int repetitions, int extraSeconds, Hold hold, int depthMs)
{
    Recited r;
    for (const Clip &clip : ClipsOf(AyahsBetween(from, to)))
        for (int k = 0; k < repetitions; ++k) {
            r.clips.push_back(clip);
            r.clips.back().pauseMs = r.clips.size() == 1 ? 0 : 1000.0 * extraSeconds;
        }
    r.required = r.clips.size();
    QString why;
    frmLearning *window = OpenLesson(from, to, repetitions, 0, extraSeconds, &why);
    if (!window) {
        std::printf("  the lesson could not be set up: %s\n", qPrintable(why));
        r.inTime = false;
        return r;
    }
    QEventLoop loop;
    QObject context;
    int ends = 0;
    size_t due = 0;
    QObject::connect(window->MP1, &RecitationPlayer::ItemDue, &context, [&](qint64, double, quint64 key) {
        const RecitedAyah a = AyahReciter::AyahOf(key);
        if (due < r.clips.size() && Ayah{a.surath, a.ayath} != r.clips[due].ayah)
            std::printf("  %d:%d due where %s was\n", a.surath, a.ayath, qPrintable(NameOf(r.clips[due].ayah)));
        ++due;
    });
    QObject::connect(window->MP1, &RecitationPlayer::ItemEnded, &context, [&] { hold.AtEnd(ends); });
    // The lesson is over when its page viewport goes.
    QTimer over;
    QObject::connect(&over, &QTimer::timeout, &context, [&] {
        if (!window->picScrollBox->isVisible())
            loop.quit();
    });
    QObject::connect(window->MP1, &RecitationPlayer::OutputLost, &context, [&](const QString &lost) {
        std::printf("  sound output lost: %s\n", qPrintable(lost));
        loop.quit();
    });
    if (!BenchSound::Server().StartRecording(&why, BenchSound::RecordRate())) {
        std::printf("  no recording: %s\n", qPrintable(why));
        r.inTime = false;
        r.clips.clear();
        return r;
    }
    PlayerWatch player(window->MP1);
    QObject::connect(&over, &QTimer::timeout, &context, [&] {
        if (player.Stalled()) {
            std::printf("  %s, %zu recitations due\n", qPrintable(player.What()), due);
            loop.quit();
        }
    });
    DepthSample depth(r.sinkMs);
    r.before = SampleProcess();
    window->imgRecitation_Click();
    over.start(250);
    r.inTime = RunLoop(loop, LimitMs) && !player.Stalled();
    r.after = SampleProcess();
    r.measuring = {BenchSound::Server().RecorderThreadId()};
    r.recording = recordingToTheEnd(depthMs);
    r.recordingStartNs = BenchSound::Server().RecordingStartNs();
    if (due != r.clips.size())
        std::printf("  %zu recitations due, %zu expected\n", due, r.clips.size());
    return r;
}


void Hold::AtEnd(int &ends) const
{
    if (every > 0 && ++ends % every == 0)
        QThread::msleep(ulong(ms));
}

Hold HeldWindow()
{
    return {envInt("MARVENDI_BENCH_HOLD_EVERY", 4), envInt("MARVENDI_BENCH_HOLD_MS", 3000)};
}
