#include "core/StartUp.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScreenFitting.h"
#include "core/WindowHooks.h"
#include "platform/MediaPlayer.h"

#include <QCoreApplication>

namespace {
void logSubMain(qint32 number, const QString &description, const QString &source)
{
    LogError(number, description, source, QStringLiteral("MainModule"), QStringLiteral("Sub Main"), 0,
             QStringLiteral("None"), 0);
}

void EndWithUnexpectedError()
{
    ShowMessageForm(QStringLiteral("Unexpected Error...!!!"), 1, 0, true);
    EndProgram();
}

void logPlay(qint32 number, const QString &description, const QString &source)
{
    LogError(number, description, source, QStringLiteral("MainModule"), QStringLiteral("Play"), 0,
             QStringLiteral("None"), 0);
}
}

void ShowLowResolutionNotice(const QString &text)
{
    ShowMessageForm(text, 1, 0, true);
}

void SubMain()
{
    // Any window may meet a screen too small, from the first one on.
    SetLowResolutionNotice(ShowLowResolutionNotice);
    const QString program = ProgramFolder();
    DataFolder = program + QStringLiteral("/Data1/");
    ImageFolder = DataFolder;
    InterfaceLanguage = QStringLiteral("English");
    WindowMovable = false;
    SoundFolder = program + QStringLiteral("/Data1/");

    const QString database = DataFolder + QStringLiteral("xlhq.qvd");
    if (!IsFolder(program + QStringLiteral("/Data1")) || !IsFile(database)) {
        EndWithUnexpectedError();
        return;
    }

    // Read into memory with its header restored; the file is not touched.
    // A database that cannot be opened (empty, cut short, damaged) is as
    // good as none: every window would open empty. Its failure is logged.
    MainDatabase = OpenMainDatabase(database);
    if (!MainDatabase) {
        EndWithUnexpectedError();
        return;
    }

    if (GetScreenWidth() != 800 && GetScreenHeight() != 600)
        ShowMessageForm(QStringLiteral("Change Screen Resolution to 800 x 600 for Full Screen Mode\r\n"
                                       "Change the Color Mode to highest possible"),
                        1, 0, true);

    if (!ShowWindowNamed(SplashWindowName))
        logSubMain(5, QStringLiteral("The splash window is not available"), QStringLiteral("Sub Main"));
}

namespace {
// Each request of Play, counted: the end of a sound acts only when nothing
// has been asked for since.
quint64 playRequests = 0;
bool playLooping = false;

// At the end of a sound: looping, the file is played again (handed over
// anew, as at the first play); else it is let go of, so that nothing of it
// (its pipeline's threads, its stream at the sound server) stays for the
// rest of the run. Done from the event loop, not inside the player's own
// report of the end.
void afterTheEnd(MediaPlayer *player)
{
    QMetaObject::invokeMethod(
        player,
        [player, request = playRequests] {
            if (request != playRequests)
                return;
            if (playLooping) {
                player->SetFileName(player->FileName());
                player->Play();
            } else {
                player->SetFileName(QString());
            }
        },
        Qt::QueuedConnection);
}
}

MediaPlayer &PlaySoundPlayer()
{
    // The library's player, hidden: it keeps Qt's player from being handed
    // a file again while it still opens one (asked for in quick succession,
    // a sound restarted on the same loaded file could stay "playing" at a
    // standstill for ever, never reaching its end).
    static MediaPlayer *player = [] {
        auto *p = new MediaPlayer;
        QObject::connect(p, &MediaPlayer::ErrorOccurred, p,
                         [p](const QString &text) { logPlay(5, text, p->FileName()); });
        QObject::connect(p, &MediaPlayer::EndOfStream, p, [p] { afterTheEnd(p); });
        return p;
    }();
    return *player;
}

void Play(const QString &fileName, bool looping)
{
    MediaPlayer &player = PlaySoundPlayer();
    ++playRequests;
    playLooping = false;
    if (fileName == QLatin1String("NoFile")) {
        player.SetFileName(QString());
        return;
    }
    if (!IsFile(fileName)) {
        player.SetFileName(QString());
        logPlay(53, QStringLiteral("File not found"), fileName);
        return;
    }
    playLooping = looping;
    player.SetFileName(fileName);
    player.Play();
}
