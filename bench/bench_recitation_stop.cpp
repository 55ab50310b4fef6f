// Stopping recitation, leaving a reading window, and a sound server that
// hangs, with the reader's own windows on a private X display and the sound
// recorded at the 10 ms output of a private sound server (see bench/support).
//
// BM_Stop: a 10 s tone stopped with the recitation button at ten places:
// the last sound heard at most 100 ms after the click.
// BM_EscapeHome: Escape pressed (through the X server) in the reading
// window 1.5 s after Recite (0.3 s too with a stopped server), with a clip
// playing, with the sound server stopped (SIGSTOP) just before or just after
// Recite, with a clip of the longest length taken converting, and with a
// server that takes the connection and never answers (Escape 0.3, 1.5 and
// 6 s after Recite): the home window back on the screen at most 1.5 s after
// the key; with the silent server, the window thread never held up more
// than 50 ms from Recite to the key (the longest time between the ticks of
// a 5 ms timer). A modal message box takes the key as it would a user's:
// the box is answered at once and Escape pressed again, the time still
// counted from the first key.
#include "BenchEvents.h"
#include "BenchReport.h"
#include "BenchSound.h"
#include "BenchWindows.h"
#include "OwnSounds.h"
#include "PrivateDisplay.h"
#include "RecitationThreads.h"
#include "ScreenWatch.h"
#include "SilentSoundServer.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "home/frmHomeWindow.h"
#include "platform/SoundDecoder.h"
#include "reading/frmMalayalamTranslation.h"

#include <QApplication>
#include <QtEndian>

#include <atomic>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {
constexpr double StopGoalMs = 100;
constexpr double EscapeGoalMs = 1500;
constexpr double StallGoalMs = 50;

// The last sound (louder than threshold) in a recording, on the server's
// clock; -1 when none.
qint64 lastSoundNs(const QByteArray &recording, int threshold = 300)
{
    const auto *samples = reinterpret_cast<const qint16 *>(recording.constData());
    for (qsizetype i = recording.size() / 2 - 1; i >= 0; --i)
        if (std::abs(int(qFromLittleEndian(samples[i]))) > threshold)
            return BenchSound::Server().RecordingStartNs() + qint64(i) * 1000000000 / BenchSound::RecordRate();
    return -1;
}

// Whether there was sound in the ms before a moment.
bool soundBefore(const QByteArray &recording, qint64 atNs, int ms, int threshold = 300)
{
    const int rate = BenchSound::RecordRate();
    const auto *samples = reinterpret_cast<const qint16 *>(recording.constData());
    const qint64 end = (atNs - BenchSound::Server().RecordingStartNs()) * rate / 1000000000;
    for (qint64 i = std::max<qint64>(0, end - qint64(ms) * rate / 1000); i < end && i < recording.size() / 2; ++i)
        if (std::abs(int(qFromLittleEndian(samples[i]))) > threshold)
            return true;
    return false;
}

bool noRecitationThreads()
{
    return RecitationThreads::Gone();
}

