/*
 * Keeps, for each kind of scrambled data file, a table of header patches, each an offset with the
 * true bytes and the filler bytes stored there, and applies that table three ways. RestoreHeader
 * and ScrambleHeader rewrite a whole buffer in memory. RestoreHeaderAt rewrites only the part of
 * the header that falls inside a chunk read at some offset. The Decrypt and Encrypt procedures
 * write the bytes straight into a file on disk. ReadRestoredFile reads a file and restores the
 * copy in memory, and every path takes its patches from patchesOf.
 */
#include "core/ScrambledFiles.h"

#include "core/ErrorLog.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <vector>

namespace {
// One overwritten stretch of a header. The offset counts from the first byte of the file, and
// restored and filler have the same length in every table entry, so swapping them never shifts
// later bytes.
struct Patch {
    int offset; // 0-based
    QByteArray restored;
    QByteArray filler;
};

// The tables are function statics, built once on first use and returned by reference. The explicit
// lengths keep every byte of a literal, including an embedded zero byte, where the length-less
// constructor would stop. The final return serves only a value outside the enum.
const std::vector<Patch> &patchesOf(ScrambledKind kind)
{
    static const std::vector<Patch> jpeg{{0, "\xFF", "\x5A"}, {2, "\xFF", "\x5A"}};
    static const std::vector<Patch> gif{{0, "GIF89a", QByteArray("\x51\x56\x44\x17\x8E\x21", 6)}};
    static const std::vector<Patch> database{
        {0, QByteArray("SQLite format 3\0", 16), QByteArray("\x6D\x72\x76\x64\x2E\x71\x76\x64\x9B\x33\xC1\x07\x5E\x11\xA4\x3C", 16)}};
    static const std::vector<Patch> wav{{0, "RIFF", QByteArray("\x71\x76\x73\xA9", 4)},
                                        {8, "WAVEfmt", QByteArray("\x3E\x91\x5B\x08\xD2\x67\x1F", 7)}};
    static const std::vector<Patch> font{{0, QByteArray(1, '\0'), "\x4D"},  {2, QByteArray(1, '\0'), "\x4D"},
                                         {3, QByteArray(1, '\0'), "\x4D"},  {4, QByteArray(1, '\0'), "\x4D"},
                                         {6, QByteArray(1, '\0'), "\x4D"},  {8, QByteArray(1, '\0'), "\x4D"},
                                         {10, QByteArray(1, '\0'), "\x4D"}};
    switch (kind) {
    case ScrambledKind::Jpeg: return jpeg;
    case ScrambledKind::Gif: return gif;
    case ScrambledKind::Database: return database;
    case ScrambledKind::Wav: return wav;
    case ScrambledKind::Font: return font;
    }
    return jpeg;
}

// Applies each patch on its own, and only when the buffer reaches that patch's end, so a short
// buffer keeps the patches it can hold. A 10-byte buffer of a Wav file gets "RIFF" at 0 but not
// the 7 bytes at 8, which need 15.
void applyPatches(QByteArray &data, ScrambledKind kind, bool restore)
{
    for (const Patch &patch : patchesOf(kind)) {
        const QByteArray &bytes = restore ? patch.restored : patch.filler;
        if (data.size() >= patch.offset + bytes.size())
            data.replace(patch.offset, bytes.size(), bytes);
    }
}

}

// Restores only the overlap of each patch with the window from offset to offset + length of a file
// read in chunks, where data[0] holds file byte offset. For the Wav patch at 8 with 7 bytes and a
// chunk at offset 10 of length 100, from is 10 and to is 15, so data[0..4] get restored bytes
// 2..6. A patch outside the window gives from >= to and writes nothing.
void RestoreHeaderAt(char *data, qint64 length, qint64 offset, qint64 fileSize, ScrambledKind kind)
{
    for (const Patch &patch : patchesOf(kind)) {
        // As for a whole buffer: a file too short for a patch keeps its bytes.
        if (fileSize < patch.offset + patch.restored.size())
            continue;
        const qint64 from = std::max<qint64>(offset, patch.offset);
        const qint64 to = std::min<qint64>(offset + length, patch.offset + patch.restored.size());
        for (qint64 at = from; at < to; ++at)
            data[at - offset] = patch.restored[qsizetype(at - patch.offset)];
    }
}

