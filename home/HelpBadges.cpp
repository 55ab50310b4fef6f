#include "home/HelpBadges.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>

namespace InfoPictures {

namespace {

// A large area is numbered near its top-left corner, so that its badge
// does not hide the smaller controls that may lie inside it.
QPointF WantedCentre(const QRectF &control)
{
    if (control.width() * control.height() > 2000)
        return control.topLeft() + QPointF(BadgeRadius + 3, BadgeRadius + 3);
    return control.center();
}

} // namespace

QRectF MiniaturePlace(const QRect &twips)
{
    const QRectF area = HelpMiniature;
    const double scale = area.width() / 12000.0;
    return QRectF(area.left() + twips.left() * scale, area.top() + twips.top() * scale,
                  std::max(6.0, twips.width() * scale), std::max(6.0, twips.height() * scale));
}

QVector<QPointF> HelpBadgeCentres(const QVector<QRect> &controls)
{
    const QRectF area = HelpMiniature;
    const double radius = BadgeRadius;
    // Pushed down where they would cover one already placed.
    QVector<QPointF> placed;
    for (const QRect &control : controls) {
        QPointF c = WantedCentre(MiniaturePlace(control));
        for (int tries = 0; tries < 12; ++tries) {
            const bool clash = std::any_of(placed.begin(), placed.end(), [&](const QPointF &o) {
                return QLineF(o, c).length() < 2 * radius + 1;
            });
            if (!clash)
                break;
            c += QPointF(0, 2 * radius + 1);
        }
        c.setX(std::clamp(c.x(), area.left() + radius, area.right() - radius));
        c.setY(std::clamp(c.y(), area.top() + radius, area.bottom() - radius));
        placed.append(c);
    }
    return placed;
}

} // namespace InfoPictures
