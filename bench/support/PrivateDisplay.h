#pragma once
// A private X server (Xvfb) for the whole of a benchmark program, and its
// keyboard: keys pressed through the X server (xdotool's XTEST), which sends
// them to the window with the focus as it would a key pressed, so that a
// modal message box takes them as it would a user's.
#include <QProcess>
#include <QString>

#include <cstdio>

class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    // Ended by its own process id (and by the kernel when this process ends first).
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Starts it and points this process at it (DISPLAY); false (why says
    // why) when Xvfb is missing or no display comes up.
    bool Start(QString *why);
    int Display() const { return m_display; }

private:
    QProcess m_xvfb;
    int m_display = -1;
};

namespace Keyboard {
// Opens the keyboard of the display this process is pointed at; false
// when xdotool is missing (keys are then not pressed).
bool Open();
void Close();
// Presses a key ("Escape"), as xdotool names it.
void Press(const QString &key);
}
