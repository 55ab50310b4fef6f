/*
 * Builds the home window from tables and routes every way out of it. The Item table and the clicks
 * array run in the same order, and entry i of each becomes one ButtonRow. Minimize and close rows,
 * the language options and transparent areas over painted words are added after them. Each open
 * handler sets the global StartSurathNumber and StartAyathNumber, shows its target and hides home.
 * OnActivate records home as caller. Every close path, whether Exit, Close, Esc or a system close,
 * goes through CloseWithQuestion. The destructor removes the data font.
 */
#include "home/frmHomeWindow.h"

#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/MessageBox.h"
#include "core/StartUp.h"
#include "core/WindowHooks.h"
#include "home/frmAboutUs.h"
#include "home/frmHelpWindow.h"
#include "home/frmPassword.h"
#include "home/frmThanks.h"
#include "media/frmImagesAndVideos.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmEnglishMalayalam.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmMalayalamTranslation.h"
#include "search/frmSearch.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QUrl>

#ifndef MARVENDI_MAKER_WEB_ADDRESS
#define MARVENDI_MAKER_WEB_ADDRESS ""
#endif

namespace {
const QString HomeFormName = QStringLiteral("frmHomeWindow");

// Turns Unicode Malayalam into the text form used by the Malayalam font, so every Malayalam word
// is written here in plain Unicode.
QString Ml(const char16_t *unicode)
{
    return MalayalamToFontText(QString::fromUtf16(unicode));
}

// One menu item of the window: control, hover name, place, words, bullet
// control and place, tooltip.
struct Item
{
    const char *control;
    const char *name;
    QRect place;
    const char *english;
    const char16_t *malayalam;
    const char *bullet;
    // Top-left corner of the bullet; the rows loop gives every bullet a fixed 420 by 420 size.
    QPoint bulletAt;
    const char *tooltip;
};
}

QString frmHomeWindow::MakerWebAddress()
{
    return QString::fromUtf8(MARVENDI_MAKER_WEB_ADDRESS);
}

