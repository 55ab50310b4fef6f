// The coordinate string of an ayah (segments "X1,Y,X2" joined by "-"), the
// underline drawn from it on a page, and the page scroll value of its top row.
// Input: the coordinate string, UTF-8.
#include "FuzzSupport.h"

#include "core/PageImage.h"
#include "core/PagePicture.h"

#include <QApplication>
#include <QStringList>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_page_coordinates";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // the page box is a widget; it lives for the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString coordinates = Fuzz::Utf8(data, size);
    // The underline, drawn as the page draws it: whatever the numbers, the
    // page keeps its size and red lies only on rows that a segment names.
    static PagePicture &box = *new PagePicture; // lives for the run, as the application does
    QImage white(120, 180, PagePicture::DrawingFormat); // small: drawn as a real page, only faster
    white.fill(Qt::white);
    box.SetPicture(white);
    UnderlineAyah(box, coordinates);
    const QImage &drawn = box.Picture();
    QSet<int> rows;
    for (const QString &segment : (coordinates + QLatin1Char('-')).split(QLatin1Char('-'))) {
        float x1 = -1, x2 = -1, y = -1;
        GetPoints(segment, x1, x2, y);
        if (!std::isnan(y))
            rows.insert(qRound(std::clamp(PagePicture::MillimetresToPixels(y), -1.0, double(drawn.height()))));
    }
    FUZZ_CHECK(drawn.size() == white.size(), coordinates);
    for (int row = 0; row < drawn.height(); ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(drawn.constScanLine(row));
        for (int x = 0; x < drawn.width(); ++x)
            if (qRed(line[x]) == 255 && qGreen(line[x]) == 0)
                FUZZ_CHECK(rows.contains(row), coordinates + QStringLiteral(" red on row %1").arg(row));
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
