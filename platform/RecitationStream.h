#pragma once
// Recitation as one open sound stream: the samples of each clip are queued
// on one audio output, back to back or behind a chosen silence, so that
// nothing between two clips waits for a player to open a file. The stream
// feeds silence whenever no clip is due, so the output never runs dry and
// the time of each sample at the listener stays known.
//
// Nothing of it runs on the window thread. The output and its feeding live
// on an audio thread of their own; each clip is read, restored, parsed and
// converted to the stream's one format on a loader thread as soon as it is
// played or queued, ahead of when it is due. The window thread only asks
// (play, queue, take off, stop) and hears back (ends, failures, a lost
// output), all by queued calls.
//
// A clip's end is reported when the listener has heard it (the output's own
// buffering accounted for), a little ahead, so that a window can show what
// comes next before its sound. Without a sound device the stream keeps the
// same time on the clock alone, so the ends still come when the clips would
// have been heard.
#include "platform/SoundClip.h"

#include <QObject>

#include <deque>

class ClipLoader;
class QThread;
class StreamEngine;

class RecitationStream : public QObject
{
    Q_OBJECT
public:
    // How long before the listener hears a clip's end that end is reported.
    static constexpr qint64 EndLeadUs = 100000;
    // Played or converted into memory whole: a file larger than this is no
    // recitation (the longest ayah is a few minutes of sound).
    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

    explicit RecitationStream(QObject *parent = nullptr);
    // Closes the output and joins both threads.
    ~RecitationStream() override;

    // The one format of the stream: the sound device's preferred rate and
    // channels (44,100 Hz stereo without one), 16-bit.
    StreamFormat Format() const { return m_format; }

    // Plays the clip from now on a fresh stream: whatever was playing or
    // queued is dropped.
    void Play(quint64 id, SoundReader read);
    // Queues the clip behind the last one, after silenceUs of silence.
    // False when nothing is playing (it then has to be played on its own).
    bool Queue(quint64 id, SoundReader read, qint64 silenceUs);
    // Takes a clip queued behind another off the stream.
    void Unqueue(quint64 id);
    // Silences the stream at once and forgets every clip queued; only the
    // last of a clip already reported ended is let play out.
    void Stop();

    // True while the clip is queued or playing and neither its end nor its
    // failure has been reported.
    bool Holds(quint64 id) const;

    // Muted, the clips play on in silence and their ends are still reported.
    void SetMuted(bool muted);
    bool Muted() const { return m_muted; }

signals:
    void ClipEnded(quint64 id);
    // The clip could not be read or converted (why says why); every clip
    // queued behind it is dropped with it.
    void ClipFailed(quint64 id, const QString &why);
    // The sound output failed, or played nothing for about a second while
    // clips were due: the stream is closed and every clip dropped.
    void OutputLost(const QString &why);

private:
    void onEnded(quint64 id);
    void onFailed(quint64 id, const QString &why);
    void onLost(const QString &why);

    StreamFormat m_format;
    QThread *m_audioThread = nullptr;
    QThread *m_loaderThread = nullptr;
    StreamEngine *m_engine = nullptr;
    ClipLoader *m_loader = nullptr;
    std::deque<quint64> m_clips; // as the window sees them: playing first
    bool m_muted = false;
};
