#include "core/PagePicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

PagePicture::PagePicture(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void PagePicture::SetPicture(const QImage &picture)
{
    if (picture.isNull()) {
        m_picture = QImage();
    } else {
        m_picture = picture.convertToFormat(DrawingFormat);
        resize(m_picture.size());
    }
    update();
}

namespace {
// A coordinate in pixels held to the page, or to the pixel just beyond its
// edge: a damaged coordinate (huge, infinite) must not overflow the whole
// pixel, and the part of a line beyond the page stays beyond it.
int OnPage(double pixels, int extent)
{
    return qRound(std::clamp(pixels, -1.0, double(extent)));
}
}

void PagePicture::Line(double x1, double y1, double x2, double y2, const QColor &color)
{
    if (m_picture.isNull())
        return;
    // A coordinate that is no number has no place: nothing is drawn.
    for (double v : {x1, y1, x2, y2})
        if (std::isnan(v))
            return;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    const int w = m_picture.width(), h = m_picture.height();
    const QPoint a(OnPage(MillimetresToPixels(x1), w), OnPage(MillimetresToPixels(y1), h));
    const QPoint b(OnPage(MillimetresToPixels(x2), w), OnPage(MillimetresToPixels(y2), h));
    painter.drawLine(a, b);
    update();
}

void PagePicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void PagePicture::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseDown(event->button(), event->modifiers(), PixelsToMillimetres(p.x()), PixelsToMillimetres(p.y()));
}

void PagePicture::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseMove(event->buttons(), event->modifiers(), PixelsToMillimetres(p.x()), PixelsToMillimetres(p.y()));
}

void PagePicture::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseUp(event->button(), event->modifiers(), PixelsToMillimetres(p.x()), PixelsToMillimetres(p.y()));
}
