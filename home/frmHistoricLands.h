#pragma once
// The historic-lands window: a small pop-up of the images-and-videos window
// with the credits of the library's videos and pictures, one picture per
// interface language. Its owner stays visible and usable behind it.
#include "home/InfoWindow.h"

class frmHistoricLands : public InfoWindow
{
    Q_OBJECT
public:
    explicit frmHistoricLands(QWidget *owner = nullptr);

    // Shows the window above its owner, centred on it, creating it when it is
    // not loaded; shown again while open, it is activated again.
    static frmHistoricLands &ShowOver(QWidget *owner);

protected:
};
