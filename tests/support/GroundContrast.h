#pragma once
// How readable words are on what the window shows behind them: the contrast
// ratio (1 to 21, from the relative luminance of sRGB colours) between the
// words' colour and the ground around their letters.
#include "DrawnWords.h"

#include <QColor>
#include <QPoint>

class QImage;
class QLabel;
class QWidget;

// Words read at this contrast with their ground or more.
inline constexpr double ReadableContrast = 4.5;

// The lowest contrast between the label's words colour and a pixel of the
// ground within 2 pixels of their letters' ink, found by showing the window
// with the words and without them; 0 when the label shows no words.
double LowestGroundContrast(QWidget &window, QLabel &label);

// The pixel of the ground that reads worst with the words on it.
struct WeakestGround {
    double contrast = 0; // 0 when no ground is seen
    QPoint at;
    QColor colour;
};

// That pixel among the ground around the words' letters in the picture of
// the widget they were drawn on: the pixels up to 2 away from their ink
// (drawn again alone where they stood, its smoothed edges counted as ink)
// within the box the letters take, or beside them where that holds no ground.
WeakestGround WeakestGroundOf(const QImage &shown, const DrawnWords &words);
