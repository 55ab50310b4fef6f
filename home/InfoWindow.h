#pragma once
// The common ground of the information windows (help, about, historic lands,
// preface): full-window pictures held by their picture-box names and shown
// as the window's background, the frame buttons in their places, and the
// return to the main window that asked for them.
#include "core/SkinnedWindow.h"

#include <QMap>
#include <QPixmap>

class InfoWindow : public SkinnedWindow
{
    Q_OBJECT
public:
    // The picture-box name of the background on show ("picHelpHomeEnglish").
    QString ShownPage() const { return m_pageName; }
    QPixmap ShownPagePicture() const { return m_page; }

protected:
    using SkinnedWindow::SkinnedWindow;

    // Holds a picture under its picture-box name.
    void HoldPicture(const QString &pictureBox, const QPixmap &picture);
    // Puts a held picture into the window's background.
    void ShowPage(const QString &pictureBox);

    // The Exit button (worded, per language) and, for the full-window ones,
    // the Minimise and Close pair at the top right; places in twips.
    static std::vector<ButtonRow> FrameButtons(SkinnedWindow *window, QRect exitPlace, bool minimizeAndClose);
    // Esc runs Exit; Ctrl+Shift+M runs Minimise where the window has it.
    std::vector<KeyRow> FrameKeys(bool minimize);

    // Shows the main window named by an ActiveWindow value again: the window
    // registered under its form name ("SearchWindow" -> "frmSearch"), or
    // under the ActiveWindow name itself. A name that no window answers to
    // brings back the home window, so that the reader is never left without
    // a visible window.
    void ReturnToWindowNamed(const QString &name, const QString &procedure);

    // Activation: the screen check (main windows), then the language of the
    // interface (a value other than "English" and "Malayalam" changes
    // nothing), then the window's own work.
    bool RunsChangeInterfaceOnActivate() override { return false; }
    void OnActivate() override;
    virtual void AfterChangeInterface() {}
    // Windows that hold "picBackEnglish" and "picBackMalayalam" show the one
    // of the language.
    void OnChangeInterface(const QString &language) override;
    void ApplyInterfaceLanguage();

    void paintEvent(QPaintEvent *event) override;
    // A close from outside (the window manager) unloads like Exit.
    void closeEvent(QCloseEvent *event) override;

private:
    QMap<QString, QPixmap> m_held;
    QPixmap m_page;
    QString m_pageName;
};
