#pragma once
// The Arabic page of an ayah: the page picture, read and decoded in memory
// (the page file on disk is never written), the ayah's rows underlined in
// red, and the page scrolled so that the ayah comes into view.
#include <QString>
#include <optional>

class PagePicture;
class cScrollBars;

// Loads the ayah's page into the box, underlines the ayah and sets the
// vertical value of the bars from the page scroll table. A missing page
// file shows "Unexpected Error...!!!" and ends the program. A page that
// cannot be decoded is logged and the box is left without a picture.
void SetPicture(qint16 surathNumber, qint16 ayathNumber, PagePicture &box, cScrollBars &bars);

// The page file of a page number given as text (padded to three digits).
QString GetImageFileName(const QString &pageNumber);

// One segment "X1,Y,X2": each field's leading number (blanks skipped,
// anything after the number ignored, no number 0); missing fields are 0.
// More than four fields is logged.
void GetPoints(const QString &segment, float &x1, float &x2, float &y);

// Underlines the ayah on the page in red: one row line from X1 to X2 at Y
// (millimetres) for each segment of the coordinate string ("X1,Y,X2"
// segments joined by "-").
void UnderlineAyah(PagePicture &box, const QString &coordinates);

// The Y of the first segment of a coordinate string.
float GetTopPoint(const QString &coordinates);

// The vertical scroll value for the Y of an ayah's top row; none from 200
// millimetres on (the page stays where it is).
std::optional<qint32> PageScrollValue(float topY);
