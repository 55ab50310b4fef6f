#include "core/MessageBox.h"

#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

std::function<void(frmMessageBox &)> &boxHook()
{
    static std::function<void(frmMessageBox &)> hook;
    return hook;
}

// Button words of the Malayalam pictures.
QString Words(const char16_t *malayalam)
{
    return MalayalamToFontText(QString::fromUtf16(malayalam));
}

// A screen size ("800 x 600", "800 $ 600" in the font's bytes) is read as
// one: its blanks become blanks that do not break the line.
QString KeepSizesWhole(QString text)
{
    static const QRegularExpression size(QStringLiteral("(\\d+) ([x$*]) (\\d+)"));
    return text.replace(size, QStringLiteral("\\1\u00A0\\2\u00A0\\3"));
}

} // namespace

void SetMessageBoxHook(std::function<void(frmMessageBox &box)> hook)
{
    boxHook() = std::move(hook);
}

frmMessageBox::frmMessageBox() : SkinnedWindow(QStringLiteral("frmMessageBox"), false)
{
    setWindowFlag(Qt::Tool, true); // not shown in the task bar
    SetBackground({.key = QStringLiteral("frmMessageBox"),
                   .twips = QSize(5760, 2475),
                   .titleEnglish = QStringLiteral("Zendrel"),
                   .titleMalayalam = QString(),
                   .titleBandTwips = 405,
                   .pattern = true,
                   .panels = {{QRect(120, 525, 5520, 1260), Skin::PanelKind::Paper}},
                   .captions = {}});

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMessage->setAttribute(Qt::WA_TranslucentBackground);
    lblMessage->setStyleSheet(QStringLiteral("color: #1f2a28; background: transparent;"));
    lblMessage->setGeometry(210 / 15, 945 / 15, 5250 / 15, 285 / 15);
    QFont design(QStringLiteral("Times New Roman"), 12);
    design.setBold(true);
    lblMessage->setFont(design);
    AddBackgroundSurface(lblMessage);

    Image1 = new ImageButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetTwipsGeometry(0, 15, 5745, 390);
    AddDragSurface(Image1, true);

    // The buttons of a set stand side by side: their words share one size
    // and one line (OK keeps them when it stands alone).
    const QString yes = Words(u"അതെ"), no = Words(u"അല്ല");
    const QString ok = Words(u"ശരി"), cancel = Words(u"റദ്ദാക്കുക");
    auto row = [this](const char *control, const char *name, int width, int height, const char *english,
                      const QString &malayalam, const char *partner, qint16 result,
                      QList<QPair<QString, QString>> sizedWith = {}) {
        return ButtonRow{.control = QLatin1String(control),
                         .name = QLatin1String(name),
                         .place = QRect(0, 1890, width, height),
                         .art = {.english = QLatin1String(english), .malayalam = malayalam, .sizedWith = sizedWith},
                         .partners = {QLatin1String(partner)},
                         .click = [this, result] { Choose(result); }};
    };
    SetButtons({row("imgOK", "OK", 735, 420, "OK", ok, "imgCancel", 1, {{QStringLiteral("Cancel"), cancel}}),
                row("imgCancel", "Cancel", 750, 405, "Cancel", cancel, "imgOK", 2, {{QStringLiteral("OK"), ok}}),
                row("imgYes", "Yes", 735, 420, "Yes", yes, "imgNo", 3, {{QStringLiteral("No"), no}}),
                row("imgNo", "No", 735, 420, "No", no, "imgYes", 4, {{QStringLiteral("Yes"), yes}})});
    imgOK = Button(QStringLiteral("imgOK"));
    imgCancel = Button(QStringLiteral("imgCancel"));
    imgYes = Button(QStringLiteral("imgYes"));
    imgNo = Button(QStringLiteral("imgNo"));
    for (ImageButton *b : {imgOK, imgCancel, imgYes, imgNo})
        b->hide();

    SetKeys({{VbKey::Enter, AnyShift, [this] { EnterPressed(); }},
             {VbKey::Escape, AnyShift, [this] { Unload(); }}});
}

void frmMessageBox::Choose(qint16 result)
{
    m_answered = true;
    MessageResult = result;
    Unload();
}

