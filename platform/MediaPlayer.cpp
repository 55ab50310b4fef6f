#include "platform/MediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVBoxLayout>
#include <QVideoWidget>

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent)
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { onStatusChanged(int(status)); });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) {
                emit ErrorOccurred(m_fileName + QStringLiteral(": ") + text);
            });
}

MediaPlayer::~MediaPlayer()
{
    m_player->stop();
}

void MediaPlayer::SetFileName(const QString &path)
{
    m_playRequested = false;
    m_loaded = false;
    m_fileName = path;
    m_url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    m_player->stop();
    // The same file again is loaded anew, so that its end is reported again.
    if (m_player->source() == m_url && !m_url.isEmpty())
        m_player->setSource(QUrl());
    m_player->setSource(m_url);
}

void MediaPlayer::Play()
{
    if (m_url.isEmpty())
        return;
    m_playRequested = true;
    m_player->play();
}

void MediaPlayer::Pause()
{
    m_player->pause();
}

void MediaPlayer::Stop()
{
    m_playRequested = false;
    m_player->stop();
}

int MediaPlayer::PlayState() const
{
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState: return 2;
    case QMediaPlayer::PausedState: return 1;
    default: return 0;
    }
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
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        if (m_player->source() == m_url)
            m_loaded = true;
        break;
    case QMediaPlayer::EndOfMedia:
        if (m_playRequested && m_loaded && m_player->source() == m_url) {
            m_playRequested = false;
            emit EndOfStream(0);
        }
        break;
    case QMediaPlayer::InvalidMedia:
        m_playRequested = false;
        break;
    default:
        break;
    }
}