namespace {
void logFailure(const QString &procedure, const QString &path, const QString &what)
{
    LogError(75, what, path, QStringLiteral("GeneralModule"), procedure, 0, QStringLiteral("None"), 0);
}

// Writes the kind's header bytes in place, without truncating the file.
void patchFile(const QString &path, ScrambledKind kind, bool restore, const QString &procedure,
               bool keepPermissions, bool logFailures)
{
    // A missing path or a directory returns quietly, before any permission is touched.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    // The "user" flags describe the caller's access, not the file: keep only
    // the owner, group and other bits, or setting them back would add rights.
    const QFileDevice::Permissions noted =
        file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The owner gets read and write for the patching. A failure here is logged, but the open is
    // still tried and logs its own failure.
    if (!file.setPermissions(noted | QFileDevice::WriteOwner | QFileDevice::ReadOwner) && logFailures)
        logFailure(procedure, path, QStringLiteral("Permission denied"));
    // ReadWrite opens without truncating, so only the patched bytes change. Unlike the in-memory
    // path, a file shorter than a patch's end is extended by the write at that offset.
    if (file.open(QIODevice::ReadWrite)) {
        for (const Patch &patch : patchesOf(kind)) {
            const QByteArray &bytes = restore ? patch.restored : patch.filler;
            // A failed seek or short write is logged, and the remaining patches are still written.
            if (!file.seek(patch.offset) || file.write(bytes) != bytes.size()) {
                if (logFailures)
                    logFailure(procedure, path, file.errorString());
            }
        }
        file.close();
    } else if (logFailures) {
        logFailure(procedure, path, file.errorString());
    }
    // With keepPermissions false (the database procedures), the owner read and write added above
    // stay on the file.
    if (keepPermissions && !file.setPermissions(noted) && logFailures)
        logFailure(procedure, path, QStringLiteral("Permission denied"));
}
}

void RestoreHeader(QByteArray &data, ScrambledKind kind)
{
    applyPatches(data, kind, true);
}

void ScrambleHeader(QByteArray &data, ScrambledKind kind)
{
    applyPatches(data, kind, false);
}

QByteArray ReadRestoredFile(const QString &path, ScrambledKind kind)
{
    return ReadRestoredFile(path, kind, nullptr);
}

// error is written only on failure and left as it is on success. A read error after a partial read
// still returns empty bytes.
QByteArray ReadRestoredFile(const QString &path, ScrambledKind kind, QString *error, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // RestoreHeader runs on what was read, so with a maxBytes shorter than a patch's end that
    // patch stays scrambled in the result.
    QByteArray data = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return {};
    }
    RestoreHeader(data, kind);
    return data;
}

void DecryptJPG(const QString &path) { patchFile(path, ScrambledKind::Jpeg, true, QStringLiteral("DecryptJPG"), true, true); }
void EncryptJPG(const QString &path) { patchFile(path, ScrambledKind::Jpeg, false, QStringLiteral("EncryptJPG"), true, true); }
void DecryptGif(const QString &path) { patchFile(path, ScrambledKind::Gif, true, QStringLiteral("DecryptGif"), true, true); }
void EncryptGif(const QString &path) { patchFile(path, ScrambledKind::Gif, false, QStringLiteral("EncryptGif"), true, true); }
void DecryptDataBase(const QString &path) { patchFile(path, ScrambledKind::Database, true, QStringLiteral("DecryptDataBase"), false, true); }
void EncryptDataBase(const QString &path) { patchFile(path, ScrambledKind::Database, false, QStringLiteral("EncryptDataBase"), false, true); }
void DecryptWav(const QString &path) { patchFile(path, ScrambledKind::Wav, true, QStringLiteral("DecryptWav"), true, false); }
void EncryptWav(const QString &path) { patchFile(path, ScrambledKind::Wav, false, QStringLiteral("EncryptWav"), true, true); }
void DecryptFont(const QString &path) { patchFile(path, ScrambledKind::Font, true, QStringLiteral("DecryptFont"), true, true); }
void EncryptFont(const QString &path) { patchFile(path, ScrambledKind::Font, false, QStringLiteral("EncryptFont"), true, true); }
