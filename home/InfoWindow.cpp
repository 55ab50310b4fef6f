/*
 * Keeps the full-window pictures of an information window by picture-box name and paints the one
 * on show, unscaled at the top left, over a dark fill. A picture has to be held before ShowPage
 * can put it up; otherwise the failure is logged and the earlier page stays. Activation applies
 * the interface language first and then runs the window's own AfterChangeInterface. Closing hands
 * control back to a main window through the window registry, falling back to the home window.
 */
#include "home/InfoWindow.h"

#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"
#include "core/WindowHooks.h"

#include <QCloseEvent>
#include <QHash>
#include <QPainter>

void InfoWindow::HoldPicture(const QString &pictureBox, const QPixmap &picture)
{
    // QMap::insert replaces any picture already held under the same name.
    m_held.insert(pictureBox, picture);
}

void InfoWindow::ShowPage(const QString &pictureBox)
{
    const auto it = m_held.constFind(pictureBox);
    if (it == m_held.constEnd()) {
        LogFailure(QStringLiteral("ShowPage"), QStringLiteral("No picture ") + pictureBox);
        return; // the old picture stays
    }
    // The page stays until the next successful ShowPage; update() only schedules the repaint.
    m_page = it.value();
    m_pageName = pictureBox;
    update();
}

std::vector<ButtonRow> InfoWindow::FrameButtons(SkinnedWindow *window, QRect exitPlace, bool minimizeAndClose)
{
    std::vector<ButtonRow> rows;
    // Exit goes wherever the caller puts it, and its Malayalam caption is converted to the data
    // font's text.
    rows.push_back({.control = QStringLiteral("imgExit"), .name = QStringLiteral("Exit"), .place = exitPlace,
                    .art = {.english = QStringLiteral("Exit"), .malayalam = MalayalamToFontText(QString::fromUtf16(u"പുറത്ത്"))},
                    .click = [window] { window->imgExit_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")});
    if (minimizeAndClose) {
        // The Minimize and Close pair sit at fixed twips in the top right, and each names the
        // other as its partner.
        rows.push_back({.control = QStringLiteral("imgMinimize"), .name = QStringLiteral("Minimize"),
                        .place = {11190, 210, 330, 330},
                        .art = {.glyph = Skin::Glyph::Minimize, .shape = Skin::Shape::Round},
                        .partners = {QStringLiteral("imgClose")}, .click = [window] { window->imgMinimize_Click(); },
                        .tooltip = QStringLiteral("Shortcut : Control-Shift-M")});
        rows.push_back({.control = QStringLiteral("imgClose"), .name = QStringLiteral("Close"),
                        .place = {11550, 210, 330, 330},
                        .art = {.glyph = Skin::Glyph::Close, .shape = Skin::Shape::Round},
                        .partners = {QStringLiteral("imgMinimize")}, .click = [window] { window->imgClose_Click(); },
                        .tooltip = QStringLiteral("Shortcut : Esc")});
    }
    return rows;
}

std::vector<KeyRow> InfoWindow::FrameKeys(bool minimize)
{
    // Esc runs Exit in every shift state.
    std::vector<KeyRow> keys{{VbKey::Escape, AnyShift, ClickOf(QStringLiteral("imgExit"))}};
    if (minimize)
        keys.push_back({'M', ShiftCtrlShift, ClickOf(QStringLiteral("imgMinimize"))});
    return keys;
}

namespace {

// The main windows by the names they write into ActiveWindow.
QString FormOfActiveWindow(const QString &name)
{
    static const QHash<QString, QString> forms{
        {QStringLiteral("HomeWindow"), QStringLiteral("frmHomeWindow")},
        {QStringLiteral("MalayalamTranslation"), QStringLiteral("frmMalayalamTranslation")},
        {QStringLiteral("EnglishTranslation"), QStringLiteral("frmEnglishTranslation")},
        {QStringLiteral("EnglishMalayalam"), QStringLiteral("frmEnglishMalayalam")},
        {QStringLiteral("ArabicTextOnly"), QStringLiteral("frmArabicTextOnly")},
        {QStringLiteral("Learning"), QStringLiteral("frmLearning")},
        {QStringLiteral("SearchWindow"), QStringLiteral("frmSearch")},
        {QStringLiteral("ImagesAndVideos"), QStringLiteral("frmImagesAndVideos")},
    };
    // An unknown name yields an empty QString.
    return forms.value(name); // names are compared exactly
}

bool ShowMainWindow(const QString &activeWindowName)
{
    const QString form = FormOfActiveWindow(activeWindowName);
    // An empty form name counts as unknown, so nothing is tried for it. Otherwise the form name is
    // tried before the ActiveWindow name, so "SearchWindow" tries "frmSearch" and then
    // "SearchWindow".
    return !form.isEmpty() && (ShowWindowNamed(form) || ShowWindowNamed(activeWindowName));
}

} // namespace

void InfoWindow::ReturnToWindowNamed(const QString &name, const QString &procedure)
{
    if (ShowMainWindow(name))
        return;
    const QString home = QStringLiteral("HomeWindow");
    // The name check stops a second try of the home window when it was the one asked for. When the
    // fallback works, the error is still logged so the unknown name gets noticed.
    if (name != home && ShowMainWindow(home)) {
        LogError(0, QStringLiteral("No window answers to \"") + name + QStringLiteral("\"; the home window is shown"),
                 FormName(), FormName(), procedure, 0, QStringLiteral("None"), 0);
        return;
    }
    // Only reached when the home window cannot be shown either, so nothing is shown.
    LogError(0, QStringLiteral("No window to show for \"") + name + QStringLiteral("\""), FormName(), FormName(),
             procedure, 0, QStringLiteral("None"), 0);
}

void InfoWindow::ApplyInterfaceLanguage()
{
    if (InterfaceLanguage == QLatin1String("English") || InterfaceLanguage == QLatin1String("Malayalam"))
        ChangeInterface(InterfaceLanguage);
}

void InfoWindow::OnActivate()
{
    ApplyInterfaceLanguage();
    // Runs even when the language was left unchanged.
    AfterChangeInterface();
}

void InfoWindow::OnChangeInterface(const QString &language)
{
    const QString back = QStringLiteral("picBack") + language;
    // The contains check keeps windows without picBack pages, such as the help window, from
    // logging a ShowPage failure.
    if (m_held.contains(back))
        ShowPage(back);
}

void InfoWindow::paintEvent(QPaintEvent *event)
{
    // Until a page is shown, the skinned window paints itself.
    if (m_page.isNull()) {
        SkinnedWindow::paintEvent(event);
        return;
    }
    QPainter p(this);
    // The fill covers any part of the window that lies beyond the picture.
    p.fillRect(rect(), QColor(0x0d, 0x35, 0x33));
    p.drawPixmap(0, 0, m_page);
}

void InfoWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    Unload();
}
