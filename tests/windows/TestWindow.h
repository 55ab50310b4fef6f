#pragma once
// A small main window built on the skinned-window base with tables of its
// own, used by the window tests and by the skin demo.
#include "core/SkinnedWindow.h"

#include <QLabel>
#include <QLineEdit>

class frmTestWindow : public SkinnedWindow
{
    Q_OBJECT
public:
    frmTestWindow();

    QLabel *lblTitle;
    QLineEdit *txtInput;
    bool RecitationHeld = false;
    QStringList Clicks;       // clicks run, in order ("Exit", "Next", "Merquist" ...)
    int Activations = 0;
    int BackgroundWork = 0;   // the window's own work before the hover reset

    void imgExit_Click() override { Clicks << QStringLiteral("Exit"); }
    void imgMinimize_Click() override { Clicks << QStringLiteral("Minimize"); }
    void imgHelp_Click() override { Clicks << QStringLiteral("Help"); }
    void imgPrint_Click() override { Clicks << QStringLiteral("Print"); }

protected:
    void OnActivate() override { ++Activations; }
    void OnBackgroundMouseMove() override { ++BackgroundWork; }
};
