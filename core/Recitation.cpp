#include "core/Recitation.h"

#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/HandlerGuard.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/ScrambledFiles.h"
#include "platform/MediaPlayer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

namespace {
const QString Module = QStringLiteral("MainModule");

QString surathNameOf(qint16 surath)
{
    if (surath >= 1 && surath <= 114 && !SurathNameArray[surath - 1].isEmpty())
        return SurathNameArray[surath - 1];
    return QStringLiteral("None");
}

bool english()
{
    return InterfaceLanguage == QLatin1String("English");
}

QString stoppedText()
{
    return english() ? NotRecitingText : GetMessage(32);
}

// A WAV's header, and the chunk heads before its samples, lie in its first
// bytes: enough to know the clip's form and length without reading it.
constexpr qint64 HeadBytes = 64 * 1024;

void logPlayerFailure(const QString &path, qint16 surath, qint16 ayath, const QString &why)
{
    LogError(75, path + QStringLiteral(": ") + why, QStringLiteral("MediaPlayer"), Module,
             QStringLiteral("StartRecite"), surath, surathNameOf(surath), ayath);
}

// Changes whenever the stored file does, so that a recitation queued ahead
// from an older file is not played for a newer one.
QByteArray identityOf(const QFileInfo &info)
{
    return QByteArray::number(info.size()) + ':' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

// Reads the stored recitation whole with its header restored, on the
// player's loader thread; a file larger than a recitation can be is refused
// unread.
SoundReader readerOf(const QString &path)
{
    return [path] {
        const qint64 limit = RecitationStream::MaxFileBytes;
        if (QFileInfo(path).size() > limit)
            return SoundFile{{}, QStringLiteral("more than %1 bytes, more than a recitation can be").arg(limit)};
        QString error;
        QByteArray wav = ReadRestoredFile(path, ScrambledKind::Wav, &error, limit + 1);
        if (!error.isEmpty())
            return SoundFile{{}, error};
        if (wav.size() > limit)
            return SoundFile{{}, QStringLiteral("more than %1 bytes, more than a recitation can be").arg(limit)};
        return SoundFile{std::move(wav), {}};
    };
}
}

QString RecitationName(qint16 surathNumber, qint16 ayathNumber)
{
    return StoredRecitationFileName(SoundFolder, surathNumber, ayathNumber);
}

QString StartRecite(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber, bool start)
{
    if (!start) {
        player.SetFileName(QString());
        player.Stop();
        return stoppedText();
    }
    if (!IsSoundCard()) {
        ShowMessageForm(english() ? NoSoundCardText : GetMessage(38), 1, 0, true);
        return QString();
    }
    const QString path = RecitationName(surathNumber, ayathNumber);
    if (!IsFile(path)) {
        // Nothing to recite: say so instead of reporting a recitation.
        LogError(53, QStringLiteral("File not found"), path, Module, QStringLiteral("StartRecite"), surathNumber,
                 surathNameOf(surathNumber), ayathNumber);
        player.SetFileName(QString());
        player.Stop();
        return stoppedText();
    }
    // Only the head is read here, for the clip's form and length; the player
    // reads the rest on its own thread.
    const QFileInfo info(path);
    QString error;
    const QByteArray head = ReadRestoredFile(path, ScrambledKind::Wav, &error, HeadBytes);
    const SoundSource source{.name = path,
                             .head = head,
                             .size = info.size(),
                             .identity = identityOf(info),
                             .read = readerOf(path),
                             .failed = [path, surathNumber, ayathNumber](const QString &why) {
                                 logPlayerFailure(path, surathNumber, ayathNumber, why);
                             }};
    if (!error.isEmpty()) {
        logPlayerFailure(path, surathNumber, ayathNumber, error);
        player.SetFileName(QString());
        player.Stop();
        return stoppedText();
    }
    if (!player.SetSound(source)) {
        // Logged as the player's failure: nothing plays.
        player.Stop();
        return stoppedText();
    }
    player.Play();
    if (english())
        return QStringLiteral("Now Reciting Sura ") + QString::number(surathNumber) + QStringLiteral(" Aya ")
               + QString::number(ayathNumber);
    return GetMessage(5) + QString::number(surathNumber) + GetMessage(6) + QStringLiteral(" ")
           + QString::number(ayathNumber);
}

void PrepareRecitation(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber, qint64 silenceMs)
{
    if (!IsSoundCard())
        return;
    const QString path = RecitationName(surathNumber, ayathNumber);
    if (!IsFile(path))
        return;
    // Nothing is read here: the player reads it on its own thread.
    const QFileInfo info(path);
    player.PrepareSound({.name = path, .head = {}, .size = info.size(), .identity = identityOf(info),
                         .read = readerOf(path), .failed = {}},
                        silenceMs);
}

void WatchSoundOutput(MediaPlayer &player, QWidget &window, HandlerState &state, std::function<void()> stop)
{
    QObject::connect(&player, &MediaPlayer::SoundOutputLost, &window,
                     [&window, &state, stop = std::move(stop)](const QString &why) {
        LogError(75, why, QStringLiteral("MediaPlayer"), Module, QStringLiteral("StartRecite"), 0,
                 QStringLiteral("None"), 0);
        // One message at a time: a loss told while the window's message is
        // up adds nothing, and a window closed meanwhile is left alone.
        HandlerGuard guard(&window, state);
        if (!guard.Entered())
            return;
        stop();
        if (!guard.OwnerAlive())
            return;
        ShowMessageForm(english() ? NoSoundCardText : GetMessage(38), 1, 0, true);
    }, Qt::QueuedConnection);
}

bool StopRecite(MediaPlayer &player, QLabel &label)
{
    player.Stop();
    player.SetFileName(QString());
    label.setText(QString());
    return false;
}
