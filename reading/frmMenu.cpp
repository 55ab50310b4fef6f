/*
 * Runs the pop-up menu of one ayah. Seven image buttons are built from the Items table, and each
 * has before and after pictures in English and Malayalam drawn by the skin over a painted
 * background. Every click goes through a HandlerGuard on m_itemRunning and reads the surah and
 * ayah from Tag. It then opens a reading window at that ayah, shows a translation in the pop-up
 * text window, or recites the ayah. Open places the menu on screen and activates it. Losing the
 * activation or pressing Esc runs CloseMenu, which hides the menu, clears its registry slot and
 * schedules its deletion.
 */
#include "reading/frmMenu.h"

#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HandlerGuard.h"
#include "core/MalayalamEncoding.h"
#include "core/MediaServices.h"
#include "core/ResultList.h"
#include "core/ScreenFitting.h"
#include "core/SearchServices.h"
#include "core/Skin.h"
#include "platform/ImageButton.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmEnglishMalayalam.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmInfo.h"
#include "reading/frmMalayalamTranslation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QString FormName = QStringLiteral("frmMenu");

// One row of the item table; top, height and width are in twips, and every item shares ItemLeft.
struct MenuItem
{
    const char *control;
    const char *stem;       // picture-box stem: pic + stem + Before/After + language
    const char *words;      // what the item's English picture says
    const char16_t *malayalam; // what its Malayalam picture says
    int top;
    int height;
    int width;
};

// One column at left 120; a band parts the switch items from the others.
// The seven items are one set, drawn alike: each is 240 twips tall (the
// design's 210 and 225 left the Malayalam words no room at a readable size)
// with 4 pixels between one item and the next, so that no two touch. That
// room comes from a title band of 30 pixels and a band between the groups
// of two lines; the items keep 4 pixels from the bands and from the
// window's inner edge line too.
constexpr std::array<MenuItem, frmMenu::ItemCount> Items{{
    {"imgSwM", "SwMalayalamTranslation", "Malayalam Translation", u"മലയാള പരിഭാഷ", 555, 240, 4110},
    {"imgSwE", "SwEnglishTranslation", "English Translation", u"ഇംഗ്ലീഷ് പരിഭാഷ", 855, 240, 4110},
    {"imgSwME", "SwMalayalamEnglish", "Malayalam and English", u"മലയാളവും ഇംഗ്ലീഷും", 1155, 240, 4110},
    {"imgSwA", "SwArabicOnly", "Arabic Text Only", u"അറബി മൂലം മാത്രം", 1455, 240, 4125},
    {"imgShM", "ShMalayalamTranslation", "Show Malayalam Translation", u"മലയാള പരിഭാഷ കാണിക്കുക", 1845, 240, 4110},
    {"imgShE", "ShEnglishTranslation", "Show English Translation", u"ഇംഗ്ലീഷ് പരിഭാഷ കാണിക്കുക", 2145, 240, 4110},
    {"imgRecite", "Recite", "Recite this Aya", u"ഈ ആയത്ത് പാരായണം ചെയ്യുക", 2445, 240, 4110},
}};
// The table's spacing works out to 60 twips between items: 555 + 240 = 795, and the next item
// starts at 855.
constexpr int ItemLeft = 120;

// Built once and shared by every menu instance. The band runs from 1755 to 1785. The last switch
// item ends at 1455 + 240 = 1695, 60 twips above the band, and the first show item starts at 1845,
// 60 twips below it.
const Skin::BackgroundArt &MenuBackground()
{
    static const Skin::BackgroundArt art{.key = FormName,
                                         .twips = QSize(4365, 2805),
                                         .titleEnglish = QStringLiteral("Aya"),
                                         .titleMalayalam = MalayalamWords(u"ആയത്ത്"),
                                         .titleBandTwips = 450,
                                         .panels = {{{60, 1755, 4245, 30}, Skin::PanelKind::Band}}};
    return art;
}

// Any text other than "Malayalam" maps to English. The callers first check IsInterfaceLanguage,
// except the constructor, which passes "English".
Skin::Language LanguageIndex(const QString &language)
{
    return language == QStringLiteral("Malayalam") ? Skin::Language::Malayalam : Skin::Language::English;
}

