/*
 * Renders the help, about, credits and preface pages as pixmaps: 800 x 600 for most, 541 x 235 for
 * the credits. Each finished pixmap is kept in a cache keyed by page and language. Every page goes
 * through Paint, which lays down the patterned surface and then runs the page's drawing lambda.
 * All text goes through Words and Say, so Malayalam is converted to the data font's encoding and
 * drawn at its own size and offset. Text is fitted by shrinking it one pixel at a time until the
 * wrapped text fits its box or the next size would fall below the readable floor. Help pages take
 * their controls from HelpContentOf and their badge places from HelpBadges.
 */
#include "home/InfoPictures.h"

#include "core/DrawnPicture.h"
#include "core/FontText.h"
#include "core/MalayalamEncoding.h"
#include "core/ReadableLetters.h"
#include "core/Skin.h"
#include "home/HelpBadges.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace InfoPictures {

namespace {

using namespace Skin::Colours;
const QColor Marker(0xb8, 0x2a, 0x22);

// Used to turn the preface field's twips into pixels: 15 twips make one pixel.
constexpr double TwipsPerPixel = 15.0;

// A function-local static. Its pixmaps live until ClearCache, and Cached hands out references into
// it.
QHash<QString, QPixmap> &cache()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

using Skin::EnglishFont;
using Skin::MalayalamFont;

// A text of the page in its language: English as it stands, Malayalam
// converted to the data font's encoding.
struct Words {
    QString text;
    bool malayalam;
    // The size is scaled in integers, so 13 becomes 16 and 11 becomes 13 for the data font.
    QFont font(int pixelSize, bool bold = false) const
    {
        // The data font draws smaller than the sans font at the same size.
        return malayalam ? MalayalamFont(pixelSize * 5 / 4, bold) : EnglishFont(pixelSize, bold);
    }
};

// The caller supplies both texts, so every string on a page can be drawn in either language. Only
// the chosen one is converted.
Words Say(const QString &english, const QString &malayalamUnicode, bool malayalam)
{
    if (malayalam)
        return {MalayalamDisplay(malayalamUnicode), true};
    return {english, false};
}

// The largest size, from the given one down to the readable floor, at
// which the wrapped text fits the box (the floor when none does).
int FittedSize(const QRectF &box, const Words &words, int pixelSize, bool bold,
               int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Example: starting at 13, if the text overflows at 13 and 12 but fits at 11, the result is
    // 11. Before measuring, each pass checks that the next smaller size still reaches the floor.
    // If it would not, the loop stops at the current size without measuring, so the result never
    // drops below the floor even when the text overflows.
    int size = pixelSize;
    for (; size > 1; --size) {
        if (!ReachesFloor(words.font(size - 1, bold), words.malayalam, LetterFloor(words.malayalam)))
            break;
        const QFontMetricsF m(words.font(size, bold));
        const QRectF need = m.boundingRect(box, flags | Qt::TextWordWrap, words.text);
        // The half-pixel allowance absorbs fractional rounding in the measured bounding box.
        if (need.height() <= box.height() + 0.5 && need.width() <= box.width() + 0.5)
            break;
    }
    return size;
}

// Draws wrapped text into the box at the size.
void DrawAt(QPainter &p, const QRectF &box, const Words &words, int size, bool bold, const QColor &color,
            int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(words.font(size, bold));
    p.setPen(color);
    // The data font's glyphs sit high in their line box.
    p.drawText(words.malayalam ? box.translated(0, size / 8.0) : box, flags | Qt::TextWordWrap, words.text);
}

// Draws wrapped text into the box at the largest size at which it fits.
void DrawFitted(QPainter &p, const QRectF &box, const Words &words, int pixelSize, bool bold, const QColor &color,
                int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    DrawAt(p, box, words, FittedSize(box, words, pixelSize, bold, flags), bold, color, flags);
}

// The stars lie on a 40 px grid. A row's starting x alternates between 20 and 40 with the parity
// of y / 40, so neighbouring rows are staggered. Each star is a 12 px square drawn over the same
// square turned 45 degrees.
void DrawSurface(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Mid);
    g.setColorAt(1, Deep);
    p.fillRect(r, g);
    // A faint lattice of eight-pointed stars.
    QColor faint = Gold;
    faint.setAlpha(22);
    p.setPen(QPen(faint, 1));
    p.setBrush(Qt::NoBrush);
    for (int y = r.top() + 20; y < r.bottom(); y += 40) {
        for (int x = r.left() + ((y / 40) % 2 ? 40 : 20); x < r.right(); x += 40) {
            p.drawRect(QRectF(x - 6, y - 6, 12, 12));
            p.save();
            p.translate(x, y);
            p.rotate(45);
            p.drawRect(QRectF(-6, -6, 12, 12));
            p.restore();
        }
    }
}

