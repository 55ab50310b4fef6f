/*
 * Draws the library's pictures and clip frames from a small set of painted scenes, and builds the
 * two preface texts as rich-text HTML. drawScene paints scenes 0 to 5, treating any other number
 * as the rain scene, and a phase from 0 to 1 moves the animated ones. LibraryPictureJpeg paints
 * one still with a caption and encodes it as JPEG. LibraryClipFrames paints frames across the
 * whole phase range. PrefaceMalayalam passes its text through FixedMalayalam and fontTextAsHtml so
 * that every character from U+0080 reaches the HTML as a numeric reference.
 */
#include "tools/datagen/SampleMedia.h"

#include "core/FontText.h"
#include "tools/datagen/MalayalamText.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// A vertical gradient from the top colour at the area's top edge to the bottom colour at its
// bottom edge.
void drawSky(QPainter &p, const QRect &area, const QColor &top, const QColor &bottom)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(area, sky);
}

// phase runs from 0 to 1; only scene 4, scene 5 and the default scene use it, and the others stay
// still.
void drawScene(QPainter &p, int scene, const QSize &size, double phase)
{
    const int w = size.width();
    const int h = size.height();
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (scene) {
    case 0: { // a cube-shaped house in a courtyard
        drawSky(p, QRect(0, 0, w, h * 2 / 3), QColor(120, 170, 230), QColor(235, 225, 200));
        p.fillRect(QRect(0, h * 2 / 3, w, h / 3), QColor(230, 225, 215));
        const QRect cube(w * 3 / 8, h * 2 / 5, w / 4, h / 3);
        p.fillRect(cube, QColor(20, 20, 20));
        p.fillRect(QRect(cube.left(), cube.top() + cube.height() / 5, cube.width(), cube.height() / 12),
                   QColor(200, 160, 60));
        break;
    }
    case 1: { // a mountain at dawn
        drawSky(p, QRect(0, 0, w, h), QColor(250, 190, 120), QColor(250, 235, 200));
        QPainterPath mountain;
        mountain.moveTo(0, h);
        mountain.lineTo(w * 0.35, h * 0.25);
        mountain.lineTo(w * 0.5, h * 0.4);
        mountain.lineTo(w * 0.7, h * 0.15);
        mountain.lineTo(w, h);
        mountain.closeSubpath();
        p.fillPath(mountain, QColor(140, 100, 70));
        break;
    }
    case 2: { // dwellings cut into rock
        drawSky(p, QRect(0, 0, w, h), QColor(150, 190, 235), QColor(240, 220, 190));
        p.fillRect(QRect(w / 10, h / 4, w * 8 / 10, h * 3 / 4), QColor(190, 130, 90));
        for (int i = 0; i < 3; ++i) {
            const QRect door(w / 5 + i * w / 4, h / 2, w / 10, h / 4);
            p.fillRect(door, QColor(70, 40, 30));
            p.fillRect(QRect(door.left() - 6, door.top() - 10, door.width() + 12, 8), QColor(160, 110, 80));
        }
        break;
    }
    case 3: { // a cave in the hills
        drawSky(p, QRect(0, 0, w, h), QColor(110, 150, 210), QColor(220, 220, 210));
        QPainterPath hill;
        hill.moveTo(0, h);
        hill.cubicTo(w * 0.2, h * 0.2, w * 0.8, h * 0.2, w, h);
        p.fillPath(hill, QColor(120, 110, 90));
        p.setBrush(QColor(25, 20, 20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(w * 0.42, h * 0.6, w * 0.16, h * 0.3));
        break;
    }
    case 4: { // night and day: the sun goes down and the sky darkens
        // light falls from 255 at phase 0 to 0 at phase 1 while the sun's centre moves from 0.2 h
        // to h. In the last frame the sky is dark and the sun lies behind the ground strip, which
        // is painted after it.
        const int light = int(255 * (1.0 - phase));
        drawSky(p, QRect(0, 0, w, h), QColor(light / 3, light / 2, qMax(60, light)), QColor(light, light / 2 + 60, 80));
        p.setBrush(QColor(255, 210, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(w / 2.0, h * (0.2 + 0.8 * phase)), w / 10.0, w / 10.0);
        p.fillRect(QRect(0, h * 4 / 5, w, h / 5), QColor(40, 60, 30));
        break;
    }
    case 5: { // waves of the sea
        drawSky(p, QRect(0, 0, w, h / 2), QColor(140, 190, 240), QColor(220, 235, 250));
        p.fillRect(QRect(0, h / 2, w, h / 2), QColor(20, 80, 140));
        p.setPen(QPen(QColor(230, 240, 255), 2));
        for (int row = 0; row < 4; ++row) {
            QPainterPath wave;
            const double y = h * (0.58 + row * 0.1);
            wave.moveTo(0, y);
            for (int x = 0; x <= w; x += 4)
                wave.lineTo(x, y + 4 * std::sin((x / 18.0) + phase * 6.28 + row));
            p.drawPath(wave);
        }
        break;
    }
    default: { // rain on land that turns green
        drawSky(p, QRect(0, 0, w, h), QColor(120, 130, 150), QColor(180, 185, 195));
        // The ground's green goes from 90 to 210 with the phase, e.g. colour (120, 90, 60) at
        // phase 0 and (80, 210, 60) at phase 1.
        const int green = int(90 + 120 * phase);
        p.fillRect(QRect(0, h * 3 / 4, w, h / 4), QColor(150 - green / 3, green, 60));
        p.setPen(QPen(QColor(210, 220, 240), 1));
        for (int i = 0; i < 40; ++i) {
            // Each of the 40 drops has a fixed offset from i. Phase moves it sideways by up to 50
            // pixels and down by twice the height, wrapped by fmod into the width and the upper
            // three quarters.
            const double x = std::fmod(i * 37.0 + phase * 50, w);
            const double y = std::fmod(i * 53.0 + phase * h * 2, h * 0.75);
            p.drawLine(QPointF(x, y), QPointF(x - 2, y + 8));
        }
        break;
    }
    }
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Font-encoded text as HTML: ASCII stays (escaped), bytes from 0x80 become
// character references to their display form.
QString fontTextAsHtml(const QString &fontText)
{
    const QString display = FontBytesToDisplay(fontText);
    QString out;
    for (QChar ch : display) {
        if (ch.unicode() >= 0x80)
            out += QStringLiteral("&#x%1;").arg(QString::number(ch.unicode(), 16).toUpper());
        else
            out += htmlEscaped(QString(ch));
    }
    return out;
}
}

QByteArray LibraryPictureJpeg(const LibraryItem &item)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The still uses phase 0.3 of the scene. The caption band is black at alpha 120, so the scene
    // shows through under the white English title.
    drawScene(painter, item.scene, image.size(), 0.3);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.fillRect(QRect(0, 268, 400, 32), QColor(0, 0, 0, 120));
    painter.drawText(QRect(8, 268, 384, 32), Qt::AlignVCenter | Qt::AlignLeft, item.titleEnglish);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 88);
    return jpeg;
}

