#pragma once
// One clip of a recitation on its way from the loader to the stream: the
// pieces converted so far and not yet taken, and what is known of the clip.
// The loader adds, the stream takes, each from its own thread; everything
// is under the buffer's own mutex, held only for a copy.
#include "platform/RecitationSequence.h"
#include "platform/StreamFormat.h"

#include <QByteArray>

#include <atomic>
#include <deque>
#include <mutex>

// The player a clip is read for: the loader shares its work out among
// players by it, and tells each of its progress.
enum class ClipOwner : quint64 {};

class ClipBuffer
{
public:
    ClipBuffer(RecitationItem item, StreamFormat format, ClipOwner owner = ClipOwner{})
        : m_item(std::move(item)), m_format(format), m_owner(owner)
    {
    }

    const RecitationItem &Item() const { return m_item; }
    const StreamFormat &Format() const { return m_format; }
    ClipOwner Owner() const { return m_owner; }

    // The loader's side.
    void Opened(double seconds);
    void Append(QByteArray piece);
    void Finish();
    // The clip cannot be played (why says why); what was converted of it
    // before plays.
    void Fail(const QString &why);

    // The stream's side: dropped, the loader does no more for it.
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

    struct State
    {
        bool opened = false;   // its length is known
        double seconds = 0;    // its length from its header
        bool finished = false; // every piece has been added: produced is its whole length
        bool failed = false;
        QString why;
        qint64 produced = 0;   // bytes converted so far
        qint64 held = 0;       // of those, bytes not yet taken
    };
    State Look() const;
    // Done with: finished or failed.
    bool Done() const;
    // Converted bytes held, not yet taken.
    qint64 Held() const;

    // Copies the clip's bytes from offset on (as far as they are converted,
    // at most length) into out and answers how many; the bytes before offset
    // are let go of, as the clip is only ever read forwards.
    qint64 Read(qint64 offset, char *out, qint64 length);

private:
    const RecitationItem m_item;
    const StreamFormat m_format;
    const ClipOwner m_owner;
    std::atomic_bool m_cancelled = false;
    mutable std::mutex m_mutex; // guards what follows
    State m_state;
    std::deque<QByteArray> m_pieces;
    qint64 m_firstAt = 0; // the clip offset of the first piece's first byte
};
