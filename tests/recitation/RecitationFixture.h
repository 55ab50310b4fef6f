#pragma once
// The tests' data folder for recitation and pages: the fixture database,
// stored recitations (tone WAVs stored scrambled) and page pictures (GIFs
// stored scrambled), all under one program folder.
#include "FixtureData.h"
#include "recitation/ToneWav.h"

#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"
#include "platform/PlatformFacts.h"

#include <QImage>

namespace RecitationFixture {

// The stored recitation of an ayah: a tone, stored with its header scrambled.
inline QByteArray StoreRecitation(int surath, int ayath, int milliseconds = 200, int sampleRate = 8000)
{
    QByteArray wav = MakeToneWav(milliseconds, 300.0 + 10 * ayath, sampleRate);
    ScrambleHeader(wav, ScrambledKind::Wav);
    WriteFileBytes(StoredRecitationFileName(SoundFolder, surath, ayath), wav);
    return wav;
}

// A two-colour picture as GIF bytes. The pixels go out with a clear code
// after every two, so the codes stay three bits wide and no compression is
// needed; every GIF reader takes it.
inline QByteArray EncodeGif(const QImage &indexed)
{
    const int w = indexed.width(), h = indexed.height();
    QByteArray out("GIF89a");
    auto u16 = [&out](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    u16(w);
    u16(h);
    out.append(char(0x80)).append('\0').append('\0');         // global table of 2 colours
    out.append("\xFF\xFF\xFF\x00\x00\x00", 6);                // white, black
    out.append(',');
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append('\0');
    out.append(char(2));                                         // minimum code size
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (n++ % 2 == 0)
                put(4);                                          // clear
            put(indexed.pixelIndex(x, y) ? 1 : 0);
        }
    put(5);                                                      // end of information
    if (count > 0)
        codes.append(char(bits & 0xFF));
    for (int i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(';');
    return out;
}

// A white page with a few black rows of "text", as GIF bytes.
inline QByteArray PageGif(int width = 456, int height = 740)
{
    QImage page(width, height, QImage::Format_Indexed8);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    for (int y = 20; y < height; y += 40)
        for (int x = 20; x < width - 20; ++x)
            page.setPixel(x, y, 1);
    return EncodeGif(page);
}

// Stores a page picture, scrambled, under its coded name; answers the bytes stored.
inline QByteArray StorePage(int pageNumber, QByteArray gif = PageGif())
{
    ScrambleHeader(gif, ScrambledKind::Gif);
    WriteFileBytes(PageImageFileName(ImageFolder, pageNumber), gif);
    return gif;
}

// The fixture database and folders under programFolder; every folder the
// data folder.
inline bool Install(const QString &programFolder)
{
    if (!Fixture::Install(programFolder))
        return false;
    ImageFolder = DataFolder;
    SoundFolder = DataFolder;
    return true;
}

// The rows of a picture holding a pure red pixel (the underlines).
inline QList<int> RedRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                rows << y;
                break;
            }
    return rows;
}

} // namespace RecitationFixture