void BM_Stop(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        OwnSounds sounds;
        if (!sounds.Valid() || !sounds.Tone({2, 1}, 22050, 1, 16, 10)) {
            state.SkipWithError("the tone could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        std::vector<double> silences;
        int withoutSound = 0;
        for (int i = 0; i < 10; ++i) {
            frmMalayalamTranslation &window = OpenReadingWindow({2, 1}, false);
            qint64 dueNs = -1;
            QObject context;
            QObject::connect(window.MP1, &RecitationPlayer::ItemDue, &context, [&] { dueNs = BenchSound::NowNs(); });
            QString why;
            if (!BenchSound::Server().StartRecording(&why, BenchSound::RecordRate())) {
                state.SkipWithError(qPrintable(why));
                return;
            }
            window.imgRecitation_Click();
            // Into the clip: its sound is due LeadUs after ItemDue.
            const int intoMs = 300 + 170 * i;
            WaitFor([&] { return dueNs >= 0; }, 10000);
            WaitFor([&] {
                return BenchSound::NowNs() >= dueNs + RecitationPlayer::LeadUs * 1000 + qint64(intoMs) * 1000000;
            }, 15000);
            const qint64 stopNs = BenchSound::NowNs();
            window.imgRecitation_Click(); // the recitation button again: Stop
            WaitMs(700);
            const QByteArray recording = BenchSound::Server().TakeRecording();
            const qint64 last = lastSoundNs(recording);
            const bool sounding = soundBefore(recording, stopNs, 30);
            const double lastAfter = last < 0 ? 0 : double(last - stopNs) / 1e6;
            std::printf("  stop %d, %d ms into the clip: last sound %.1f ms after the click%s\n", i + 1, intoMs,
                        lastAfter, sounding ? "" : " (no sound just before it)");
            if (sounding)
                silences.push_back(std::max(0.0, lastAfter));
            else
                ++withoutSound;
            Forms::DestroyAll();
            WaitMs(300);
        }
        const double worst = MaxOf(silences);
        std::printf("== Stop: silent after median %.1f ms, max %.1f ms over %zu stops (goal: <= %.0f ms): %s%s\n",
                    Percentile(silences, 0.5), worst, silences.size(), StopGoalMs,
                    Verdict(!silences.empty() && worst <= StopGoalMs),
                    withoutSound ? " (some stops found no sound before them)" : "");
        PrintEnd();
        state.counters["stop_silent_median_ms"] = Percentile(silences, 0.5);
        state.counters["stop_silent_max_ms"] = worst;
    }
}
BENCHMARK(BM_Stop)->Iterations(1)->Unit(benchmark::kSecond);

// ---- Escape back home ---------------------------------------------------------------------

struct EscapeCase
{
    QString what;
    Ayah ayah;
    int escapeAfterMs = 1500;
    // SilentServer: the process is pointed at a server that takes the
    // connection and never answers.
    enum { Playing, ServerStoppedBefore, ServerStoppedAfter, SilentServer } server = Playing;
};

// The home window on the screen: its X window watched, and how it looks
// once shown, so that its return is seen when the screen shows it again.
class HomeOnScreen
{
public:
    explicit HomeOnScreen(frmHomeWindow &home) : m_watch(BenchSound::Server().Clock())
    {
        QString why;
        if (!m_watch.Start(quint32(home.winId()), home.rect(), &why))
            std::printf("  the home window's screen is not watched: %s\n", qPrintable(why));
        m_look = m_watch.Now();
    }
    // Forgets what was shown before.
    void Clear()
    {
        m_watch.Take();
        m_watch.Forget();
    }
    // When the screen showed the home window again (-1: not yet).
    qint64 ShownNs()
    {
        for (const ScreenWatch::Shown &s : m_watch.Take())
            if (m_shownNs < 0 && s.print == m_look)
                m_shownNs = s.ns;
        return m_shownNs;
    }
    void Reset()
    {
        m_shownNs = -1;
        Clear();
    }

private:
    ScreenWatch m_watch;
    quint64 m_look = 0;
    qint64 m_shownNs = -1;
};

struct EscapeResult
{
    double homeMs = -1;       // the first Escape to the home window on the screen
    double closedMs = -1;     // the first Escape to the reading window gone
    double reciteMs = 0;      // how long the Recite click took
    double threadsEndMs = -1; // the first Escape to the player's threads ended
    bool heard = false;       // sound before the key
    int keys = 1;             // Escapes pressed (a message box in the way takes one)
    QStringList boxes;        // messages shown meanwhile
    QStringList lateBoxes;    // messages shown once home was back
    qint64 stallBeforeKeyMs = -1; // the window thread's longest stall from Recite to the first key
    qint64 stallMs = -1;          // ... and from Recite to home shown
};

// From the home window (made once, as at the reader's start, and hidden
// while a reading window is up) to the Malayalam reading window at the
// ayah, as the home window's own button goes; Recite, and Escape.
EscapeResult escapeHome(frmHomeWindow &homeWindow, HomeOnScreen &home, const EscapeCase &c)
{
    EscapeResult result;
    StartSurathNumber = qint16(c.ayah.surah);
    StartAyathNumber = qint16(c.ayah.ayah);
    QPointer<frmMalayalamTranslation> window = &Forms::Get<frmMalayalamTranslation>();
    ShowExposed(*window);
    homeWindow.hide();
    window->chkRecitation->setChecked(false);
    if (!FocusWindow(window.data()))
        std::printf("  the reading window did not get the focus\n");
    home.Reset();
    QString why;
    BenchSound::Server().StartRecording(&why, BenchSound::RecordRate());
    QStringList &shownBoxes = MessagesShown();
    shownBoxes.clear();
    QStringList boxes;
    const pid_t daemon = pid_t(BenchSound::Server().DaemonProcessId());
    if (c.server == EscapeCase::ServerStoppedBefore)
        kill(daemon, SIGSTOP);
    // A live connection keeps the server it has: the silent one is taken
    // once the last recitation's threads have ended.
    std::optional<SilentSoundServer> silent;
    const QByteArray soundServer = qgetenv("PULSE_SERVER");
    if (c.server == EscapeCase::SilentServer) {
        if (!WaitFor(noRecitationThreads, 60000))
            std::printf("  the recitation threads still run: the silent server may not be asked\n");
        silent.emplace();
        if (!silent->Listening())
            std::printf("  the silent server does not listen\n");
        qputenv("PULSE_SERVER", silent->Address());
    }
    StallWatch stalls;
    // The key is pressed at its time whatever the window thread is doing.
    const qint64 startNs = BenchSound::NowNs();
    std::atomic<qint64> escapeNs = -1;
    std::thread key([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.escapeAfterMs));
        escapeNs = BenchSound::NowNs();
        Keyboard::Press(QStringLiteral("Escape"));
    });
    stalls.Start();
    window->imgRecitation_Click();
    result.reciteMs = double(BenchSound::NowNs() - startNs) / 1e6;
    if (c.server == EscapeCase::ServerStoppedAfter)
        kill(daemon, SIGSTOP);
    qint64 closedNs = -1;
    auto homeAndClosed = [&] {
        if (closedNs < 0 && !window)
            closedNs = BenchSound::NowNs();
        return home.ShownNs() >= 0 && closedNs >= 0;
    };
    WaitFor([&] { return escapeNs >= 0; }, 60000);
    result.stallBeforeKeyMs = stalls.LongestMs();
    // A box shown and answered before the key took none.
    boxes << shownBoxes;
    shownBoxes.clear();
    // A key that a message box took (a modal box takes the keys of the
    // window under it): the box is answered at once (the hook), and Escape
    // is pressed again in the reading window as soon as the box is gone, as
    // its user would.
    const auto boxTookIt = [&] { return !shownBoxes.isEmpty() && !QApplication::activeModalWidget() && window; };
    for (int again = 0; again < 3; ++again) {
        WaitFor([&] { return homeAndClosed() || boxTookIt(); }, 10000);
        if (homeAndClosed() || !window)
            break;
        WaitMs(50); // the key taken may yet come
        if (homeAndClosed() || !window || !FocusWindow(window.data()))
            break;
        ++result.keys;
        boxes << shownBoxes;
        shownBoxes.clear();
        Keyboard::Press(QStringLiteral("Escape"));
    }
    WaitFor(homeAndClosed, 10000);
    result.stallMs = stalls.LongestMs();
    stalls.Stop();
    key.join();
    result.boxes = boxes + shownBoxes;
    shownBoxes.clear();
    if (home.ShownNs() >= 0)
        result.homeMs = double(home.ShownNs() - escapeNs) / 1e6;
    if (closedNs >= 0)
        result.closedMs = double(closedNs - escapeNs) / 1e6;
    if (c.server != EscapeCase::Playing) {
        WaitMs(200);
        kill(daemon, SIGCONT);
    }
    // The player's threads finish on their own.
    if (WaitFor(noRecitationThreads, 60000))
        result.threadsEndMs = double(BenchSound::NowNs() - escapeNs) / 1e6;
    if (silent) {
        // Long enough for any answer the player waits for to be given up.
        WaitMs(6000);
        qputenv("PULSE_SERVER", soundServer);
    }
    result.lateBoxes = shownBoxes;
    const QByteArray recording = BenchSound::Server().TakeRecording();
    result.heard = soundBefore(recording, escapeNs, 200);
    WaitMs(300);
    return result;
}