// The title box starts at x 42, past the star, and stops 98 px short of the right edge. Its
// starting size is 9/20 of the band height: 23 px for a 52 px band and 16 px for a 36 px band.
void DrawTitleBand(QPainter &p, int width, int height, const Words &title)
{
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(0x06, 0x1f, 0x1d));
    g.setColorAt(1, QColor(0x0b, 0x2c, 0x29));
    p.fillRect(QRect(0, 0, width, height), g);
    p.setPen(QPen(Gold, 2));
    p.drawLine(QPointF(0, height - 1), QPointF(width, height - 1));
    // A small star before the title.
    const QPointF c(24, height / 2.0);
    p.setBrush(Gold);
    p.setPen(Qt::NoPen);
    QPainterPath star;
    // There are 16 vertices spaced π/8 apart. Even vertices lie at radius 9 and odd ones at radius
    // 4, which gives eight points.
    for (int i = 0; i < 16; ++i) {
        const double radius = i % 2 ? 4.0 : 9.0;
        const double a = i * 3.14159265 / 8;
        const QPointF pt(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
    DrawFitted(p, QRectF(42, 2, width - 140, height - 4), title, height * 9 / 20, true, PaleGold);
}

// A shadow offset by (2, 3) at alpha 70 is drawn first. The paper then has a vertical gradient and
// a 1.5 px gold rim.
void DrawPaper(QPainter &p, const QRectF &r, double radius = 10)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path.translated(2, 3), QColor(0, 0, 0, 70));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Paper);
    g.setColorAt(1, QColor(0xf3, 0xea, 0xd2));
    p.fillPath(path, g);
    p.setPen(QPen(Gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void DrawHeading(QPainter &p, const QRectF &r, const Words &words)
{
    // The rule under the heading runs 1 px below the heading's box, so callers leave room for it
    // beneath the box.
    DrawFitted(p, r, words, 15, true, Mid);
    p.setPen(QPen(Gold, 1));
    p.drawLine(QPointF(r.left(), r.bottom() + 1), QPointF(r.right(), r.bottom() + 1));
}

// The highlight centre is moved up and to the left by a third of the radius. onPaper picks a dark
// rim for badges in the list and a pale gold rim for badges on the small picture. For radius 9 the
// digits are int(11.25) = 11 px for one digit and int(9.45) = 9 px for two.
void DrawBadge(QPainter &p, const QPointF &centre, double radius, int number, bool onPaper)
{
    QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    // White numbers read at 4.5:1 or more on the lit side too.
    g.setColorAt(0, QColor(0xc0, 0x39, 0x2b));
    g.setColorAt(1, Marker);
    p.setBrush(g);
    p.setPen(QPen(onPaper ? QColor(0x6a, 0x14, 0x10) : PaleGold, BadgeRimLine));
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::white);
    const QFont font = EnglishFont(int(radius * (number > 9 ? 1.05 : 1.25)), true);
    p.setFont(font);
    // Centred on their ink, not on the font's line: two digits fill the
    // circle's width and keep clear of its rim only in its middle.
    const QString digits = QString::number(number);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(digits);
    // drawText at a point places the baseline. tightBoundingRect is measured from that baseline
    // origin, so subtracting its centre puts the centre of the ink on the badge's centre.
    p.drawText(centre - ink.center(), digits);
}

// A key drawn as a small gold key cap; returns its width.
double KeyCapWidth(const QString &key, int pixelSize)
{
    // The 14 px gives 7 px of padding on each side of the key's text.
    return QFontMetricsF(EnglishFont(pixelSize, true)).horizontalAdvance(key) + 14;
}

void DrawKeyCap(QPainter &p, const QRectF &r, const QString &key, int pixelSize)
{
    QPainterPath path;
    path.addRoundedRect(r, 5, 5);
    // The dark copy 1.5 px lower shows as the key cap's bottom edge.
    p.fillPath(path.translated(0, 1.5), QColor(0x8a, 0x6a, 0x20));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xfb, 0xec, 0xb8));
    g.setColorAt(1, Gold);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x20), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setFont(EnglishFont(pixelSize, true));
    p.setPen(Ink);
    p.drawText(r, Qt::AlignCenter, key);
}

