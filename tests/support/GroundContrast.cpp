#include "GroundContrast.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double RelativeLuminance(const QColor &colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel of the picture, at a place the predicate takes, of the lowest contrast with the colour.
template <class Ground>
WeakestGround WeakestOver(const QImage &picture, const QRect &area, const QColor &words, Ground ground)
{
    WeakestGround weakest;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ground(x, y)) {
                const QColor colour(picture.pixel(x, y));
                const double contrast = Contrast(words, colour);
                if (weakest.contrast == 0 || contrast < weakest.contrast)
                    weakest = {contrast, QPoint(x, y), colour};
            }
    return weakest;
}

} // namespace

double LowestGroundContrast(QWidget &window, QLabel &label)
{
    const QString text = label.text();
    if (text.trimmed().isEmpty())
        return 0;
    const QRect place = QRect(label.mapTo(&window, QPoint(0, 0)), label.size()) & window.rect();
    const QImage with = window.grab().toImage();
    label.setText(QString());
    const QImage without = window.grab().toImage();
    label.setText(text);
    // The words' ink: the pixels they change.
    const auto ink = [&](int x, int y) { return place.contains(x, y) && with.pixel(x, y) != without.pixel(x, y); };
    const auto nearInk = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (ink(x + dx, y + dy))
                    return true;
        return false;
    };
    const QColor words = label.palette().color(label.foregroundRole());
    const QRect around = place.adjusted(-2, -2, 2, 2) & window.rect();
    return WeakestOver(with, around, words, [&](int x, int y) { return !ink(x, y) && nearInk(x, y); }).contrast;
}

WeakestGround WeakestGroundOf(const QImage &shown, const DrawnWords &words)
{
    // Up to 2 pixels off the ink, untouched by it (its smoothed edges are ink).
    constexpr int Around = 2;
    const QRectF letters = QFontMetricsF(words.font).boundingRect(words.text).translated(words.at);
    QRect area = words.placed.mapRect(letters).toAlignedRect().adjusted(-Around - 2, -Around - 2, Around + 2, Around + 2)
                 & shown.rect();
    if (!words.clip.isEmpty())
        area &= words.clip.toAlignedRect();
    if (area.isEmpty())
        return {};
    QImage alone(area.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
        QPainter p(&alone);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.translate(-area.topLeft());
        p.setTransform(words.placed, true);
        p.setFont(words.font);
        p.setPen(Qt::black);
        p.drawText(words.at, words.text);
    }
    // How far each pixel of the area lies from the ink (Chebyshev), up to
    // Around + 1; and the box the ink takes.
    const int w = area.width(), h = area.height();
    std::vector<int> distance(size_t(w) * h, Around + 1);
    QRect inkBox;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (qAlpha(alone.pixel(x, y)) == 0)
                continue;
            inkBox |= QRect(x, y, 1, 1);
            for (int dy = -Around; dy <= Around; ++dy)
                for (int dx = -Around; dx <= Around; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                        int &d = distance[size_t(ny) * w + nx];
                        d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                    }
                }
        }
    // The ground within the box of the letters, where the words stand:
    // round it a button's, a badge's or a panel's edge may run, which is no
    // ground. Letters too narrow to hold ground (a "1") are judged on the
    // ground beside them.
    const auto weakestWithin = [&](const QRect &box) {
        return WeakestOver(shown, area, words.colour, [&](int x, int y) {
            const QPoint at(x - area.left(), y - area.top());
            const int d = distance[size_t(at.y()) * w + at.x()];
            return box.contains(at) && d > 0 && d <= Around;
        });
    };
    const WeakestGround within = weakestWithin(inkBox);
    return within.contrast > 0 ? within : weakestWithin(inkBox.adjusted(-Around, 0, Around, 0));
}
