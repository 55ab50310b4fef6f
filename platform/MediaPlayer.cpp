#include "platform/MediaPlayer.h"

#include "platform/MediaBackend.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QVBoxLayout>
#include <QVideoWidget>

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent)
{
    PrepareMediaBackend();
    m_audio = new QAudioOutput(this);
    m_player = newQtPlayer();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QMediaPlayer *MediaPlayer::newQtPlayer()
{
    // The audio output is attached when the first file is opened (see
    // open): attached to a player with no file, Qt's GStreamer output starts
    // its queue and a connection to the sound server at once, and keeps
    // both running for as long as the player waits for a file.
    auto *player = new QMediaPlayer(this);
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { onStatusChanged(int(status)); });
    connect(player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { onError(text); });
    connect(player, &QMediaPlayer::durationChanged, this, [this, player](qint64 ms) {
        if (player == m_player && ms > 0 && !m_url.isEmpty() && m_player->source() == m_url)
            emit DurationKnown(double(ms) / 1000.0);
    });
    return player;
}

void MediaPlayer::onError(const QString &text)
{
    const bool wasOpening = m_opening;
    m_opening = false;
    if (!m_url.isEmpty() && m_player->source() == m_url) {
        if (m_failed) {
            // Said once already; what the given-up file still raises is not
            // a new failure.
            if (wasOpening)
                QMetaObject::invokeMethod(this, &MediaPlayer::apply, Qt::QueuedConnection);
            return;
        }
        // Qt's player now and then rejects a sound file handed over as an
        // open device ("a different type than handled"), as if it had no
        // bytes, when it is asked for just after another (the welcome sound
        // asked for again at once), and plays the same file handed over
        // again: it is handed over anew a few times, the play request kept,
        // before it counts.
        if (m_byDevice && m_errorRetries < MaxErrorRetries) {
            ++m_errorRetries;
            m_reload = true;
            QMetaObject::invokeMethod(this, &MediaPlayer::apply, Qt::QueuedConnection);
            return;
        }
        // The file handed over will not play: no end follows, and nothing
        // of it plays on.
        m_failed = true;
        m_playRequested = false;
        m_player->stop();
    }
    if (wasOpening)
        QMetaObject::invokeMethod(this, &MediaPlayer::apply, Qt::QueuedConnection);
    emit ErrorOccurred(m_fileName + QStringLiteral(": ") + text);
}

MediaPlayer::~MediaPlayer()
{
    retire(m_player, m_audio, m_opening);
}

void MediaPlayer::retire(QMediaPlayer *player, QAudioOutput *audio, bool opening)
{
    player->disconnect(this);
    if (!opening) {
        letGo(player);
        return; // deleted with this widget
    }
    // Still opening: the Qt player lives on until it has opened its file,
    // and is stopped and deleted then.
    player->setVideoOutput(nullptr);
    player->setParent(nullptr);
    audio->setParent(player);
    auto finish = [player] {
        letGo(player);
        player->deleteLater();
    };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [finish](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::LoadingMedia)
            finish();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, finish);
}

void MediaPlayer::letGo(QMediaPlayer *player)
{
    // Qt's GStreamer player, destroyed with its decoder still in place,
    // hears that decoder's pads go while half destroyed; without a source
    // it has none left.
    player->stop();
    player->setSource(QUrl());
    qDeleteAll(player->findChildren<QFile *>(Qt::FindDirectChildrenOnly));
}

void MediaPlayer::open(QMediaPlayer *player, const QUrl &url)
{
    // Qt's GStreamer player seeks its new pipeline before setSource returns,
    // while the decoder, already started, may be linking its pads to the
    // output in its own thread: each then waits for a lock the other holds,
    // for ever. Read from a file opened here, the decoder gets its data only
    // through this thread's event loop, so it cannot link anything before
    // setSource has returned. A file that cannot be opened is handed over by
    // name: the player fails on it before any decoder starts. A video is
    // handed over by name too: its bytes, pumped through this thread, fall
    // behind on a loaded machine, and a video is opened alone, never as one
    // of a chain of quick changes.
    const QList<QFile *> before = player->findChildren<QFile *>(Qt::FindDirectChildrenOnly);
    // Attached before the file is handed over: handing it over takes the
    // output down again until the file turns out to hold sound.
    if (!url.isEmpty() && !player->audioOutput())
        player->setAudioOutput(m_audio);
    const bool byName = url.isEmpty() || m_video;
    auto *file = byName ? nullptr : new QFile(url.toLocalFile(), player);
    m_byDevice = file && file->open(QIODevice::ReadOnly);
    if (m_byDevice) {
        player->setSourceDevice(file, url);
    } else {
        delete file;
        player->setSource(url);
    }
    // The player has let go of the file before (its pipeline is stopped).
    qDeleteAll(before);
}

