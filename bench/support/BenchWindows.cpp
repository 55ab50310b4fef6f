/*
 * Drives the reader's windows for the benchmarks. Opening a window sets the global start ayah and
 * clears the calling window, then fetches the form from Forms, shows it and activates it;
 * OpenLesson then fills the learning window's drop-down lists. PlayerWatch and SayFailures hook a
 * player's signals to spot a silent stall or record a failure. Each connection is bound to a
 * context object and ends when that object goes.
 */
#include "BenchWindows.h"

#include "BenchEvents.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "platform/RecitationService.h"
#include "reading/frmMalayalamTranslation.h"

#include <QWindow>

void ShowExposed(QWidget &window)
{
    window.show();
    // Waits up to 5 s for the native window to be exposed, then 200 ms more; a timeout is not
    // reported.
    WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
    WaitMs(200);
}

namespace {
// Opens the window at the ayah, as the home window opens it.
template <typename Window>
Window &openAt(Ayah at)
{
    // The start ayah globals are set before the form is fetched and activated, so it opens at this
    // ayah.
    StartSurathNumber = qint16(at.surah);
    StartAyathNumber = qint16(at.ayah);
    CallingWindow.clear();
    Window &window = Forms::Get<Window>();
    ShowExposed(window);
    window.Form_Activate();
    return window;
}
}

frmMalayalamTranslation &OpenReadingWindow(Ayah at, bool continuous)
{
    frmMalayalamTranslation &window = openAt<frmMalayalamTranslation>(at);
    window.chkRecitation->setChecked(continuous);
    return window;
}

frmLearning *OpenLesson(Ayah from, Ayah to, int repetitions, int factor, int extraSeconds, QString *why)
{
    frmLearning &window = openAt<frmLearning>(from);
    window.optRange->setChecked(true);
    const std::pair<DropDownList *, int> choices[] = {
        {window.cmbSurathNumberTo, to.surah}, {window.cmbAyathNumberTo, to.ayah},
        {window.cmbRepetition, repetitions},  {window.cmbAyathLength, factor},
        {window.cmbSeconds, extraSeconds}};
    // Stops at the first list that does not take its value, leaving the earlier lists already set.
    for (const auto &[list, value] : choices)
        if (!list->SetText(QString::number(value))) {
            *why = QStringLiteral("the list %1 has no %2").arg(list->objectName()).arg(value);
            return nullptr;
        }
    return &window;
}

bool FocusWindow(const QPointer<QWidget> &window)
{
    if (!window)
        return false;
    window->raise();
    window->activateWindow();
    // A window closed meanwhile also ends the wait; the QPointer then reads null and the result is
    // false.
    const bool active = WaitFor([&] { return !window || window->isActiveWindow(); }, 3000);
    WaitMs(50);
    return active && window;
}

QStringList &MessagesShown()
{
    // One list for the whole process, created on the first call.
    static QStringList shown;
    return shown;
}

PlayerWatch::PlayerWatch(RecitationPlayer *player)
{
    m_since.start();
    // Each word from the player restarts the silence timer; ItemDue also records how long the due
    // clip runs, so Stalled allows its length plus StallMs.
    QObject::connect(player, &RecitationPlayer::ItemDue, &m_context, [this](qint64, double seconds) {
        m_since.restart();
        m_dueMs = qint64(seconds * 1000);
    });
    // An ended or failed item leaves nothing due, so the allowance falls back to StallMs alone.
    auto over = [this] {
        m_since.restart();
        m_dueMs = 0;
    };
    QObject::connect(player, &RecitationPlayer::ItemEnded, &m_context, over);
    QObject::connect(player, &RecitationPlayer::ItemFailed, &m_context, over);
}

QString PlayerWatch::What() const
{
    return QStringLiteral("the recitation STALLED: nothing from the player for %1 s (converted sound held: %2 bytes)")
        .arg(m_since.elapsed() / 1000)
        .arg(RecitationService::HeldAheadBytes());
}

void SayFailures(RecitationPlayer *player, QObject &context, QString &failed)
{
    // failed is held by reference in the lambdas, so it must outlive context, whose destruction
    // drops the connections; a later signal overwrites an earlier message.
    QObject::connect(player, &RecitationPlayer::OutputLost, &context,
                     [&failed](const QString &why) { failed = QStringLiteral("output lost: ") + why; });
    QObject::connect(player, &RecitationPlayer::ItemFailed, &context,
                     [&failed](qint64, const QString &why) { failed = QStringLiteral("failed: ") + why; });
}
