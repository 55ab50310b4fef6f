/*
 * Runs the administrator's password dialog. ShowModal resets the box and pictures, centres the
 * dialog on a screen and blocks in exec. OK compares the space-trimmed text with the stored
 * password. A match closes the dialog and runs the viewer modally. A miss adds to Attempts, which
 * lives on the dialog object across openings, and the third miss ends the dialog with a warning.
 * NoButtonLit and LitButton track which button shows its hover picture; a move over the dialog or
 * the box restores it. The event filter gives the box Esc, Enter and select-on-focus.
 */
#include "home/frmPassword.h"

#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/MainQueries.h"
#include "home/AdministratorPassword.h"
#include "home/DragHandle.h"
#include "home/HomeSkin.h"
#include "home/frmViewer.h"
#include "platform/ImageButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace {
// Blanks only, as the box's text is trimmed before the comparison.
QString TrimBlanks(const QString &text)
{
    // Only spaces are removed; tabs and line breaks stay. For example, "  ab " gives start 2 and
    // end 4, which returns "ab". An all-space text returns "".
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString LanguageMessage(const char *english, qint16 messageNumber)
{
    if (InterfaceLanguage == QLatin1String("Malayalam"))
        return GetMessage(messageNumber);
    return QString::fromLatin1(english);
}
}

frmPassword::frmPassword(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPassword"));
    setFixedSize(220, 160);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::Window, HomeSkin::PasswordBackground());
    setPalette(palette);

    m_okBefore = HomeSkin::PasswordButton(QStringLiteral("OK"), false);
    m_okAfter = HomeSkin::PasswordButton(QStringLiteral("OK"), true);
    m_cancelBefore = HomeSkin::PasswordButton(QStringLiteral("Cancel"), false);
    m_cancelAfter = HomeSkin::PasswordButton(QStringLiteral("Cancel"), true);

    lblTitleBar = new QLabel(this);
    lblTitleBar->setObjectName(QStringLiteral("lblTitleBar"));
    // Twips divided by 15 give pixels: 3075 / 15 = 205 pixels wide.
    lblTitleBar->setGeometry(60 / 15, 60 / 15, 3075 / 15, 375 / 15);
    lblTitleBar->setAttribute(Qt::WA_TranslucentBackground);
    DragHandle::Attach(lblTitleBar);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(345 / 15, 1005 / 15, 2625 / 15, 330 / 15);
    txtPassword->setEchoMode(QLineEdit::Password);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    txtPassword->setFont(font);
    txtPassword->setFrame(false);
    txtPassword->setMouseTracking(true);
    // The filter lets this dialog see the box's keys, focus and mouse moves before the box handles
    // them.
    txtPassword->installEventFilter(this);

    imgOK = new ImageButton(this);
    imgOK->setObjectName(QStringLiteral("imgOK"));
    imgOK->MoveTwips(855, 1695);
    imgCancel = new ImageButton(this);
    imgCancel->setObjectName(QStringLiteral("imgCancel"));
    imgCancel->MoveTwips(1755, 1695);
    for (ImageButton *button : {imgOK, imgCancel}) {
        button->resize(49, 28);
        button->setCursor(Qt::PointingHandCursor);
    }
    imgOK->SetPicture(m_okBefore, QStringLiteral("picOKBefore"));
    imgCancel->SetPicture(m_cancelBefore, QStringLiteral("picCancelBefore"));

    connect(imgOK, &ImageButton::Click, this, &frmPassword::imgOK_Click);
    connect(imgCancel, &ImageButton::Click, this, &frmPassword::imgCancel_Click);
    connect(imgOK, &ImageButton::MouseMove, this, [this] { ButtonHover(imgOK, QStringLiteral("OK")); });
    connect(imgCancel, &ImageButton::MouseMove, this,
            [this] { ButtonHover(imgCancel, QStringLiteral("Cancel")); });
}