void frmMessageBox::closeEvent(QCloseEvent *event)
{
    // Left to the default, a close would only hide the box, and the caller
    // would wait in ShowMessageForm for ever.
    event->accept();
    if (!m_answered)
        MessageResult = 0;
    Unload();
}

void frmMessageBox::EnterPressed()
{
    switch (MessageButtons) {
    case 1:
    case 3: ClickButton(QStringLiteral("imgOK")); break;
    case 2: ClickButton(QStringLiteral("imgYes")); break;
    case 4: ClickButton(QStringLiteral("imgCancel")); break;
    default: Unload(); break;
    }
}

bool frmMessageBox::ShowsMalayalamText(const QString &language) const
{
    // A notice given in English in both languages ("Unexpected Error...!!!")
    // holds no byte of the font's encoding: it keeps the English look.
    return language == QLatin1String("Malayalam") && HoldsFontOnlyBytes(Tag);
}

void frmMessageBox::OnChangeInterface(const QString &language)
{
    // The label's design font with the caller's size and weight, as the box
    // had it before any language was applied.
    if (!m_englishFont)
        m_englishFont = lblMessage->font();
    lblMessage->setFont(ShowsMalayalamText(language) ? QFont(QString::fromLatin1(MalayalamFontName), 13)
                                                      : *m_englishFont);
}

void frmMessageBox::OnActivate()
{
    // Lay out the button set.
    for (ImageButton *b : findChildren<ImageButton *>())
        if (b->objectName().startsWith(QLatin1String("img")))
            b->hide();
    // Each button at its design left; one whose picture outgrew its design
    // size (Malayalam) moves left as far as 4 pixels of clearance need, from
    // the frame's inner line (3 pixels in from the edge) and from the button
    // right of it.
    int room = width() - 4 - 4;
    auto place = [&room](ImageButton *b, int left) {
        b->MoveTwips(left, 1890);
        b->move(std::min(b->x(), room - b->width()), b->y());
        b->show();
        room = b->x() - 4;
    };
    bool known = true;
    switch (MessageButtons) {
    case 1: place(imgOK, 4900); break;
    case 2: place(imgNo, 4890); place(imgYes, 4053); break;
    case 3: place(imgCancel, 4890); place(imgOK, 4053); break;
    case 4: place(imgCancel, 4900); break;
    default: known = false; break;
    }
    // The message, in the interface language's form; the label grows with it.
    QString text = Tag;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (ShowsMalayalamText(InterfaceLanguage))
        text = FontBytesToDisplay(text);
    lblMessage->setText(KeepSizesWhole(text));
    const int width = lblMessage->width();
    const int height = std::max(285 / 15, lblMessage->heightForWidth(width));
    lblMessage->resize(width, height);
    // Its middle stays 125 twips above the box's middle.
    const int topTwips = 2475 / 2 - height * 15 / 2 - 125;
    lblMessage->move(lblMessage->x(), topTwips / 15);
    MessageResult = 0;
    if (!known) {
        Unload();
        return;
    }
    if (!m_laidOut) {
        m_laidOut = true;
        if (boxHook()) {
            QPointer<frmMessageBox> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self && boxHook())
                    boxHook()(*self);
            });
        }
    }
}

qint16 ShowMessageForm(const QString &text, int buttonSet, int fontSize, bool bold)
{
    MessageButtons = qint16(buttonSet);
    QPointer<frmMessageBox> box = new frmMessageBox;
    box->Tag = text;
    QFont f = box->lblMessage->font();
    if (fontSize != 0)
        f.setPointSize(fontSize);
    f.setBold(bold);
    box->lblMessage->setFont(f);

    QEventLoop loop;
    bool closed = false;
    auto finish = [&closed, &loop] {
        closed = true;
        loop.quit();
    };
    QObject::connect(box, &SkinnedWindow::Unloaded, &loop, finish);
    QObject::connect(box, &QObject::destroyed, &loop, finish);
    box->setWindowModality(Qt::ApplicationModal);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        box->move(screen->geometry().center() - box->rect().center());
    box->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        box->raise();
    box->activateWindow();
    // The activation lays the box out; where the window system gives no
    // activation, the same sequence runs from the event queue.
    QTimer::singleShot(0, box, [box] {
        if (box && !box->LaidOut())
            box->Form_Activate();
    });
    if (box && !closed)
        loop.exec();
    return MessageResult;
}
