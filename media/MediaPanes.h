#pragma once
// Controls the library window and the quick-media window share: the title
// line above the media and the grey pane a picture is shown in.
#include <QLabel>

// The media title: "Arial" 12.75 in the skin's light ink, at a place in pixels.
QLabel *NewMediaTitleLabel(QWidget *parent, const QRect &place);
// The picture pane, grey while it holds no picture, at a place in pixels.
QLabel *NewPicturePane(QWidget *parent, const QRect &place);
