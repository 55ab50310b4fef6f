#pragma once
// Pictures drawn at run time that keep how they were drawn. Drawn again on
// another surface, a picture tells what its pixels cannot: which words it
// holds, in which font and on which baseline, so that a check of a window
// can measure the letters painted into its background and button pictures
// as it measures those of its labels.
#include <QColor>
#include <QPixmap>
#include <functional>

class QPainter;

using PictureDrawing = std::function<void(QPainter &)>;

// A picture of the size, filled with the colour and then drawn; the drawing
// is kept with it (it must hold what it draws by value).
QPixmap DrawnPicture(QSize size, const PictureDrawing &draw, const QColor &fill = Qt::transparent);

// Draws the picture's drawing again on the painter, in the picture's own
// pixels; false, drawing nothing, for a picture DrawnPicture did not make.
bool DrawPictureAgain(const QPixmap &picture, QPainter &painter);