frmHomeWindow::frmHomeWindow() : SkinnedWindow(HomeFormName)
{
    // The words of the background: the two language names beside the
    // options and the web address over the web area.
    const QUrl web = QUrl::fromUserInput(MakerWebAddress());
    // The host name is used only when the address is not a local file; a local file gets fixed
    // words instead.
    const QString webWords = web.isLocalFile() ? QStringLiteral("About this reader") : web.host();
    const QString webWordsMalayalam = web.isLocalFile() ? Ml(u"ഈ വായനാസഹായിയെപ്പറ്റി") : QString();
    SetBackground({
        .key = HomeFormName,
        .titleEnglish = QStringLiteral("Zendrel"),
        .titleMalayalam = Ml(u"സെൻഡ്രൽ"),
        .panels = {{QRect(8250, 1800, 2400, 1320), Skin::PanelKind::Well}},
        .captions = {
            // The title stands inside its panel, clear of the edge line.
            {QRect(8250 + 120, 1830, 2400 - 240, 300), QStringLiteral("Language"), Ml(u"ഭാഷ"), 13, true},
            {QRect(8655, 2340, 1140, 255), QStringLiteral("English"), Ml(u"ഇംഗ്ലീഷ്"), 14},
            {QRect(8655, 2730, 1470, 255), QStringLiteral("Malayalam"), Ml(u"മലയാളം"), 14},
            {QRect(375, 7965, 3495, 690), webWords, webWordsMalayalam, 14, true, false,
             Qt::AlignCenter},
        },
    });

    // The order of this table must match the clicks array below: row i takes clicks[i] as its
    // handler, so inserting an item in one array alone shifts every handler after it.
    const Item items[] = {
        {"imgMalayalamTranslation", "MalayalamTranslation", {1410, 1830, 2520, 255}, "Malayalam Translation",
         u"മലയാള പരിഭാഷ", "imgRedButtonMalayalamTranslation", {885, 1830}, "Shortcut : Alt - M"},
        {"imgEnglishTranslation", "EnglishTranslation", {1665, 2685, 2145, 240}, "English Translation",
         u"ഇംഗ്ലീഷ് പരിഭാഷ", "imgRedButtonEnglishTranslation", {1020, 2640}, "Shortcut : Alt - E"},
        {"imgEnglishMalayalamComparison", "EnglishMalayalamComparison", {1905, 3450, 3630, 240},
         "English - Malayalam Comparison", u"ഇംഗ്ലീഷ് - മലയാളം താരതമ്യം",
         "imgRedButtonEnglishMalayalamComparison", {1290, 3420}, "Shortcut : Alt - C"},
        {"imgArabicOnly", "ArabicTextOnly", {2265, 4215, 1890, 240}, "Arabic Text Only", u"അറബി മൂലം മാത്രം",
         "imgRedButtonArabicTextOnly", {1620, 4215}, "Shortcut : Alt-A"},
        {"imgLearning", "LearningAndMemorising", {2625, 4965, 2790, 240}, "Learning and Memorising",
         u"പഠനവും മനഃപാഠവും", "imgRedButtonLearningAndMemorising", {2010, 5010}, "Shortcut : Alt - L"},
        {"imgImagesAndVideos", "ImagesAndVideos", {3105, 5670, 2070, 240}, "Images and Videos",
         u"ചിത്രങ്ങളും വീഡിയോകളും", "imgRedButtonImagesAndVideos", {2460, 5730}, "Shortcut : Alt - I"},
        {"imgVellisk", "Vellisk", {3690, 6390, 1725, 225}, "Vellisk Online", u"വെല്ലിസ്ക്",
         "imgRedButtonVellisk", {3060, 6435}, "Shortcut : Alt - O"},
        {"imgSearch", "Search", {4380, 7095, 735, 195}, "Search", u"തിരയുക", "imgRedButtonSearch", {3750, 7095},
         "Shortcut : Alt - S"},
        {"imgExit", "Exit", {9315, 8355, 495, 225}, "Exit", u"പുറത്ത്", "imgRedButtonExit", {9330, 7875},
         "Shortcut : Esc"},
        {"imgAboutUs", "AboutUs", {10020, 7755, 1065, 195}, "About Us", u"ഞങ്ങളെപ്പറ്റി", "imgRedButtonAboutUs",
         {10320, 7260}, "Shortcut : Alt - H"},
        {"imgHelp", "Help", {10980, 6900, 525, 240}, "Help", u"സഹായം", "imgRedButtonHelp", {11040, 6405},
         "Shortcut : F1"},
    };
    // One handler per item, in the order of the items table above.
    const std::function<void()> clicks[] = {
        [this] { imgMalayalamTranslation_Click(); },
        [this] { imgEnglishTranslation_Click(); },
        [this] { imgEnglishMalayalamComparison_Click(); },
        [this] { imgArabicOnly_Click(); },
        [this] { imgLearning_Click(); },
        [this] { imgImagesAndVideos_Click(); },
        [this] { imgVellisk_Click(); },
        [this] { imgSearch_Click(); },
        [this] { imgExit_Click(); },
        [this] { imgAboutUs_Click(); },
        [this] { imgHelp_Click(); },
    };
    std::vector<ButtonRow> rows;
    // Converts each table entry into a ButtonRow, with the Malayalam words passed through Ml and
    // the bullet rectangle built from its corner.
    for (size_t i = 0; i < std::size(items); ++i) {
        const Item &item = items[i];
        rows.push_back({
            .control = QString::fromLatin1(item.control),
            .name = QString::fromLatin1(item.name),
            .place = item.place,
            .art = {.english = QString::fromLatin1(item.english), .malayalam = Ml(item.malayalam)},
            .redBullet = QString::fromLatin1(item.bullet),
            .bulletPlace = QRect(item.bulletAt, QSize(420, 420)),
            .click = clicks[i],
            .tooltip = QString::fromLatin1(item.tooltip),
        });
    }
    // Minimize and Close are drawn as round glyphs rather than words, so they have no Malayalam
    // form and no bullet.
    rows.push_back({.control = QStringLiteral("imgMinimize"), .name = QStringLiteral("Minimize"),
                    .place = {11190, 210, 330, 330},
                    .art = {.glyph = Skin::Glyph::Minimize, .shape = Skin::Shape::Round},
                    .click = [this] { imgMinimize_Click(); },
                    .tooltip = QStringLiteral("Shortcut : Control-Shift-M")});
    rows.push_back({.control = QStringLiteral("imgClose"), .name = QStringLiteral("Close"),
                    .place = {11550, 210, 330, 330},
                    .art = {.glyph = Skin::Glyph::Close, .shape = Skin::Shape::Round},
                    .click = [this] { imgClose_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")});
    SetButtons(std::move(rows));
    // Of the bullets only those of Exit, About and Help carry a tooltip.
    for (const char *bullet :
         {"imgRedButtonMalayalamTranslation", "imgRedButtonEnglishTranslation",
          "imgRedButtonEnglishMalayalamComparison", "imgRedButtonArabicTextOnly",
          "imgRedButtonLearningAndMemorising", "imgRedButtonImagesAndVideos", "imgRedButtonVellisk",
          "imgRedButtonSearch"})
        if (auto *b = findChild<ImageButton *>(QString::fromLatin1(bullet)))
            b->setToolTip(QString());

    // The language options and the transparent areas over painted words.
    const QString arrows = QStringLiteral("Shortcut : Arrow Keys");
    // Positions in twips are divided by 15 to get pixels, truncating. For example, {8400, 2355,
    // 225, 195} gives a 15 by 13 button at (560, 157). The white window colour fills the option's
    // own area.
    const auto makeOption = [&](const char *name, QRect twips) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QString::fromLatin1(name));
        option->setGeometry(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
        option->setAutoFillBackground(true);
        QPalette palette = option->palette();
        palette.setColor(QPalette::Window, Qt::white);
        option->setPalette(palette);
        option->setToolTip(arrows);
        option->setCursor(Skin::PointerCursor());
        return option;
    };
    optEnglish = makeOption("optEnglish", {8400, 2355, 225, 195});
    optMalayalam = makeOption("optMalayalam", {8400, 2745, 240, 195});
    // English is checked before the toggled handlers are connected, so building the window does
    // not run ChangeInterface.
    optEnglish->setChecked(true);
    // toggled fires for both the button that turns off and the one that turns on; only the one
    // turning on acts, so each change of language runs once.
    connect(optEnglish, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optEnglish_Click();
    });
    connect(optMalayalam, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optMalayalam_Click();
    });
    // SetTwipsGeometry takes twips directly, unlike the radio options, which are converted here.
    const auto makeArea = [&](const char *name, QRect twips, const QString &tooltip) {
        auto *area = new ImageButton(this);
        area->setObjectName(QString::fromLatin1(name));
        area->SetTwipsGeometry(twips.x(), twips.y(), twips.width(), twips.height());
        area->setToolTip(tooltip);
        area->setCursor(Skin::PointerCursor());
        return area;
    };
    imgEnglish = makeArea("imgEnglish", {8655, 2355, 1140, 225}, arrows);
    imgMalayalam = makeArea("imgMalayalam", {8655, 2745, 1470, 225}, arrows);
    imgWebSite = makeArea("imgWebSite", {375, 7965, 3495, 690}, QString());
    // Clicking a painted language name checks its option and goes through the toggled path;
    // clicking the name of the option already checked changes nothing.
    connect(imgEnglish, &ImageButton::Click, this, [this] { optEnglish->setChecked(true); });
    connect(imgMalayalam, &ImageButton::Click, this, [this] { optMalayalam->setChecked(true); });
    // The web area acts exactly like the Vellisk item, which opens the address and minimizes the
    // window.
    connect(imgWebSite, &ImageButton::Click, this, [this] { imgVellisk_Click(); });

    // ClickOf looks buttons up by control name, so each key acts as a click on that button. M is
    // bound twice: with Alt it opens the Malayalam translation, and with Ctrl and Shift it
    // minimizes.
    SetKeys({
        {VbKey::Escape, AnyShift, ClickOf(QStringLiteral("imgExit"))},
        {VbKey::F1, AnyShift, ClickOf(QStringLiteral("imgHelp"))},
        {'A', ShiftAlt, ClickOf(QStringLiteral("imgArabicOnly"))},
        {'C', ShiftAlt, ClickOf(QStringLiteral("imgEnglishMalayalamComparison"))},
        {'E', ShiftAlt, ClickOf(QStringLiteral("imgEnglishTranslation"))},
        {'H', ShiftAlt, ClickOf(QStringLiteral("imgAboutUs"))},
        {'I', ShiftAlt, ClickOf(QStringLiteral("imgImagesAndVideos"))},
        {'L', ShiftAlt, ClickOf(QStringLiteral("imgLearning"))},
        {'M', ShiftAlt, ClickOf(QStringLiteral("imgMalayalamTranslation"))},
        {'O', ShiftAlt, ClickOf(QStringLiteral("imgVellisk"))},
        {'S', ShiftAlt, ClickOf(QStringLiteral("imgSearch"))},
        {'M', ShiftCtrlShift, ClickOf(QStringLiteral("imgMinimize"))},
    });
    // Exit, About and Help stand further left in Malayalam.
    SetLanguageTable({
        {QStringLiteral("imgExit"), {}, {}, {9315, 8355}, {9060, 8355}},
        {QStringLiteral("imgAboutUs"), {}, {}, {10020, 7755}, {9885, 7755}},
        {QStringLiteral("imgHelp"), {}, {}, {10980, 6900}, {10800, 6900}},
    });

    // Loading the window starts the welcome sound; without the sound file
    // the start goes on in silence, and nothing is logged.
    const QString welcome = ProgramFolder() + QStringLiteral("/Bismi.wav");
    // The file is checked before playing, so a missing sound neither fails nor logs anything.
    if (IsFile(welcome))
        Play(welcome, false);
}

