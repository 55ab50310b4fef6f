// The coordinate string of an ayah (segments "X1,Y,X2" joined by "-", as the
// page's underline is drawn from it) and the page scroll value of its top row.
// Input: the coordinate string, UTF-8.
#include "FuzzSupport.h"

#include "core/PageImage.h"

#include <QStringList>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString coordinates = Fuzz::Utf8(data, size);
    // Every segment, as the page draws them.
    for (const QString &segment : (coordinates + QLatin1Char('-')).split(QLatin1Char('-'))) {
        float x1 = -1, x2 = -1, y = -1;
        GetPoints(segment, x1, x2, y);
    }
    const float top = GetTopPoint(coordinates);
    const std::optional<qint32> value = PageScrollValue(top);
    // The page scrolls for a top row above 200 mm only, to a value on the page.
    FUZZ_CHECK(value.has_value() == (top < 200.0f), QString::number(top));
    if (value)
        FUZZ_CHECK(*value >= 0 && *value <= 550, QString::number(*value));

    // Numbers written as the data builder writes them (never negative) read
    // back as written.
    if (size >= 3 * sizeof(float)) {
        float written[3];
        std::memcpy(written, data, sizeof written);
        bool plain = true;
        for (float f : written)
            plain = plain && std::isfinite(f) && !std::signbit(f) && f < 1e6f;
        if (plain) {
            const QString segment = QStringLiteral("%1,%2,%3")
                                        .arg(double(written[0]), 0, 'f', 2)
                                        .arg(double(written[1]), 0, 'f', 2)
                                        .arg(double(written[2]), 0, 'f', 2);
            float x1 = 0, x2 = 0, y = 0;
            GetPoints(segment, x1, x2, y);
            const float read[3] = {x1, y, x2};
            for (int i = 0; i < 3; ++i)
                FUZZ_CHECK(std::fabs(read[i] - segment.split(QLatin1Char(',')).at(i).toFloat()) <= 1e-3f, segment);
            FUZZ_CHECK(GetTopPoint(segment + QStringLiteral("-1,2,3")) == y, segment);
        }
    }
    return 0;
}
