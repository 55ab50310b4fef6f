#pragma once
// What a widget shows as words, found by drawing it on a surface that keeps
// each run of text it is given instead of pixels: the text, its font and
// its baseline. Pictures made by DrawnPicture (core/DrawnPicture.h) are
// drawn there again, so the words painted into backgrounds and button
// pictures are found as well as those of labels, lists and text boxes.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>
#include <functional>

class QPainter;
class QWidget;

struct DrawnWords {
    QString text;          // as drawn (the data font's display characters for Malayalam)
    QFont font;            // as the painter had it
    QPointF baseline;      // where the baseline starts, in the widget's pixels
    qreal scale = 1.0;     // the painter's vertical scale
    QRectF picture;        // the picture the words are painted in (widget pixels); empty for a control's own words
    QRectF clip;           // what of them can be seen (widget pixels); empty: no clip
    QColor colour;         // the pen they are drawn with
    QPointF at;            // where the drawing put their baseline, in its own units
    QTransform placed;     // those units -> the widget's pixels
    // Words drawn in the data font: Malayalam.
    bool Malayalam() const;
};

// Everything the widget (with its children) draws as words now.
QVector<DrawnWords> WordsDrawnBy(QWidget &widget);
// The words a drawing puts down on a surface of the size.
QVector<DrawnWords> WordsDrawnOn(QSize size, const std::function<void(QPainter &)> &draw);
