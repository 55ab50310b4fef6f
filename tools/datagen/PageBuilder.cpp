/*
 * Lays out each ayah as a right-to-left paragraph, chooses a font size, packs the paragraphs into
 * pages and draws them as GIF bytes. BuildPages tries pixel sizes from 26 down to 12, laying out
 * every Block with layOut and packing the blocks with pack until the text fits. It then splits
 * pages until the asked count is reached. Next it draws each page, recording every ayah's page and
 * underline rows in out.placements, and encodes all pages in parallel. The layouts made in the
 * size search are the ones drawn, so that search's final font and lineHeight stay in force for
 * drawing.
 */
#include "tools/datagen/PageBuilder.h"

#include "tools/datagen/GifWriter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentMap>
#include <memory>

namespace {
// Page margins in pixels. Capacity and line width in BuildPages derive from them, e.g. a usable
// height of 740 - 30 - 40 = 670 and a width of 456 - 52 = 404.
constexpr int MarginX = 26;
constexpr int MarginTop = 30;
constexpr int MarginBottom = 40;
constexpr int BlockGap = 6;
constexpr int LineGap = 2;
const QRgb FrameColour = qRgb(0, 102, 68);
const QRgb OrnamentColour = qRgb(176, 132, 32);

// Writes each decimal digit as its Arabic-Indic digit by offsetting from U+0660, e.g. 12 gives
// U+0661 U+0662.
QString arabicDigits(int n)
{
    QString out;
    for (QChar ch : QString::number(n))
        out += QChar(0x0660 + ch.digitValue());
    return out;
}

// One ayah's paragraph. The layout owns its lines for drawing later, and height() is what pack and
// the page split measure, heading included.
struct Block {
    const PageAyah *ayah = nullptr;
    std::unique_ptr<QTextLayout> layout;
    double headingHeight = 0;
    double textHeight = 0;
    double height() const { return headingHeight + textHeight; }
};

// Space above ayah 1 of a surah: the 30-pixel title box plus a 4-pixel gap puts the invocation
// line at 34, followed by a 6-pixel gap. Example: lineHeight 30 gives 70 for surah 2, and 40 for
// surahs 1 and 9, which have no invocation line. Any other ayah gets 0.
double headingHeightFor(const PageAyah &ayah, double lineHeight)
{
    if (ayah.ayah != 1)
        return 0;
    // A framed surah title, and the invocation line for the surahs that have it.
    return 34 + ((ayah.surah != 1 && ayah.surah != 9) ? lineHeight : 0) + 6;
}

void layOut(Block &block, const QFont &font, double width)
{
    // The non-breaking space keeps the end-of-ayah sign U+06DD and its number on the same line as
    // the last word.
    const QString text = block.ayah->arabic + QChar(0x00A0) + QChar(0x06DD) + arabicDigits(block.ayah->ayah);
    block.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    block.layout->setTextOption(option);
    block.layout->beginLayout();
    // Lines are placed one under another until createLine reports no more text. textHeight keeps
    // the LineGap after the last line too, which spaces the next block.
    double y = 0;
    while (true) {
        QTextLine line = block.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + LineGap;
    }
    block.layout->endLayout();
    block.textHeight = y;
}

// Greedy packing of blocks into pages of the given capacity: the index of
// the first block of each page.
std::vector<int> pack(const std::vector<Block> &blocks, double capacity)
{
    std::vector<int> starts;
    // Starting above capacity forces a new page at block 0. A block that would overflow the
    // current page opens the next one, and the gap is counted only between blocks on one page.
    // Example with capacity 670: heights 300, 300, 100 give pages starting at 0 and 2, because 300
    // + 6 + 300 = 606 fits but 606 + 6 + 100 does not. No blocks give no starts.
    double used = capacity + 1;
    for (int i = 0; i < int(blocks.size()); ++i) {
        const double h = blocks[i].height();
        if (used + BlockGap + h > capacity) {
            starts.push_back(i);
            used = h;
        } else {
            used += BlockGap + h;
        }
    }
    return starts;
}
}