// The small picture's rounded edge, along which its frame line runs.
QPainterPath MiniatureOutline()
{
    QPainterPath frame;
    frame.addRoundedRect(HelpMiniature, 6, 6);
    return frame;
}

// The small picture of the window, its controls outlined and numbered.
void DrawMiniature(QPainter &p, const HelpContent &content)
{
    // At 360 / 12000 = 0.03 px per twip, the 600-twip title band is 18 px high. The fills are
    // clipped to the rounded frame so they do not spill past its corners. After restore, the frame
    // and then the badges are drawn unclipped, so the badges lie over the frame line.
    const QRectF area = HelpMiniature;
    const double scale = area.width() / 12000.0;
    const QPainterPath frame = MiniatureOutline();
    p.fillPath(frame.translated(3, 4), QColor(0, 0, 0, 90));
    p.save();
    p.setClipPath(frame);
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, Light);
    g.setColorAt(1, Mid);
    p.fillRect(area, g);
    p.fillRect(QRectF(area.left(), area.top(), area.width(), 600 * scale), QColor(0x06, 0x1f, 0x1d));
    for (const QRect &panel : content.panelsTwips) {
        const QRectF r = MiniaturePlace(panel);
        p.setPen(QPen(QColor(0x8a, 0x6a, 0x20), 0.8));
        p.setBrush(Paper);
        p.drawRoundedRect(r, 2, 2);
        p.setPen(QPen(QColor(0xc9, 0xbd, 0x9a), 1));
        // Lines every 5 px suggest text on a panel and stop 3 px short of its bottom.
        for (double y = r.top() + 5; y < r.bottom() - 3; y += 5)
            p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
    for (const HelpEntry &entry : content.entries) {
        // Key-only entries have no place on the small picture.
        if (entry.twips.isEmpty())
            continue;
        const QRectF r = MiniaturePlace(entry.twips);
        QColor fill = PaleGold;
        // A control over 2000 square pixels gets a faint fill, so whatever lies inside it still
        // shows. Smaller controls get a nearly solid fill.
        fill.setAlpha(r.width() * r.height() > 2000 ? 40 : 200);
        p.setBrush(fill);
        p.setPen(QPen(Gold, 1));
        p.drawRoundedRect(r, 2, 2);
    }
    p.restore();
    DrawMiniatureFrame(p);
    DrawMiniatureBadges(p, content);
}

// A picture of the size on the skin's surface, painted by `draw` (which
// holds what it draws by value: the picture keeps its drawing).
template <class Draw>
QPixmap Paint(QSize size, Draw draw)
{
    // Antialiasing is turned on before the surface is drawn, so the stars of the lattice are
    // smoothed too.
    return DrawnPicture(size, [size, draw](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawSurface(p, QRect(QPoint(0, 0), size));
        draw(p);
    });
}

