#include "home/HelpBadges.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>

namespace InfoPictures {

namespace {

constexpr double Outer = BadgeRadius + BadgeRimLine / 2;

// A large area is numbered near its top-left corner, so that its badge
// does not hide the smaller controls that may lie inside it.
QPointF WantedCentre(const QRectF &control)
{
    if (control.width() * control.height() > 2000)
        return control.topLeft() + QPointF(BadgeRadius + 3, BadgeRadius + 3);
    return control.center();
}

bool Clear(const QPointF &centre, const QVector<QPointF> &placed)
{
    return std::all_of(placed.begin(), placed.end(), [&](const QPointF &other) {
        return QLineF(other, centre).length() >= 2 * Outer + BadgeClearance;
    });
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
    // Centres within this keep BadgeClearance whole pixels clean between the
    // frame line and the rim: the smoothing of either edge marks every pixel
    // it touches, so each edge is taken to the pixel it reaches into.
    const QRectF line = HelpMiniature.adjusted(MiniatureFrameLine / 2, MiniatureFrameLine / 2, -MiniatureFrameLine / 2,
                                               -MiniatureFrameLine / 2);
    const double keep = BadgeClearance + Outer;
    const QRectF free(QPointF(std::ceil(line.left()) + keep, std::ceil(line.top()) + keep),
                      QPointF(std::floor(line.right()) - keep, std::floor(line.bottom()) - keep));
    const auto inside = [&](QPointF c) {
        return QPointF(std::clamp(c.x(), free.left(), free.right()), std::clamp(c.y(), free.top(), free.bottom()));
    };
    // Looked for in rings around the wanted place: down first, as the
    // numbered list reads, then to the sides, then up.
    static constexpr std::array<double, 8> Ways{90, 45, 135, 0, 180, 315, 225, 270};
    constexpr double Step = 2;
    constexpr int Rings = 60;

    QVector<QPointF> placed;
    for (const QRect &control : controls) {
        const QPointF wanted = inside(WantedCentre(MiniaturePlace(control)));
        QPointF centre = wanted;
        for (int ring = 1; ring <= Rings && !Clear(centre, placed); ++ring)
            for (double degrees : Ways) {
                const double a = degrees * M_PI / 180.0;
                const QPointF tried = wanted + QPointF(std::cos(a), std::sin(a)) * (ring * Step);
                if (free.contains(tried) && Clear(tried, placed)) {
                    centre = tried;
                    break;
                }
            }
        placed.append(centre);
    }
    return placed;
}

} // namespace InfoPictures