bool IsInterfaceLanguage(const QString &language)
{
    return language == QStringLiteral("English") || language == QStringLiteral("Malayalam");
}

} // namespace

// A frameless tool window whose fixed pixel size is the background's twips divided by
// TwipsPerPixel. It starts with the English background until an activation applies the interface
// language.
frmMenu::frmMenu() : QWidget(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(FormName);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);   // no control takes the focus: the window has it
    setFixedSize(MenuBackground().twips.width() / TwipsPerPixel, MenuBackground().twips.height() / TwipsPerPixel);
    m_background = Skin::Background(MenuBackground(), Skin::Language::English);
    m_backgroundName = QStringLiteral("picBackEnglish");

    // The fields, the click handlers and Items are parallel arrays, so index i ties a button to
    // its field, its handler and its table row.
    ImageButton **fields[ItemCount] = {&imgSwM, &imgSwE, &imgSwME, &imgSwA, &imgShM, &imgShE, &imgRecite};
    void (frmMenu::*clicks[ItemCount])() = {&frmMenu::imgSwM_Click,  &frmMenu::imgSwE_Click, &frmMenu::imgSwME_Click,
                                            &frmMenu::imgSwA_Click,  &frmMenu::imgShM_Click, &frmMenu::imgShE_Click,
                                            &frmMenu::imgRecite_Click};
    for (int i = 0; i < ItemCount; ++i) {
        auto *item = new ImageButton(this);
        item->setObjectName(QString::fromLatin1(Items[size_t(i)].control));
        item->SetTwipsGeometry(ItemLeft, Items[size_t(i)].top, Items[size_t(i)].width, Items[size_t(i)].height);
        item->setCursor(Skin::PointerCursor());
        item->setFocusPolicy(Qt::NoFocus);
        connect(item, &ImageButton::Click, this, clicks[i]);
        // The move's coordinates are ignored; only the item's index matters.
        connect(item, &ImageButton::MouseMove, this, [this, i](int, int, int, int) { ItemMouseMove(i); });
        m_items[size_t(i)] = item;
        *fields[i] = item;
        ShowItemFace(i, false, QStringLiteral("English"));
    }
}

void frmMenu::LogStep(const QString &procedure, const QString &description, qint16 surath, qint16 ayath)
{
    // Writes a step record through LogError with number 0 and the surah name "None".
    LogError(0, description, FormName, FormName, procedure, surath, QStringLiteral("None"), ayath);
}

// ---- pictures and hover ----------------------------------------------------------

void frmMenu::ShowItemFace(int index, bool after, const QString &language)
{
    // The picture name is built from the parts, for example
    // "picSwMalayalamTranslationAfterEnglish", and is set with the picture.
    const MenuItem &item = Items[size_t(index)];
    ImageButton *image = m_items[size_t(index)];
    // The pictures are drawn at the button's current pixel size.
    const Skin::ButtonPictures &pictures = Skin::Button(ItemArt(index), image->size());
    const int l = int(LanguageIndex(language));
    const QString name = QStringLiteral("pic") + QString::fromLatin1(item.stem) + (after ? QStringLiteral("After") : QStringLiteral("Before"))
                         + (l == int(Skin::Language::Malayalam) ? QStringLiteral("Malayalam") : QStringLiteral("English"));
    image->SetPicture(after ? pictures.after[l] : pictures.before[l], name);
}

Skin::ButtonArt frmMenu::ItemArt(int index)
{
    const MenuItem &item = Items[size_t(index)];
    // Passes the other six items' words, in both languages, to the skin as sizedWith.
    QList<QPair<QString, QString>> others;
    for (const MenuItem &other : Items)
        if (&other != &item)
            others.append({QString::fromLatin1(other.words), MalayalamWords(other.malayalam)});
    return {.english = QString::fromLatin1(item.words), .malayalam = MalayalamWords(item.malayalam),
            .shape = Skin::Shape::Tab, .sizedWith = others};
}

