#pragma once
// GIF89a pages for palette images: Qt reads GIF but cannot write it, so
// giflib encodes them.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// Encodes an indexed image (QImage::Format_Indexed8 with at most 256 colours)
// as a single-frame GIF89a file. Answers an empty array for any other image.
QByteArray EncodeGif(const QImage &indexed);

// Maps a drawn page (white ground, dark text, a few exact accent colours)
// to an indexed image: every accent colour keeps its own index, every other
// pixel becomes the nearest of 16 grey levels.
QImage ToIndexedPage(const QImage &drawn, const QList<QRgb> &accentColours);
