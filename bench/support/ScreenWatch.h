#pragma once
// A part of a window as the X server shows it: each time the server reports
// that part drawn on (its Damage extension), the part is read back from the
// server and, when it shows something new, that state is kept with the
// moment it came, on a clock the caller gives (the sound server's, so that
// what is shown and what is heard are timed alike). It runs on a thread of
// its own with connections of its own to the server, so the window's
// drawing is watched as it reaches the screen, whatever the window thread
// is doing. A state is kept as a fingerprint of its pixels.
#include <QElapsedTimer>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ScreenWatch
{
public:
    struct Shown
    {
        qint64 ns = 0;      // when the screen showed it, on the clock given
        quint64 print = 0;  // its fingerprint
    };

    explicit ScreenWatch(const QElapsedTimer &clock);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Watches the part (in the window's pixels) of the X window; false (why
    // says why) when the display or its Damage extension cannot be had.
    bool Start(quint32 window, const QRect &part, QString *why);
    void Stop();
    // The fingerprint of what the part shows now, read from the server
    // now (0 when it cannot be read).
    quint64 Now();
    // When the part was last drawn on (-1: not since Start).
    qint64 LastDrawnNs() const { return m_lastDrawnNs; }
    // The states the part showed since Start or the last Take, in order.
    std::vector<Shown> Take();
    // Forgets what the part showed: whatever it shows next counts as a new
    // state, the same as before or not (a window shown again).
    void Forget() { m_forget = true; }
    // The watch's thread (a task of this process): its work is the
    // measurement's, not the program's.
    qint64 ThreadId() const { return m_tid; }

private:
    struct Connections;
    void run();
    quint64 grab(struct xcb_connection_t *connection);

    const QElapsedTimer m_clock;
    std::unique_ptr<Connections> m_x;
    quint32 m_window = 0;
    QRect m_part;
    int m_wake = -1; // an eventfd that ends the thread's wait
    std::atomic<qint64> m_lastDrawnNs = -1;
    std::atomic_bool m_forget = false;
    std::atomic<qint64> m_tid = 0;
    std::mutex m_mutex; // guards m_shown
    std::vector<Shown> m_shown;
    std::thread m_thread;
};
