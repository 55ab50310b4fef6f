#include "platform/MediaPlayer.h"

#include "platform/MediaBackend.h"
#include "platform/RecitationStream.h"

#include <QAudioOutput>
#include <QCryptographicHash>
#include <QFile>
#include <QMediaPlayer>
#include <QVBoxLayout>
#include <QVideoWidget>

struct MediaPlayer::Sound
{
    SoundSource source;
    WavLayout layout;
};

namespace {
// A sound given whole, as a source whose reader hands over its bytes.
SoundSource wholeSound(const QString &name, const QByteArray &wav)
{
    return {.name = name,
            .head = wav,
            .size = wav.size(),
            .identity = QCryptographicHash::hash(wav, QCryptographicHash::Sha1),
            .read = [wav] { return SoundFile{wav, {}}; },
            .failed = {}};
}
}

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent)
{
    PrepareMediaBackend();
    m_audio = new QAudioOutput(this);
    m_player = newQtPlayer(m_audio);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QMediaPlayer *MediaPlayer::newQtPlayer(QAudioOutput *audio)
{
    auto *player = new QMediaPlayer(this);
    player->setAudioOutput(audio);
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
        // Qt's player now and then rejects a sound file handed over as an
        // open device ("a different type than handled"), as if it had no
        // bytes, and plays the same file handed over again: it is handed
        // over anew a few times, the play request kept, before it counts.
        if (m_byDevice && m_errorRetries < MaxErrorRetries) {
            ++m_errorRetries;
            m_reload = true;
            QMetaObject::invokeMethod(this, &MediaPlayer::apply, Qt::QueuedConnection);
            return;
        }
        // The file handed over will not play: no end follows.
        m_failed = true;
        m_playRequested = false;
    }
    if (wasOpening)
        QMetaObject::invokeMethod(this, &MediaPlayer::apply, Qt::QueuedConnection);
    emit ErrorOccurred(m_fileName + QStringLiteral(": ") + text);
}

MediaPlayer::~MediaPlayer()
{
    // The stream's output is closed on its own thread, and its threads
    // joined, while this widget is still whole.
    m_stream.reset();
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
    dropSound();
    m_playRequested = false;
    m_pauseRequested = false;
    m_loaded = false;
    m_failed = false;
    m_restarts = 0;
    m_errorRetries = 0;
    m_fileName = path;
    m_url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    m_reload = true;
    apply();
}

bool MediaPlayer::SetSound(const QString &name, const QByteArray &wav)
{
    return SetSound(wholeSound(name, wav));
}

void MediaPlayer::soundFailed(const SoundSource &source, const QString &why)
{
    if (source.failed)
        source.failed(why);
    emit ErrorOccurred(source.name + QStringLiteral(": ") + why);
}

bool MediaPlayer::SetSound(const SoundSource &source)
{
    QString why;
    std::optional<WavLayout> layout = WavLayout::Read(source.head, source.size, &why);
    if (layout && source.size > RecitationStream::MaxFileBytes) {
        layout.reset();
        why = QStringLiteral("%1 bytes, more than a recitation can be").arg(source.size);
    }
    if (!layout) {
        SetFileName(QString());
        m_failed = true;
        soundFailed(source, why);
        return false;
    }
    if (!m_url.isEmpty()) {
        // A file loaded on the Qt player goes first.
        m_url = QUrl();
        m_playRequested = m_pauseRequested = false;
        m_reload = true;
        apply();
    }
    // The sound playing stops; one that has ended leaves the stream as it
    // is, so the sound queued behind it can go on.
    if (m_stream && m_stream->Holds(m_playingClip))
        dropSound();
    m_playRequested = false;
    m_failed = false;
    m_fileName = source.name;
    m_sound = std::make_unique<Sound>(Sound{source, *layout});
    if (!m_stream) {
        m_stream = std::make_unique<RecitationStream>();
        m_stream->SetMuted(m_audio->isMuted());
        connect(m_stream.get(), &RecitationStream::ClipEnded, this, &MediaPlayer::onClipEnded);
        connect(m_stream.get(), &RecitationStream::ClipFailed, this, &MediaPlayer::onClipFailed);
        connect(m_stream.get(), &RecitationStream::OutputLost, this, &MediaPlayer::onOutputLost);
    }
    return true;
}