QPixmap DrawHelpPage(HelpPage page, bool malayalam)
{
    const HelpContent &content = HelpContentOf(page);
    // The lambda captures content by value, so it keeps its own copy of the page's content.
    return Paint(QSize(800, 600), [=](QPainter &p) {
        const Words help = Say(QStringLiteral("Help"), QString::fromUtf16(u"സഹായം"), malayalam);
        const Words title = Say(content.titleEnglish, content.titleMalayalam, malayalam);
        // The title reads "Help" followed by the page's title. Both parts come from Say in the
        // same language, so they join into one Words.
        DrawTitleBand(p, 800, 52, {help.text + QStringLiteral(": ") + title.text, malayalam});

        const QRectF intro(20, 64, 760, 60);
        DrawPaper(p, intro, 8);
        DrawFitted(p, intro.adjusted(14, 6, -14, -6), Say(content.introEnglish, content.introMalayalam, malayalam), 14,
                   false, Ink);

        DrawMiniature(p, content);

        // Keys that belong to no control, under the small picture.
        QVector<const HelpEntry *> keysOnly;
        // The split keeps the entries' order. DrawMiniatureBadges picks out the same entries in
        // the same order, so list number n and badge n name the same control.
        QVector<const HelpEntry *> numbered;
        for (const HelpEntry &entry : content.entries)
            (entry.twips.isEmpty() ? keysOnly : numbered).append(&entry);
        const QRectF keysBox(20, 424, 360, 116);
        DrawPaper(p, keysBox, 8);
        DrawHeading(p, keysBox.adjusted(12, 6, -12, -keysBox.height() + 28),
                    Say(QStringLiteral("Keys everywhere in this window"), QString::fromUtf16(u"ഈ ജാലകത്തിലെ കീകൾ"),
                        malayalam));
        QVector<std::pair<QString, Words>> keyRows;
        for (const HelpEntry *entry : keysOnly)
            keyRows.append({entry->key, Say(entry->english, entry->malayalam, malayalam)});
        keyRows.append({QStringLiteral("Esc"), Say(QStringLiteral("Closes this help"),
                                                   QString::fromUtf16(u"ഈ സഹായം അടയ്ക്കുന്നു"), malayalam)});
        keyRows.append({QStringLiteral("F1"), Say(QStringLiteral("Help in every window"),
                                                  QString::fromUtf16(u"എല്ലാ ജാലകത്തിലും സഹായം"), malayalam)});
        // Home has no key-only entries, so its 2 rows get (116 - 38) / 2 = 39 px, capped at 26.
        // The reading windows' 4 rows get 19.5 px.
        const double keyRowHeight = std::min(26.0, (keysBox.height() - 38) / keyRows.size());
        // The rows of one list are drawn at one size: the one the longest needs.
        const auto keyRowBox = [&](const QString &key, double y) {
            // The key cap is at least 54 px wide, so short keys such as F1 still line their text
            // up with the other rows.
            const double w = std::max(54.0, KeyCapWidth(key, 11));
            return QRectF(keysBox.left() + 20 + w, y, keysBox.width() - 32 - w, keyRowHeight - 1);
        };
        // The first pass only measures: it finds the smallest size any row needs. The second pass
        // draws every row at that size.
        int keyRowSize = 13;
        double y = keysBox.top() + 34;
        for (const auto &[key, words] : keyRows) {
            keyRowSize = std::min(keyRowSize, FittedSize(keyRowBox(key, y), words, 13, false));
            y += keyRowHeight;
        }
        y = keysBox.top() + 34;
        for (const auto &[key, words] : keyRows) {
            const double w = std::max(54.0, KeyCapWidth(key, 11));
            DrawKeyCap(p, QRectF(keysBox.left() + 12, y + 2, w, keyRowHeight - 5), key, 11);
            DrawAt(p, keyRowBox(key, y), words, keyRowSize, false, Ink);
            y += keyRowHeight;
        }

        // The numbered list of the controls.
        const QRectF list(392, 140, 388, 400);
        DrawPaper(p, list, 10);
        DrawHeading(p, QRectF(list.left() + 14, list.top() + 6, list.width() - 28, 24),
                    Say(QStringLiteral("What each part does"), QString::fromUtf16(u"ഓരോ ഭാഗവും ചെയ്യുന്നത്"), malayalam));
        const double top = list.top() + 38;
        // Each row's share of the 354 px between the heading and the paper's bottom margin, capped
        // at 30 px. For example, 16 rows get ≈ 22.1 px each.
        const double rowHeight = std::min(30.0, (list.bottom() - 8 - top) / numbered.size());
        const auto rowBox = [&](const HelpEntry *entry, double y) {
            // Rows with a key lose the key cap's width from the text box, so the text never runs
            // under the cap.
            const double keyWidth = entry->key.isEmpty() ? 0 : KeyCapWidth(entry->key, 11);
            return QRectF(list.left() + 38, y, list.width() - 56 - keyWidth, rowHeight);
        };
        // The rows of one list are drawn at one size: the one the longest needs.
        int rowSize = 13;
        y = top;
        for (const HelpEntry *entry : numbered) {
            rowSize = std::min(rowSize, FittedSize(rowBox(entry, y), Say(entry->english, entry->malayalam, malayalam), 13, false));
            y += rowHeight;
        }
        y = top;
        int number = 0;
        for (const HelpEntry *entry : numbered) {
            ++number;
            // Even-numbered rows get a faint gold tint, which makes neighbouring rows easier to
            // tell apart.
            if (number % 2 == 0)
                p.fillRect(QRectF(list.left() + 6, y, list.width() - 12, rowHeight), QColor(0xd8, 0xb2, 0x58, 28));
            // The badge shrinks below 9 px only when rows are under 20 px high, since the radius
            // is rowHeight / 2 - 1 capped at 9.
            DrawBadge(p, QPointF(list.left() + 22, y + rowHeight / 2), std::min(9.0, rowHeight / 2 - 1), number, true);
            double keyWidth = 0;
            if (!entry->key.isEmpty()) {
                keyWidth = KeyCapWidth(entry->key, 11);
                DrawKeyCap(p, QRectF(list.right() - 10 - keyWidth, y + 4, keyWidth, rowHeight - 8), entry->key, 11);
            }
            DrawAt(p, rowBox(entry, y), Say(entry->english, entry->malayalam, malayalam), rowSize, false, Ink);
            y += rowHeight;
        }

        DrawFitted(p, QRectF(20, 552, 640, 36),
                   Say(QStringLiteral("Exit, Close or Esc returns to the window you asked help from."),
                       QString::fromUtf16(u"പുറത്തുകടന്നാൽ സഹായം ചോദിച്ച ജാലകത്തിലേക്ക് മടങ്ങും."), malayalam),
                   13, false, Cream);
    });
}

