#pragma once
// The media player of the video windows and of the welcome sound: a file
// name, play, pause and stop, the clip length, the display size of a video,
// and the end-of-stream event. A file plays through Qt Multimedia with an
// audio output attached from the first file on (without one the player
// never reports the end of a clip when no sound device exists; attached
// sooner, it would keep threads running in a player that plays nothing).
// A video picture appears only once the player itself is shown; a hidden
// player never creates one. Recitation has a player of its own
// (RecitationPlayer).
#include <QUrl>
#include <memory>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

class MediaPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget *parent = nullptr);
    ~MediaPlayer() override;

    // The file to play; setting it stops what plays and loads the new file
    // without starting it. The empty text unloads the player.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &path);

    void Play();
    void Pause();
    void Stop();

    // True while the file handed over is still being opened.
    bool Opening() const { return m_opening; }
    // True once the player has failed on the file handed over (it will not
    // play, and no end follows); a new file clears it.
    bool Failed() const { return m_failed; }

    // 0 stopped, 1 paused, 2 playing.
    int PlayState() const;
    // The clip length in seconds (0 while unknown: the player learns the
    // length of a file only once it has opened it, DurationKnown then says
    // so).
    double Duration() const;

    // 0 the clip's own size within the control, 3 full screen; other values
    // are kept and shown as 0.
    int DisplaySize() const { return m_displaySize; }
    void SetDisplaySize(int size);

    // Mute: the clip plays without sound (the end is still reported).
    bool Mute() const;
    void SetMute(bool mute);

signals:
    // The clip played to its end. Raised once per clip played to its end,
    // never for a clip replaced or stopped before its end.
    void EndOfStream(qint32 result);
    // The player could not open or play the file.
    void ErrorOccurred(const QString &description);
    // The length in seconds of the file handed over has become known.
    void DurationKnown(double seconds);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QMediaPlayer *newQtPlayer();
    void open(QMediaPlayer *player, const QUrl &url);
    static void letGo(QMediaPlayer *player);
    void retire(QMediaPlayer *player, QAudioOutput *audio, bool opening);
    void onStatusChanged(int status);
    void onError(const QString &text);
    static constexpr int MaxErrorRetries = 3;
    void ensureVideo();
    void apply();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
    QString m_fileName;
    QUrl m_url;
    int m_displaySize = 0;
    // Each end is tied to the file it belongs to: an end counts only while
    // a play of the current file is under way, after the player has
    // reported that file loaded.
    bool m_playRequested = false;
    bool m_pauseRequested = false; // paused, or to be paused once the file is open
    bool m_loaded = false;
    bool m_failed = false;         // the player failed on the file handed over
    bool m_byDevice = false;       // the file was handed over as an open device
    int m_errorRetries = 0;        // handed over again after an error
    // The Qt player may hang when its file is changed or it is destroyed
    // while it is still opening a file; so a file being opened is let
    // finish first, and the requests made meanwhile are applied after it.
    bool m_opening = false;
    bool m_reload = false; // the file asked for is not yet handed over
};
