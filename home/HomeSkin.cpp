/*
 * Describes the administrator dialogs and the thank-you window as Skin art, and hands that art to
 * Skin to render. Each background gives its key, its size in twips, its title band, and the paper
 * or band panels and captions it carries. Skin::Background then turns the art into a pixmap in one
 * language. The viewer's button places come from the header, so the painted buttons sit under the
 * click areas that use the same rectangles.
 */
#include "home/HomeSkin.h"

#include "core/MalayalamEncoding.h"
#include "core/Skin.h"

namespace HomeSkin {

namespace {
// Fills a Skin::Caption from its parts. Captions default to bold and centred with no Malayalam
// text, which suits the English-only dialogs; the thank-you window passes its own Malayalam.
Skin::Caption Words(QRect twips, const QString &english, int pixelSize, bool bold = true,
                    Qt::Alignment align = Qt::AlignCenter, const QString &malayalam = QString())
{
    Skin::Caption caption;
    caption.twips = twips;
    caption.english = english;
    caption.malayalam = malayalam;
    caption.pixelSize = pixelSize;
    caption.bold = bold;
    caption.align = align;
    return caption;
}
}

QPixmap PasswordBackground()
{
    Skin::BackgroundArt art;
    art.key = QStringLiteral("frmPassword");
    // 3300 x 2400 twips at 15 twips per pixel gives the header's 220 x 160 pixels.
    art.twips = QSize(3300, 2400);
    art.titleEnglish = QStringLiteral("Login");
    art.titleBandTwips = 435;
    art.pattern = false;
    art.panels = {{QRect(300, 960, 2715, 420), Skin::PanelKind::Paper}};
    // The prompt keeps clear of the window's edges.
    art.captions = {Words(QRect(180, 540, 3300 - 360, 360), QStringLiteral("Enter the administrator password"), 12)};
    return Skin::Background(art, Skin::Language::English);
}

QPixmap PasswordButton(const QString &word, bool hover)
{
    // OK and Cancel stand side by side: their words share one size and one line.
    const QString other = word == QLatin1String("OK") ? QStringLiteral("Cancel") : QStringLiteral("OK");
    // sizedWith names the other button's word, so each picture is sized against both words. OK and
    // Cancel then get one text size. Index 0 of before holds the normal picture and index 0 of
    // after holds the hover picture.
    const Skin::ButtonPictures &pictures = Skin::Button({.english = word, .sizedWith = {{other, QString()}}}, QSize(49, 28));
    return hover ? pictures.after[0] : pictures.before[0];
}

Skin::BackgroundArt ViewerArt()
{
    Skin::BackgroundArt art;
    art.key = QStringLiteral("frmViewer");
    // 7500 x 5940 twips is the 500 x 396 pixels the header gives.
    art.twips = QSize(7500, 5940);
    art.titleEnglish = QStringLiteral("Error Log");
    art.titleBandTwips = 345;
    art.pattern = false;
    art.panels = {
        {QRect(270, 735, 6945, 4470), Skin::PanelKind::Paper},
        {ViewerViewPlace, Skin::PanelKind::Band},
        {ViewerClearPlace, Skin::PanelKind::Band},
        {ViewerExitPlace, Skin::PanelKind::Band},
    };
    art.captions = {
        Words(ViewerViewPlace, QStringLiteral("View"), 13),
        Words(ViewerClearPlace, QStringLiteral("Clear"), 13),
        Words(ViewerExitPlace, QStringLiteral("Exit"), 13),
    };
    return art;
}

QPixmap ViewerBackground()
{
    return Skin::Background(ViewerArt(), Skin::Language::English);
}

QPixmap ThanksBackground(const QString &language)
{
    Skin::BackgroundArt art;
    art.key = QStringLiteral("frmThanks");
    // A band of 0 twips draws no title band. The Malayalam captions are converted to the font's
    // encoding here, and LanguageOf picks which text of each caption is drawn.
    art.titleBandTwips = 0;
    art.captions = {
        Words(QRect(900, 2400, 10200, 1500), QStringLiteral("Thank You"), 60, true, Qt::AlignCenter,
              MalayalamToFontText(QStringLiteral(u"നന്ദി"))),
        Words(QRect(1500, 4500, 9000, 1800),
              QStringLiteral("for reading with Zendrel.\nPlease remember its makers in your prayers."), 24,
              false, Qt::AlignCenter,
              MalayalamToFontText(QStringLiteral(u"സെൻഡ്രൽ ഉപയോഗിച്ചതിന് നന്ദി.\n"
                                                 u"ഇതിന്റെ ശില്പികളെ പ്രാർത്ഥനകളിൽ ഓർക്കുക."))),
    };
    return Skin::Background(art, Skin::LanguageOf(language));
}

} // namespace HomeSkin