void printEscape(const EscapeCase &c, const EscapeResult &r)
{
    const bool silent = c.server == EscapeCase::SilentServer;
    const QString boxes = r.boxes.isEmpty() ? QString() : QStringLiteral(" (message box: %1)").arg(r.boxes.join(u';'));
    const QString threads = r.threadsEndMs < 0 ? QStringLiteral("not within 60 s")
                                               : QStringLiteral("%1 ms after the key").arg(r.threadsEndMs, 0, 'f', 0);
    const QString stallGoal = silent ? QStringLiteral(" (goal: <= %1 ms): %2")
                                           .arg(StallGoalMs).arg(QLatin1String(Verdict(r.stallBeforeKeyMs <= StallGoalMs)))
                                     : QString();
    const QString late = r.lateBoxes.isEmpty() ? QString()
                                               : QStringLiteral("; a message shown after home was back: ")
                                                     + r.lateBoxes.join(u';');
    std::printf("  %s, Escape %d ms after Recite: home on the screen %.0f ms after the key (goal: <= %.0f ms): %s; "
                "the window gone after %.0f ms; %d Escape(s)%s; Recite took %.0f ms; %s; the player's threads ended "
                "%s\n"
                "    the window thread's longest stall: %lld ms from Recite to the key%s, %lld ms from Recite to home "
                "shown%s\n",
                qPrintable(c.what), c.escapeAfterMs, r.homeMs, EscapeGoalMs,
                Verdict(r.homeMs >= 0 && r.homeMs <= EscapeGoalMs), r.closedMs, r.keys, qPrintable(boxes), r.reciteMs,
                r.heard ? "sound heard before the key" : "no sound before the key", qPrintable(threads),
                qlonglong(r.stallBeforeKeyMs), qPrintable(stallGoal), qlonglong(r.stallMs), qPrintable(late));
}