double PixelsToMillimetres(double pixels)
{
    return pixels * 25.4 / 96.0;
}

bool BuildPages(const std::vector<PageAyah> &ayahs, const QString &fontFamily, int targetPages, PageSet &out,
                QString &error)
{
    const double capacity = PageHeightPixels - MarginTop - MarginBottom;
    const double width = PageWidthPixels - 2 * MarginX;
    std::vector<Block> blocks(ayahs.size());
    QFont font;
    double lineHeight = 0;
    std::vector<int> starts;
    // The largest size from which the text fits the pages asked for.
    for (int pixelSize = 26; pixelSize >= 12; --pixelSize) {
        font = QFont(fontFamily);
        font.setPixelSize(pixelSize);
        lineHeight = QFontMetricsF(font).height();
        // Every block is laid out again at this size, replacing its earlier layout. A single block
        // taller than a page rules the size out, because pack never splits a block.
        bool fits = true;
        for (size_t i = 0; i < ayahs.size(); ++i) {
            blocks[i].ayah = &ayahs[i];
            blocks[i].headingHeight = headingHeightFor(ayahs[i], lineHeight);
            layOut(blocks[i], font, width);
            if (blocks[i].height() > capacity)
                fits = false;
        }
        if (!fits)
            continue;
        starts = pack(blocks, capacity);
        // With targetPages 0 the first size that fits wins. Otherwise the starts are cleared, so
        // if even size 12 needs too many pages, starts end empty and the call fails. An empty ayah
        // list also leaves starts empty.
        if (targetPages == 0 || int(starts.size()) <= targetPages)
            break;
        starts.clear();
    }
    if (starts.empty()) {
        error = QStringLiteral("the ayahs do not fit on %1 pages").arg(targetPages);
        return false;
    }
    // Spread to exactly the pages asked for: split the fullest page that has
    // more than one ayah until the count is reached.
    while (targetPages > 0 && int(starts.size()) < targetPages) {
        int best = -1;
        double bestHeight = 0;
        for (size_t p = 0; p < starts.size(); ++p) {
            const int first = starts[p];
            const int end = p + 1 < starts.size() ? starts[p + 1] : int(blocks.size());
            if (end - first < 2)
                continue;
            double h = 0;
            for (int i = first; i < end; ++i)
                h += blocks[i].height();
            if (h > bestHeight) {
                bestHeight = h;
                best = int(p);
            }
        }
        // No page has two blocks left to split, so no more pages can be made.
        if (best < 0) {
            error = QStringLiteral("too few ayahs for %1 pages").arg(targetPages);
            return false;
        }
        const int first = starts[best];
        const int end = best + 1 < int(starts.size()) ? starts[best + 1] : int(blocks.size());
        double h = 0;
        // The page is cut after the block at which the running height first reaches half the
        // page's total. Example: heights 100, 80, 60, 40 (total 280) reach 180 ≥ 140 at the second
        // block, so the new page starts at the third. When the last block alone is more than half,
        // e.g. 10 and 300, split runs to end and is pulled back to end - 1, so each side keeps one
        // block.
        int split = first + 1;
        for (int i = first; i < end - 1; ++i) {
            h += blocks[i].height();
            if (h >= bestHeight / 2) {
                split = i + 1;
                break;
            }
            split = i + 2;
        }
        if (split >= end)
            split = end - 1;
        starts.insert(starts.begin() + best + 1, split);
    }

    // Draw each page and note every ayah's rows.
    out.placements.assign(ayahs.size(), {});
    std::vector<QImage> drawn(starts.size());
    QFont headingFont(fontFamily);
    headingFont.setPixelSize(20);
    QFont numberFont(fontFamily);
    numberFont.setPixelSize(16);
    for (size_t p = 0; p < starts.size(); ++p) {
        // The two frame rectangles are drawn without antialiasing so their pixels are exactly the
        // two accent colours, which the palette reduction below is told to keep.
        QImage image(PageWidthPixels, PageHeightPixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(FrameColour), 2));
        painter.drawRect(8, 8, PageWidthPixels - 17, PageHeightPixels - 17);
        painter.setPen(QPen(QColor(OrnamentColour), 1));
        painter.drawRect(13, 13, PageWidthPixels - 27, PageHeightPixels - 27);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(Qt::black);

        const int first = starts[p];
        const int end = p + 1 < starts.size() ? starts[p + 1] : int(blocks.size());
        double y = MarginTop;
        for (int i = first; i < end; ++i) {
            Block &block = blocks[i];
            if (block.headingHeight > 0) {
                // The title box and invocation row follow the heights in headingHeightFor: the box
                // spans y to y + 30, and the invocation sits at y + 34 with the chosen text font's
                // lineHeight. The two places must change together.
                const QRectF title(MarginX + 40, y, width - 80, 30);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(QPen(QColor(FrameColour), 1));
                painter.drawRect(title.toRect());
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(Qt::black);
                painter.setFont(headingFont);
                painter.drawText(title, Qt::AlignCenter, QStringLiteral("سورة ") + block.ayah->surahArabicName);
                if (block.ayah->surah != 1 && block.ayah->surah != 9) {
                    painter.setFont(font);
                    painter.drawText(QRectF(MarginX, y + 34, width, lineHeight), Qt::AlignCenter,
                                     QStringLiteral("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ"));
                }
                y += block.headingHeight;
            }
            block.layout->draw(&painter, QPointF(MarginX, y));
            QStringList segments;
            // top keeps the first row's Y; an ayah without lines leaves it at -1.
            double top = -1;
            for (int l = 0; l < block.layout->lineCount(); ++l) {
                const QTextLine line = block.layout->lineAt(l);
                const QRectF row = line.naturalTextRect();
                // A row's underline lies half the descent below its baseline, in page coordinates.
                // X comes from the line's natural text rect, so a short last line gives a short
                // segment. Example: an underline at 96 pixels is written as 25.40 mm.
                const double underline = y + line.y() + line.ascent() + line.descent() * 0.5;
                const double x1 = MarginX + row.left();
                const double x2 = MarginX + row.right();
                const double ymm = PixelsToMillimetres(underline);
                if (top < 0)
                    top = ymm;
                segments << QStringLiteral("%1,%2,%3")
                                .arg(PixelsToMillimetres(x1), 0, 'f', 2)
                                .arg(ymm, 0, 'f', 2)
                                .arg(PixelsToMillimetres(x2), 0, 'f', 2);
            }
            // Placements are indexed like the input ayahs, and page numbers count from 1.
            PagePlacement &placement = out.placements[i];
            placement.page = int(p) + 1;
            placement.coordinates = segments.join(QLatin1Char('-'));
            placement.topRowMillimetres = top;
            y += block.textHeight + BlockGap;
        }
        painter.setFont(numberFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, PageHeightPixels - MarginBottom + 4, PageWidthPixels, 24), Qt::AlignCenter,
                         arabicDigits(int(p) + 1));
        painter.end();
        drawn[p] = image;
    }

    // Palette reduction and encoding run in parallel.
    const QList<QRgb> accents{FrameColour, OrnamentColour};
    // blockingMapped keeps the page order, so gifs[n - 1] is page n. Each page is reduced to a
    // palette that keeps the accent colours. An empty GIF fails the call with out.gifs already
    // filled.
    const QList<QByteArray> encoded = QtConcurrent::blockingMapped<QList<QByteArray>>(
        drawn, [accents](const QImage &image) { return EncodeGif(ToIndexedPage(image, accents)); });
    out.gifs.assign(encoded.begin(), encoded.end());
    for (const QByteArray &gif : out.gifs)
        if (gif.isEmpty()) {
            error = QStringLiteral("a page could not be encoded");
            return false;
        }
    return true;
}
