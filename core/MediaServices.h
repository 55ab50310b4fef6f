#pragma once
// What the images-and-videos subsystem offers the windows beside it: the
// library window to return to, its two players (the video player and the
// hidden one that recites what the ayah menu asks for), and the quick-media
// window that shows an ayah's picture or video. Registered by
// RegisterMediaServices (media/frmImagesAndVideos.h) at start-up. Each
// service of the library window creates it, hidden, when it does not exist
// yet.
#include "core/WindowHooks.h"

#include <QString>

class QLabel;
class QWidget;

struct MediaServices
{
    std::function<void()> ShowLibraryWindow = NotRegistered<void()>{"ShowLibraryWindow"};
    std::function<void()> HideLibraryWindow = NotRegistered<void()>{"HideLibraryWindow"};
    std::function<void()> StopLibraryVideo = NotRegistered<void()>{"StopLibraryVideo"};
    std::function<void(qint16 surath, qint16 ayath)> ReciteOnLibraryPlayer =
        NotRegistered<void(qint16, qint16)>{"ReciteOnLibraryPlayer"};
    std::function<void(QLabel &status)> StopLibraryRecitation =
        NotRegistered<void(QLabel &)>{"StopLibraryRecitation"};
    std::function<void(const QString &reference, int x, int y, QWidget *opener)> ShowQuickMedia =
        NotRegistered<void(const QString &, int, int, QWidget *)>{"ShowQuickMedia"};
};

// Shows the library window (a reading window closing returns to it).
inline void ShowLibraryWindow()
{
    Services<MediaServices>().ShowLibraryWindow();
}

// Hides the library window; it keeps all its state.
inline void HideLibraryWindow()
{
    Services<MediaServices>().HideLibraryWindow();
}

// Stops the library's video player and empties its file name.
inline void StopLibraryVideo()
{
    Services<MediaServices>().StopLibraryVideo();
}

// Recites the ayah on the library window's hidden recitation player; the
// recitation goes on while that window stays hidden.
inline void ReciteOnLibraryPlayer(qint16 surath, qint16 ayath)
{
    Services<MediaServices>().ReciteOnLibraryPlayer(surath, ayath);
}

// Stops the hidden recitation player; the status label is emptied.
inline void StopLibraryRecitation(QLabel &status)
{
    Services<MediaServices>().StopLibraryRecitation(status);
}

// Shows the ayah's picture or video (reference "VID"/"IMG", a separator and
// the media identifier) in the quick-media window, placed x and y twips from
// its designed place (the opener's left and top: over the opener), modally;
// returns when it has been closed. The window is kept within the screen the
// opener is on (without an opener, the screen at that place), so an opener on
// a second monitor or partly off the screens never hides it.
inline void ShowQuickMedia(const QString &reference, int x, int y, QWidget *opener = nullptr)
{
    Services<MediaServices>().ShowQuickMedia(reference, x, y, opener);
}
