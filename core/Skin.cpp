/*
 * Draws the skin's pictures with QPainter and caches them. These are button sets (normal, hover
 * and held faces in both languages), window backgrounds with a title band, panels and captions, a
 * red bullet and the pointer. Words on buttons and captions are fitted first: SetButtonWords and
 * SetCaption pick the largest readable font that fits. The same fitting backs the measuring
 * functions ButtonWordsFit, CaptionFits, ButtonPictureSize and the Ink functions, so checks match
 * what is drawn. Caches are keyed by everything that changes a picture, an entry drawn before the
 * Malayalam data font was installed is redrawn once the font appears, and ClearCache empties both.
 */
#include "core/Skin.h"

#include "core/DrawnPicture.h"
#include "core/FontText.h"
#include "core/MalayalamEncoding.h"
#include "core/ReadableLetters.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <functional>
#include <map>

namespace Skin {

namespace {

using namespace Colours;

// The lit top of a button's normal face, a shade under Light.
const QColor NormalFaceTop(0x1b, 0x64, 0x5c);

// A cached picture remembers whether its Malayalam words were drawn in a
// fallback face because the data font was not installed yet (a message box
// made at start-up, before the splash installs the font, draws the Malayalam
// pictures of its buttons too). Such a picture is drawn again once the font
// is there, so a later window never shows letters of another face.
template <typename Picture>
struct Cached {
    Picture picture;
    bool drawnWithoutDataFont = false;
};

// Button sets keyed by their art and size live in this cache, single pictures (backgrounds,
// bullets) in the next; both keep entries until ClearCache.
QHash<QString, Cached<ButtonPictures>> &buttonCache()
{
    static QHash<QString, Cached<ButtonPictures>> cache;
    return cache;
}

QHash<QString, Cached<QPixmap>> &pictureCache()
{
    static QHash<QString, Cached<QPixmap>> cache;
    return cache;
}

bool DataFontInstalled()
{
    // Queried on lookups of entries drawn without the font, so such an entry is redrawn on its
    // first lookup after the family appears.
    return QFontDatabase::hasFamily(QString::fromLatin1(MalayalamFontName));
}

// The cached picture of the key, or the one draw() makes (and caches).
template <typename Picture, typename Draw>
Picture CachedPicture(QHash<QString, Cached<Picture>> &cache, const QString &key, bool malayalamWords, Draw draw)
{
    // An entry is returned unless it was drawn without the data font and the font is now
    // installed. Otherwise draw() runs, and the new entry replaces the old under the same key.
    auto it = cache.constFind(key);
    if (it != cache.constEnd() && !(it->drawnWithoutDataFont && DataFontInstalled()))
        return it->picture;
    // The flag is set only when the picture has Malayalam words and the font is still missing, so
    // pictures without Malayalam words are never redrawn.
    Cached<Picture> entry{draw(), malayalamWords && !DataFontInstalled()};
    cache.insert(key, entry);
    return entry.picture;
}

QRect px(const QRect &twips)
{
    // Truncates each value at 15 twips per pixel: 1500 twips give 100 pixels, and 1514 also gives
    // 100.
    return QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
}

// An eight-pointed star (two overlapping squares) around a centre.
QPainterPath Star(QPointF centre, qreal radius)
{
    // Sixteen points at steps of pi/8, alternating between radius and 0.62 of it, starting
    // straight above the centre. The outer points stand at the top, bottom, sides and diagonals.
    QPainterPath path;
    QPolygonF poly;
    for (int i = 0; i < 16; ++i) {
        const qreal r = (i % 2 == 0) ? radius : radius * 0.62;
        const qreal a = M_PI / 8.0 * i - M_PI / 2.0;
        poly << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

void DrawGlyph(QPainter &p, Glyph glyph, const QRectF &box, const QColor &color)
{
    if (glyph == Glyph::None)
        return;
    p.save();
    // Sizes scale with the smaller side of the box. For a 20 x 24 box s is 20, the pen 2.5 wide
    // (above the 1.6 minimum), and h, the half-size of most symbols, 6.
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(color, std::max(1.6, s / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal h = s * 0.30;
    // A filled triangle pointing right for dir 1 and left for dir -1, shifted sideways by dx. The
    // brush goes back to none for the lines drawn after it.
    auto tri = [&](qreal dir, qreal dx) {
        QPolygonF t;
        t << QPointF(c.x() + dx - dir * h * 0.7, c.y() - h) << QPointF(c.x() + dx + dir * h * 0.8, c.y())
          << QPointF(c.x() + dx - dir * h * 0.7, c.y() + h);
        p.setBrush(color);
        p.drawPolygon(t);
        p.setBrush(Qt::NoBrush);
    };
    switch (glyph) {
    case Glyph::Close:
        p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
        p.drawLine(QPointF(c.x() + h, c.y() - h), QPointF(c.x() - h, c.y() + h));
        break;
    case Glyph::Minimize:
        p.drawLine(QPointF(c.x() - h, c.y() + h * 0.6), QPointF(c.x() + h, c.y() + h * 0.6));
        break;
    case Glyph::Next:
        tri(1, 0);
        break;
    case Glyph::Previous:
        tri(-1, 0);
        break;
    case Glyph::First:
        // First and Last shift the triangle away from the bar on their outer side, at 0.75 h from
        // the centre.
        tri(-1, h * 0.35);
        p.drawLine(QPointF(c.x() - h * 0.75, c.y() - h), QPointF(c.x() - h * 0.75, c.y() + h));
        break;
    case Glyph::Last:
        tri(1, -h * 0.35);
        p.drawLine(QPointF(c.x() + h * 0.75, c.y() - h), QPointF(c.x() + h * 0.75, c.y() + h));
        break;
    case Glyph::Up: {
        QPolygonF t;
        t << QPointF(c.x() - h, c.y() + h * 0.6) << QPointF(c.x(), c.y() - h * 0.8) << QPointF(c.x() + h, c.y() + h * 0.6);
        p.setBrush(color);
        p.drawPolygon(t);
        break;
    }
    case Glyph::Down: {
        QPolygonF t;
        t << QPointF(c.x() - h, c.y() - h * 0.6) << QPointF(c.x(), c.y() + h * 0.8) << QPointF(c.x() + h, c.y() - h * 0.6);
        p.setBrush(color);
        p.drawPolygon(t);
        break;
    }
    case Glyph::Play:
        tri(1, h * 0.1);
        break;
    case Glyph::Stop:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(c.x() - h * 0.8, c.y() - h * 0.8, h * 1.6, h * 1.6), 1.5, 1.5);
        break;
    case Glyph::Help: {
        // The help and info marks are letters sized at 0.62 of s in pixels, centred in the box.
        QFont f = EnglishFont(int(s * 0.62), true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Info: {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(int(s * 0.62));
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
    case Glyph::Preface: {
        // An open book.
        const qreal w = h * 1.1;
        QPainterPath book;
        book.moveTo(c.x(), c.y() - h * 0.55);
        book.quadTo(c.x() - w * 0.5, c.y() - h * 0.9, c.x() - w, c.y() - h * 0.6);
        book.lineTo(c.x() - w, c.y() + h * 0.75);
        book.quadTo(c.x() - w * 0.5, c.y() + h * 0.45, c.x(), c.y() + h * 0.8);
        book.quadTo(c.x() + w * 0.5, c.y() + h * 0.45, c.x() + w, c.y() + h * 0.75);
        book.lineTo(c.x() + w, c.y() - h * 0.6);
        book.quadTo(c.x() + w * 0.5, c.y() - h * 0.9, c.x(), c.y() - h * 0.55);
        p.drawPath(book);
        p.drawLine(QPointF(c.x(), c.y() - h * 0.55), QPointF(c.x(), c.y() + h * 0.8));
        break;
    }
    case Glyph::Media: {
        const QRectF r(c.x() - h * 1.1, c.y() - h * 0.75, h * 2.2, h * 1.5);
        p.drawRoundedRect(r, 2, 2);
        QPolygonF t;
        t << QPointF(c.x() - h * 0.3, c.y() - h * 0.4) << QPointF(c.x() + h * 0.45, c.y()) << QPointF(c.x() - h * 0.3, c.y() + h * 0.4);
        p.setBrush(color);
        p.drawPolygon(t);
        break;
    }
    case Glyph::Search:
        p.drawEllipse(QPointF(c.x() - h * 0.2, c.y() - h * 0.2), h * 0.6, h * 0.6);
        p.drawLine(QPointF(c.x() + h * 0.25, c.y() + h * 0.25), QPointF(c.x() + h, c.y() + h));
        break;
    case Glyph::Home: {
        QPolygonF roof;
        roof << QPointF(c.x() - h, c.y()) << QPointF(c.x(), c.y() - h) << QPointF(c.x() + h, c.y());
        p.drawPolyline(roof);
        p.drawRect(QRectF(c.x() - h * 0.65, c.y(), h * 1.3, h * 0.9));
        break;
    }
    case Glyph::Check: {
        QPolygonF tick;
        tick << QPointF(c.x() - h, c.y()) << QPointF(c.x() - h * 0.25, c.y() + h * 0.7) << QPointF(c.x() + h, c.y() - h * 0.7);
        p.drawPolyline(tick);
        break;
    }
    // The star alone is filled without an outline, its points at h * 1.1 from the centre.
    case Glyph::Star:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawPath(Star(c, h * 1.1));
        break;
    case Glyph::None:
        break;
    }
    // Saving and restoring keeps the caller's pen, brush and font, which the cases change.
    p.restore();
}

// The three states of a button face; a Held picture is made only for art marked held.
enum class Face { Normal, Hover, Held };

QRectF ButtonOuter(QSize size)
{
    // Inset half a pixel so that a 1-pixel outline lies on pixel centres and stays inside the
    // picture.
    return QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
}

// The box a button's words take: inside its edge, right of its symbol.
QRectF ButtonWordsBox(const ButtonArt &art, QSize size, const QString &words, QRectF *glyphBox = nullptr)
{
    // Four pixels in from each side and one from top and bottom. On a 100 x 24 button with words,
    // the content is 91 x 21 and the symbol square 0.72 * 21 = 15.12 pixels, and the words start
    // one pixel right of it.
    QRectF content = ButtonOuter(size).adjusted(4, 1, -4, -1);
    if (art.glyph != Glyph::None) {
        // Beside words the symbol takes a smaller square, leaving them room.
        const qreal g = std::min(content.height(), content.width()) * (words.isEmpty() ? 1.0 : 0.72);
        QRectF symbol(content.left(), content.top() + (content.height() - g) / 2.0, g, g);
        // Without words, the symbol takes the content's whole short side, centred.
        if (words.isEmpty())
            symbol.moveCenter(content.center());
        if (glyphBox)
            *glyphBox = symbol;
        if (!words.isEmpty())
            content.setLeft(symbol.right() + 1);
    }
    return content;
}

struct WordsSetting {
    QFont font;
    bool fits = false;     // the words fit their box at a readable size
    QPointF baseline;      // where the words' baseline starts in the picture
};

// Malayalam words are used only in the Malayalam language and only when the art has them, as in
// DisplayText.
bool MalayalamWordsOf(const ButtonArt &art, Language language)
{
    return language == Language::Malayalam && !art.malayalam.isEmpty();
}

QFont ButtonFont(bool malayalam, int pixel)
{
    // English button words are bold; Malayalam ones are not.
    return malayalam ? MalayalamFont(pixel, false) : EnglishFont(pixel, true);
}

// The words of the set the button's words belong to: its own first.
QStringList SetWords(const ButtonArt &art, Language language)
{
    // The button's own words come first, so words.first() in SetButtonWords is its own; sizedWith
    // adds the neighbours' words in the same language.
    QStringList words{DisplayText(art.english, art.malayalam, language)};
    for (const auto &[english, malayalam] : art.sizedWith)
        words << DisplayText(english, malayalam, language);
    return words;
}

// The drawn letters of all the words, on one baseline at 0.
QRectF SetInk(const QFontMetricsF &m, const QStringList &words)
{
    // tightBoundingRect measures drawn letters against the baseline, so the union spans the
    // highest mark above and the lowest below among all words.
    QRectF ink;
    for (const QString &w : words)
        ink |= m.tightBoundingRect(w);
    return ink;
}

// How the button's words are set: the largest size, from what its height
// allows down to the readable floor, at which the words of its whole set
// fit inside the rim (one size for the set, so that a short word does not
// stand taller than its neighbour), on one baseline for the set: English
// words by their line, Malayalam words by the drawn letters of the set, whose
// marks above and below differ from word to word.
WordsSetting SetButtonWords(const ButtonArt &art, QSize size, Language language)
{
    const QStringList words = SetWords(art, language);
    const QString &own = words.first();
    const bool malayalam = MalayalamWordsOf(art, language);
    const QRectF content = ButtonWordsBox(art, size, own);
    const qreal inkRoom = size.height() - 3.0; // inside the rim, half a pixel clear of it
    const auto fits = [&](const QFont &font) {
        const QFontMetricsF m(font);
        // Each word is checked against the words box it would have on its own button, whose width
        // depends on whether that word is empty.
        for (const QString &w : words)
            if (m.horizontalAdvance(w) > ButtonWordsBox(art, size, w).width())
                return false;
        // The set's letters may take the height less 3, so 21 pixels on a 24-pixel button. English
        // words must also keep their cap height within 0.62 of the height, 14.88 on that button;
        // Malayalam skips that test.
        if (SetInk(m, words).height() > inkRoom)
            return false;
        // Large buttons keep a margin above and below their words.
        return malayalam || m.capHeight() <= size.height() * 0.62;
    };
    // The floor is the smallest readable pixel size for this script at this height, as
    // SmallestReadableFont answers from a 12-pixel starting font.
    const int floor = SmallestReadableFont(ButtonFont(malayalam, 12), malayalam,
                                           LetterFloor(malayalam, size.height()))
                          .pixelSize();
    // Without a set size the search starts at 1.1 (Malayalam) or 0.72 (English) of the height. A
    // 24-pixel English button starts at 17, kept between the floor and 24, and steps down a pixel
    // at a time.
    int pixel = art.pixelFont > 0 ? art.pixelFont : int(size.height() * (malayalam ? 1.1 : 0.72));
    pixel = std::clamp(pixel, floor, 24);
    while (pixel > floor && !fits(ButtonFont(malayalam, pixel)))
        --pixel;
    // At the floor the font is used even when it does not fit, and fits records false for
    // ButtonWordsFit.
    WordsSetting setting{ButtonFont(malayalam, pixel), fits(ButtonFont(malayalam, pixel)), {}};
    const QFontMetricsF m(setting.font);
    qreal baseline;
    if (malayalam) {
        const QRectF ink = SetInk(m, words);
        // Centres the set's drawn letters on the content's middle, so every button of a set shares
        // one baseline. English instead centres the font's line height.
        baseline = content.center().y() - (ink.top() + ink.height() / 2.0);
    } else {
        baseline = content.top() + (content.height() - m.height()) / 2.0 + m.ascent();
    }
    // Horizontally, only the button's own words are centred in its content box.
    setting.baseline = QPointF(content.left() + (content.width() - m.horizontalAdvance(own)) / 2.0, baseline);
    return setting;
}

void DrawButtonWords(QPainter &p, const ButtonArt &art, QSize size, const QColor &text, bool shadow, Language language);

void DrawButtonFace(QPainter &p, const ButtonArt &art, QSize size, Face face, Language language)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF outer = ButtonOuter(size);
    QPainterPath shape;
    // Corners round at 7 pixels, or at half the height on a lower button, which makes its ends
    // semicircles.
    const qreal radius = std::min<qreal>(7.0, outer.height() / 2.0);
    switch (art.shape) {
    case Shape::Round:
        shape.addEllipse(outer);
        break;
    case Shape::Tab: {
        QPainterPath r;
        r.addRoundedRect(outer, radius, radius);
        QPainterPath bottom;
        bottom.addRect(QRectF(outer.left(), outer.center().y(), outer.width(), outer.height() / 2.0));
        // A rounded rectangle joined with a square-cornered lower half leaves only the top corners
        // rounded.
        shape = r.united(bottom).simplified();
        break;
    }
    case Shape::Pill:
        shape.addRoundedRect(outer, radius, radius);
        break;
    }

    QLinearGradient fill(0, 0, 0, size.height());
    QColor border, text;
    switch (face) {
    case Face::Normal:
        // Cream words read at 4.5:1 or more down to the face's lit top.
        fill.setColorAt(0, NormalFaceTop);
        fill.setColorAt(0.5, Mid);
        fill.setColorAt(1, Deep);
        border = Gold;
        border.setAlpha(200);
        text = Cream;
        break;
    case Face::Hover:
        fill.setColorAt(0, QColor(0xfb, 0xec, 0xb8));
        fill.setColorAt(0.5, PaleGold);
        fill.setColorAt(1, Gold);
        border = QColor(0xff, 0xf6, 0xd8);
        text = Deep;
        break;
    case Face::Held:
        fill.setColorAt(0, QColor(0x07, 0x22, 0x20));
        fill.setColorAt(1, Deep);
        border = PaleGold;
        text = PaleGold;
        break;
    }
    p.fillPath(shape, fill);
    // Normal and hover faces get a white gloss over the upper half, stronger when hovered; the
    // held face gets a dark 2-pixel line along its top instead.
    if (face != Face::Held) {
        // A soft highlight on the upper half.
        QLinearGradient shine(0, 0, 0, size.height() / 2.0);
        shine.setColorAt(0, QColor(255, 255, 255, face == Face::Hover ? 110 : 20));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(0, 0, size.width(), size.height() / 2.0), shine);
        p.restore();
    } else {
        p.save();
        p.setClipPath(shape);
        p.setPen(QPen(QColor(0, 0, 0, 120), 2));
        p.drawLine(QPointF(0, 1.5), QPointF(size.width(), 1.5));
        p.restore();
    }
    // The border is drawn after the fill and gloss, so neither covers it.
    p.setPen(QPen(border, 1.0));
    p.drawPath(shape);

    const QString words = DisplayText(art.english, art.malayalam, language);
    QRectF glyphBox;
    ButtonWordsBox(art, size, words, &glyphBox);
    // A held face uses heldGlyph when one is set. The glyph box comes from the same ButtonWordsBox
    // that places the words, so the words start right of the symbol.
    DrawGlyph(p, face == Face::Held && art.heldGlyph != Glyph::None ? art.heldGlyph : art.glyph, glyphBox, text);
    // Only the normal face's words carry a shadow.
    DrawButtonWords(p, art, size, text, face == Face::Normal, language);
}

void DrawButtonWords(QPainter &p, const ButtonArt &art, QSize size, const QColor &text, bool shadow, Language language)
{
    const QString words = DisplayText(art.english, art.malayalam, language);
    if (words.isEmpty())
        return;
    // Font and baseline come from SetButtonWords, so the drawn picture agrees with
    // ButtonWordsFont, ButtonWordsFit and ButtonWordsInk.
    const WordsSetting setting = SetButtonWords(art, size, language);
    p.setFont(setting.font);
    if (shadow) {
        p.setPen(QColor(0, 0, 0, 110));
        // The shadow lies one pixel below the words, in translucent black.
        p.drawText(setting.baseline + QPointF(0, 1), words);
    }
    p.setPen(text);
    p.drawText(setting.baseline, words);
}

QPixmap Draw(const ButtonArt &art, QSize size, Face face, Language language)
{
    // The lambda keeps its own copies of art, size, face and language.
    return DrawnPicture(size, [art, size, face, language](QPainter &p) { DrawButtonFace(p, art, size, face, language); });
}

void DrawLattice(QPainter &p, const QSize &size)
{
    p.save();
    QColor line = PaleGold;
    line.setAlpha(18);
    p.setPen(QPen(line, 1.0));
    p.setBrush(Qt::NoBrush);
    // Stars sit on a 56-pixel grid, every other row shifted half a step. The loops run a step past
    // each edge, so stars cut by the right and bottom edges are still drawn; alpha 18 keeps the
    // lattice faint.
    const int step = 56;
    for (int y = 0; y <= size.height() + step; y += step)
        for (int x = ((y / step) % 2) * step / 2; x <= size.width() + step; x += step)
            p.drawPath(Star(QPointF(x, y), step * 0.36));
    p.restore();
}

void DrawPanel(QPainter &p, const Panel &panel)
{
    // Panels are placed in twips and drawn inset half a pixel, for crisp 1-pixel outlines.
    const QRectF r = QRectF(px(panel.twips)).adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    p.setBrush(Qt::NoBrush); // outlines only; fills are explicit
    switch (panel.kind) {
    case PanelKind::Paper: {
        QPainterPath shadow;
        // Paper casts a shadow 2 pixels down, drawn first so the panel covers all but its lower
        // edge.
        shadow.addRoundedRect(r.translated(0, 2), 6, 6);
        p.fillPath(shadow, QColor(0, 0, 0, 70));
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, Paper);
        g.setColorAt(1, QColor(0xf3, 0xea, 0xd2));
        p.fillPath(path, g);
        p.setPen(QPen(Gold, 1.0));
        p.drawPath(path);
        break;
    }
    case PanelKind::Well: {
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p.fillPath(path, QColor(0, 0, 0, 60));
        QColor edge = PaleGold;
        edge.setAlpha(90);
        p.setPen(QPen(edge, 1.0));
        p.drawPath(path);
        break;
    }
    case PanelKind::Band: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0, 0, 0, 40));
        g.setColorAt(1, QColor(0, 0, 0, 90));
        p.fillRect(r, g);
        p.setPen(QPen(Gold, 1.0));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    }
    }
    p.restore();
}

// How a caption's words are set: the largest size, from the caption's own
// down to the readable floor, at which they fit its box. Malayalam words on
// one line are measured by their drawn letters (the data font's line is much
// taller than its letters); words that need more lines are wrapped and
// measured by their lines.
struct CaptionSetting {
    QString words;
    QFont font;
    bool malayalam = false;
    bool oneLine = true;
    bool fits = false;
};

// Where a one-line Malayalam caption's baseline stands in its box: a
// centred caption centres the letter body (so that captions side by side
// share one line whatever marks their words carry); one at the top or the
// bottom puts its drawn letters there.
qreal MalayalamBaseline(const Caption &caption, const QFont &font, const QString &words)
{
    const QRectF box = px(caption.twips);
    const QFontMetricsF m(font);
    if (caption.align & (Qt::AlignTop | Qt::AlignBottom)) {
        const QRectF ink = m.tightBoundingRect(words);
        // Top alignment puts the top of the drawn letters on the box top; bottom alignment puts
        // their bottom on the box bottom.
        return caption.align & Qt::AlignTop ? box.top() - ink.top() : box.bottom() - ink.bottom();
    }
    // Centred captions measure one plain letter, built once; centring its body on the box middle
    // gives any words at that font the same baseline.
    static const QString ka = FontBytesToDisplay(MalayalamWords(u"ക"));
    const QRectF body = m.tightBoundingRect(ka);
    return box.center().y() - (body.top() + body.height() / 2.0);
}

CaptionSetting SetCaption(const Caption &caption, Language language)
{
    CaptionSetting set;
    set.words = DisplayText(caption.english, caption.malayalam, language);
    set.malayalam = language == Language::Malayalam && !caption.malayalam.isEmpty();
    const QRect r = px(caption.twips);
    // Malayalam captions are drawn two pixels larger than the size counted in the loop. The floor
    // below subtracts those two pixels, so both run on one scale.
    const auto fontOf = [&](int size) {
        return set.malayalam ? MalayalamFont(size + 2, caption.bold) : EnglishFont(size, caption.bold);
    };
    const int floor = SmallestReadableFont(fontOf(12), set.malayalam, LetterFloor(set.malayalam)).pixelSize()
                      - (set.malayalam ? 2 : 0);
    // Starts at the caption's own size, or at the floor when that is larger, and stops after the
    // floor.
    for (int size = std::max(caption.pixelSize, floor); size >= floor; --size) {
        set.font = fontOf(size);
        const QFontMetricsF m(set.font);
        bool fitsDown = m.height() <= r.height();
        if (set.malayalam) {
            // The Malayalam test places the drawn letters at the baseline they would get and
            // allows half a pixel beyond the box at top and bottom.
            const QRectF ink = m.tightBoundingRect(set.words).translated(0, MalayalamBaseline(caption, set.font, set.words));
            fitsDown = ink.top() >= r.top() - 0.5 && ink.bottom() <= r.top() + r.height() + 0.5;
        }
        if (m.horizontalAdvance(set.words) <= r.width() && fitsDown) {
            set.oneLine = set.fits = true;
            return set;
        }
        // Failing one line, the words are wrapped in the box with its alignment, and the wrapped
        // block must fit both ways.
        const QRect need = QFontMetrics(set.font).boundingRect(r, int(caption.align) | Qt::TextWordWrap, set.words);
        if (need.width() <= r.width() && need.height() <= r.height()) {
            set.oneLine = false;
            set.fits = true;
            return set;
        }
    }
    // When no size fits, the font stays at the floor and the caption is drawn wrapped; fits stays
    // false for CaptionFits.
    set.oneLine = false;
    return set;
}

void DrawCaption(QPainter &p, const Caption &caption, Language language)
{
    const CaptionSetting set = SetCaption(caption, language);
    if (set.words.isEmpty())
        return;
    p.save();
    p.setFont(set.font);
    QRectF box = px(caption.twips);
    int flags = int(caption.align) | Qt::TextWordWrap;
    if (set.oneLine && set.malayalam) {
        // The drawn letters, not the font's line, take the caption's place.
        const QFontMetricsF m(set.font);
        const qreal baseline = MalayalamBaseline(caption, set.font, set.words);
        // The text box becomes one font line whose top lies ascent above the computed baseline.
        // Its vertical alignment is replaced by AlignTop, so drawText puts the baseline exactly
        // there.
        box = QRectF(box.left(), baseline - m.ascent(), box.width(), m.height());
        flags = int(caption.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    if (!caption.dark) {
        p.setPen(QColor(0, 0, 0, 120));
        // Light captions get a shadow one pixel right and down; dark ones are drawn in Ink without
        // one.
        p.drawText(box.translated(1, 1), flags, set.words);
    }
    p.setPen(caption.dark ? Ink : Cream);
    p.drawText(box, flags, set.words);
    p.restore();
}

void PaintBackground(QPainter &p, const BackgroundArt &art, Language language)
{
    // The picture size is the twips size truncated at 15 per pixel, as in px.
    const QSize size(art.twips.width() / 15, art.twips.height() / 15);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient base(0, 0, size.width() * 0.3, size.height());
    base.setColorAt(0, Mid);
    base.setColorAt(1, Deep);
    p.fillRect(QRect(QPoint(0, 0), size), base);
    // A soft light from the upper middle.
    QRadialGradient glow(QPointF(size.width() * 0.5, size.height() * 0.15), size.width() * 0.7);
    glow.setColorAt(0, QColor(255, 255, 255, 28));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(QPoint(0, 0), size), glow);
    if (art.pattern)
        DrawLattice(p, size);

    const int band = art.titleBandTwips / 15;
    // A title band appears only for titleBandTwips of 15 or more, that is at least one pixel.
    if (band > 0) {
        QLinearGradient g(0, 0, 0, band);
        g.setColorAt(0, QColor(0x06, 0x1f, 0x1d));
        g.setColorAt(1, QColor(0x0b, 0x2c, 0x29));
        p.fillRect(QRect(0, 0, size.width(), band), g);
        p.setPen(QPen(Gold, 1.0));
        p.drawLine(QPointF(0, band - 0.5), QPointF(size.width(), band - 0.5));
        QColor faint = Gold;
        faint.setAlpha(80);
        p.setPen(QPen(faint, 1.0));
        p.drawLine(QPointF(0, band + 2.5), QPointF(size.width(), band + 2.5));
        // The emblem and the title.
        const qreal e = std::min(band * 0.62, 22.0);
        // The emblem's diameter e is 0.62 of the band, at most 22: a 30-pixel band gives 18.6, a
        // 40-pixel band 22.
        const QPointF centre(8 + e / 2.0, band / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        p.drawPath(Star(centre, e / 2.0));
        p.setBrush(QColor(0x0b, 0x2c, 0x29));
        p.drawEllipse(centre, e * 0.17, e * 0.17);
        const QString title = DisplayText(art.titleEnglish, art.titleMalayalam, language);
        if (!title.isEmpty()) {
            const bool malayalam = language == Language::Malayalam && !art.titleMalayalam.isEmpty();
            // The title size is half the band kept within 10..20 pixels, with Malayalam 3 pixels
            // larger: a 30-pixel band gives 15 English, 18 Malayalam.
            const int pixel = std::clamp(int(band * 0.5), 10, 20);
            p.setFont(malayalam ? MalayalamFont(pixel + 3, false) : EnglishFont(pixel, true));
            p.setPen(PaleGold);
            // The title starts 8 pixels right of the emblem, and its box is 150 pixels narrower
            // than the picture.
            p.drawText(QRectF(centre.x() + e / 2.0 + 8, 0, size.width() - 150, band),
                       Qt::AlignLeft | Qt::AlignVCenter, title);
        }
    }
    // Panels go under the captions, and the two frames are drawn last, over everything.
    for (const Panel &panel : art.panels)
        if (DrawnIn(panel, language))
            DrawPanel(p, panel);
    for (const Caption &caption : art.captions)
        DrawCaption(p, caption, language);

    // The outer frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Gold, 1.0));
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
    QColor inner = Gold;
    inner.setAlpha(70);
    p.setPen(QPen(inner, 1.0));
    p.drawRect(QRectF(3.5, 3.5, size.width() - 7.0, size.height() - 7.0));
}

QPixmap DrawBackground(const BackgroundArt &art, Language language)
{
    return DrawnPicture(QSize(art.twips.width() / 15, art.twips.height() / 15),
                        [art, language](QPainter &p) { PaintBackground(p, art, language); });
}

} // namespace

Language LanguageOf(const QString &interfaceLanguage)
{
    // Any value other than exactly "Malayalam" gives English.
    return interfaceLanguage == QLatin1String("Malayalam") ? Language::Malayalam : Language::English;
}

bool DrawnIn(const Panel &panel, Language language)
{
    // A panel without a language is drawn in both.
    return !panel.language || *panel.language == language;
}

bool IsWorded(const ButtonArt &art)
{
    // Words in either language make a button worded.
    return !art.english.isEmpty() || !art.malayalam.isEmpty();
}

QString DisplayText(const QString &english, const QString &malayalamBytes, Language language)
{
    // Malayalam without Malayalam bytes falls back to the English words.
    if (language == Language::Malayalam && !malayalamBytes.isEmpty())
        return FontBytesToDisplay(malayalamBytes);
    return english;
}

QFont EnglishFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // A zero or negative size becomes 1 pixel.
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold(bold);
    return f;
}

QFont MalayalamFont(int pixelSize, bool bold)
{
    QFont f(QString::fromLatin1(MalayalamFontName));
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold(bold);
    return f;
}

ButtonPictures Button(const ButtonArt &art, QSize size)
{
    // The key holds every field of the art that changes the drawing, the size, and the sizedWith
    // words, since the set changes the font chosen.
    QString beside;
    for (const auto &[english, malayalam] : art.sizedWith)
        beside += u'|' + english + u'|' + malayalam;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8x%9")
                            .arg(art.english, art.malayalam)
                            .arg(int(art.glyph))
                            .arg(int(art.shape))
                            .arg(art.held)
                            .arg(int(art.heldGlyph))
                            .arg(art.pixelFont)
                            .arg(size.width())
                            .arg(size.height())
                        + beside;
    // Both languages are drawn into one entry, so the entry is marked Malayalam whenever the art
    // has Malayalam words.
    return CachedPicture(buttonCache(), key, !art.malayalam.isEmpty(), [&] {
        ButtonPictures pictures;
        const bool worded = IsWorded(art);
        for (Language l : {Language::English, Language::Malayalam}) {
            const int i = int(l);
            // A button without words draws alike in both languages, so this pass copies the
            // pictures at index 0 instead of drawing them again.
            if (!worded && l == Language::Malayalam) {
                pictures.before[i] = pictures.before[0];
                pictures.after[i] = pictures.after[0];
                pictures.down[i] = pictures.down[0];
                continue;
            }
            pictures.before[i] = Draw(art, size, Face::Normal, l);
            pictures.after[i] = Draw(art, size, Face::Hover, l);
            // The down picture is drawn only for held art; otherwise it stays a null pixmap.
            if (art.held)
                pictures.down[i] = Draw(art, size, Face::Held, l);
        }
        return pictures;
    });
}

QPixmap Background(const BackgroundArt &art, Language language)
{
    // Some words come from the data (translator names): they are part of the key.
    QString words = art.titleEnglish + u'|' + art.titleMalayalam;
    for (const Caption &caption : art.captions)
        words += u'|' + caption.english + u'|' + caption.malayalam;
    // The key joins the art's key, the language and a hash of all its words, so the same window
    // with other words is drawn anew.
    const QString key = QStringLiteral("back|%1|%2|%3").arg(art.key).arg(int(language)).arg(qHash(words));
    // Only Malayalam words in a Malayalam picture mark the entry for redrawing once the data font
    // is installed.
    bool malayalamWords = language == Language::Malayalam && !art.titleMalayalam.isEmpty();
    for (const Caption &caption : art.captions)
        malayalamWords = malayalamWords || (language == Language::Malayalam && !caption.malayalam.isEmpty());
    return CachedPicture(pictureCache(), key, malayalamWords, [&] { return DrawBackground(art, language); });
}

QPixmap RedBullet(QSize size)
{
    // Bullets differ only by size, so the size alone is the key.
    const QString key = QStringLiteral("bullet|%1x%2").arg(size.width()).arg(size.height());
    return CachedPicture(pictureCache(), key, false, [size] {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
        // The gradient's centre sits up and left of the middle, and a white oval near the top adds
        // the gloss.
        QRadialGradient g(r.center() - QPointF(r.width() * 0.18, r.height() * 0.18), r.width() * 0.7);
        g.setColorAt(0, QColor(0xff, 0x9a, 0x8a));
        g.setColorAt(0.45, QColor(0xe0, 0x2b, 0x20));
        g.setColorAt(1, QColor(0x8c, 0x0e, 0x0a));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x5a, 0x08, 0x06), 1.0));
        p.drawEllipse(r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QRectF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.18, r.width() * 0.28, r.height() * 0.2));
        p.end();
        return pm;
    });
}

