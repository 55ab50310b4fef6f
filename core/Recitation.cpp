/*
 * Turns a reading window's start, lesson and stop requests into calls on its AyahReciter, and
 * answers the status text to show: English literals, or numbered messages when the interface is
 * not English. StartRecite first makes sure the ayah can start (mayStart), then hands the player a
 * sequence. ReciteLesson stops the player and hands over the whole lesson. WatchRecitation
 * connects the player's ItemFailed and OutputLost signals to logging, to the window's stop
 * callback and to the no-sound-device message.
 */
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
    // A surah outside 1 to 114 is never looked up. Such a surah, like one whose name comes back
    // empty, is logged as None.
    const QString name = surath >= 1 && surath <= 114 ? GetSurathName(surath, InterfaceLanguage) : QString();
    return name.isEmpty() ? QStringLiteral("None") : name;
}

void logMissing(const QString &path, RecitedAyah ayah)
{
    LogError(53, QStringLiteral("File not found"), path, Module, QStringLiteral("StartRecite"), ayah.surath,
             surathNameOf(ayah.surath), ayah.ayath);
}

// Checks what a fresh start needs: the first ayah's recitation. False (the
// missing file logged and the player stopped) when it cannot start.
bool mayStart(AyahReciter &player, RecitedAyah ayah)
{
    // A player that has already moved on to this ayah passes without the file check.
    if (player.MovedOnTo(ayah))
        return true;
    const QString path = AyahReciter::NameOf(ayah);
    if (IsFile(path))
        return true;
    // Nothing to recite: say so instead of reporting a recitation.
    logMissing(path, ayah);
    player.Stop();
    return false;
}

void showNoSoundDevice()
{
    ShowMessageForm(english() ? NoSoundCardText : GetMessage(38), 1, 0, true);
}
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
    // Messages 5 and 6 give the Malayalam words before the surah number and before the ayah
    // number. Only the ayah number gets an extra blank in front of it.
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
    if (!mayStart(player, ayah))
        return NotRecitingStatus();
    if (onward)
        player.ReciteAyahs(onward);
    else
        player.ReciteAyahs([ayah](qint64 index) { return index == 0 ? std::optional(ayah) : std::nullopt; });
    return RecitingText(surathNumber, ayathNumber);
}

QString ReciteLesson(AyahReciter &player, const AyahSequence &recitations, RecitationPause pause)
{
    // A missing sequence and a sequence with no first entry both stop the player and answer the
    // not-reciting text.
    const std::optional<RecitedAyah> first = recitations ? recitations(0) : std::nullopt;
    if (!first) {
        player.Stop();
        return NotRecitingStatus();
    }
    // A lesson always starts afresh.
    player.Stop();
    player.ReciteAyahs(recitations, pause);
    return RecitingText(first->surath, first->ayath);
}

bool StopRecite(AyahReciter &player, QLabel &label)
{
    player.Stop();
    label.setText(QString());
    return false;
}

void WatchRecitation(AyahReciter &player, QWidget &window, HandlerState &state,
                     std::function<void(const QString &status)> stop)
{
    // The key carried by the signal is turned back into its ayah. A file that is missing is logged
    // as error 53, as at a start; any other failure is logged as 75 with the player's reason.
    QObject::connect(&player, &RecitationPlayer::ItemFailed, &window, [](qint64, const QString &why, quint64 key) {
        const RecitedAyah ayah = AyahReciter::AyahOf(key);
        const QString path = AyahReciter::NameOf(ayah);
        if (!IsFile(path))
            logMissing(path, ayah);
        else
            LogError(75, path + QStringLiteral(": ") + why, QStringLiteral("MediaPlayer"), Module,
                     QStringLiteral("StartRecite"), ayah.surath, surathNameOf(ayah.surath), ayah.ayath);
    });
    // The connection is queued, so the log, the stop and the message run later from the window's
    // event loop rather than inside the player's emission.
    QObject::connect(&player, &RecitationPlayer::OutputLost, &window,
                     [&window, &state, stop = std::move(stop)](const QString &why, bool noOutput) {
        LogError(75, why, QStringLiteral("MediaPlayer"), Module, QStringLiteral("StartRecite"), 0,
                 QStringLiteral("None"), 0);
        // Without any output the status is the empty text; an output lost while reciting gives the
        // not-reciting text.
        stop(noOutput ? QString() : NotRecitingStatus());
        // One message at a time: a loss told while the window's message is
        // up adds nothing, and a window closed meanwhile is left alone.
        HandlerGuard guard(&window, state);
        if (!guard.Entered())
            return;
        showNoSoundDevice();
    }, Qt::QueuedConnection);
}