void RegisterHomeWindow()
{
    // Forms::Get creates the home window on first use; later calls show the same instance.
    RegisterWindowShower(QStringLiteral("HomeWindow"), [] {
        frmHomeWindow &home = Forms::Get<frmHomeWindow>();
        home.show();
        home.raise();
        home.activateWindow();
    });
}

// The loop stops at the first UninstallFont that returns false, which removes every installed copy
// however many times the font was added.
frmHomeWindow::~frmHomeWindow()
{
    // Every addition of the data font that is still there goes with the window.
    while (UninstallFont(DataFolder + QStringLiteral("xlfo.qvd"))) {
    }
}

// Runs on each activation of the home window, so returning from any window resets the search and
// marks home as both the calling and the active window.
void frmHomeWindow::OnActivate()
{
    // Each return home forgets the last search: a reading window opened
    // from here highlights nothing.
    Forms::Get<frmSearch>().Tag.clear();
    CallingWindow = QStringLiteral("HomeWindow");
    ActiveWindow = QStringLiteral("HomeWindow");
}

// Opens by name. The home window hides only when ShowWindowNamed succeeds; on failure the error is
// logged under the given procedure name.
void frmHomeWindow::Open(const QString &windowName, const QString &procedure)
{
    if (!ShowWindowNamed(windowName)) {
        // Without the window the home window stays where it is.
        LogError(0, QStringLiteral("The window ") + windowName + QStringLiteral(" is not available"), HomeFormName,
                 HomeFormName, procedure, 0, QStringLiteral("None"), 0);
        return;
    }
    hide();
}

