/*
 * A modal, frameless error-log dialog. A rich-text box sits over the skin background, and four
 * image areas are placed in twips: a title bar that drags the dialog, and the View, Clear and Exit
 * buttons. View reads the log through ErrorLogFile, letting events through under a HandlerGuard,
 * and shows the text or a failure note. Clear asks a yes/no question and then empties the file.
 * Failures of either are logged under number 75, and Exit and Escape close the dialog with result
 * 0.
 */
#include "home/frmViewer.h"

#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "home/DragHandle.h"
#include "home/ErrorLogFile.h"
#include "home/HomeSkin.h"
#include "platform/ImageButton.h"
#include "platform/RichTextBox.h"

#include <QKeyEvent>
#include <QScreen>

namespace {
const QString FormName = QStringLiteral("frmViewer");
}

frmViewer::frmViewer(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(FormName);
    setFixedSize(500, 396);
    setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::Window, HomeSkin::ViewerBackground());
    setPalette(palette);
    setModal(true);

    txtViewer = new RichTextBox(this);
    txtViewer->setObjectName(QStringLiteral("txtViewer"));
    // The twips values are divided by 15 to give pixels: 300, 765, 6885 and 4410 become 20, 51,
    // 459 and 294.
    txtViewer->setGeometry(300 / 15, 765 / 15, 6885 / 15, 4410 / 15);
    txtViewer->setFrameShape(QFrame::NoFrame);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(11.25);
    txtViewer->setFont(font);

    // Each area is an ImageButton given its place in twips.
    const auto makeArea = [this](const char *name, const QRect &twips) {
        auto *area = new ImageButton(this);
        area->setObjectName(QString::fromLatin1(name));
        area->SetTwipsGeometry(twips.x(), twips.y(), twips.width(), twips.height());
        return area;
    };
    imgTitleBar = makeArea("imgTitleBar", {0, 0, 7485, 345});
    imgViewLog = makeArea("imgViewLog", HomeSkin::ViewerViewPlace);
    imgClearLog = makeArea("imgClearLog", HomeSkin::ViewerClearPlace);
    imgExit = makeArea("imgExit", HomeSkin::ViewerExitPlace);
    for (ImageButton *button : {imgViewLog, imgClearLog, imgExit})
        button->setCursor(Qt::PointingHandCursor);
    DragHandle::Attach(imgTitleBar);

    connect(imgViewLog, &ImageButton::Click, this, &frmViewer::imgViewLog_Click);
    connect(imgClearLog, &ImageButton::Click, this, &frmViewer::imgClearLog_Click);
    connect(imgExit, &ImageButton::Click, this, &frmViewer::imgExit_Click);

    // The dialog is centred on its screen when it is created; without a screen it stays where Qt
    // puts it.
    if (QScreen *s = screen())
        move(s->geometry().center() - rect().center());
}

void frmViewer::imgViewLog_Click()
{
    // The read lets events through: a View clicked meanwhile reads again
    // afterwards, and a viewer closed and freed meanwhile ends it.
    HandlerGuard guard(this, m_viewing);
    if (!guard.Entered())
        return;
    do {
        ErrorLogFile::ReadOptions options;
        // The reader calls this between steps, so each pause in the read goes through the guard.
        options.letEventsThrough = [&guard] { return guard.LetEventsThrough(); };
        const ErrorLogFile::ReadResult result = ErrorLogFile::Read(LogFilePath(), options);
        // The dialog was closed and freed during the read, so txtViewer must not be touched.
        if (!guard.OwnerAlive())
            return;
        if (result.outcome == ErrorLogFile::ReadOutcome::Unreadable) {
            LogError(75, result.error, QStringLiteral("Pembrik.Log"), FormName,
                     QStringLiteral("imgViewLog_Click"), 0, QStringLiteral("None"), 0);
            txtViewer->SetText(QStringLiteral("Log File could not be read"));
        } else if (result.outcome != ErrorLogFile::ReadOutcome::Abandoned) {
            const QString text = ErrorLogFile::ViewerText(result);
            // When the longest line exceeds LongLine, the text wraps at any character; otherwise
            // it breaks at word boundaries where it can.
            txtViewer->setWordWrapMode(ErrorLogFile::LongestLine(text) > ErrorLogFile::LongLine
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
            txtViewer->SetText(text);
        }
    } while (guard.TakeRestart());
}

QString frmViewer::ClearQuestion()
{
    // The Malayalam question is built from font bytes by FontTextFromBytes; any other language
    // gets the English text.
    if (InterfaceLanguage == QLatin1String("Malayalam"))
        return FontTextFromBytes(QByteArray::fromHex("74656D4B76205E62C220A26E62C02073"
                                                     "4EBF6DB320586DA6C420427B4B6C6EA1"
                                                     "70B67074AD6D2E2E2E3F"));
    return QStringLiteral("Do you want to clear the Log File...?");
}

void frmViewer::imgClearLog_Click()
{
    HandlerGuard guard(this, m_clearing);
    if (!guard.Entered())
        return;
    // Only an answer of 3 from the message form counts as yes.
    const bool yes = ShowMessageForm(ClearQuestion(), 2, 0, true) == 3;
    // The modal question lets events through, so the dialog may be gone by the time it answers.
    if (!yes || !guard.OwnerAlive())
        return;
    const ErrorLogFile::ClearResult result = ErrorLogFile::Clear(LogFilePath());
    if (!result.cleared) {
        LogError(75, result.error, QStringLiteral("Pembrik.Log"), FormName,
                 QStringLiteral("imgClearLog_Click"), 0, QStringLiteral("None"), 0);
        txtViewer->SetText(QStringLiteral("Log File could not be cleared"));
        return;
    }
    txtViewer->SetText(QStringLiteral("Log File is now Empty"));
}

void frmViewer::imgExit_Click()
{
    // Every way of closing gives the result 0.
    done(0);
}

void frmViewer::keyPressEvent(QKeyEvent *event)
{
    // Every key is accepted, so none reaches QDialog's own handling; Escape closes through
    // imgExit_Click.
    if (event->key() == Qt::Key_Escape)
        imgExit_Click();
    event->accept();
}
