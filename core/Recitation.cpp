#include "core/Recitation.h"

#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/HandlerGuard.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"

#include <QLabel>

namespace {
const QString Module = QStringLiteral("MainModule");

bool english()
{
    return InterfaceLanguage == QLatin1String("English");
}

QString surathNameOf(qint16 surath)
{
    const QString name = surath >= 1 && surath <= 114 ? GetSurathName(surath, InterfaceLanguage) : QString();
    return name.isEmpty() ? QStringLiteral("None") : name;
}

void logMissing(const QString &path, RecitedAyah ayah)
{
    LogError(53, QStringLiteral("File not found"), path, Module, QStringLiteral("StartRecite"), ayah.surath,
             surathNameOf(ayah.surath), ayah.ayath);
}

// Checks the sound output a fresh start needs; false (the message shown)
// without one.
bool soundOutputThere()
{
    if (IsSoundCard())
        return true;
    ShowMessageForm(english() ? NoSoundCardText : GetMessage(38), 1, 0, true);
    return false;
}

// Checks what a fresh start needs: a sound output, and the first ayah's
// recitation. False (the message shown, or the missing file logged and the
// player stopped) when it cannot start; status is then the text to answer.
bool mayStart(AyahReciter &player, RecitedAyah ayah, QString *status)
{
    if (player.MovedOnTo(ayah))
        return true;
    if (!soundOutputThere()) {
        *status = QString();
        return false;
    }
    const QString path = AyahReciter::NameOf(ayah);
    if (!IsFile(path)) {
        // Nothing to recite: say so instead of reporting a recitation.
        logMissing(path, ayah);
        player.Stop();
        *status = NotRecitingStatus();
        return false;
    }
    return true;
}
}

QString RecitationName(qint16 surathNumber, qint16 ayathNumber)
{
    return AyahReciter::NameOf({surathNumber, ayathNumber});
}

QString NotRecitingStatus()
{
    return english() ? NotRecitingText : GetMessage(32);
}

QString RecitingText(qint16 surathNumber, qint16 ayathNumber)
{
    if (english())
        return QStringLiteral("Now Reciting Sura ") + QString::number(surathNumber) + QStringLiteral(" Aya ")
               + QString::number(ayathNumber);
    return GetMessage(5) + QString::number(surathNumber) + GetMessage(6) + QStringLiteral(" ")
           + QString::number(ayathNumber);
}

QString StartRecite(AyahReciter &player, qint16 surathNumber, qint16 ayathNumber, bool start,
                    const AyahSequence &onward)
{
    if (!start) {
        player.Stop();
        return NotRecitingStatus();
    }
    const RecitedAyah ayah{surathNumber, ayathNumber};
    QString status;
    if (!mayStart(player, ayah, &status))
        return status;
    if (onward)
        player.ReciteAyahs(onward);
    else
        player.ReciteAyahs([ayah](qint64 index) { return index == 0 ? std::optional(ayah) : std::nullopt; });
    return RecitingText(surathNumber, ayathNumber);
}

QString ReciteLesson(AyahReciter &player, const AyahSequence &recitations, RecitationPause pause)
{
    const std::optional<RecitedAyah> first = recitations ? recitations(0) : std::nullopt;
    if (!first) {
        player.Stop();
        return NotRecitingStatus();
    }
    // A lesson always starts afresh.
    player.Stop();
    if (!soundOutputThere())
        return QString();
    // A recitation missing, the first as any other, is reported by the
    // player in its turn (and logged then): the lesson goes on past it as
    // past any recitation that cannot be played.
    player.ReciteAyahs(recitations, pause);
    return RecitingText(first->surath, first->ayath);
}

bool StopRecite(AyahReciter &player, QLabel &label)
{
    player.Stop();
    label.setText(QString());
    return false;
}

void WatchRecitation(AyahReciter &player, QWidget &window, HandlerState &state, std::function<void()> stop)
{
    QObject::connect(&player, &RecitationPlayer::ItemFailed, &window, [&player](qint64 index, const QString &why) {
        const std::optional<RecitedAyah> ayah = player.AyahAt(index);
        if (!ayah)
            return;
        const QString path = AyahReciter::NameOf(*ayah);
        if (!IsFile(path))
            logMissing(path, *ayah);
        else
            LogError(75, path + QStringLiteral(": ") + why, QStringLiteral("MediaPlayer"), Module,
                     QStringLiteral("StartRecite"), ayah->surath, surathNameOf(ayah->surath), ayah->ayath);
    });
    QObject::connect(&player, &RecitationPlayer::OutputLost, &window,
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