void BM_EscapeHome(benchmark::State &state)
{
    for (auto _ : state) {
        PrintStart();
        OwnSounds sounds;
        const int longest = int(SoundDecoder::MaxSeconds);
        if (!sounds.Valid() || !sounds.Tone({2, 1}, 22050, 1, 16, 10) || !sounds.Tone({2, 2}, 48000, 2, 16, longest)
            || !sounds.Tone({2, 3}, 1000, 1, 8, longest)) {
            state.SkipWithError("the clips could not be written");
            break;
        }
        SoundFolderFor folder(sounds.Folder());
        const QList<EscapeCase> cases{
            {QStringLiteral("a 10 s tone playing"), {2, 1}},
            {QStringLiteral("the server stopped just before Recite"), {2, 1}, 1500, EscapeCase::ServerStoppedBefore},
            {QStringLiteral("the server stopped just before Recite"), {2, 1}, 300, EscapeCase::ServerStoppedBefore},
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
        ShowExposed(homeWindow);
        WaitMs(2000);
        HomeOnScreen home(homeWindow);
        double worst = 0, worstSilent = 0;
        qint64 silentStall = 0, silentStallInAll = 0;
        for (const EscapeCase &c : cases) {
            const EscapeResult r = escapeHome(homeWindow, home, c);
            printEscape(c, r);
            const double homeMs = r.homeMs < 0 ? 1e9 : r.homeMs;
            worst = std::max(worst, homeMs);
            if (c.server == EscapeCase::SilentServer) {
                worstSilent = std::max(worstSilent, homeMs);
                silentStall = std::max(silentStall, r.stallBeforeKeyMs);
                silentStallInAll = std::max(silentStallInAll, r.stallMs);
            }
        }
        Forms::DestroyAll();
        std::printf("== Escape back home: the slowest %.0f ms (goal: <= %.0f ms): %s\n", worst, EscapeGoalMs,
                    Verdict(worst <= EscapeGoalMs));
        std::printf("== Recite with a server that never answers: the window thread's longest stall %lld ms "
                    "(goal: <= %.0f ms): %s (%lld ms with the Escape and home's return); Escape back home at most "
                    "%.0f ms (goal: <= %.0f ms): %s\n",
                    qlonglong(silentStall), StallGoalMs, Verdict(silentStall <= StallGoalMs),
                    qlonglong(silentStallInAll), worstSilent, EscapeGoalMs, Verdict(worstSilent <= EscapeGoalMs));
        PrintEnd();
        state.counters["escape_home_max_ms"] = worst;
        state.counters["silent_server_stall_ms"] = double(silentStall);
    }
}
BENCHMARK(BM_EscapeHome)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