QList<QImage> LibraryClipFrames(const LibraryItem &item)
{
    QList<QImage> frames;
    // Phase i / 19 makes the first frame phase 0 and the last frame phase 1.
    constexpr int count = 20; // two seconds at ten frames a second
    for (int i = 0; i < count; ++i) {
        QImage frame(160, 120, QImage::Format_RGB32);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        drawScene(painter, item.scene, frame.size(), double(i) / (count - 1));
        painter.end();
        frames.append(frame);
    }
    return frames;
}

QByteArray PrefaceEnglish(const SampleContent &content)
{
    // The ayah count is the only value filled into the text, which is all ASCII, so toLatin1 loses
    // nothing.
    int ayahs = int(content.ayahs.size());
    QString html = QStringLiteral(
        "<html><head><meta name=\"qrichtext\" content=\"1\" /></head>"
        "<body style=\"font-family:'Arial'; font-size:12pt; color:#040441;\">"
        "<p align=\"center\"><span style=\"font-size:16pt; font-weight:600;\">Preface</span></p>"
        "<p>This reader presents the Quran one ayah at a time: the Arabic page with the ayah underlined, "
        "a Malayalam text and two English translations, with a recitation of every ayah.</p>"
        "<p>The English translation shown under the name Merquist Vane is the public English translation "
        "that comes with the sample data; the one shown as Dornavel is the same text without the words "
        "that the translator added in square brackets. Numbers in round brackets in the Malayalam text "
        "lead to short notes on a topic.</p>"
        "<p>This sample data folder holds %1 ayahs of the 114 surahs. Its Malayalam text is the "
        "recitation written in Malayalam script, not a translation.</p>"
        "</body></html>")
                       .arg(ayahs);
    return html.toLatin1();
}

QByteArray PrefaceMalayalam(const SampleContent &content, QString &error)
{
    Q_UNUSED(content);
    const char16_t *const paragraphs[] = {
        u"ഈ വായനാ സഹായി ഖുർആൻ ഓരോ ആയത്തായി കാണിക്കുന്നു.",
        u"അറബി പേജിൽ ആയത്തിന് അടിവരയിടുന്നു; മലയാളം പാഠവും രണ്ട് ഇംഗ്ലീഷ് പരിഭാഷകളും കാണിക്കുന്നു.",
        u"ഓരോ ആയത്തിന്റെയും പാരായണം കേൾക്കാം.",
    };
    // The body font is the one named by MalayalamFontName, the data font in which the references
    // are to be shown.
    QString html = QStringLiteral("<html><head><meta name=\"qrichtext\" content=\"1\" /></head>"
                                  "<body style=\"font-family:'%1'; font-size:13pt; color:#040441;\">")
                       .arg(QLatin1String(MalayalamFontName));
    // The heading and every paragraph are each passed through FixedMalayalam with the same error
    // string.
    html += QStringLiteral("<p align=\"center\"><span style=\"font-size:16pt;\">%1</span></p>")
                .arg(fontTextAsHtml(FixedMalayalam(QString::fromUtf16(u"ആമുഖം"), &error)));
    for (const char16_t *p : paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(fontTextAsHtml(FixedMalayalam(QString::fromUtf16(p), &error)));
    html += QStringLiteral("</body></html>");
    return html.toLatin1();
}
