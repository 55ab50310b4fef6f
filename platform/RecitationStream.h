#pragma once
// Recitation as one open sound stream: the samples of each clip are queued
// on one audio output, back to back or behind a chosen silence, so that
// nothing between two clips waits for a player to open a file. The stream
// feeds silence whenever no clip is due, so the output never runs dry and
// the time of each sample at the listener stays known.
//
// A clip's end is reported when the listener has heard it (the output's own
// buffering accounted for), a little ahead, so that a window can show what
// comes next before its sound. Without a working output device the stream
// keeps the same time on the clock alone, so the ends still come when the
// clips would have been heard.
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <optional>

class QAudioSink;
class StreamFeeder;

// The samples of a PCM WAV, ready to queue.
struct SoundClip
{
    QAudioFormat format;
    QByteArray samples;

    qint64 DurationUs() const;
    // The clip in a WAV file's bytes; none when they hold no PCM WAV the
    // stream can play (why says what is wrong).
    static std::optional<SoundClip> FromWav(const QByteArray &wav, QString *why = nullptr);
};

class RecitationStream : public QObject
{
    Q_OBJECT
public:
    // How long before the listener hears a clip's end that end is reported.
    static constexpr qint64 EndLeadUs = 80000;

    explicit RecitationStream(QObject *parent = nullptr);
    ~RecitationStream() override;

    // Plays the clip from now: whatever was playing or queued is dropped.
    void Play(quint64 id, const SoundClip &clip);
    // Queues the clip behind the last one, after silenceUs of silence. False
    // when nothing is playing or the clip's format differs from the
    // stream's (it then has to be played on its own).
    bool Queue(quint64 id, const SoundClip &clip, qint64 silenceUs);
    // Takes a clip queued behind another off the stream.
    void Unqueue(quint64 id);
    // Silences the stream at once and forgets every clip queued; only the
    // last of a clip already reported ended is let play out.
    void Stop();

    // True while the clip is queued or playing and its end not yet reported.
    bool Holds(quint64 id) const;

    // Muted, the clips play on in silence and their ends are still reported.
    void SetMuted(bool muted);
    bool Muted() const { return m_muted; }

    // True when the stream plays on a sound device (not the clock alone).
    bool OnDevice() const { return m_sink != nullptr; }

signals:
    void ClipEnded(quint64 id);

private:
    struct Entry
    {
        quint64 id;
        qint64 start; // byte positions on the stream's timeline
        qint64 end;
        QByteArray samples;
    };
    friend class StreamFeeder;

    void open(const QAudioFormat &format);
    void close();
    void releaseSink();
    qint64 heardBytes() const;
    qint64 fedBytes() const;
    qint64 bytesFor(qint64 us) const;
    void check();
    qint64 fill(char *data, qint64 length);

    QAudioFormat m_format;
    QAudioSink *m_sink = nullptr;
    StreamFeeder *m_feeder = nullptr;
    QElapsedTimer m_clock;  // the timeline's time when no device plays it
    qint64 m_fed = 0;       // bytes handed to the device so far
    std::deque<Entry> m_entries;
    qint64 m_endedUpTo = 0;  // the end of the last clip reported ended
    bool m_draining = false; // stopped, playing out a clip that has ended
    QTimer m_poll;
    bool m_muted = false;
    bool m_open = false;
};
