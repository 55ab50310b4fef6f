#include "search/frmSearch.h"

#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/Recitation.h"
#include "core/WindowHooks.h"
#include "media/frmImagesAndVideos.h"

#include <QCloseEvent>
#include <QEvent>

frmSearch::frmSearch()
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Zendrel"));
    resize(800, 600);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
}

void frmSearch::Form_Activate()
{
    CallingWindow = QStringLiteral("SearchWindow");
    ActiveWindow = QStringLiteral("SearchWindow");
}

bool frmSearch::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void frmSearch::closeEvent(QCloseEvent *event)
{
    // Closing is never refused: home first, then the menu's recitation ends.
    if (!ShowWindowNamed(QStringLiteral("HomeWindow")))
        LogError(5, QStringLiteral("No home window to show"), QStringLiteral("Marvendi"), QStringLiteral("frmSearch"),
                 QStringLiteral("Form_QueryUnload"), 0, QStringLiteral("None"), 0);
    frmImagesAndVideos &media = Forms::Get<frmImagesAndVideos>();
    StopRecite(*media.MP2, *media.Label1);
    event->accept();
}

void RegisterSearchWindow()
{
    RegisterWindowShower(QStringLiteral("frmSearch"), [] {
        frmSearch &window = Forms::Get<frmSearch>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}

QString SearchQueryRecord()
{
    return Forms::Get<frmSearch>().Tag;
}

QString SearchHighlightText(const QString &record)
{
    return record.mid(9);
}

QString SearchLanguageLetter(const QString &record)
{
    return record.mid(8, 1);
}

QString SearchTranslatorKey(const QString &record)
{
    return record.left(8);
}
