/*
 * Draws a widget, or a drawing, onto a surface whose engine keeps every text run and every picture
 * instead of pixels. Pictures come from drawn pixmaps and from texture brushes that fill paths,
 * polygons or rects, and each is kept with its placement. DrawPicturesAgain then paints them again
 * on the same surface, clipped to where they stood, so the words inside them are kept too, tagged
 * with that area. WithoutShadows last folds runs drawn twice at almost the same baseline into one.
 */
#include "DrawnWords.h"

#include "core/DrawnPicture.h"
#include "core/FontText.h"

#include <QFontInfo>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

namespace {

// A picture met while drawing, to be drawn again afterwards where it stood.
struct PictureMet {
    QPixmap picture;
    QTransform placed; // picture pixels -> surface pixels
    QRectF area;       // surface pixels
};

// Keeps the text runs and the pictures it is given; draws no pixels.
class WordsEngine : public QPaintEngine
{
public:
    // Claiming every feature lets QPainter hand text runs and pixmaps to the overrides below as
    // they are, instead of emulating them.
    WordsEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QVector<DrawnWords> words;
    QVector<PictureMet> pictures;
    // Every run kept while this is set takes it as its picture; it stays empty for a control's own
    // words.
    QRectF pictureArea; // set while a picture's drawing is drawn again

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only transform, brush, brush origin and pen are tracked; drawTextItem reads the clip from
    // the painter itself.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyBrushOrigin)
            m_brushOrigin = state.brushOrigin();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }
    // A surface filled with a picture (a window's background brush).
    void drawPath(const QPainterPath &path) override { FilledWith(path.boundingRect()); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        FilledWith(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            FilledWith(rects[i]);
    }
    // Maps picture pixels to surface pixels: shift the source corner to the origin, scale by
    // target/source, move to the target corner, then apply the painter's transform. Source
    // (10,0,20,10) into target (100,50,40,20) sends (30,10) to (20,10), then (40,20), then
    // (140,70).
    void drawPixmap(const QRectF &target, const QPixmap &picture, const QRectF &source) override
    {
        // An empty source would make the scale divide by zero.
        if (target.isEmpty() || source.isEmpty())
            return;
        QTransform placed;
        placed.translate(-source.left(), -source.top());
        placed *= QTransform::fromScale(target.width() / source.width(), target.height() / source.height());
        placed *= QTransform::fromTranslate(target.left(), target.top());
        pictures.push_back({picture, placed * m_transform, m_transform.mapRect(target)});
    }
    // Whitespace-only runs are dropped; the clip is mapped from the painter's logical units to
    // surface pixels.
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        QRectF clip;
        if (painter() && painter()->hasClipping())
            clip = painter()->transform().mapRect(painter()->clipBoundingRect());
        words.push_back({item.text(), item.font(), m_transform.map(at), m_transform.m22(), pictureArea, clip,
                         m_pen.color(), at, m_transform});
    }

private:
    // The brush's own transform comes first, then its origin, then the painter's transform; a
    // plain colour fill keeps nothing.
    void FilledWith(const QRectF &area)
    {
        if (m_brush.style() != Qt::TexturePattern || area.isEmpty())
            return;
        QTransform placed = m_brush.transform();
        placed *= QTransform::fromTranslate(m_brushOrigin.x(), m_brushOrigin.y());
        pictures.push_back({m_brush.texture(), placed * m_transform, m_transform.mapRect(area)});
    }

    QTransform m_transform;
    QBrush m_brush;
    QPen m_pen;
    QPointF m_brushOrigin;
};

class WordsSurface : public QPaintDevice
{
public:
    explicit WordsSurface(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    WordsEngine &Engine() { return m_engine; }

protected:
    // Reports 96 dots per inch, so millimetres are pixels × 254 / 960: 960 pixels give 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must return the engine for painting.
    mutable WordsEngine m_engine;
};

// Draws the pictures met again (their own pictures in turn), each where it stood.
void DrawPicturesAgain(WordsSurface &surface)
{
    WordsEngine &engine = surface.Engine();
    for (int i = 0; i < engine.pictures.size(); ++i) {
        const PictureMet met = engine.pictures[i];
        engine.pictureArea = met.area;
        QPainter painter(&surface);
        painter.setClipRect(met.area);
        painter.setTransform(met.placed);
        DrawPictureAgain(met.picture, painter);
    }
    engine.pictureArea = QRectF();
}

// Words drawn twice a pixel apart are one word with its shadow: the words
// are the run drawn last, over the shadow.
QVector<DrawnWords> WithoutShadows(const QVector<DrawnWords> &drawn)
{
    QVector<DrawnWords> words;
    for (const DrawnWords &w : drawn) {
        const auto shadow = std::find_if(words.begin(), words.end(), [&](const DrawnWords &kept) {
            return kept.text == w.text && kept.font == w.font && (kept.baseline - w.baseline).manhattanLength() <= 2.0;
        });
        if (shadow == words.end())
            words.push_back(w);
        else
            *shadow = w;
    }
    return words;
}

} // namespace

// Compares the family the system resolved, not the one asked for.
bool DrawnWords::Malayalam() const
{
    return QFontInfo(font).family() == QString::fromLatin1(MalayalamFontName);
}

QVector<DrawnWords> WordsDrawnBy(QWidget &widget)
{
    WordsSurface surface(widget.size());
    widget.render(&surface, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    DrawPicturesAgain(surface);
    return WithoutShadows(surface.Engine().words);
}

// The painter is ended before DrawPicturesAgain opens its own painters on this surface.
QVector<DrawnWords> WordsDrawnOn(QSize size, const std::function<void(QPainter &)> &draw)
{
    WordsSurface surface(size);
    {
        QPainter painter(&surface);
        draw(painter);
    }
    DrawPicturesAgain(surface);
    return WithoutShadows(surface.Engine().words);
}
