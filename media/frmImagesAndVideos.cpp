#include "media/frmImagesAndVideos.h"

#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/Recitation.h"
#include "core/WindowHooks.h"
#include "media/frmQuickMedia.h"
#include "platform/MediaPlayer.h"

#include <QCloseEvent>
#include <QEvent>

frmImagesAndVideos::frmImagesAndVideos()
{
    setObjectName(QStringLiteral("frmImagesAndVideos"));
    setWindowTitle(QStringLiteral("Zendrel"));
    resize(800, 600);
    MP1 = new MediaPlayer(this);
    MP1->setObjectName(QStringLiteral("MP1"));
    MP2 = new MediaPlayer(this);
    MP2->setObjectName(QStringLiteral("MP2"));
    MP2->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
}

void frmImagesAndVideos::Form_Activate()
{
    CallingWindow = QStringLiteral("Image-Video");
    ActiveWindow = QStringLiteral("ImagesAndVideos");
}

bool frmImagesAndVideos::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void frmImagesAndVideos::closeEvent(QCloseEvent *event)
{
    if (!ShowWindowNamed(QStringLiteral("HomeWindow")))
        LogError(5, QStringLiteral("No home window to show"), QStringLiteral("Marvendi"),
                 QStringLiteral("frmImagesAndVideos"), QStringLiteral("Form_QueryUnload"), 0, QStringLiteral("None"), 0);
    MP1->Stop();
    MP1->SetFileName(QString());
    StopRecite(*MP2, *Label1);
    event->accept();
}

void RegisterImagesAndVideosWindow()
{
    RegisterWindowShower(QStringLiteral("frmImagesAndVideos"), [] {
        frmImagesAndVideos &window = Forms::Get<frmImagesAndVideos>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}

void ShowQuickMedia(const QString &reference, qint16 x, qint16 y)
{
    auto *window = new frmQuickMedia();
    window->Tag = reference;
    window->move(window->x() + x / 15, window->y() + y / 15);
    window->exec();
}
