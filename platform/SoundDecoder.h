#pragma once
// A recitation's samples, decoded from its WAV as the file is read and
// converted to the stream's format a piece at a time, so that memory holds
// one piece whatever the clip's length.
//
// The WAV is read by libsndfile over the caller's device; the forms taken
// are 8, 16, 24 and 32-bit PCM and 32-bit float, under a plain or an
// extensible header. The channels are mapped (mono to both sides, more to
// the first two, or all mixed to one for a mono stream); libsoxr converts
// the rate and gives the stream's 16-bit samples, without dither: silence
// stays silent. The buffers hold a quarter second, or the whole clip when it
// is shorter.
//
// Not thread-safe: one thread at a time, any thread. Decoders on different
// threads are independent, except that their opens (the header's reading)
// take turns: libsndfile keeps an open's error for the whole process.
#include "platform/StreamFormat.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
struct sf_private_tag;
struct soxr;

class SoundDecoder
{
public:
    // Longest clip taken: far above any ayah. A longer one is refused from
    // its header, its samples unread.
    static constexpr double MaxSeconds = 600;

    // Reads the header from the device (opened for reading here if it is not
    // open yet; it must be able to seek). None, with why, when the bytes are
    // not a WAV of a form taken, hold no samples or last longer than
    // MaxSeconds.
    static std::unique_ptr<SoundDecoder> Open(std::unique_ptr<QIODevice> device, const StreamFormat &to,
                                              QString *why);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder &) = delete;
    SoundDecoder &operator=(const SoundDecoder &) = delete;

    // The clip's length as its header gives it (cut to what the file holds).
    double Seconds() const;
    // Appends up to maxFrames more frames in the stream's format to out, at
    // most about a quarter second's worth: a bounded piece of work, so that
    // a caller can look at a cancel flag between calls. Fewer frames, even
    // none, do not mean the end; Finished() does. False, with why, on a read
    // or decode error. The rate converter's tail is given at the end, so the
    // total is the clip's length at the stream's rate.
    bool Next(QByteArray &out, qint64 maxFrames, QString *why);
    bool Finished() const { return m_finished; }

private:
    SoundDecoder();
    bool open(const StreamFormat &to, QString *why);
    bool next(QByteArray &out, qint64 maxFrames, QString *why);
    bool readPiece(QString *why);
    bool fail(QString *why, const QString &reason);

    // The caller's device, as libsndfile reads it.
    struct Source;
    std::unique_ptr<Source> m_source;

    sf_private_tag *m_file = nullptr;
    soxr *m_resampler = nullptr;
    StreamFormat m_to;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;     // in the file
    qint64 m_framesRead = 0; // taken from the file so far

    qint64 m_readFrames = 0;   // a piece of the file
    qint64 m_outputFrames = 0; // the most one call gives
    std::vector<float> m_raw;   // a piece as read, in the file's channels
    std::vector<float> m_piece; // the same in the stream's channels
    qint64 m_pieceFrames = 0;
    qint64 m_pieceUsed = 0;
    bool m_inputEnded = false;
    bool m_finished = false;
    QString m_error; // once failed, every later call says why
};
