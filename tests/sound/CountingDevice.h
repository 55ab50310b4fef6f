#pragma once
// A read-only device for the decoder tests: a file's bytes, or its first
// bytes followed by silence up to a size that takes no memory. It counts the
// bytes read, and can fail every read from an offset on.
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <memory>

class CountingDevice : public QIODevice
{
public:
    // size < 0: the bytes are the whole file.
    explicit CountingDevice(QByteArray head, qint64 size = -1, qint64 failFrom = -1)
        : m_head(std::move(head)), m_size(size < 0 ? m_head.size() : size), m_failFrom(failFrom)
    {
    }

    // Shared, so that it can be read after the decoder has taken the device.
    std::shared_ptr<qint64> Counter() const { return m_counter; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        if (m_failFrom >= 0 && at + maxSize > m_failFrom) {
            setErrorString(QStringLiteral("the disk went away"));
            return -1;
        }
        const qint64 count = std::max<qint64>(0, std::min(maxSize, m_size - at));
        const qint64 fromHead = std::clamp<qint64>(m_head.size() - at, 0, count);
        if (fromHead > 0)
            std::memcpy(data, m_head.constData() + at, size_t(fromHead));
        std::memset(data + fromHead, 0, size_t(count - fromHead));
        *m_counter += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_size;
    qint64 m_failFrom;
    std::shared_ptr<qint64> m_counter = std::make_shared<qint64>(0);
};
