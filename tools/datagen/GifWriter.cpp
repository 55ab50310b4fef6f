/*
 * Turns a drawn page into an 8-bit palette image and encodes that image as a GIF. ToIndexedPage
 * builds the palette: 16 greys at indices 0–15, then each accent colour from index 16 on.
 * EncodeGif gives the image to giflib, which writes through appendToArray into the QByteArray held
 * as UserData, with the palette padded to a power of two.
 */
#include "tools/datagen/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// giflib's write callback. UserData is the QByteArray passed to EGifOpen, and returning length
// reports every byte as written.
int appendToArray(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

using ColourMap = std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)>;

// The image's colours padded with black to the power of two a GIF table holds.
ColourMap gifColourMap(const QList<QRgb> &colours)
{
    // GifBitSize gives the bits the colour count needs. For example, 16 greys plus 3 accents is 19
    // colours, which takes 5 bits, so the table has 32 entries and the last 13 are black.
    std::vector<GifColorType> table(size_t(1) << GifBitSize(int(colours.size())), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < colours.size(); ++i)
        table[size_t(i)] = GifColorType{GifByteType(qRed(colours.at(i))), GifByteType(qGreen(colours.at(i))),
                                        GifByteType(qBlue(colours.at(i)))};
    // GifFreeMapObject releases the table when the holder goes away. A null from GifMakeMapObject
    // is caught by the caller's check.
    return ColourMap(GifMakeMapObject(int(table.size()), table.data()), &GifFreeMapObject);
}
}

QByteArray EncodeGif(const QImage &indexed)
{
    constexpr int MaxSide = 0xFFFF; // a GIF stores each side in 16 bits
    if (indexed.isNull() || indexed.format() != QImage::Format_Indexed8 || indexed.colorCount() < 1
        || indexed.colorCount() > 256 || indexed.width() > MaxSide || indexed.height() > MaxSide)
        return {};
    const ColourMap colourMap = gifColourMap(indexed.colorTable());
    if (!colourMap)
        return {};

    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendToArray, &error);
    if (!gif)
        return {};
    // true asks for the GIF89a signature instead of GIF87a.
    EGifSetGifVersion(gif, true);
    const int width = indexed.width();
    const int height = indexed.height();
    // One global table, whole canvas, not interlaced.
    bool ok = EGifPutScreenDesc(gif, width, height, colourMap->BitsPerPixel, 0, colourMap.get()) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // giflib masks the line it is given in place, so it gets a copy.
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        const uchar *line = indexed.constScanLine(y);
        std::copy(line, line + width, row.begin());
        ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
    // Closing writes the trailer and frees the encoder, also after a failure.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    // When any step failed, the partly written bytes are thrown away.
    return ok ? out : QByteArray();
}

QImage ToIndexedPage(const QImage &drawn, const QList<QRgb> &accentColours)
{
    const QImage source = drawn.convertToFormat(QImage::Format_RGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    // level * 17 spreads 16 greys evenly over 0–255 (0, 17, …, 255).
    for (int level = 0; level < 16; ++level)
        table.append(qRgb(level * 17, level * 17, level * 17));
    for (QRgb accent : accentColours)
        table.append(accent | 0xFF000000u);
    indexed.setColorTable(table);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = in[x] | 0xFF000000u;
            int index = -1;
            // The first matching accent wins, so a colour listed twice uses its earlier index.
            for (int a = 0; a < accentColours.size(); ++a) {
                if ((accentColours.at(a) | 0xFF000000u) == pixel) {
                    index = 16 + a;
                    break;
                }
            }
            if (index < 0)
                index = (qGray(pixel) + 8) / 17;
            out[x] = uchar(index);
        }
    }
    return indexed;
}

