#pragma once
// The about window: one full-window picture per interface language about the
// maker and the product. The home window opens it; closing it shows the
// home window again.
#include "home/InfoWindow.h"

class frmAboutUs : public InfoWindow
{
    Q_OBJECT
public:
    frmAboutUs();

protected:
    void Form_Unload() override;
};
