#include "core/PagePicture.h"

#include <QMouseEvent>
#include <QPainter>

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

void PagePicture::Line(double x1, double y1, double x2, double y2, const QColor &color)
{
    if (m_picture.isNull())
        return;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    const QPointF a(MillimetresToPixels(x1), MillimetresToPixels(y1));
    const QPointF b(MillimetresToPixels(x2), MillimetresToPixels(y2));
    painter.drawLine(a.toPoint(), b.toPoint());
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
