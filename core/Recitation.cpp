#include "core/Recitation.h"

#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/ScrambledFiles.h"
#include "platform/MediaPlayer.h"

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

// The player's own failures (a file it cannot open or play) are logged.
void logPlayerFailures(MediaPlayer &player)
{
    static const char *const key = "marvendiFailuresLogged";
    if (player.property(key).toBool())
        return;
    player.setProperty(key, true);
    QObject::connect(&player, &MediaPlayer::ErrorOccurred, &player, [](const QString &description) {
        LogError(75, description, QStringLiteral("MediaPlayer"), Module, QStringLiteral("StartRecite"), 0,
                 QStringLiteral("None"), 0);
    });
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
    logPlayerFailures(player);
    if (!player.SetSound(path, ReadRestoredFile(path, ScrambledKind::Wav))) {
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
    if (IsFile(path))
        player.PrepareSound(path, ReadRestoredFile(path, ScrambledKind::Wav), silenceMs);
}

bool StopRecite(MediaPlayer &player, QLabel &label)
{
    player.Stop();
    player.SetFileName(QString());
    label.setText(QString());
    return false;
}