const QPixmap &PointerPicture()
{
    static const QPixmap picture = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF arrow;
        arrow << QPointF(2, 1) << QPointF(2, 22) << QPointF(7.5, 17) << QPointF(11.5, 26) << QPointF(15, 24.5)
              << QPointF(11, 15.5) << QPointF(18, 15.5);
        QLinearGradient g(0, 0, 0, 26);
        g.setColorAt(0, QColor(0xfb, 0xec, 0xb8));
        g.setColorAt(1, Gold);
        p.setBrush(g);
        p.setPen(QPen(Deep, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(arrow);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc6, 0x28, 0x28));
        p.drawPath(Star(QPointF(24, 24), 6));
        return pm;
    }();
    return picture;
}

const QCursor &PointerCursor()
{
    // The hotspot 2, 1 is the arrow's tip in the picture.
    static const QCursor cursor(PointerPicture(), 2, 1);
    return cursor;
}

bool CaptionFits(const Caption &caption, Language language)
{
    const CaptionSetting set = SetCaption(caption, language);
    // Empty words count as fitting.
    return set.words.isEmpty() || set.fits;
}

QFont ButtonWordsFont(const ButtonArt &art, QSize size, Language language)
{
    return SetButtonWords(art, size, language).font;
}

bool ButtonWordsFit(const ButtonArt &art, QSize size, Language language)
{
    return DisplayText(art.english, art.malayalam, language).isEmpty() || SetButtonWords(art, size, language).fits;
}