void frmMenu::ItemMouseMove(int index)
{
    // Only the neighbours are set back, because any other item was already set back on an earlier
    // move. Outside the two interface languages no picture changes, but ItemLit is still set.
    if (IsInterfaceLanguage(InterfaceLanguage)) {
        ShowItemFace(index, true, InterfaceLanguage);
        for (int neighbour : {index - 1, index + 1})
            if (neighbour >= 0 && neighbour < ItemCount)
                ShowItemFace(neighbour, false, InterfaceLanguage);
    }
    ItemLit = true;
}

void frmMenu::Form_MouseMove()
{
    // Sets every item back only once per exit from the items, because ItemLit is cleared here and
    // set again only by an item's move.
    if (!ItemLit)
        return;
    ItemLit = false;
    if (!IsInterfaceLanguage(InterfaceLanguage))
        return;
    for (int i = 0; i < ItemCount; ++i)
        ShowItemFace(i, false, InterfaceLanguage);
}

void frmMenu::mouseMoveEvent(QMouseEvent *event)
{
    // Runs before the base handler so that the pictures are set back first.
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void frmMenu::ChangeInterface(const QString &language)
{
    // Any other language keeps the current background and pictures.
    if (!IsInterfaceLanguage(language))
        return;
    m_background = Skin::Background(MenuBackground(), LanguageIndex(language));
    m_backgroundName = language == QStringLiteral("Malayalam") ? QStringLiteral("picBackMalayalam") : QStringLiteral("picBackEnglish");
    // Schedules a repaint so paintEvent draws the new background.
    update();
    for (int i = 0; i < ItemCount; ++i)
        ShowItemFace(i, false, language);
}

void frmMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
}

// ---- items --------------------------------------------------------------------------

bool frmMenu::EntryAyath(const QString &procedure, qint16 &surath, qint16 &ayath)
{
    // Tag is the result-list entry. A surah from 1 to 114 and an ayah of at least 1 are accepted;
    // no upper bound on the ayah is checked here.
    surath = GetSurathNumberFromSearchResult(Tag);
    ayath = GetAyathNumberFromSearchResult(Tag);
    if (surath >= 1 && surath <= 114 && ayath >= 1)
        return true;
    // A row that names no ayah opens nothing (a reading window cannot
    // take a position without an ayah).
    LogStep(procedure, QStringLiteral("The entry names no ayah: ") + Tag, surath, ayath);
    return false;
}

template <class Window>
void frmMenu::SwitchTo(const QString &procedure)
{
    // The guard refuses a second item action while one is running.
    HandlerGuard guard(this, m_itemRunning);
    if (!guard.Entered())
        return;
    qint16 surath = 0;
    qint16 ayath = 0;
    if (!EntryAyath(procedure, surath, ayath))
        return;
    // The start position is set before the window is shown and activated.
    StartSurathNumber = surath;
    StartAyathNumber = ayath;
    Window &window = Forms::Get<Window>();
    window.show();
    window.raise();
    window.activateWindow();
    // CloseMenu only schedules the deletion, so these calls still run on a live menu even after
    // the activation has moved to the reading window.
    HideLibraryWindow();
    HideSearchWindow();
}

void frmMenu::imgSwM_Click()
{
    SwitchTo<frmMalayalamTranslation>(QStringLiteral("imgSwM_Click"));
}

void frmMenu::imgSwE_Click()
{
    SwitchTo<frmEnglishTranslation>(QStringLiteral("imgSwE_Click"));
}

void frmMenu::imgSwME_Click()
{
    SwitchTo<frmEnglishMalayalam>(QStringLiteral("imgSwME_Click"));
}

void frmMenu::imgSwA_Click()
{
    SwitchTo<frmArabicTextOnly>(QStringLiteral("imgSwA_Click"));
}

void frmMenu::ShowTranslationOf(const QString &procedure, const QString &language, const QString &translator)
{
    HandlerGuard guard(this, m_itemRunning);
    if (!guard.Entered())
        return;
    qint16 surath = 0;
    qint16 ayath = 0;
    if (EntryAyath(procedure, surath, ayath))
        MainModule::ShowTranslation(surath, ayath, language, translator);
}

