#pragma once
// The recitation player's loader: a thread of its own that opens each clip,
// decodes it and converts it to the stream's format a piece at a time, in
// the order the clips are needed, as far ahead as ReadAheadBytes allow.
// A piece is a fraction of a second of sound: a clip dropped (Cancel on its
// buffer) or a loader asked to quit stops within a piece, whatever the
// clip's length.
#include "platform/ClipBuffer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ClipLoader
{
public:
    // Converted sound held ahead of the stream, for all clips together:
    // about half a minute at 44,100 Hz stereo. The clip being converted
    // always gets at least its next piece.
    static constexpr qint64 ReadAheadBytes = 6 * 1024 * 1024;

    // progressed is called on the loader's thread, no lock held, whenever a
    // clip has opened, failed, got its first piece or finished.
    explicit ClipLoader(std::function<void()> progressed);
    // Joins the thread (a piece at most): not for the window thread, which
    // leaves it to the player's closer.
    ~ClipLoader();
    ClipLoader(const ClipLoader &) = delete;
    ClipLoader &operator=(const ClipLoader &) = delete;

    // Adds a clip behind the ones already given.
    void Load(std::shared_ptr<ClipBuffer> clip);
    // Something was taken, or dropped: there may be room to convert more.
    // Wakes the thread only when it waits for room.
    void Wake();
    // Ends the thread's work at the next piece.
    void Quit();

private:
    void run();
    // The clip to work on next, or none; under m_mutex.
    std::shared_ptr<ClipBuffer> nextClip();
    void work(ClipBuffer &clip);

    std::function<void()> m_progressed;
    std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<ClipBuffer>> m_clips;
    bool m_quit = false;
    bool m_woken = false;
    bool m_waitingForRoom = false; // a clip is left to convert, but the sound held ahead is at its bound
    // Only the loader's thread uses what follows.
    struct Open;
    std::shared_ptr<ClipBuffer> m_current;
    std::unique_ptr<Open> m_open;
    std::thread m_thread;
};
