#pragma once
// The images-and-videos window, as far as the reading windows and the ayah
// menu use it: its video player MP1, its hidden recitation player MP2 with
// its hidden label, its activation as the calling window, and closing it,
// which goes home and stops both players.
#include <QLabel>
#include <QWidget>

class MediaPlayer;

class frmImagesAndVideos : public QWidget
{
    Q_OBJECT
public:
    frmImagesAndVideos();

    MediaPlayer *MP1 = nullptr;   // the library's video player
    MediaPlayer *MP2 = nullptr;   // hidden; recitations started from the ayah menu
    QLabel *Label1 = nullptr;     // hidden; receives the recitation status text

    void Form_Activate();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// Makes the window answer to "frmImagesAndVideos" in the window registry.
// Called once by the start-up.
void RegisterImagesAndVideosWindow();

// Shows the ayah's pictures or video (reference "VID"/"IMG", a separator and
// the media identifier) in the quick-media window, placed x and y twips from
// its designed place, modally; returns when it has been closed.
void ShowQuickMedia(const QString &reference, qint16 x, qint16 y);
