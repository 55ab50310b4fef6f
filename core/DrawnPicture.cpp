#include "core/DrawnPicture.h"

#include <QHash>
#include <QPainter>

namespace {

// By the pictures' cache keys, which copies of a picture share and which
// are never given to another picture.
QHash<qint64, PictureDrawing> &drawings()
{
    static QHash<qint64, PictureDrawing> kept;
    return kept;
}

} // namespace

QPixmap DrawnPicture(QSize size, const PictureDrawing &draw, const QColor &fill)
{
    if (size.isEmpty())
        return {};
    QPixmap picture(size);
    picture.fill(fill);
    {
        QPainter painter(&picture);
        draw(painter);
    }
    drawings().insert(picture.cacheKey(), draw);
    return picture;
}

bool DrawPictureAgain(const QPixmap &picture, QPainter &painter)
{
    const auto it = drawings().constFind(picture.cacheKey());
    if (it == drawings().constEnd())
        return false;
    painter.save();
    it.value()(painter);
    painter.restore();
    return true;
}
