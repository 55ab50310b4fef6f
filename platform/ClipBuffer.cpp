/*
 * Holds a clip's converted pieces in a deque, with running counts, under one mutex. Append adds
 * each piece's size to both produced and held. Read copies forward from a clip offset and drops
 * the whole pieces that end at or before it, taking their size off held. Look returns a copy of
 * the state.
 */
#include "platform/ClipBuffer.h"

#include <algorithm>
#include <cstring>

void ClipBuffer::Opened(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_state.opened = true;
    m_state.seconds = seconds;
}

void ClipBuffer::Append(QByteArray piece)
{
    // An empty piece changes neither the counts nor the deque.
    if (piece.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    m_state.produced += piece.size();
    m_state.held += piece.size();
    m_pieces.push_back(std::move(piece));
}

void ClipBuffer::Finish()
{
    std::lock_guard lock(m_mutex);
    m_state.finished = true;
}

void ClipBuffer::Fail(const QString &why)
{
    std::lock_guard lock(m_mutex);
    m_state.failed = true;
    m_state.why = why;
}

ClipBuffer::State ClipBuffer::Look() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool ClipBuffer::Done() const
{
    std::lock_guard lock(m_mutex);
    return m_state.finished || m_state.failed;
}

qint64 ClipBuffer::Held() const
{
    std::lock_guard lock(m_mutex);
    return m_state.held;
}

qint64 ClipBuffer::Read(qint64 offset, char *out, qint64 length)
{
    std::lock_guard lock(m_mutex);
    // Let go of what lies before offset.
    while (!m_pieces.empty() && m_firstAt + m_pieces.front().size() <= offset) {
        m_firstAt += m_pieces.front().size();
        m_state.held -= m_pieces.front().size();
        m_pieces.pop_front();
    }
    qint64 copied = 0;
    qint64 at = m_firstAt;
    for (const QByteArray &piece : m_pieces) {
        if (copied >= length)
            break;
        // from is the offset within this piece. Continuing the 120 example with a length of 20,
        // from is 20 and n is min(30, 20) = 20; fewer than length bytes come back when no more are
        // converted.
        const qint64 from = std::max<qint64>(offset + copied - at, 0);
        if (from < piece.size()) {
            const qint64 n = std::min<qint64>(piece.size() - from, length - copied);
            std::memcpy(out + copied, piece.constData() + from, size_t(n));
            copied += n;
        }
        at += piece.size();
    }
    return copied;
}