// A paper panel with a heading and a paragraph.
void DrawSection(QPainter &p, const QRectF &r, const Words &heading, const Words &body)
{
    DrawPaper(p, r, 8);
    DrawHeading(p, QRectF(r.left() + 12, r.top() + 6, r.width() - 24, 22), heading);
    DrawFitted(p, QRectF(r.left() + 12, r.top() + 32, r.width() - 24, r.height() - 38), body, 13, false, Ink,
               Qt::AlignLeft | Qt::AlignTop);
}

// Two columns of 374 px start at x 20 and x 406. The first ends at 394, leaving a 12 px gap, and
// the second ends at 780, 20 px from the edge. The two rows of sections start at y 162 and y 324.
QPixmap DrawAboutPage(bool malayalam)
{
    return Paint(QSize(800, 600), [=](QPainter &p) {
        DrawTitleBand(p, 800, 52, Say(QStringLiteral("About us"), QString::fromUtf16(u"ഞങ്ങളെക്കുറിച്ച്"), malayalam));

        // The product's name in large letters.
        p.setFont(EnglishFont(46, true));
        p.setPen(PaleGold);
        p.drawText(QRectF(20, 66, 760, 60), Qt::AlignCenter, QStringLiteral("Zendrel"));
        DrawFitted(p, QRectF(20, 124, 760, 26),
                   Say(QStringLiteral("The Quran for Malayalam and English readers  \u00b7  Version 1.0"),
                       QString::fromUtf16(u"മലയാളം, ഇംഗ്ലീഷ് വായനക്കാർക്കായി ഖുർആൻ"), malayalam),
                   15, false, Cream, Qt::AlignCenter);

        const double left = 20, mid = 406, width = 374;
        DrawSection(p, QRectF(left, 162, width, 150),
                    Say(QStringLiteral("The product"), QString::fromUtf16(u"ഈ വായനാ സഹായി"), malayalam),
                    Say(QStringLiteral("Zendrel shows the Quran one ayah at a time: the Arabic page with the ayah "
                                       "underlined, a Malayalam translation and two English translations, with the "
                                       "recitation of every ayah, a search, learning and memorising, and a library of "
                                       "pictures and videos."),
                        QString::fromUtf16(u"ഖുർആൻ ഓരോ ആയത്തായി അറബി പേജിനൊപ്പം കാണിക്കുന്നു. മലയാളം പരിഭാഷയും "
                                           u"രണ്ട് ഇംഗ്ലീഷ് പരിഭാഷകളും ഓരോ ആയത്തിന്റെയും പാരായണവും ഇതിലുണ്ട്."),
                        malayalam));
        DrawSection(p, QRectF(mid, 162, width, 150),
                    Say(QStringLiteral("The maker"), QString::fromUtf16(u"നിർമ്മാതാക്കൾ"), malayalam),
                    Say(QStringLiteral("Made by the Vellisk team, who write software for readers of the Quran in "
                                       "their own language. Their web site opens from the home window."),
                        QString::fromUtf16(u"വെല്ലിസ്ക് സംഘം തയ്യാറാക്കിയത്. അവരുടെ വെബ് സൈറ്റ് പ്രധാന ജാലകത്തിൽ "
                                           u"നിന്ന് തുറക്കാം."),
                        malayalam));
        DrawSection(p, QRectF(left, 324, width, 150),
                    Say(QStringLiteral("Acknowledgements"), QString::fromUtf16(u"നന്ദി"), malayalam),
                    Say(QStringLiteral("The Arabic text and the English translation come from freely published "
                                       "editions. The Arabic pages are set in the Amiri Quran typeface; the Malayalam "
                                       "font is built from Rachana, under the SIL Open Font License."),
                        QString::fromUtf16(u"അറബി പാഠവും ഇംഗ്ലീഷ് പരിഭാഷയും സ്വതന്ത്രമായി പ്രസിദ്ധീകരിച്ചവയാണ്. "
                                           u"മലയാളം അക്ഷരരൂപം രചനയിൽ നിന്ന് തയ്യാറാക്കിയതാണ്."),
                        malayalam));
        DrawSection(p, QRectF(mid, 324, width, 150),
                    Say(QStringLiteral("Credits"), QString::fromUtf16(u"കടപ്പാട്"), malayalam),
                    Say(QStringLiteral("The pictures and videos of the library are named, with their sources, in "
                                       "the credits of the images-and-videos window. Recitations: one voice for every "
                                       "ayah."),
                        QString::fromUtf16(u"ശേഖരത്തിലെ ചിത്രങ്ങളുടെയും വീഡിയോകളുടെയും കടപ്പാട് ചിത്രങ്ങളും "
                                           u"വീഡിയോകളും എന്ന ജാലകത്തിലുണ്ട്."),
                        malayalam));
        DrawFitted(p, QRectF(20, 490, 660, 44),
                   Say(QStringLiteral("\u00a9 Vellisk. All rights reserved. The software may not be copied or sold "
                                      "without the maker's permission; the Quran text is shared for reading and study."),
                       QString::fromUtf16(u"എല്ലാ അവകാശങ്ങളും നിർമ്മാതാക്കൾക്ക്. അനുവാദമില്ലാതെ പകർത്തുകയോ "
                                          u"വിൽക്കുകയോ ചെയ്യരുത്."),
                       malayalam),
                   12, false, Cream, Qt::AlignLeft | Qt::AlignVCenter);
    });
}

