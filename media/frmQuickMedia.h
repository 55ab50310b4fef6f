#pragma once
// The quick-media window: the one picture or video of an ayah, with its
// title, over the reading window that opened it, modally. Three buttons
// (close, full screen, pause/resume) and three keys (Esc, Alt+F, Alt+R).
// Each opening is a fresh window at its designed place; its fields (the
// media type and the hover state) last for the whole run.
#include "core/ActivationFallback.h"
#include "core/SkinnedWindow.h"

#include <QLabel>
#include <QLineEdit>

class MediaPlayer;

class frmQuickMedia : public SkinnedWindow
{
    Q_OBJECT
public:
    frmQuickMedia();

    // The ayah's media reference ("VID-VD01", "IMG-PH02").
    QString Tag;
    // "Video" or "Image" after an opening of that kind; empty before the first.
    static inline QString MediaType;

    QLabel *lblTitle = nullptr;
    MediaPlayer *MP1 = nullptr;
    QLabel *picImage = nullptr;
    QLineEdit *txtRemoveFocus = nullptr;

    void imgFullScreen_Click();
    void imgPause_Click();
    void MP1_Click();
    void MP1_EndOfStream();
    void MP1_GotFocus();
    void MP1_KeyPress();

    // True once an activation has opened the media.
    bool Opened() const { return m_activation.HasRun(); }

    // The open quick-media window, if any (tests close it).
    static frmQuickMedia *Current();

    // Opens a fresh window on the reference, moved x and y twips from its
    // designed place and kept within the opener's screen, modally; returns
    // when it has been closed. Registered as the quick-media service
    // (ShowQuickMedia, core/MediaServices.h).
    static void ShowModal(const QString &reference, int x, int y, QWidget *opener);

protected:
    bool event(QEvent *event) override;
    void OnActivate() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool Playing() const;
    void imgPause_MouseMove();
    // The media open even without an activation, and once for the late one.
    ActivationFallback m_activation;
    // The hover fields carried from one opening to the next.
    static inline bool s_noButtonLit = false;
    static inline QString s_litButton;
};
