#include "GroundContrast.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <cmath>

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
    double lowest = 21;
    bool any = false;
    const QRect around = place.adjusted(-2, -2, 2, 2) & window.rect();
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (!ink(x, y) && nearInk(x, y)) {
                lowest = std::min(lowest, Contrast(words, QColor(with.pixel(x, y))));
                any = true;
            }
    return any ? lowest : 0;
}
