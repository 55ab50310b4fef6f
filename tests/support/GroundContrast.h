#pragma once
// How readable a label's words are on what the window shows behind them:
// the contrast ratio (1 to 21, from the relative luminance of sRGB colours)
// between the words' colour and the ground around their letters, found by
// showing the window with the words and without them.
class QLabel;
class QWidget;

// The lowest contrast between the label's words colour and a pixel of the
// ground within 2 pixels of their letters' ink; 0 when the label shows no words.
double LowestGroundContrast(QWidget &window, QLabel &label);
