#include "core/StartUp.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScreenFitting.h"
#include "core/WindowHooks.h"
#include "platform/MediaBackend.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QUrl>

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
// Each request of Play, counted: the end of a sound lets go of it only when
// nothing has been asked for since.
quint64 playRequests = 0;
}

QMediaPlayer &PlaySoundPlayer()
{
    static QMediaPlayer *player = [] {
        PrepareMediaBackend();
        auto *p = new QMediaPlayer(qApp);
        p->setAudioOutput(new QAudioOutput(p));
        QObject::connect(p, &QMediaPlayer::errorOccurred, p,
                         [p](QMediaPlayer::Error, const QString &text) {
                             logPlay(5, text, p->source().toLocalFile());
                         });
        // A sound played to its end leaves the player paused at its end,
        // its streaming threads and its stream at the sound server kept for
        // the rest of the run: the file is let go of once it has ended.
        QObject::connect(p, &QMediaPlayer::mediaStatusChanged, p, [p](QMediaPlayer::MediaStatus status) {
            if (status != QMediaPlayer::EndOfMedia)
                return;
            QMetaObject::invokeMethod(
                p,
                [p, request = playRequests] {
                    if (request == playRequests)
                        p->setSource(QUrl());
                },
                Qt::QueuedConnection);
        });
        return p;
    }();
    return *player;
}

void Play(const QString &fileName, bool looping)
{
    QMediaPlayer &player = PlaySoundPlayer();
    ++playRequests;
    player.stop();
    if (fileName == QLatin1String("NoFile")) {
        player.setSource(QUrl());
        return;
    }
    if (!IsFile(fileName)) {
        player.setSource(QUrl());
        logPlay(53, QStringLiteral("File not found"), fileName);
        return;
    }
    player.setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    player.setSource(QUrl::fromLocalFile(fileName));
    player.play();
}
