#pragma once
// The pictures of the information windows, drawn at run time and kept once
// drawn: the help pages (one per kind of window and language), the about
// pages, the credits pictures of the historic-lands window and the preface
// pages. All their words are painted into them: English in the skin's sans
// font, Malayalam in the data font (the font must be installed, as the
// start-up does, before a Malayalam picture is first drawn).
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector>
#include <optional>

class QPainter;

namespace InfoPictures {

enum class HelpPage { Home, Translation, Learning, Search, ImagesAndVideos };

// The page that explains the window named (an ActiveWindow value, compared
// exactly); none for any other name.
std::optional<HelpPage> HelpPageOf(const QString &activeWindow);

// The picture-box name of a page: "picHelpHome" + "English" ...
QString HelpPictureBox(HelpPage page, bool malayalam);

// One line of a help page: a control of the window (numbered on the small
// picture of the window) or, with an empty place, a key of its own.
struct HelpEntry {
    QRect twips;           // the control's place in its window; empty: a key only
    QString english;       // what it does
    QString malayalam;     // the same in Unicode Malayalam
    QString key;           // its keyboard shortcut, as the window's table names it
};

struct HelpContent {
    QString titleEnglish;
    QString titleMalayalam;        // Unicode
    QString introEnglish;
    QString introMalayalam;        // Unicode
    QVector<QRect> panelsTwips;    // text and list areas shown on the small picture
    QVector<HelpEntry> entries;
};

// What a page explains.
const HelpContent &HelpContentOf(HelpPage page);

// 800 x 600 help page.
const QPixmap &HelpPicture(HelpPage page, bool malayalam);
// Two layers of a help page's small picture of its window, each drawn alone
// as the page draws it (antialiased, in the page's pixels): the picture's
// frame line, and the number badges of the controls.
void DrawMiniatureFrame(QPainter &p);
void DrawMiniatureBadges(QPainter &p, const HelpContent &content);
// 800 x 600 about page.
const QPixmap &AboutPicture(bool malayalam);
// 541 x 235 credits picture of the historic-lands window.
const QPixmap &CreditsPicture(bool malayalam);
// 800 x 600 preface page, with the white field behind the text box at
// PrefaceFieldTwips.
const QPixmap &PrefacePicture(bool malayalam);
inline constexpr QRect PrefaceFieldTwips{885, 2220, 10335, 5250};

// Unicode Malayalam -> the text the data font draws.
QString MalayalamDisplay(const QString &unicode, QString *unconverted = nullptr);

// Drops every drawn picture (tests that install the font afterwards).
void ClearCache();

} // namespace InfoPictures
