#pragma once
// Draws the Arabic pages: each ayah is one paragraph that never runs over a
// page, and its rows give the underline segments of its coordinate string
// (millimetres at 96 dpi, "X1,Y,X2" rows joined by "-").
#include <QByteArray>
#include <QString>
#include <vector>

struct PageAyah {
    int surah = 0;
    int ayah = 0;
    QString arabic;
    QString surahArabicName; // drawn as a heading before ayah 1
};

struct PagePlacement {
    int page = 0;
    QString coordinates;
    double topRowMillimetres = 0;
};

struct PageSet {
    std::vector<QByteArray> gifs;           // page n at index n - 1, plain GIF89a
    std::vector<PagePlacement> placements; // in the order of the ayahs given
};

constexpr int PageWidthPixels = 456;
constexpr int PageHeightPixels = 740; // 195.8 mm: every row lies above 200 mm

// Lays out and draws the pages with the Arabic font family. targetPages 0
// uses as few pages as fit; otherwise exactly that many (fails when the text
// cannot be spread over that many pages).
bool BuildPages(const std::vector<PageAyah> &ayahs, const QString &fontFamily, int targetPages, PageSet &out,
                QString &error);

double PixelsToMillimetres(double pixels);
