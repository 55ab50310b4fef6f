#include "home/frmSplash.h"

#include "core/DrawnPicture.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HomeServices.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/RichEditSwap.h"
#include "home/frmHomeWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
int &timerInterval()
{
    static int interval = 200;
    return interval;
}

constexpr int Twips = 15; // per pixel

void drawWords(QPainter &p, const QString &family, int pixels, bool bold, bool italic, const QColor &colour,
               const QRectF &box, Qt::Alignment alignment, const QString &words)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, alignment, words);
}
}

void frmSplash::SetTimerInterval(int milliseconds)
{
    timerInterval() = milliseconds;
}

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , picture(SplashPicture())
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(7080 / Twips, 4425 / Twips);

    Label1 = new QLabel(QStringLiteral("..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(26.25);
    Label1->setFont(font);
    Label1->setStyleSheet(QStringLiteral("color: #f4e6b8; background: transparent;"));
    Label1->move(1365 / Twips, 2490 / Twips);
    Label1->resize(width() - Label1->x() - 8, Label1->sizeHint().height());

    Timer1 = new QTimer(this);
    Timer1->setInterval(timerInterval());
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1->start();
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void frmSplash::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && activation.TakeActivation())
        Form_Activate();
}

void frmSplash::ShowSplash()
{
    QPointer<frmSplash> splash = &Forms::Get<frmSplash>();
    splash->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        splash->raise();
    splash->activateWindow();
    splash->activation.Queue(splash, [splash] { splash->Form_Activate(); });
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void frmSplash::Form_Activate()
{
    // The steps may show a modal box; an activation that comes meanwhile
    // (the box closing gives the activation back) does not start them again.
    HandlerGuard guard(this, activating);
    if (!guard.Entered())
        return;
    activation.Ran();
    const QString fontFile = DataFolder + QStringLiteral("xlfo.qvd");
    if (!IsFile(fontFile)) {
        endWithoutFont(53, QStringLiteral("File not found"), fontFile);
        return;
    }
    // A font that does not draw the Malayalam letters (cut short, damaged, of
    // another family) would show every Malayalam text as Latin letters: it
    // counts as missing, and is found so before the library swap, which an
    // end here would leave behind.
    if (!FontFileDrawsMalayalam(fontFile)) {
        endWithoutFont(300, QStringLiteral("Font Installation Not Proper"), QStringLiteral("Font"));
        return;
    }
    ChangeRiched32Dll(QStringLiteral("Starting"));
    // The font is restored in memory by InstallFont; the file stays as it is.
    if (!InstallFont(fontFile))
        endWithoutFont(300, QStringLiteral("Font Installation Not Proper"), QStringLiteral("Font"));
}

void frmSplash::endWithoutFont(qint32 number, const QString &description, const QString &source)
{
    // The start ends here: no tick may load the home window behind the box.
    Timer1->stop();
    LogError(number, description, source, QStringLiteral("frmSplash"), QStringLiteral("Form_Activate"), 0,
             QStringLiteral("None"), 0);
    ShowMessageForm(QStringLiteral("Unexpected Error...!!!"), 1, 0, true);
    EndProgram();
}

void frmSplash::Timer1_Timer()
{
    if (TickCount == 3)
        Forms::Get<frmHomeWindow>(); // loaded, not shown
    Label1->setText(Label1->text() + QLatin1Char('.'));
    if (TickCount >= 12) {
        Unload();
        if (!ShowHomeWindow())
            Forms::Get<frmHomeWindow>().show();
    }
    ++TickCount;
}

void frmSplash::Unload()
{
    Timer1->stop();
    hide();
    // The instance goes once this tick has returned; the next use makes a new one.
    Forms::Slot(std::type_index(typeid(frmSplash))).clear();
    deleteLater();
}

namespace {
void PaintSplash(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 295);
    sky.setColorAt(0.0, QColor(0x0b, 0x3d, 0x2e));
    sky.setColorAt(1.0, QColor(0x05, 0x1f, 0x17));
    p.fillRect(QRect(0, 0, 472, 295), sky);

    // A gold frame with a thin inner rule.
    const QColor gold(0xd8, 0xb8, 0x5c);
    p.setPen(QPen(gold, 3));
    p.drawRect(QRectF(4.5, 4.5, 463, 286));
    p.setPen(QPen(gold.darker(130), 1));
    p.drawRect(QRectF(11.5, 11.5, 449, 272));

    // The maker's sign: an eight-pointed star in the upper right corner.
    p.save();
    p.translate(420, 52);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (int i = 0; i < 2; ++i) {
        p.drawRect(QRectF(-16, -16, 32, 32));
        p.rotate(45);
    }
    p.setBrush(QColor(0x0b, 0x3d, 0x2e));
    p.drawEllipse(QPointF(0, 0), 9, 9);
    p.restore();
    const QColor cream(0xf4, 0xe6, 0xb8);
    drawWords(p, QStringLiteral("DejaVu Sans"), 11, true, false, gold, QRectF(370, 74, 100, 16), Qt::AlignHCenter,
              QStringLiteral("VELLISK"));

    // Title and subtitle.
    drawWords(p, QStringLiteral("DejaVu Serif"), 46, true, false, cream, QRectF(24, 36, 340, 60),
              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zendrel"));
    drawWords(p, QStringLiteral("DejaVu Sans"), 15, false, false, gold, QRectF(26, 98, 420, 22),
              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("The Holy Quran in Malayalam and English"));
    p.setPen(QPen(gold, 1));
    p.drawLine(QPointF(26, 128), QPointF(446, 128));

    // The word that the label's dots follow.
    drawWords(p, QStringLiteral("DejaVu Serif"), 15, false, true, cream, QRectF(14, 170, 74, 34),
              Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Loading"));
}
} // namespace

QPixmap frmSplash::SplashPicture()
{
    return DrawnPicture(QSize(472, 295), PaintSplash);
}
