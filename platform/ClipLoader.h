#pragma once
// The loader of every recitation player of the process: a thread of its
// own, running only while there is something to convert, that opens each
// clip, decodes it and converts it to its stream's format a piece at a
// time, in the order each player needs its clips, within one budget of
// converted sound held ahead for all clips of all players together. A
// piece is a fraction of a second of sound: a clip dropped (Cancel on its
// buffer) stops within a piece, whatever the clip's length.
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
    // Converted sound held ahead of the streams, not yet taken, for all
    // clips together: about half a minute at 44,100 Hz stereo.
    static constexpr qint64 ReadAheadBytes = 6 * 1024 * 1024;
    // A player holding less than this always gets its next piece, however
    // much the others hold: one player's long read-ahead never starves
    // another's stream.
    static constexpr qint64 LeastAheadBytes = 512 * 1024;
    // The most one piece adds: a quarter second at the highest stream rate,
    // in stereo.
    static constexpr qint64 MostPieceBytes = 192000 / 4 * 2 * 2;

    // progressed is called on the loader's thread, no lock held, with the
    // owner of the clip, whenever a clip has opened, failed, got a piece or
    // finished.
    explicit ClipLoader(std::function<void(ClipOwner owner)> progressed);
    // Joins the thread (a piece at most).
    ~ClipLoader();
    ClipLoader(const ClipLoader &) = delete;
    ClipLoader &operator=(const ClipLoader &) = delete;

    // Adds a clip behind the ones of its owner already given.
    void Load(std::shared_ptr<ClipBuffer> clip);
    // Something was taken, or dropped: there may be room to convert more.
    // Wakes the thread only when it waits for room.
    void Wake();
    // The converted sound held now, not yet taken, of all clips.
    qint64 HeldBytes() const;

private:
    struct Open;
    void run();
    // The clip to work on next, or none; under m_mutex.
    std::shared_ptr<ClipBuffer> nextClip();
    void work(Open &step);

    std::function<void(ClipOwner)> m_progressed;
    mutable std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake;
    // The clips in the order they were given, converted or not, until they
    // are dropped or taken whole.
    std::deque<std::shared_ptr<ClipBuffer>> m_clips;
    bool m_quit = false;
    bool m_running = false; // the thread runs (started by the first clip given after it ended)
    bool m_woken = false;
    bool m_waitingForRoom = false; // a clip is left to convert, but the sound held ahead is at its bound
    std::thread m_thread;
};
