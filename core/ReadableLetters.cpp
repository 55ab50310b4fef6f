/*
 * Measures how tall the dark ink of a reference letter is in a font, and finds the smallest pixel
 * size whose letters reach a readable floor. DarkInkRows draws the text onto a transparent image
 * and counts the rows from the first inked row to the last. LetterInkHeight caches that count for
 * each font and language. SmallestReadableFont tries sizes upward through ReachesFloor.
 */
#include "core/ReadableLetters.h"

#include "core/FontText.h"
#include "core/MalayalamEncoding.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

int DarkInkRows(const QFont &font, const QString &text)
{
    const QFontMetricsF m(font);
    const QRectF tight = m.boundingRect(text);
    // The 8-pixel margin on every side and the extra line height keep ink that falls outside the
    // tight bounding box on the canvas.
    QImage canvas(QSize(int(tight.width()) + 16, int(tight.height() + m.height()) + 16),
                  QImage::Format_ARGB32_Premultiplied);
    // Fixed dots per metre on the canvas make a point size turn into the same pixels whatever the
    // screen is.
    canvas.setDotsPerMeterX(3780);
    canvas.setDotsPerMeterY(3780);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(Qt::black);
        // The text is shifted so that its tight box starts at the left margin, with the baseline
        // one ascent below the top margin.
        p.drawText(QPointF(8 - tight.left(), 8 + m.ascent()), text);
    }
    int first = -1, last = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) >= 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    }
    // Blank rows between the first and last inked rows still count: ink on rows 10 and 16 gives 7,
    // and an image with no ink gives 0.
    return first < 0 ? 0 : last - first + 1;
}

int LetterInkHeight(const QFont &font, bool malayalam)
{
    static QHash<QString, int> known;
    // The key joins the font's own key with M or E, so one font measured for both languages keeps
    // two separate entries.
    const QString key = font.key() + (malayalam ? u'M' : u'E');
    if (const auto it = known.constFind(key); it != known.constEnd())
        return it.value();
    static const QString ka = FontBytesToDisplay(MalayalamWords(u"ക"));
    const int height = DarkInkRows(font, malayalam ? ka : QStringLiteral("H"));
    // A face not installed yet (the data font before the splash installs
    // it) is measured in its stand-in: that answer is not kept.
    if (!malayalam || QFontInfo(font).family() == font.family())
        known.insert(key, height);
    return height;
}

int LetterFloor(bool malayalam, int buttonHeight)
{
    if (malayalam)
        return MalayalamBodyFloor;
    return buttonHeight > 0 && buttonHeight <= SmallButtonHeight ? SmallButtonCapitalFloor : EnglishCapitalFloor;
}

bool ReachesFloor(const QFont &font, bool malayalam, int floor)
{
    return LetterInkHeight(font, malayalam) >= floor;
}

QFont SmallestReadableFont(QFont font, bool malayalam, int floor)
{
    // Sized in pixels from here: the floor is a matter of pixels.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    // Sizes rise from 1, so the first size that reaches the floor is the smallest. When no size up
    // to 64 reaches it, the font comes back with the pixel size set above.
    for (int size = 1; size <= 64; ++size) {
        QFont tried = font;
        tried.setPixelSize(size);
        if (ReachesFloor(tried, malayalam, floor))
            return tried;
    }
    return font;
}