// The target is shown, raised and activated before home hides, so a window is visible throughout.
// Forms::Get creates the target when it is not loaded yet.
template <class W>
void frmHomeWindow::ShowThenHide()
{
    W &window = Forms::Get<W>();
    window.show();
    window.raise();
    window.activateWindow();
    hide();
}

template <class W>
void frmHomeWindow::OpenReading()
{
    // The start position is set before the window is shown.
    StartSurathNumber = HomeStartSurath;
    StartAyathNumber = 1;
    ShowThenHide<W>();
}

void frmHomeWindow::OpenAt(const QString &windowName, qint16 surath, qint16 ayath, const QString &procedure)
{
    StartSurathNumber = surath;
    StartAyathNumber = ayath;
    Open(windowName, procedure);
}

void frmHomeWindow::imgMalayalamTranslation_Click()
{
    OpenReading<frmMalayalamTranslation>();
}

void frmHomeWindow::imgEnglishTranslation_Click()
{
    OpenReading<frmEnglishTranslation>();
}

void frmHomeWindow::imgEnglishMalayalamComparison_Click()
{
    OpenReading<frmEnglishMalayalam>();
}

void frmHomeWindow::imgArabicOnly_Click()
{
    OpenReading<frmArabicTextOnly>();
}

void frmHomeWindow::imgLearning_Click()
{
    // The learning window is opened by name, so if it is absent the failure is logged and home
    // stays open.
    OpenAt(QStringLiteral("frmLearning"), HomeStartSurath, 1, QStringLiteral("imgLearning_Click"));
}