void MediaPlayer::SetFileName(const QString &path)
{
    m_playRequested = false;
    m_pauseRequested = false;
    m_loaded = false;
    m_failed = false;
    m_errorRetries = 0;
    m_fileName = path;
    m_url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    m_reload = true;
    apply();
}

void MediaPlayer::Play()
{
    if (m_url.isEmpty())
        return;
    m_playRequested = true;
    m_pauseRequested = false;
    apply();
}

void MediaPlayer::Pause()
{
    // A pause asked for while the file opens is kept and applied once it is open.
    m_playRequested = false;
    m_pauseRequested = true;
    if (!m_opening && !m_reload)
        m_player->pause();
}

void MediaPlayer::Stop()
{
    m_playRequested = false;
    m_pauseRequested = false;
    apply();
}

void MediaPlayer::apply()
{
    // While a file is opening only a start is passed on; a new file or a
    // stop waits until the file is open.
    if (m_reload && !m_opening) {
        m_reload = false;
        m_player->stop();
        // The same file again is opened anew too (a new file handle), so
        // that its end is reported again.
        open(m_player, m_url);
        m_opening = !m_url.isEmpty() && m_player->mediaStatus() == QMediaPlayer::LoadingMedia;
    }
    if (m_reload)
        return;
    if (m_playRequested) {
        if (m_player->playbackState() != QMediaPlayer::PlayingState)
            m_player->play();
    } else if (m_pauseRequested) {
        if (!m_opening && m_player->playbackState() != QMediaPlayer::PausedState)
            m_player->pause();
    } else if (!m_opening && m_player->playbackState() != QMediaPlayer::StoppedState) {
        m_player->stop();
    }
}

int MediaPlayer::PlayState() const
{
    if (m_failed)
        return 0;
    if (m_opening || m_reload)
        return m_playRequested ? 2 : m_pauseRequested ? 1 : 0; // where the player is heading
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState: return 2;
    case QMediaPlayer::PausedState: return 1;
    default: return 0;
    }
}

bool MediaPlayer::Mute() const
{
    return m_audio->isMuted();
}

void MediaPlayer::SetMute(bool mute)
{
    m_audio->setMuted(mute);
}

double MediaPlayer::Duration() const
{
    return double(m_player->duration()) / 1000.0;
}

void MediaPlayer::SetDisplaySize(int size)
{
    m_displaySize = size;
    if (m_video)
        m_video->setFullScreen(size == 3);
}

void MediaPlayer::showEvent(QShowEvent *event)
{
    ensureVideo();
    QWidget::showEvent(event);
}

void MediaPlayer::ensureVideo()
{
    if (m_video)
        return;
    m_video = new QVideoWidget(this);
    layout()->addWidget(m_video);
    m_player->setVideoOutput(m_video);
    m_video->setFullScreen(m_displaySize == 3);
}

void MediaPlayer::onStatusChanged(int status)
{
    if (m_opening && status != QMediaPlayer::LoadingMedia) {
        m_opening = false;
        // Requests made while the file was opening.
        QMetaObject::invokeMethod(this, &MediaPlayer::apply, Qt::QueuedConnection);
    }
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        if (m_player->source() == m_url)
            m_loaded = true;
        break;
    case QMediaPlayer::EndOfMedia:
        if (!m_playRequested || !m_loaded || m_player->source() != m_url)
            break;
        m_playRequested = false;
        emit EndOfStream(0);
        break;
    case QMediaPlayer::InvalidMedia:
        // A file handed over anew (rejected as a device, see onError, or
        // asked for meanwhile) keeps its play request: this is the end of
        // the hand-over before.
        if (!m_reload)
            m_playRequested = false;
        break;
    default:
        break;
    }
}
