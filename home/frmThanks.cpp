/*
 * The thank-you window that ends a run. Its activation steps run once, through the window system's
 * activation or through a queued fallback from a programmatic show, with a guard that stops the
 * two from overlapping. They fit the screen, set the background for the interface language, take
 * away every installed copy of the data font and then start the timer. The timer ends the run on
 * its tenth tick, and a click or a key ends it sooner. Every ending stops the timer, starts Change
 * when the file is present and ends the program.
 */
#include "home/frmThanks.h"

#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/ScreenFitting.h"
#include "home/HomeSkin.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>

namespace {
// A function-local static, so one interval serves every window made afterwards and can be set
// before any exists; it defaults to 1000 ms.
int &tickInterval()
{
    static int interval = 1000;
    return interval;
}
}

void frmThanks::SetTickInterval(int milliseconds)
{
    // Zero or a negative value falls back to 1000 ms, so the timer never runs with interval 0,
    // which would fire on every pass of the event loop.
    tickInterval() = milliseconds > 0 ? milliseconds : 1000;
}

int frmThanks::TickInterval()
{
    return tickInterval();
}

QString frmThanks::ChangeProgramPath()
{
    return ProgramFolder() + QStringLiteral("/Change");
}

frmThanks::frmThanks(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmThanks"));
    setWindowTitle(QStringLiteral("Zendrel"));
    setFixedSize(800, 600);
    setWindowState(Qt::WindowMaximized);
    picBackEnglish = HomeSkin::ThanksBackground(QStringLiteral("English"));
    picBackMalayalam = HomeSkin::ThanksBackground(QStringLiteral("Malayalam"));
    // English is the default until ChangeInterface applies the interface language during
    // activation.
    m_background = picBackEnglish;
    BackgroundName = QStringLiteral("picBackEnglish");
    // The timer waits with interval 0 until the activation starts it.
    Timer1.setInterval(0);
    connect(&Timer1, &QTimer::timeout, this, &frmThanks::Timer1_Timer);
}

bool frmThanks::event(QEvent *event)
{
    // Activation from the window system runs the steps only when the fallback hands it over; the
    // queued call from showEvent is the other way in.
    if (event->type() == QEvent::WindowActivate && activation.TakeActivation())
        Form_Activate();
    return QWidget::event(event);
}

void frmThanks::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The run must end even when the window system never activates this window.
    if (!event->spontaneous())
        activation.Queue(this, [this] { Form_Activate(); });
}

void frmThanks::ChangeInterface(const QString &language)
{
    // An unknown language changes neither the background nor its name and does not repaint.
    if (language == QLatin1String("English")) {
        m_background = picBackEnglish;
        BackgroundName = QStringLiteral("picBackEnglish");
    } else if (language == QLatin1String("Malayalam")) {
        m_background = picBackMalayalam;
        BackgroundName = QStringLiteral("picBackMalayalam");
    } else {
        return;
    }
    update();
}

void frmThanks::Form_Activate()
{
    // The guard turns away a nested entry, for example another activation delivered while the font
    // loop lets events through.
    HandlerGuard guard(this, activating);
    if (!guard.Entered())
        return;
    activation.Ran();
    if (GetScreenHeight() != 600 || GetScreenWidth() != 800) {
        // When SetResolution answers true, this call goes no further: no language, no font removal
        // and no timer.
        if (SetResolution(*this))
            return;
        if (QScreen *s = screen())
            move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    }
    ChangeInterface(InterfaceLanguage);
    // Every addition of the data font is taken away again. The font file
    // itself was never restored on disk, so there is nothing to scramble.
    while (UninstallFont(DataFolder + QStringLiteral("xlfo.qvd")))
        if (!guard.LetEventsThrough())
            return;
    // A second activation does not restart a running timer, so the count goes on without a reset.
    if (!Timer1.isActive()) {
        Timer1.setInterval(TickInterval());
        Timer1.start();
    }
}

void frmThanks::Timer1_Timer()
{
    // TickCount goes from 0 to 9 on ticks one to nine, and the tenth tick finds 9 > 8 and ends the
    // run.
    if (TickCount > 8) {
        StartChangeAndEnd();
        return;
    }
    ++TickCount;
}

void frmThanks::StartChangeAndEnd()
{
    // The timer stops first, so no tick arrives while Change is launched and the program ends.
    Timer1.stop();
    const QString change = ChangeProgramPath();
    if (IsFile(change))
        QProcess::startDetached(change, QStringList());
    EndProgram();
}

void frmThanks::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
}

void frmThanks::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    StartChangeAndEnd();
}

void frmThanks::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    StartChangeAndEnd();
}