QPixmap DrawCredits(bool malayalam)
{
    // As large as the window, so that its frame shows on all four sides.
    return Paint(QSize(541, 235), [=](QPainter &p) {
        DrawTitleBand(p, 541, 36,
                      Say(QStringLiteral("Historic lands: credits"), QString::fromUtf16(u"ചരിത്ര ഭൂമികൾ: കടപ്പാട്"),
                          malayalam));
        // The thin frame of the dialog.
        p.setPen(QPen(Gold, 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel offset centres the 1 px pen on the outermost pixels. A 540 x 234
        // rectangle from 0.5 then reaches the last pixel of the 541 x 235 picture.
        p.drawRect(QRectF(0.5, 0.5, 540, 234));
        const QRectF paper(12, 46, 517, 140);
        DrawPaper(p, paper, 8);
        DrawFitted(p, paper.adjusted(12, 8, -12, -8),
                   Say(QStringLiteral("The videos and pictures of the library are taken from the film \"Historic Lands "
                                      "of the Quran\", a journey through the places the Quran names, made for this "
                                      "reader. Learn more about the film and its places on the maker's web site."),
                       QString::fromUtf16(u"ശേഖരത്തിലെ വീഡിയോകളും ചിത്രങ്ങളും \"ഖുർആനിലെ ചരിത്ര ഭൂമികൾ\" എന്ന "
                                          u"ചിത്രത്തിൽ നിന്നുള്ളവയാണ്. കൂടുതൽ അറിയാൻ നിർമ്മാതാക്കളുടെ വെബ് "
                                          u"സൈറ്റ് കാണുക."),
                       malayalam),
                   14, false, Ink, Qt::AlignLeft | Qt::AlignVCenter);
    });
}

QPixmap DrawPrefacePage(bool malayalam)
{
    return Paint(QSize(800, 600), [=](QPainter &p) {
        DrawTitleBand(p, 800, 52, Say(QStringLiteral("Preface"), QString::fromUtf16(u"ആമുഖം"), malayalam));
        // The field's twips are divided by 15 to give pixels on the 800 x 600 page.
        const QRectF field(PrefaceFieldTwips.left() / TwipsPerPixel, PrefaceFieldTwips.top() / TwipsPerPixel,
                           PrefaceFieldTwips.width() / TwipsPerPixel, PrefaceFieldTwips.height() / TwipsPerPixel);
        // The tab naming the page, on the field's upper edge.
        const QRectF tab(field.left() + 16, field.top() - 40, 300, 40);
        QPainterPath tabPath;
        // The tab's path runs 12 px below its box. The field's paper, painted next, covers that
        // part, so the tab's lower corners disappear into the field.
        tabPath.addRoundedRect(tab.adjusted(0, 0, 0, 12), 10, 10);
        p.fillPath(tabPath, Gold);
        DrawFitted(p, tab.adjusted(16, 4, -16, -4),
                   Say(QStringLiteral("Preface to the translation"), QString::fromUtf16(u"പരിഭാഷയുടെ ആമുഖം"), malayalam),
                   15, true, Ink);
        QPainterPath fieldPath;
        // The paper reaches 8 px beyond the white field on every side, and the gold rim is drawn
        // along it.
        fieldPath.addRoundedRect(field.adjusted(-8, -8, 8, 8), 10, 10);
        p.fillPath(fieldPath.translated(2, 3), QColor(0, 0, 0, 80));
        p.fillPath(fieldPath, Paper);
        p.setPen(QPen(Gold, 2));
        p.drawPath(fieldPath);
        p.fillRect(field, Qt::white);
        DrawFitted(p, QRectF(field.right() - 320, 70, 320, 36),
                   Say(QStringLiteral("An introduction for the reader"), QString::fromUtf16(u"വായനക്കാരന് ഒരു ആമുഖം"),
                       malayalam),
                   14, false, Cream, Qt::AlignRight | Qt::AlignVCenter);
    });
}

// draw runs only when the key is missing, so each picture is drawn at most once between calls to
// ClearCache.
const QPixmap &Cached(const QString &key, const std::function<QPixmap()> &draw)
{
    auto it = cache().find(key);
    if (it == cache().end())
        it = cache().insert(key, draw());
    return it.value();
}

} // namespace

QString MalayalamDisplay(const QString &unicode, QString *unconverted)
{
    // Unicode is first converted to the data font's text. That text is then turned into the string
    // that is drawn. unconverted is passed through to the first step.
    return FontBytesToDisplay(MalayalamToFontText(unicode, unconverted));
}

void DrawMiniatureFrame(QPainter &p)
{
    // The pen is centred on the outline, so half of the 1.5 px line lies outside the small
    // picture.
    p.setPen(QPen(Gold, MiniatureFrameLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(MiniatureOutline());
}

void DrawMiniatureBadges(QPainter &p, const HelpContent &content)
{
    QVector<QRect> numbered;
    for (const HelpEntry &entry : content.entries)
        if (!entry.twips.isEmpty())
            numbered << entry.twips;
    // HelpBadges gives one badge per place, in the same order, so the running number below matches
    // the list on the page.
    const QVector<HelpBadge> badges = HelpBadges(numbered);
    // Leaders first: a badge lies over the line that leads from it.
    for (const HelpBadge &badge : badges)
        if (!badge.leader.isNull()) {
            p.setPen(QPen(PaleGold, 1.2));
            p.drawLine(badge.leader);
            p.setPen(Qt::NoPen);
            p.setBrush(PaleGold);
            // The dot marks the leader's end inside its control.
            p.drawEllipse(badge.leader.p2(), 1.8, 1.8);
        }
    int number = 0;
    for (const HelpBadge &badge : badges)
        DrawBadge(p, badge.centre, BadgeRadius, ++number, false);
}

const QPixmap &HelpPicture(HelpPage page, bool malayalam)
{
    // The picture box's name doubles as the cache key, so each page and language is drawn once.
    return Cached(HelpPictureBox(page, malayalam), [&] { return DrawHelpPage(page, malayalam); });
}

const QPixmap &AboutPicture(bool malayalam)
{
    return Cached(malayalam ? QStringLiteral("about|ml") : QStringLiteral("about|en"),
                  [&] { return DrawAboutPage(malayalam); });
}

const QPixmap &CreditsPicture(bool malayalam)
{
    return Cached(malayalam ? QStringLiteral("credits|ml") : QStringLiteral("credits|en"),
                  [&] { return DrawCredits(malayalam); });
}

const QPixmap &PrefacePicture(bool malayalam)
{
    return Cached(malayalam ? QStringLiteral("preface|ml") : QStringLiteral("preface|en"),
                  [&] { return DrawPrefacePage(malayalam); });
}

// Every pixmap is destroyed, so references returned earlier by the picture functions must not be
// used after this call. The next request draws again.
void ClearCache()
{
    cache().clear();
}

} // namespace InfoPictures
