/*
 * Builds the quick-media window and runs it modally. ShowModal creates a fresh window, moves it
 * onto the screen, shows it and spins a local event loop until the window unloads or is destroyed.
 * An activation runs OnActivate: from the window system, or from the queue through m_activation
 * when none arrives. OnActivate reads the reference in Tag and either plays the video in MP1 or
 * shows the picture in picImage at MP1's place, then sets the title. Closing goes through Unload,
 * whose Form_Unload saves the hover fields into the statics and stops the player.
 */
#include "media/frmQuickMedia.h"

#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"
#include "core/ScreenFitting.h"
#include "media/MediaLibrary.h"
#include "media/MediaPanes.h"
#include "platform/MediaPlayer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

QPointer<frmQuickMedia> &current()
{
    // A QPointer, so Current answers null once the window it points at has been destroyed.
    static QPointer<frmQuickMedia> open;
    return open;
}

// Integer division rounds each value down; with TwipsPerPixel at 15, for example, 960 twips gives
// 64 px and 7 twips gives 0.
QRect px(int left, int top, int width, int height)
{
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

// The twips corner shared by the player and the picture; the well panel starts 120 and 60 twips
// outside it.
constexpr int PlayerLeft = 960, PlayerTop = 600;

// The top-left corner that keeps the rectangle within the available part of
// the opener's screen (or of the screen at the rectangle, or the primary one).
QPoint KeptOnScreen(const QRect &wanted, const QWidget *opener)
{
    QScreen *screen = opener ? opener->screen() : QGuiApplication::screenAt(wanted.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted.topLeft();
    const QRect area = screen->availableGeometry();
    // Clamps at into [low, high]. With an area 1920 px wide from 0, a width of 500 and x at 1700,
    // high is 1920 - 500 = 1420, so x becomes 1420. A rectangle wider than the area gives high <
    // low, and max then keeps its left edge at low.
    const auto keep = [](int at, int low, int high) { return std::max(low, std::min(at, high)); };
    return {keep(wanted.x(), area.left(), area.right() + 1 - wanted.width()),
            keep(wanted.y(), area.top(), area.bottom() + 1 - wanted.height())};
}

} // namespace

frmQuickMedia::frmQuickMedia() : SkinnedWindow(QStringLiteral("frmQuickMedia"), false)
{
    using Skin::Glyph;
    using Skin::Shape;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Restores the hover state that Form_Unload saved when the previous window closed.
    NoButtonLit = s_noButtonLit;
    LitButton = s_litButton;
    SetBackground({.key = QStringLiteral("frmQuickMedia"), .twips = {7290, 6240}, .titleBandTwips = 510,
                   .panels = {{{PlayerLeft - 120, PlayerTop - 60, 6210, 4620}, Skin::PanelKind::Well},
                              // The band's lines keep 4 px clear of its buttons.
                              {{3060, 5220, 1140, 465}, Skin::PanelKind::Band}}});
    move(450 / TwipsPerPixel, 1725 / TwipsPerPixel); // the designed place; the opener moves it

    // First in the tab order, outside the visible area: it holds the focus.
    txtRemoveFocus = new QLineEdit(this);
    txtRemoveFocus->setObjectName(QStringLiteral("txtRemoveFocus"));
    // At 7920 twips it lies right of the background's 7290-twip width, so it can take the focus
    // without being seen.
    txtRemoveFocus->setGeometry(px(7920, 120, 1695, 285));

    lblTitle = NewMediaTitleLabel(this, px(600, 60, 6165, 345));
    picImage = NewPicturePane(this, px(PlayerLeft, PlayerTop, 3585, 2685));
    // Hidden until OnActivate meets an image reference; MP1 likewise stays hidden until it meets a
    // video.
    picImage->hide();

    MP1 = new MediaPlayer(this);
    MP1->setObjectName(QStringLiteral("MP1"));
    MP1->setGeometry(px(PlayerLeft, PlayerTop, 3585, 2685));
    MP1->hide();
    WatchPlayerEvents(*MP1, [this] { MP1_Click(); }, [this] { MP1_GotFocus(); }, [this] { MP1_KeyPress(); });
    connect(MP1, &MediaPlayer::EndOfStream, this, [this] { MP1_EndOfStream(); });
    connect(MP1, &MediaPlayer::ErrorOccurred, this,
            [this](const QString &description) { LogFailure(QStringLiteral("MP1_Error"), description); });

    SetButtons({
        // 4 px from the frame's inner line.
        {.control = QStringLiteral("imgExit"), .name = QStringLiteral("Exit"), .place = {120, 5565, 1140, 510},
         .art = {.english = QStringLiteral("Close"), .malayalam = MalayalamToFontText(QString::fromUtf16(u"അടയ്ക്കുക"))},
         .click = [this] { imgExit_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")},
        {.control = QStringLiteral("imgFullScreen"), .name = QStringLiteral("FullScreen"), .place = {3150, 5295, 435, 315},
         .art = {.glyph = Glyph::Up, .shape = Shape::Round}, .partners = {QStringLiteral("imgPause")},
         .click = [this] { imgFullScreen_Click(); }, .tooltip = QStringLiteral("Full Screen ( Alt-F )")},
        {.control = QStringLiteral("imgPause"), .name = QStringLiteral("Pause"), .place = {3675, 5295, 450, 315},
         .art = {.glyph = Glyph::Stop, .shape = Shape::Round, .held = true},
         .partners = {QStringLiteral("imgFullScreen")}, .click = [this] { imgPause_Click(); },
         .tooltip = QStringLiteral("Pause / Resume ( Alt-R  )"), .keep = [this] { return !Playing(); }},
    });
    ImageButton *pause = Button(QStringLiteral("imgPause"));
    // Drops every connection of the pause button's MouseMove to this window, so only
    // imgPause_MouseMove answers it.
    disconnect(pause, &ImageButton::MouseMove, this, nullptr);
    connect(pause, &ImageButton::MouseMove, this, [this] { imgPause_MouseMove(); });

    SetKeys({
        {VbKey::Escape, AnyShift, ClickOf(QStringLiteral("imgExit"))},
        {'F', ShiftAlt, [this] { imgFullScreen_Click(); }},
        {'R', ShiftAlt, [this] { imgPause_Click(); }},
    });
    SetLanguageTable({
        {.control = QStringLiteral("lblTitle"), .english = {QStringLiteral("Arial"), 0, false},
         .malayalam = {QString::fromLatin1(MalayalamFontName), 0, false}},
    });
    // The latest window built replaces any earlier one as Current.
    current() = this;
}

frmQuickMedia *frmQuickMedia::Current()
{
    return current().data();
}

bool frmQuickMedia::Playing() const
{
    // False while there is no player.
    return MP1 && MP1->PlayState() == 2;
}

bool frmQuickMedia::event(QEvent *event)
{
    // The activation that arrives after the queued opening is the same
    // activation: the media must not be opened (read, logged, played) twice.
    if (event->type() == QEvent::WindowActivate && !m_activation.TakeActivation())
        return QWidget::event(event);
    return SkinnedWindow::event(event);
}

void frmQuickMedia::OnActivate()
{
    // Every activation opens the media again.
    m_activation.Ran();
    // The kind picks the branch: "VID" plays a video and "IMG" shows a picture. Any other kind
    // shows neither and leaves the static MediaType as the last opening set it, so the title is
    // looked up under that type.
    const MediaReference reference = ReadMediaReference(Tag);
    if (reference.kind == QLatin1String("VID")) {
        MediaType = VideoType;
        const QString file = MediaFileName(DataFolder, VideoType, reference.id);
        // The player is shown even when its file is missing; the missing file is only logged.
        MP1->show();
        if (IsFile(file))
            PlayVideo(*MP1, file, true, false);
        else
            LogFailure(QStringLiteral("Form_Activate"), QStringLiteral("File not found: ") + file);
    } else if (reference.kind == QLatin1String("IMG")) {
        MediaType = ImageType;
        const QString file = MediaFileName(DataFolder, ImageType, reference.id);
        // The picture takes the player's place; in this branch the player is not shown.
        picImage->move(MP1->pos());
        picImage->show();
        const QPixmap picture = LoadStoredPicture({FormName(), QStringLiteral("Form_Activate")}, file);
        // A picture that fails to load leaves the pane empty at its designed size. A loaded one
        // resizes the pane to the picture's own size, which may be larger than the well.
        if (!picture.isNull()) {
            picImage->setPixmap(picture);
            picImage->resize(picture.size());
        }
    }
    const QString title = GetMediaTitle({FormName(), QStringLiteral("GetTitle")}, MediaType, InterfaceLanguage, reference.id);
    // In Malayalam the stored title is converted with FontBytesToDisplay before it is shown.
    lblTitle->setText(InterfaceLanguage == QLatin1String("Malayalam") ? FontBytesToDisplay(title) : title);
}

void frmQuickMedia::Form_Unload()
{
    // Saved so that the next window's constructor starts from this hover state.
    s_noButtonLit = NoButtonLit;
    s_litButton = LitButton;
    MP1->Stop();
    MP1->SetFileName(QString());
}

void frmQuickMedia::closeEvent(QCloseEvent *event)
{
    // The close is ignored here and done by Unload instead, so that Form_Unload runs and the
    // Unloaded signal ends ShowModal's loop.
    event->ignore();
    Unload();
}

void frmQuickMedia::imgFullScreen_Click()
{
    // Only a video has a full-screen size; in image mode the button does nothing.
    if (MediaType == VideoType)
        MP1->SetDisplaySize(3);
}

void frmQuickMedia::imgPause_Click()
{
    PauseOrResumeVideo(*this, *MP1, MediaType);
}

void frmQuickMedia::imgPause_MouseMove()
{
    PauseButtonMouseMove(*this, *MP1, QStringLiteral("imgFullScreen"));
}

void frmQuickMedia::MP1_Click()
{
    // The player's click, end of stream and key press each set display size 0, the size that
    // imgFullScreen_Click leaves at 3.
    MP1->SetDisplaySize(0);
}

void frmQuickMedia::MP1_EndOfStream()
{
    MP1->SetDisplaySize(0);
}

void frmQuickMedia::MP1_GotFocus()
{
    // Sends the focus to the off-screen edit, so the player never keeps the keyboard focus.
    txtRemoveFocus->setFocus();
}

void frmQuickMedia::MP1_KeyPress()
{
    // A key press on the player resumes play as well as leaving full screen.
    MP1->Play();
    MP1->SetDisplaySize(0);
}

void frmQuickMedia::ShowModal(const QString &reference, int x, int y, QWidget *opener)
{
    // A QPointer, so a window destroyed while it is shown or activated reads as null at the check
    // before exec.
    QPointer<frmQuickMedia> window = new frmQuickMedia();
    window->Tag = reference;
    // A modal window off every screen would leave the reader seemingly frozen.
    const QPoint over = window->pos() + QPoint(x / TwipsPerPixel, y / TwipsPerPixel);
    window->move(KeptOnScreen(QRect(over, window->size()), opener));
    QEventLoop loop;
    bool closed = false;
    // closed records a close that happens before exec starts, when quit would have no running loop
    // to stop.
    auto finish = [&closed, &loop] {
        closed = true;
        loop.quit();
    };
    // Either an unload or the window's destruction ends the wait.
    QObject::connect(window, &SkinnedWindow::Unloaded, &loop, finish);
    QObject::connect(window, &QObject::destroyed, &loop, finish);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    // Where the window system gives no activation, the opening runs from the queue.
    window->m_activation.Queue(window, [window] { window->Form_Activate(); });
    // When the window is already gone or closed, the loop is not entered; otherwise this blocks
    // until finish quits it.
    if (window && !closed)
        loop.exec();
}
