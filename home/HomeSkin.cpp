#include "home/HomeSkin.h"

#include "core/FontText.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace HomeSkin {

namespace {
const QColor Deep(22, 70, 58);
const QColor Gold(214, 178, 92);
const QColor Paper(248, 244, 232);

QFont sansFont(int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void paintFrame(QPainter &p, const QRect &r)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, Paper);
    fill.setColorAt(1, Paper.darker(108));
    p.fillRect(r, fill);
    p.setPen(QPen(Deep, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void paintTitleBand(QPainter &p, const QRect &band, const QString &title)
{
    QLinearGradient fill(band.topLeft(), band.bottomLeft());
    fill.setColorAt(0, Deep.lighter(130));
    fill.setColorAt(1, Deep);
    p.fillRect(band, fill);
    p.setPen(Gold);
    p.setFont(sansFont(12));
    p.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
}

void paintButton(QPainter &p, const QRect &r, const QString &word, bool hover)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hover ? Gold : Deep, 1.5));
    p.setBrush(hover ? Deep : Paper);
    p.drawRoundedRect(QRectF(r).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    p.setPen(hover ? Gold : Deep);
    p.setFont(sansFont(11));
    p.drawText(r, Qt::AlignCenter, word);
}
}

QPixmap PasswordBackground()
{
    QPixmap picture(220, 160);
    QPainter p(&picture);
    paintFrame(p, picture.rect());
    paintTitleBand(p, QRect(1, 1, 218, 28), QStringLiteral("Administrator"));
    p.setPen(Deep);
    p.setFont(sansFont(12, false));
    p.drawText(QRect(0, 40, 220, 22), Qt::AlignCenter, QStringLiteral("Enter the administrator password"));
    p.fillRect(QRect(21, 65, 179, 26), Qt::white);
    p.setPen(Deep.lighter(160));
    p.drawRect(QRect(21, 65, 178, 25));
    return picture;
}

QPixmap PasswordButton(const QString &word, bool hover)
{
    QPixmap picture(49, 28);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    paintButton(p, picture.rect(), word, hover);
    return picture;
}

QPixmap ViewerBackground()
{
    QPixmap picture(499, 396);
    QPainter p(&picture);
    paintFrame(p, picture.rect());
    paintTitleBand(p, QRect(1, 1, 497, 22), QStringLiteral("Error Log Viewer"));
    p.fillRect(QRect(18, 49, 463, 298), Qt::white);
    p.setPen(Deep.lighter(160));
    p.drawRect(QRect(18, 49, 462, 297));
    // The three buttons, under the transparent controls of the viewer.
    paintButton(p, QRect(254, 356, 62, 34), QStringLiteral("View"), false);
    paintButton(p, QRect(331, 356, 61, 33), QStringLiteral("Clear"), false);
    paintButton(p, QRect(408, 357, 59, 32), QStringLiteral("Exit"), false);
    return picture;
}

QPixmap ThanksBackground(const QString &language)
{
    QPixmap picture(800, 600);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(400, 260), 520);
    fill.setColorAt(0, Deep.lighter(150));
    fill.setColorAt(1, Deep.darker(140));
    p.fillRect(picture.rect(), fill);
    p.setPen(QPen(Gold, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(40, 40, 720, 520), 24, 24);
    p.setPen(Gold);
    if (language == QLatin1String("Malayalam")) {
        // In the data font's encoding: "nandi" (thanks) and "prarthana" (prayer).
        QFont font(QString::fromLatin1(MalayalamFontName));
        font.setPixelSize(64);
        p.setFont(font);
        p.drawText(QRect(60, 150, 680, 120), Qt::AlignCenter,
                   FontBytesToDisplay(FontTextFromBytes(QByteArray("\\\\vZn"))));
        font.setPixelSize(30);
        p.setFont(font);
        p.drawText(QRect(60, 300, 680, 160), Qt::AlignCenter | Qt::TextWordWrap,
                   FontBytesToDisplay(FontTextFromBytes(QByteArray("{]m\xC0" "XvY\\"))));
    } else {
        p.setFont(sansFont(54));
        p.drawText(QRect(60, 150, 680, 120), Qt::AlignCenter, QStringLiteral("Thank You"));
        p.setFont(sansFont(24, false));
        p.drawText(QRect(80, 300, 640, 160), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("for reading with Zendrel.\nPlease remember its makers in your prayers."));
    }
    return picture;
}

} // namespace HomeSkin