void frmPassword::ShowModal(QWidget *owner)
{
    // Each opening starts from the dialog's design: an empty box, the
    // normal pictures; the hover fields and the count stay as they were.
    setParent(owner, Qt::Dialog | Qt::FramelessWindowHint);
    txtPassword->clear();
    imgOK->SetPicture(m_okBefore, QStringLiteral("picOKBefore"));
    imgCancel->SetPicture(m_cancelBefore, QStringLiteral("picCancelBefore"));
    // The dialog is centred on the owner's screen, or on its own screen when there is no owner.
    if (QScreen *screen = owner ? owner->screen() : QWidget::screen())
        move(screen->geometry().center() - rect().center());
    setModal(true);
    txtPassword->setFocus();
    exec();
}

void frmPassword::Unload()
{
    // Closes the exec loop started by ShowModal, which returns 0.
    done(0);
}

void frmPassword::imgOK_Click()
{
    const QString typed = TrimBlanks(txtPassword->text());
    // On a match the dialog closes first, then the viewer runs modally as a local object and is
    // destroyed when it closes; Attempts is left as it was.
    if (AdministratorPassword::Verify(typed)) {
        Unload();
        frmViewer viewer;
        viewer.exec();
        return;
    }
    ++Attempts;
    // For example, the first and second misses show the wrong-password message; the third shows
    // the intrusion message, sets the count back to 0 and closes the dialog.
    if (Attempts >= 3) {
        ShowMessageForm(LanguageMessage("You are an Intruder ... !!!", 8), 1, 0, true);
        Attempts = 0;
        Unload();
        return;
    }
    ShowMessageForm(LanguageMessage("Wrong Password...!!! You are not an Administrator ...!!!", 7), 1, 0,
                    true);
    // The dialog stays open for another try, with the wrong text selected.
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmPassword::imgCancel_Click()
{
    Unload();
}

void frmPassword::ButtonHover(ImageButton *button, const QString &name)
{
    // Only one button lights at a time, and repeated moves over a lit button change nothing.
    // NoButtonLit starts false, so a button can light only after HoverReset has run once on a move
    // over the dialog or the box.
    if (!NoButtonLit)
        return;
    button->SetPicture(button == imgOK ? m_okAfter : m_cancelAfter,
                       button == imgOK ? QStringLiteral("picOKAfter") : QStringLiteral("picCancelAfter"));
    NoButtonLit = false;
    LitButton = name;
}

void frmPassword::HoverReset()
{
    // Restores the normal picture of whichever button was lit, found by its name, then marks none
    // as lit.
    if (!NoButtonLit) {
        if (LitButton == QLatin1String("OK"))
            imgOK->SetPicture(m_okBefore, QStringLiteral("picOKBefore"));
        else if (LitButton == QLatin1String("Cancel"))
            imgCancel->SetPicture(m_cancelBefore, QStringLiteral("picCancelBefore"));
    }
    NoButtonLit = true;
}

void frmPassword::keyPressEvent(QKeyEvent *event)
{
    // Esc cancels; nothing else acts here (Enter belongs to the password box).
    if (event->key() == Qt::Key_Escape)
        imgCancel_Click();
    // Every key is accepted without calling QDialog's handler, so the dialog's default Esc and
    // Enter handling never runs.
    event->accept();
}

void frmPassword::mouseMoveEvent(QMouseEvent *event)
{
    HoverReset();
    event->accept();
}

bool frmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtPassword)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The dialog sees the key first (Esc), then the box (Enter).
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            imgCancel_Click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter with an empty box is swallowed without a check and without counting a miss.
            if (!txtPassword->text().isEmpty())
                imgOK_Click();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // Selecting on the next turn, after the box has placed its cursor.
        QTimer::singleShot(0, txtPassword, [box = txtPassword] { box->selectAll(); });
        break;
    case QEvent::MouseMove:
        HoverReset();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
