#pragma once
// Fitting the main windows to the screen. The windows are drawn for a screen
// of exactly 800 x 600 pixels; on any other screen a window becomes a normal
// 800 x 600 window that can be dragged, and a screen lower than 600 or
// narrower than 800 pixels ends the program after a notice.
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

inline constexpr int TwipsPerPixel = 15;

// A rectangle in twips as pixels, each value rounded half to even.
QRect TwipsToPixels(const QRect &twips);

// The screen size in pixels, from the screen-size source.
qint16 GetScreenHeight();
qint16 GetScreenWidth();

// Replaces the source of the screen size (tests); null restores the primary screen.
void SetScreenSizeSource(std::function<QSize()> source);

// The notice for a screen too small, in the interface language. The Malayalam
// notice takes messages 3 and 4 when the screen exceeds 800 x 600 in one
// direction, otherwise the two fixed lines; its lines are joined by CR LF.
QString LowResolutionText(qint16 screenHeight, qint16 screenWidth);

// The two fixed Malayalam lines, in font bytes.
QString LowResolutionMalayalamLine1();
QString LowResolutionMalayalamLine2();

// Shows the low-resolution notice and returns once it has been closed. The
// start-up code supplies it (SubMain, core/StartUp.h): the message box is a
// skinned window, and skinned windows fit themselves with this file. Until
// then (or with an empty function) a screen too small ends the program
// without a notice.
void SetLowResolutionNotice(std::function<void(const QString &text)> show);

// Makes the window a normal 800 x 600 pixel window and sets WindowMovable;
// on a screen too small it shows the notice and ends the program. Answers
// true when it ended the program (the caller stops its work).
bool SetResolution(QWidget &window);
