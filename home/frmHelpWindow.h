#pragma once
// The help window: one full-window picture that explains the window from
// which help was asked (named by ActiveWindow), in the interface language.
// Closing it shows that window again.
#include "home/InfoWindow.h"

class frmHelpWindow : public InfoWindow
{
    Q_OBJECT
public:
    frmHelpWindow();

protected:
    void AfterChangeInterface() override;
    void Form_Unload() override;
};