void MediaPlayer::PrepareSound(const QString &name, const QByteArray &wav, qint64 silenceMs)
{
    PrepareSound(wholeSound(name, wav), silenceMs);
}

void MediaPlayer::PrepareSound(const SoundSource &source, qint64 silenceMs)
{
    if (!m_sound || !m_stream || !m_playRequested || !m_stream->Holds(m_playingClip))
        return;
    if (m_preparedClip && m_preparedName == source.name && m_preparedIdentity == source.identity
        && m_stream->Holds(m_preparedClip))
        return;
    DropPreparedSound();
    const quint64 id = ++m_lastClip;
    if (!m_stream->Queue(id, source.read, silenceMs * 1000))
        return;
    m_preparedClip = id;
    m_preparedName = source.name;
    m_preparedIdentity = source.identity;
}

void MediaPlayer::DropPreparedSound()
{
    if (m_preparedClip && m_stream)
        m_stream->Unqueue(m_preparedClip);
    m_preparedClip = 0;
    m_preparedName.clear();
    m_preparedIdentity.clear();
}

QString MediaPlayer::PreparedSound() const
{
    return m_preparedClip && m_stream->Holds(m_preparedClip) ? m_preparedName : QString();
}

void MediaPlayer::playSound()
{
    if (m_playRequested && m_stream->Holds(m_playingClip))
        return;
    m_playRequested = true;
    const bool prepared = m_preparedClip && m_preparedName == m_sound->source.name
                          && m_preparedIdentity == m_sound->source.identity && m_stream->Holds(m_preparedClip);
    if (prepared) {
        m_playingClip = m_preparedClip;
    } else {
        m_playingClip = ++m_lastClip;
        m_stream->Play(m_playingClip, m_sound->source.read);
    }
    m_preparedClip = 0;
    m_preparedName.clear();
    m_preparedIdentity.clear();
}

void MediaPlayer::onClipEnded(quint64 id)
{
    if (id != m_playingClip || !m_playRequested)
        return;
    m_playRequested = false;
    emit EndOfStream(0);
}

void MediaPlayer::onClipFailed(quint64 id, const QString &why)
{
    // A sound queued ahead that cannot be read is its own recitation's to
    // report, if it is ever recited.
    if (id == m_preparedClip)
        DropPreparedSound();
    if (id != m_playingClip || !m_playRequested || !m_sound)
        return;
    m_playRequested = false;
    m_failed = true;
    DropPreparedSound();
    soundFailed(m_sound->source, why);
}

void MediaPlayer::onOutputLost(const QString &why)
{
    if (!m_sound || !m_playRequested)
        return;
    m_playRequested = false;
    m_playingClip = 0;
    DropPreparedSound();
    emit SoundOutputLost(why);
}

void MediaPlayer::dropSound()
{
    if (m_stream)
        m_stream->Stop();
    m_sound.reset();
    m_playingClip = 0;
    DropPreparedSound();
}

void MediaPlayer::Play()
{
    if (m_sound) {
        playSound();
        return;
    }
    if (m_url.isEmpty())
        return;
    m_playRequested = true;
    m_pauseRequested = false;
    apply();
}

void MediaPlayer::Pause()
{
    // A pause asked for while the file opens is kept and applied once it is open.
    if (m_sound) {
        Stop(); // a recitation is not resumed: it starts again
        return;
    }
    m_playRequested = false;
    m_pauseRequested = true;
    if (!m_opening && !m_reload)
        m_player->pause();
}

void MediaPlayer::Stop()
{
    m_playRequested = false;
    m_pauseRequested = false;
    if (m_sound) {
        m_stream->Stop();
        m_playingClip = 0;
        DropPreparedSound();
        return;
    }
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
    if (m_sound)
        return m_playRequested && m_stream->Holds(m_playingClip) ? 2 : 0;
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
    if (m_stream)
        m_stream->SetMuted(mute);
}

double MediaPlayer::Duration() const
{
    if (m_sound)
        return double(m_sound->layout.DurationUs()) / 1e6;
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

bool MediaPlayer::PlayedToItsEnd() const
{
    // A clip of no known length cannot be told from an early end; it counts.
    return m_player->position() > 0 || m_player->duration() <= 0;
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
        if (!PlayedToItsEnd() && m_restarts < MaxRestarts) {
            // The end of the file before: this file has not played yet.
            ++m_restarts;
            m_player->setPosition(0);
            m_player->play();
            break;
        }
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
