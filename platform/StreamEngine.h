#pragma once
// The working parts of the recitation stream, each living on its own
// thread: the engine owns the audio output and the timeline of clips (the
// audio thread), the loader reads and converts clips (the loader thread).
// Only RecitationStream uses them; every call into them is queued.
#include "platform/PulseOutput.h"
#include "platform/SoundClip.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>

using CancelFlag = std::shared_ptr<std::atomic_bool>;

class ClipLoader : public QObject
{
    Q_OBJECT
public:
    explicit ClipLoader(StreamFormat format) : m_format(format) {}
    // Reads and converts the clip, then hands it to the engine; nothing is
    // done for a clip cancelled meanwhile.
    void Load(StreamEngine *engine, quint64 id, const SoundReader &read, const CancelFlag &cancelled);

private:
    StreamFormat m_format;
};

class StreamEngine : public QObject
{
    Q_OBJECT
public:
    StreamEngine(StreamFormat format, ClipLoader *loader);

    void Play(quint64 id, const SoundReader &read, const QAudioDevice &device);
    void Queue(quint64 id, const SoundReader &read, qint64 silenceUs);
    void Unqueue(quint64 id);
    void Stop();
    void SetMuted(bool muted);
    // Closes the output; the last call before the thread ends.
    void Shutdown();

    // From the loader.
    void Loaded(quint64 id, const QByteArray &samples);
    void LoadFailed(quint64 id, const QString &why);

    // The timeline from the byte fed last on: the clips' samples where they
    // are due, silence everywhere else.
    qint64 Fill(char *data, qint64 length);

signals:
    void Ended(quint64 id);
    void Failed(quint64 id, const QString &why);
    void Lost(const QString &why);

private:
    struct Entry
    {
        quint64 id = 0;
        qint64 silence = 0; // bytes of silence before it, behind the clip before
        qint64 start = -1;  // byte positions on the timeline, once placed
        qint64 end = -1;
        QByteArray samples;
        bool loaded = false;
        CancelFlag cancelled;
    };

    bool startOutput();
    void close();
    void load(Entry &entry, const SoundReader &read);
    void drop(std::deque<Entry>::iterator from, std::deque<Entry>::iterator to);
    qint64 heardBytes() const;
    qint64 fedBytes() const;
    bool place();
    void check();
    void waitFor(qint64 bytes);
    void watch();
    void feed();
    void lose(const QString &why);

    StreamFormat m_format;
    ClipLoader *m_loader;
    std::unique_ptr<PulseOutput> m_output;
    QByteArray m_buffer;
    QAudioDevice m_device; // none: the clock alone keeps the time
    QElapsedTimer m_clock; // the timeline's time when no device plays it
    qint64 m_fed = 0;      // bytes handed to the device so far
    std::deque<Entry> m_entries;
    qint64 m_endedUpTo = 0;  // the end of the last clip reported ended
    bool m_draining = false; // stopped, playing out a clip that has ended
    bool m_open = false;     // clips may be queued
    bool m_started = false;  // the timeline runs (the first clip was ready)
    bool m_muted = false;
    bool m_shutDown = false;
    QTimer m_endTimer;       // the next end (or the end of draining)
    QTimer m_watch;          // the output's health while clips are due
    QTimer m_feed;           // tops the output up
    bool m_taken = false;          // the server has asked for more since the first fill
    QElapsedTimer m_sinceProgress; // since it last asked
};
