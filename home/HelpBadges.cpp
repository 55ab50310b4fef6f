#include "home/HelpBadges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace InfoPictures {

namespace {

bool Large(const QRectF &control)
{
    return control.width() * control.height() > LargeControlArea;
}

// A large area is numbered near its top-left corner, so that its badge
// does not hide the smaller controls that may lie inside it.
QPointF WantedCentre(const QRectF &control)
{
    if (Large(control))
        return control.topLeft() + QPointF(BadgeRadius + 3, BadgeRadius + 3);
    return control.center();
}

bool ClearOfBadges(const QPointF &centre, const QVector<HelpBadge> &placed)
{
    return std::all_of(placed.begin(), placed.end(), [&](const HelpBadge &other) {
        return QLineF(other.centre, centre).length() >= 2 * BadgeOuter + BadgeClearance;
    });
}

// The point of the box nearest to the point.
QPointF Nearest(const QRectF &box, const QPointF &point)
{
    return {std::clamp(point.x(), box.left(), box.right()), std::clamp(point.y(), box.top(), box.bottom())};
}

} // namespace

QRectF MiniaturePlace(const QRect &twips)
{
    const QRectF area = HelpMiniature;
    const double scale = area.width() / 12000.0;
    return QRectF(area.left() + twips.left() * scale, area.top() + twips.top() * scale,
                  std::max(6.0, twips.width() * scale), std::max(6.0, twips.height() * scale));
}

bool BadgeCovers(const QPointF &centre, const QRectF &box)
{
    return QLineF(centre, Nearest(box, centre)).length() < BadgeOuter;
}

QVector<HelpBadge> HelpBadges(const QVector<QRect> &controls)
{
    // Centres within this keep BadgeClearance whole pixels clean between the
    // frame line and the rim: the smoothing of either edge marks every pixel
    // it touches, so each edge is taken to the pixel it reaches into.
    const QRectF line = HelpMiniature.adjusted(MiniatureFrameLine / 2, MiniatureFrameLine / 2, -MiniatureFrameLine / 2,
                                               -MiniatureFrameLine / 2);
    const double keep = BadgeClearance + BadgeOuter;
    const QRectF free(QPointF(std::ceil(line.left()) + keep, std::ceil(line.top()) + keep),
                      QPointF(std::floor(line.right()) - keep, std::floor(line.bottom()) - keep));
    const auto inside = [&](QPointF c) {
        return QPointF(std::clamp(c.x(), free.left(), free.right()), std::clamp(c.y(), free.top(), free.bottom()));
    };
    QVector<QRectF> boxes;
    for (const QRect &control : controls)
        boxes << MiniaturePlace(control);

    QVector<HelpBadge> placed;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // No badge hides another small control, in part or whole.
        const auto hidesNone = [&](const QPointF &c) {
            for (qsizetype j = 0; j < boxes.size(); ++j)
                if (j != i && !Large(boxes[j]) && BadgeCovers(c, boxes[j]))
                    return false;
            return true;
        };
        const auto fits = [&](const QPointF &c, bool onControl) {
            return free.contains(c) && ClearOfBadges(c, placed) && hidesNone(c) && (!onControl || BadgeCovers(c, boxes[i]));
        };
        // Looked for in rings around the wanted place: down first, as the
        // numbered list reads, then to the sides, then up; on the control
        // if it can be, else beside it.
        static constexpr std::array<double, 8> Ways{90, 45, 135, 0, 180, 315, 225, 270};
        constexpr double Step = 2;
        constexpr int Rings = 60;
        const QPointF wanted = inside(WantedCentre(boxes[i]));
        const auto find = [&](bool onControl) -> std::optional<QPointF> {
            if (fits(wanted, onControl))
                return wanted;
            for (int ring = 1; ring <= Rings; ++ring)
                for (double degrees : Ways) {
                    const double a = degrees * M_PI / 180.0;
                    const QPointF tried = wanted + QPointF(std::cos(a), std::sin(a)) * (ring * Step);
                    if (fits(tried, onControl))
                        return tried;
                }
            return std::nullopt;
        };
        std::optional<QPointF> found = find(true);
        if (!found)
            found = find(false);
        const QPointF centre = found.value_or(wanted);
        HelpBadge badge{centre, {}};
        if (!BadgeCovers(centre, boxes[i])) {
            const QLineF toControl(centre, boxes[i].center());
            badge.leader = QLineF(toControl.pointAt(BadgeOuter / toControl.length()), boxes[i].center());
        }
        placed.append(badge);
    }
    return placed;
}

} // namespace InfoPictures