void frmHomeWindow::imgImagesAndVideos_Click()
{
    // Images and videos always start at surah 1, ayah 1, not at HomeStartSurath.
    StartSurathNumber = 1;
    StartAyathNumber = 1;
    ShowThenHide<frmImagesAndVideos>();
}

void frmHomeWindow::imgSearch_Click()
{
    // Search always starts at surah 1, ayah 1.
    StartSurathNumber = 1;
    StartAyathNumber = 1;
    ShowThenHide<frmSearch>();
}

void frmHomeWindow::imgAboutUs_Click()
{
    ShowThenHide<frmAboutUs>();
}

void frmHomeWindow::imgHelp_Click()
{
    // The help window picks the home page from ActiveWindow.
    ShowThenHide<frmHelpWindow>();
}

void frmHomeWindow::imgVellisk_Click()
{
    // After handing the address to the system, the home window is minimized rather than hidden.
    ShellOpen(MakerWebAddress(), 10, QString(), QString(), QStringLiteral("open"), quintptr(winId()));
    imgMinimize_Click();
}

void frmHomeWindow::optEnglish_Click()
{
    // The global language is set before ChangeInterface so that code reading InterfaceLanguage
    // during the change sees the new value.
    InterfaceLanguage = QStringLiteral("English");
    ChangeInterface(InterfaceLanguage);
}

void frmHomeWindow::optMalayalam_Click()
{
    InterfaceLanguage = QStringLiteral("Malayalam");
    ChangeInterface(InterfaceLanguage);
}

bool frmHomeWindow::Form_QueryUnload()
{
    // In Malayalam the question is message 2 from the message store; in English the question is
    // fixed text.
    const QString question = InterfaceLanguage == QLatin1String("Malayalam")
                                 ? GetMessage(2)
                                 : QStringLiteral("Do you  want to exit ...? ");
    // Only a result of 3 lets the closing go on; any other answer keeps the window and shows
    // nothing else.
    if (ShowMessageForm(question, 2, 0, true) != 3)
        return false;
    frmThanks &thanks = Forms::Get<frmThanks>();
    thanks.show();
    thanks.raise();
    thanks.activateWindow();
    return true;
}

void frmHomeWindow::CloseWithQuestion()
{
    // m_closing stops a second question while the first box is open, for example when a system
    // close arrives during it. The flag is cleared before Unload.
    if (m_closing)
        return;
    m_closing = true;
    const bool goesOn = Form_QueryUnload();
    m_closing = false;
    if (goesOn)
        Unload();
}

void frmHomeWindow::imgExit_Click()
{
    CloseWithQuestion();
}

void frmHomeWindow::imgClose_Click()
{
    imgExit_Click();
}

void frmHomeWindow::closeEvent(QCloseEvent *event)
{
    // A close request from the system asks the same question; the window
    // goes only through Unload.
    event->ignore();
    // The event is always ignored; the window closes only if the question is answered so that
    // Unload runs.
    CloseWithQuestion();
}

void frmHomeWindow::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so every press keeps the skinned window's behaviour whether or
    // not the hidden entry follows.
    SkinnedWindow::mousePressEvent(event);
    // The administrator's entry: right button with Shift, Ctrl and Alt held.
    if (event->button() == Qt::RightButton && ShiftCode(event->modifiers()) == 7)
        Forms::Get<frmPassword>().ShowModal(this);
}
