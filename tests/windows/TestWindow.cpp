/*
 * Builds a test window on the skinned-window base by handing it tables: a background with three
 * panels and three captions, nine image buttons with art, places, click actions and tooltips,
 * seven keyboard shortcuts, and a font-and-place table for the title label. Every click action,
 * including the four overridden handlers, appends a word to Clicks, so a test can read back which
 * actions ran and in what order. The two plain widgets get object names before the tables are set,
 * and the language table refers to the label by that name.
 */
#include "TestWindow.h"

#include "core/FontText.h"
#include "core/MalayalamEncoding.h"

namespace {
// Passes a UTF-16 literal through MalayalamToFontText, so each Malayalam caption in the tables
// below can be written in Unicode script and is stored in the form that function returns.
QString Ml(const char16_t *text)
{
    return MalayalamToFontText(QString::fromUtf16(text));
}
}

// The name given to the base is the same key the background table below uses.
frmTestWindow::frmTestWindow() : SkinnedWindow(QStringLiteral("frmTestWindow"))
{
    // Every rectangle in these tables is in twips. The second caption has no Malayalam text and
    // has the same rectangle (9000, 1500, 2400 x 330) as the pictureless imgMerquist button, so
    // that button lies over its words.
    SetBackground({.key = QStringLiteral("frmTestWindow"),
                   .titleEnglish = QStringLiteral("Reading - Malayalam Translation"),
                   .titleMalayalam = Ml(u"മലയാളം പരിഭാഷ"),
                   .panels = {{QRect(300, 900, 7800, 6900), Skin::PanelKind::Paper},
                              {QRect(8400, 900, 3300, 6900), Skin::PanelKind::Well},
                              {QRect(0, 8040, 12000, 660), Skin::PanelKind::Band}},
                   .captions = {{QRect(8700, 1050, 2700, 330), QStringLiteral("Translation by"), Ml(u"പരിഭാഷ"), 14, true},
                                {QRect(9000, 1500, 2400, 330), QStringLiteral("Merquist"), QString(), 14},
                                {QRect(600, 1050, 7200, 6600),
                                 QStringLiteral("In the name of Allah, Most Gracious, Most Merciful."),
                                 Ml(u"പരമകാരുണികനും കരുണാനിധിയുമായ അല്ലാഹുവിന്റെ നാമത്തിൽ"), 18, false, true,
                                 Qt::AlignLeft | Qt::AlignTop}}});

    lblTitle = new QLabel(QStringLiteral("Surah"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Twips divide by 15 into pixels: 8700/15 = 580, 3000/15 = 200, and the size is 1800/15 by
    // 375/15, which is 120 x 25 pixels.
    lblTitle->setGeometry(8700 / 15, 3000 / 15, 1800 / 15, 375 / 15);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    // Integer division truncates: 4000/15 gives 266 pixels, not 266.67, and 2700/15 gives a width
    // of 180.
    txtInput->setGeometry(8700 / 15, 4000 / 15, 2700 / 15, 375 / 15);

    // The Next, Previous, Recitation and imgMerquist actions only record their names. Recitation's
    // keep callback returns RecitationHeld, so a test changes what it answers by setting that
    // field.
    SetButtons({
        {.control = "imgExit", .name = "Exit", .place = {10650, 8160, 1050, 420},
         .art = {.english = "Exit", .malayalam = Ml(u"പുറത്ത്")}, .redBullet = "imgRedButtonExit",
         .bulletPlace = {10380, 8265, 195, 195}, .click = [this] { imgExit_Click(); }, .tooltip = "Shortcut : Esc"},
        {.control = "imgHelp", .name = "Help", .place = {9150, 8160, 1050, 420},
         .art = {.english = "Help", .malayalam = Ml(u"സഹായം"), .glyph = Skin::Glyph::Help},
         .redBullet = "imgRedButtonHelp", .bulletPlace = {8880, 8265, 195, 195},
         .click = [this] { imgHelp_Click(); }, .tooltip = "Shortcut : F1"},
        {.control = "imgClose", .name = "Close", .place = {11520, 120, 360, 360},
         .art = {.glyph = Skin::Glyph::Close, .shape = Skin::Shape::Round}, .partners = {"imgMinimize"},
         .click = [this] { imgClose_Click(); }, .tooltip = "Shortcut : Esc"},
        {.control = "imgMinimize", .name = "Minimize", .place = {11100, 120, 360, 360},
         .art = {.glyph = Skin::Glyph::Minimize, .shape = Skin::Shape::Round}, .partners = {"imgClose"},
         .click = [this] { imgMinimize_Click(); }, .tooltip = "Shortcut : Control-Shift-M"},
        {.control = "imgNextAyath", .name = "Next", .place = {1500, 8160, 480, 420},
         .art = {.glyph = Skin::Glyph::Next}, .click = [this] { Clicks << QStringLiteral("Next"); },
         .tooltip = "Next Aya ( Alt-N )"},
        {.control = "imgPreviousAyath", .name = "Previous", .place = {900, 8160, 480, 420},
         .art = {.glyph = Skin::Glyph::Previous}, .click = [this] { Clicks << QStringLiteral("Previous"); },
         .tooltip = "Previous Aya ( Alt-P )"},
        {.control = "imgRecitation", .name = "Recitation", .place = {2400, 8160, 1500, 420},
         .art = {.english = "Recite", .malayalam = Ml(u"പാരായണം"), .glyph = Skin::Glyph::Play, .held = true},
         .click = [this] { Clicks << QStringLiteral("Recitation"); }, .tooltip = "Recite ( Alt-R )",
         .keep = [this] { return RecitationHeld; }},
        {.control = "imgPrint", .name = "Print", .place = {7650, 8160, 1050, 420},
         .art = {.english = "Preface", .malayalam = Ml(u"ആമുഖം"), .glyph = Skin::Glyph::Preface},
         .click = [this] { imgPrint_Click(); }, .tooltip = "Shortcut : Control-P"},
        {.control = "imgMerquist", .name = "Merquist", .place = {9000, 1500, 2400, 330},
         .click = [this] { Clicks << QStringLiteral("Merquist"); }, .tooltip = "Merquist", .pictureless = true},
    });
    // 'P' appears twice and is told apart by the shift set: with Control it goes to imgPrint, with
    // Alt to imgPreviousAyath. Each key is paired with ClickOf of a control named in the button
    // table, matching that button's tooltip.
    SetKeys({{VbKey::Escape, AnyShift, ClickOf("imgExit")},
             {VbKey::F1, AnyShift, ClickOf("imgHelp")},
             {'M', ShiftCtrlShift, ClickOf("imgMinimize")},
             {'P', ShiftCtrl, ClickOf("imgPrint")},
             {'N', ShiftAlt, ClickOf("imgNextAyath")},
             {'P', ShiftAlt, ClickOf("imgPreviousAyath")},
             {'R', ShiftAlt, ClickOf("imgRecitation")}});
    // Gives lblTitle two fonts, Arial 10 bold and the Malayalam font at 13 not bold, and two twip
    // positions: 8700, 3000, where the constructor placed it, and 8550, 3000.
    SetLanguageTable({{"lblTitle", {"Arial", 10, true}, {QString::fromLatin1(MalayalamFontName), 13, false},
                       {8700, 3000}, {8550, 3000}}});
}
