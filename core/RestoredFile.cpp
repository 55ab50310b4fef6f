/*
 * Wraps a QFile in a read-only, random-access QIODevice that puts a scrambled file's true header
 * bytes back into each block it hands out. Open records the file size, seek moves both devices
 * together, and readData reads at the inner file's position and lets RestoreHeaderAt patch
 * whatever part of the header falls in the block.
 */
#include "core/RestoredFile.h"

#include <QFile>

namespace {
class RestoredFile : public QIODevice
{
public:
    RestoredFile(const QString &path, ScrambledKind kind) : m_file(path), m_kind(kind) {}

    bool Open(QString *error)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = m_file.errorString();
            return false;
        }
        m_size = m_file.size();
        // Unbuffered: the reader asks for what it needs, the file buffers.
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

    bool seek(qint64 position) override
    {
        // The two positions must move together, because readData takes its offset from the inner
        // file.
        return QIODevice::seek(position) && m_file.seek(position);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The offset is taken before reading, so that RestoreHeaderAt knows where in the file the
        // block lies.
        const qint64 at = m_file.pos();
        const qint64 read = m_file.read(data, maxSize);
        if (read > 0)
            RestoreHeaderAt(data, read, at, m_size, m_kind);
        if (read < 0)
            setErrorString(m_file.errorString());
        return read;
    }

    // Any write fails with -1.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    ScrambledKind m_kind;
    qint64 m_size = 0;
};
}

std::unique_ptr<QIODevice> OpenRestoredFile(const QString &path, ScrambledKind kind, QString *error)
{
    auto file = std::make_unique<RestoredFile>(path, kind);
    if (!file->Open(error))
        return nullptr;
    return file;
}
