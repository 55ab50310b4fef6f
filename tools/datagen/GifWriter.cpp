#include "tools/datagen/GifWriter.h"

#include <unordered_map>

namespace {
void putWord(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Collects variable-width codes, least significant bit first, into
// sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray &out) : m_out(out) {}
    void put(int code, int width)
    {
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            pushByte(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void finish()
    {
        if (m_count > 0)
            pushByte(char(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
        flushBlock();
        m_out.append('\0'); // block terminator
    }

private:
    void pushByte(char byte)
    {
        m_block.append(byte);
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_bits = 0;
    int m_count = 0;
};
}

QByteArray EncodeGif(const QImage &indexed)
{
    if (indexed.isNull() || indexed.format() != QImage::Format_Indexed8 || indexed.colorCount() < 1
        || indexed.colorCount() > 256)
        return {};
    const int width = indexed.width();
    const int height = indexed.height();
    int tableBits = 1;
    while ((1 << tableBits) < indexed.colorCount())
        ++tableBits;
    const int tableSize = 1 << tableBits;

    QByteArray out("GIF89a");
    putWord(out, width);
    putWord(out, height);
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table, colour resolution, size
    out.append('\0');                                                   // background colour index
    out.append('\0');                                                   // aspect ratio
    const QList<QRgb> colours = indexed.colorTable();
    for (int i = 0; i < tableSize; ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Image descriptor: whole canvas, no local table, not interlaced.
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, width);
    putWord(out, height);
    out.append('\0');

    const int minCodeSize = tableBits < 2 ? 2 : tableBits;
    out.append(char(minCodeSize));
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    CodeWriter writer(out);
    std::unordered_map<quint32, int> dictionary; // (prefix code << 8 | byte) -> code
    dictionary.reserve(8192);
    int nextCode = endCode + 1;
    int codeWidth = minCodeSize + 1;
    writer.put(clearCode, codeWidth);
    int prefix = -1;
    for (int y = 0; y < height; ++y) {
        const uchar *row = indexed.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int pixel = row[x];
            if (prefix < 0) {
                prefix = pixel;
                continue;
            }
            const quint32 key = (quint32(prefix) << 8) | quint32(pixel);
            const auto found = dictionary.find(key);
            if (found != dictionary.end()) {
                prefix = found->second;
                continue;
            }
            writer.put(prefix, codeWidth);
            if (nextCode < 4096) {
                dictionary.emplace(key, nextCode);
                if (nextCode == (1 << codeWidth) && codeWidth < 12)
                    ++codeWidth;
                ++nextCode;
            } else {
                writer.put(clearCode, codeWidth);
                dictionary.clear();
                nextCode = endCode + 1;
                codeWidth = minCodeSize + 1;
            }
            prefix = pixel;
        }
    }
    if (prefix >= 0)
        writer.put(prefix, codeWidth);
    writer.put(endCode, codeWidth);
    writer.finish();
    out.append(';'); // trailer
    return out;
}

QImage ToIndexedPage(const QImage &drawn, const QList<QRgb> &accentColours)
{
    const QImage source = drawn.convertToFormat(QImage::Format_RGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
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