QSize ButtonPictureSize(const ButtonArt &art, QSize designSize, Language language)
{
    // A design size that already fits is kept. Otherwise the first fit in the order below wins,
    // and with none within 16 taller and 48 wider the design size is kept.
    if (ButtonWordsFit(art, designSize, language))
        return designSize;
    // Taller first, then wider as well, a pixel at a time.
    for (int taller = 1; taller <= 16; ++taller)
        for (int wider = 0; wider <= 48; wider += 2) {
            // For each added pixel of height, widths from 0 to 48 extra in steps of 2 are tried
            // before the next height. Words that fit only 1 taller and 4 wider give designSize +
            // (4, 1).
            const QSize size = designSize + QSize(wider, taller);
            if (ButtonWordsFit(art, size, language))
                return size;
        }
    return designSize;
}

namespace {

// The bounds of what the drawing puts down in the area, found from its
// pixels: the drawing is made on a clear canvas with room around the area.
QRect InkOf(const QRect &area, const std::function<void(QPainter &)> &draw)
{
    // The 48-pixel room catches shadows and marks drawn outside the area, and the translation lets
    // the drawing use the area's own coordinates.
    constexpr int Room = 48;
    const QRect canvasArea = area.adjusted(-Room, -Room, Room, Room);
    QImage canvas(canvasArea.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.translate(-canvasArea.topLeft());
        draw(p);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        // A pixel counts as ink above alpha 24, which leaves out the faintest antialiased edges;
        // with no ink the result is an empty rectangle.
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) > 24)
                ink |= QRect(x, y, 1, 1);
    }
    // Translating back gives the ink in the area's coordinates, for direct comparison with its
    // box.
    return ink.translated(canvasArea.topLeft());
}

} // namespace

QRect CaptionInk(const Caption &caption, Language language)
{
    return InkOf(px(caption.twips), [&](QPainter &p) { DrawCaption(p, caption, language); });
}

QRect ButtonWordsInk(const ButtonArt &art, QSize size, Language language)
{
    return InkOf(QRect(QPoint(0, 0), size), [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Drawn in cream without a shadow, so the bounds are the letters alone.
        DrawButtonWords(p, art, size, Cream, false, language);
    });
}

void ClearCache()
{
    // Every picture is drawn again on its next request.
    buttonCache().clear();
    pictureCache().clear();
}

} // namespace Skin
