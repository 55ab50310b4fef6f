#pragma once
// media/: the images-and-videos window, its two players and the quick-media window (core/MediaServices.h).
//
// The images-and-videos window: the library's videos or pictures (two
// modes, Videos first), the selected item's description and related ayahs,
// the picture on show, the video player MP1 with its buttons, and the ayah
// menu for a related ayah. It also hosts the hidden recitation player MP2
// with its hidden label Label1, which the ayah menu and the search window
// use while the window may be hidden. Closing it goes home and stops both
// players.
#include "core/AyahReciter.h"
#include "core/HandlerGuard.h"
#include "core/MediaServices.h"
#include "core/SkinnedWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

class MediaPlayer;
class RichTextBox;

class frmImagesAndVideos : public SkinnedWindow
{
    Q_OBJECT
public:
    frmImagesAndVideos();

    // "Video" or "Image": the mode, and the prefix of the library's table and column names.
    QString MediaType;

    QRadioButton *optVideos = nullptr;
    QRadioButton *optImages = nullptr;
    QListWidget *lstTitles = nullptr;
    QListWidget *lstVideoID = nullptr;        // hidden; the identifier of each title
    QListWidget *lstRelatedAyaths = nullptr;
    RichTextBox *txtDescription = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *picImage = nullptr;
    MediaPlayer *MP1 = nullptr;   // the library's video player
    AyahReciter *MP2 = nullptr;   // recitations started from the ayah menu
    QLabel *Label1 = nullptr;     // hidden; receives the recitation status text

    // The activation sequence of the skinned windows (kept callable by name).
    using SkinnedWindow::Form_Activate;

    void FillTitleListBox(const QString &language, QListWidget &titleList, QListWidget &idList);
    QString GetMediaFileName(const QString &id) const;
    void lstTitles_Click();
    void lstTitles_DblClick();
    void optImages_Click();
    void optVideos_Click();
    void SwitchMode();
    void imgPlay_Click();
    void imgNextVideo_Click();
    void imgPreviousVideo_Click();
    void imgPause_Click();
    void imgFullScreen_Click();
    void imgOption_Click();
    void imgCourtsey_Click();
    void lstRelatedAyaths_MouseDown(int button, int x, int y);
    // Player events.
    void MP1_Click();
    void MP1_EndOfStream();
    void MP1_GotFocus();
    void MP1_KeyPress();

    // The picture file shown last (empty while none is).
    QString ShownPictureFile() const { return m_pictureFile; }

protected:
    void OnActivate() override;
    void Form_Unload() override;
    bool RunsChangeInterfaceOnActivate() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Loads the selected video; a missing file is logged under the procedure.
    void LoadVideo(const QString &procedure, bool play);
    bool Playing() const;
    void imgPause_MouseMove();
    void OpenMenu(const QString &procedure, double x, double y);
    QString SelectedId() const;
    QString m_pictureFile;
    HandlerState m_reciting; // the message of a lost sound output
};

// Makes the window answer to "frmImagesAndVideos" in the window registry.
// Called once by the start-up.
void RegisterImagesAndVideosWindow();

// Registers what the library window and the quick-media window offer the
// others (core/MediaServices.h). Called once by the start-up.
void RegisterMediaServices();
