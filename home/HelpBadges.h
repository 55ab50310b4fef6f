#pragma once
// Where the number badges stand on a help page's small picture of its
// window: each on the control it numbers, moved as little as needed to keep
// clear of the badges placed before it, of the other small controls and of
// the picture's frame line. A control too small to carry its badge beside a
// neighbour's gets it nearby, joined to it by a short leader line.
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QVector>

namespace InfoPictures {

// The small picture of the window on a help page, in the page's pixels.
inline constexpr QRectF HelpMiniature{20, 140, 360, 270};
// The width of that picture's frame line, drawn on its edge.
inline constexpr double MiniatureFrameLine = 1.5;

// A badge: its circle and the rim line drawn on it. Two digits need the
// width to keep clear of the rim.
inline constexpr double BadgeRadius = 9;
inline constexpr double BadgeRimLine = 1.2;
// The badge with its rim line.
inline constexpr double BadgeOuter = BadgeRadius + BadgeRimLine / 2;
// The pixels between a badge's rim and another badge's or the frame line
// (whole clean pixels from the frame line).
inline constexpr double BadgeClearance = 4;
// A control of a larger area (square pixels on the small picture) holds
// others: badges may stand on it.
inline constexpr double LargeControlArea = 2000;

// A control's place (twips of its window) on the small picture, in the
// page's pixels: at least 6 pixels each way, so that a small one still shows.
QRectF MiniaturePlace(const QRect &twips);

// Whether a badge with this centre covers part of the box.
bool BadgeCovers(const QPointF &centre, const QRectF &box);

struct HelpBadge {
    QPointF centre;
    // From the badge's rim into its control when the badge stands beside
    // it; null when it stands on it.
    QLineF leader;
};

// The badges in the page's pixels, one for each control numbered (its place
// in twips of its window), in their order.
QVector<HelpBadge> HelpBadges(const QVector<QRect> &controls);

} // namespace InfoPictures