void frmMenu::imgShM_Click()
{
    ShowTranslationOf(QStringLiteral("imgShM_Click"), QStringLiteral("Malayalam"), QString());
}

void frmMenu::imgShE_Click()
{
    // The English item always opens with the "Merquist" translator key; the Malayalam item passes
    // none.
    ShowTranslationOf(QStringLiteral("imgShE_Click"), QStringLiteral("English"), QStringLiteral("Merquist"));
}

void frmMenu::imgRecite_Click()
{
    HandlerGuard guard(this, m_itemRunning);
    if (!guard.Entered())
        return;
    qint16 surath = 0;
    qint16 ayath = 0;
    if (EntryAyath(QStringLiteral("imgRecite_Click"), surath, ayath)) {
        StopLibraryVideo();
        // Without a sound device this shows a box; the menu loses the
        // activation to it and is unloaded and freed meanwhile.
        ReciteOnLibraryPlayer(surath, ayath);
        // Stops here if the menu was freed during the recitation, because closing a freed menu
        // would touch a deleted object.
        if (!guard.OwnerAlive())
            return;
    }
    // The menu closes even when the entry names no ayah.
    CloseMenu();
}

// ---- closing ----------------------------------------------------------------------

void frmMenu::CloseMenu()
{
    // m_closing makes a second call do nothing, for example when hiding the menu also deactivates
    // it.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    QPointer<QWidget> &slot = Forms::Slot(std::type_index(typeid(frmMenu)));
    // The slot is cleared only while it still holds this menu; a newer menu in the slot is left in
    // place.
    if (slot == this)
        slot.clear();
    deleteLater();
}

void frmMenu::keyPressEvent(QKeyEvent *event)
{
    // The base handler is never called, so no key is passed on.
    if (event->key() == Qt::Key_Escape) // whatever modifier is held
        CloseMenu();
    // No other key does anything.
}

bool frmMenu::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate: {
        // The base handler runs first. The interface is then applied on every activation unless
        // the menu is already closing.
        const bool handled = QWidget::event(event);
        if (!m_closing)
            ChangeInterface(InterfaceLanguage);
        return handled;
    }
    case QEvent::WindowDeactivate: {
        const bool handled = QWidget::event(event);
        CloseMenu();
        return handled;
    }
    default:
        return QWidget::event(event);
    }
}

// ---- opening ------------------------------------------------------------------------

QRect MenuPlace(const QRect &screenArea, int left, int bottom, QSize outerSize)
{
    // The menu's bottom edge is placed at the wanted bottom. An empty screen area gives the place
    // unmoved.
    QRect place(QPoint(left, bottom - outerSize.height()), outerSize);
    if (screenArea.isEmpty())
        return place;
    // Right and bottom are clamped before left and top, so a menu larger than the area keeps its
    // left and top edges inside it. For example, with an area 1920 pixels wide, left 1800 and
    // width 300, the right edge 2099 moves to 1919 and the left edge to 1620.
    if (place.right() > screenArea.right())
        place.moveRight(screenArea.right());
    if (place.bottom() > screenArea.bottom())
        place.moveBottom(screenArea.bottom());
    if (place.left() < screenArea.left())
        place.moveLeft(screenArea.left());
    if (place.top() < screenArea.top())
        place.moveTop(screenArea.top());
    return place;
}

void frmMenu::Open(const QString &entry, qint16 x, qint16 y)
{
    frmMenu &menu = Forms::Get<frmMenu>();
    // The menu is shown before its outer size is read and it is moved. Tag is set before the
    // activation, so every item reads the new entry.
    menu.show();
    menu.Tag = entry;
    // Twips become pixels by integer division.
    const int left = x / TwipsPerPixel;
    const int bottom = y / TwipsPerPixel;
    // The screen is looked up at the pixel just above the bottom edge. Without any screen the area
    // stays empty and the menu is not clamped.
    QScreen *screen = QGuiApplication::screenAt(QPoint(left, bottom - 1));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect place = MenuPlace(area, left, bottom, menu.frameGeometry().size());
    menu.move(place.topLeft());
    menu.raise();
    menu.activateWindow();
}
