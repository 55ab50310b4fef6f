#pragma once
// The pictures of the skinned windows, drawn at run time: the two background
// pictures of a window (English and Malayalam), every button's normal, hover
// and held pictures, the red bullet and the 32 x 32 pointer. All windows share
// one look: deep green surfaces, cream text panels, gold accents. English
// words are drawn in a sans font; Malayalam words are given in the data
// font's byte encoding and drawn in that font.
//
// Geometry in the art descriptions is in twips (15 twips = 1 pixel), as the
// windows give their layouts. Pictures are drawn once and cached, so a
// window created again, or a message box created per message, reuses them;
// Malayalam words drawn before the data font was installed are drawn again
// once it is.
#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QPair>
#include <QVector>
#include <optional>

namespace Skin {

// The palette of the skin: deep green surfaces, cream panels, gold accents.
namespace Colours {
inline const QColor Deep(0x0d, 0x35, 0x33);
inline const QColor Mid(0x17, 0x5e, 0x57);
inline const QColor Light(0x2a, 0x85, 0x7a);
inline const QColor Gold(0xd8, 0xb2, 0x58);
inline const QColor PaleGold(0xf4, 0xdf, 0x9c);
inline const QColor Paper(0xfb, 0xf6, 0xe8);
inline const QColor Ink(0x1f, 0x2a, 0x28);
inline const QColor Cream(0xf6, 0xee, 0xd6);
} // namespace Colours

enum class Language { English = 0, Malayalam = 1 };
Language LanguageOf(const QString &interfaceLanguage);

// A small vector symbol drawn on a button (alone or before its words).
enum class Glyph {
    None, Close, Minimize, Next, Previous, First, Last, Up, Down, Play, Stop,
    Help, Preface, Info, Media, Search, Home, Check, Star,
};

enum class Shape {
    Pill,   // rounded rectangle: worded and most content buttons
    Round,  // circle: frame buttons and small symbol buttons
    Tab,    // flat-bottomed tab: buttons on a band (alphabet, options)
};

struct ButtonArt {
    QString english;      // words of the English picture; empty for a language-neutral button
    QString malayalam;    // words of the Malayalam picture in font bytes; empty: the English words
    Glyph glyph = Glyph::None;
    Shape shape = Shape::Pill;
    bool held = false;    // the button has a held ("Down") picture
    Glyph heldGlyph = Glyph::None; // symbol of the held picture; None: the same as the others
    int pixelFont = 0;    // text height in pixels; 0 fits the height
    // Words of the buttons of the same set as this one (English, Malayalam
    // font bytes), drawn at one size and on one line: each takes the largest
    // size at which all of them fit, so a short word does not stand taller
    // or higher than its neighbour's.
    QList<QPair<QString, QString>> sizedWith;
};

// True when the button's pictures differ by language.
bool IsWorded(const ButtonArt &art);

struct ButtonPictures {
    QPixmap before[2]; // normal, indexed by Language
    QPixmap after[2];  // hover
    QPixmap down[2];   // held (null unless art.held)
};

// Draws (or takes from the cache) the pictures of a button of this size in pixels.
ButtonPictures Button(const ButtonArt &art, QSize size);

enum class PanelKind {
    Paper, // cream area under text boxes and pictures
    Well,  // dark inset area under lists and groups
    Band,  // gold-edged strip for a row of buttons
};

struct Panel {
    QRect twips;
    PanelKind kind = PanelKind::Paper;
    // Drawn in this language's background only (the ground of a control that
    // the interface language moves); none: in both.
    std::optional<Language> language;
};

// Whether the panel is drawn in the language's background.
bool DrawnIn(const Panel &panel, Language language);

struct Caption {
    QRect twips;
    QString english;
    QString malayalam;    // font bytes; empty: the English words
    int pixelSize = 14;
    bool bold = false;
    bool dark = false;    // dark ink (on a paper panel) instead of cream
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct BackgroundArt {
    QString key;                  // unique per window ("frmHomeWindow"); names the cache entry
    QSize twips{12000, 9000};     // 800 x 600 pixels
    QString titleEnglish;         // words on the title band
    QString titleMalayalam;       // font bytes
    int titleBandTwips = 600;     // height of the title band; 0: none
    bool pattern = true;          // the faint star lattice on the surface
    QVector<Panel> panels;
    QVector<Caption> captions;
};

// The window's background for one language (cached by key and language).
QPixmap Background(const BackgroundArt &art, Language language);

// The red bullet shown beside a lit button.
QPixmap RedBullet(QSize size = QSize(13, 13));

// The custom pointer of image buttons, red bullets and clickable labels.
const QCursor &PointerCursor();
const QPixmap &PointerPicture(); // its 32 x 32 picture

// Fonts of the skin, sized in pixels. The Malayalam font takes display text
// (FontBytesToDisplay of the bytes).
QFont EnglishFont(int pixelSize, bool bold);
QFont MalayalamFont(int pixelSize, bool bold);

// Text of a caption ready to draw in the language's font.
QString DisplayText(const QString &english, const QString &malayalamBytes, Language language);

// Whether the words fit where they are drawn: a caption's in its box, a
// button's in its picture of this size (words that are not there fit).
bool CaptionFits(const Caption &caption, Language language);
bool ButtonWordsFit(const ButtonArt &art, QSize size, Language language);
// The size of a button's picture in the language: the design size, or a
// larger one where the words do not fit it at a readable size (the control
// takes the size of the picture it shows and keeps its middle).
QSize ButtonPictureSize(const ButtonArt &art, QSize designSize, Language language);

// Where the words are drawn, found from their pixels (pixels of the window,
// or of the button's picture of this size; empty when there are none).
QRect CaptionInk(const Caption &caption, Language language);
QRect ButtonWordsInk(const ButtonArt &art, QSize size, Language language);
// The font a button's words are drawn in.
QFont ButtonWordsFont(const ButtonArt &art, QSize size, Language language);

// Drops every cached picture (tests that compare fresh drawings).
void ClearCache();

} // namespace Skin
