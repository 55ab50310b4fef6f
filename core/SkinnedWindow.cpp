/*
 * Implements the shared behaviour of frameless skinned windows. A window's constructor hands in
 * tables (background art, button rows, key rows, language rows); these become ImageButton children
 * and pixmaps held in m_pictures under picture-box names, and later events consult the same
 * tables. Mouse moves over buttons and over the background drive the hover protocol through the
 * public NoButtonLit and LitButton fields. One application-wide event filter previews key presses
 * against the key table of the focused control's skinned window. ChangeInterface swaps background,
 * worded pictures, fonts and positions per language; activation runs the screen check, then
 * ChangeInterface, then OnActivate; Unload hides the window and defers its deletion.
 */
#include "core/SkinnedWindow.h"

#include "core/CaptionFit.h"
#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HandlerGuard.h"
#include "core/ScreenFitting.h"
#include "core/WindowHooks.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <typeindex>

// Letters and digits pass through unchanged because Qt's codes for A-Z and 0-9 are their
// upper-case ASCII values, the same as the key tables use. A key with no mapping gives 0, which
// the key preview treats as no key at all.
int VbKeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same codes
    // Qt's F1-F12 codes are consecutive, so the offset carries over: Qt::Key_F3 gives VbKey::F1 +
    // 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VbKey::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VbKey::Backspace;
    case Qt::Key_Tab: return VbKey::Tab;
    // The main Return key and the keypad Enter both map to one code, so a key row for Enter
    // catches either.
    case Qt::Key_Return:
    case Qt::Key_Enter: return VbKey::Enter;
    case Qt::Key_Escape: return VbKey::Escape;
    case Qt::Key_Space: return VbKey::Space;
    case Qt::Key_PageUp: return VbKey::PageUp;
    case Qt::Key_PageDown: return VbKey::PageDown;
    case Qt::Key_End: return VbKey::End;
    case Qt::Key_Home: return VbKey::Home;
    case Qt::Key_Left: return VbKey::Left;
    case Qt::Key_Up: return VbKey::Up;
    case Qt::Key_Right: return VbKey::Right;
    case Qt::Key_Down: return VbKey::Down;
    case Qt::Key_Delete: return VbKey::Delete;
    default: return 0;
    }
}

namespace {

// Would a control that takes typing type this key as text?
bool CarriesText(const QKeyEvent &key)
{
    // Keys such as the arrows bring no text, and Escape or Tab bring a control character that is
    // not printable; Space brings " " and so counts as text.
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Alt held without Ctrl: a command chord, never typing. AltGr is not Alt
// (Windows reports it as Ctrl+Alt, X11 as a group switch).
bool IsAltChord(Qt::KeyboardModifiers modifiers)
{
    // Requiring Ctrl to be absent keeps Ctrl+Alt combinations (AltGr on Windows) reaching the
    // control as typed characters.
    return modifiers.testFlag(Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier));
}

// Key preview for every skinned window: an application filter sees each key
// press once, before the control with the focus, and passes it on. A key
// event travelling up from a control to its parents is the same event object
// delivered again; only its first delivery is previewed.
class KeyPreviewFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Releases are not previewed, but they still pass through the bookkeeping below.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        QWidget *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        // An event handed up to a parent after the child ignored it arrives here again with the
        // same pointer and type, and the widget that had it last lies inside this one. A null
        // m_lastReceiver (control deleted) never counts as propagation.
        const bool propagated = event == m_lastEvent && event->type() == m_lastType && m_lastReceiver
                                && widget != m_lastReceiver && widget->isAncestorOf(m_lastReceiver);
        m_lastEvent = event;
        m_lastType = event->type();
        m_lastReceiver = widget;
        // Only a first delivery of a key press goes on to the window's key table; everything else
        // reaches its receiver untouched.
        if (propagated || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys in a window that is not a SkinnedWindow are left alone.
        QPointer<SkinnedWindow> window = qobject_cast<SkinnedWindow *>(widget->window());
        if (!window)
            return false;
        // Guarded pointer so the check below can tell whether the window's action deleted the
        // control that had the key.
        const QPointer<QWidget> receiver(widget);
        const int code = VbKeyCode(key->key());
        const bool acted = code != 0 && window->PreviewKey(code, ShiftCode(key->modifiers()));
        if (!receiver)
            return true;   // the action freed the control: there is no one left to deliver to
        // The action may have run a nested event loop (a modal message box)
        // whose keys passed here; this event may still travel up to the
        // window, where it must not be previewed a second time.
        m_lastEvent = event;
        m_lastType = event->type();
        m_lastReceiver = widget;
        // A key the window acted on is not typed as well: Alt+S searches and
        // puts no "s" into the focused text box; nor is an Alt chord the
        // window has no use for. Other keys go on to the control.
        return (acted || IsAltChord(key->modifiers())) && CarriesText(*key);
    }

private:
    // Only compared, never dereferenced, so a pointer to an event that has gone is harmless here.
    const QEvent *m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    // Guarded so a deleted control reads as null and breaks the propagation test.
    QPointer<QWidget> m_lastReceiver;
};

void InstallKeyPreview()
{
    // A function-local static installs the filter at most once per process; parenting it to qApp
    // ties its lifetime to the application. If no application exists yet, a later window
    // constructor tries again.
    static KeyPreviewFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new KeyPreviewFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace

// Every skinned window is a frameless top-level window.
SkinnedWindow::SkinnedWindow(const QString &formName, bool mainWindow, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_formName(formName), m_mainWindow(mainWindow)
{
    // The form name doubles as the object name.
    setObjectName(formName);
    // Tracking delivers moves with no button held, which the hover protocol needs to see the
    // pointer leave a button for the background.
    setMouseTracking(true);
    // paintEvent draws the background itself, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallKeyPreview();
    // A main window gets a centred 800 x 600 normal geometry before maximising, so restoring it
    // brings back that size and place.
    if (mainWindow) {
        setWindowTitle(QStringLiteral("Zendrel"));
        resize(800, 600);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        setWindowState(Qt::WindowMaximized);
    }
}

SkinnedWindow::~SkinnedWindow() = default;

// Every failure is logged under this window's form name; the remaining arguments are fixed.
void SkinnedWindow::LogFailure(const QString &procedure, const QString &description)
{
    LogError(0, description, m_formName, m_formName, procedure, 0, QStringLiteral("None"), 0);
}

// ---- declarations -------------------------------------------------------

void SkinnedWindow::SetBackground(const Skin::BackgroundArt &art)
{
    // A background with no key of its own takes the form name.
    m_backgroundArt = art;
    if (m_backgroundArt.key.isEmpty())
        m_backgroundArt.key = m_formName;
    // Both languages are drawn now, so ChangeInterface only has to switch between held pixmaps.
    m_pictures.insert(QStringLiteral("picBackEnglish"), Skin::Background(m_backgroundArt, Skin::Language::English));
    m_pictures.insert(QStringLiteral("picBackMalayalam"), Skin::Background(m_backgroundArt, Skin::Language::Malayalam));
    // Twips become pixels by integer division, dropping any remainder.
    const QSize size(art.twips.width() / TwipsPerPixel, art.twips.height() / TwipsPerPixel);
    // A main window keeps its own size, as it is maximised.
    if (!m_mainWindow)
        resize(size);
    // English is shown first whatever the interface language; the ChangeInterface of the first
    // activation switches it.
    m_background = m_pictures.value(QStringLiteral("picBackEnglish"));
    m_backgroundName = QStringLiteral("picBackEnglish");
    update();
}

void SkinnedWindow::SetButtons(std::vector<ButtonRow> rows)
{
    // Calling SetButtons again replaces every earlier button and bullet widget.
    for (HeldButton &b : m_buttons) {
        delete b.image;
        delete b.bullet;
    }
    m_buttons.clear();
    m_buttons.reserve(rows.size());
    bool anyBullet = false;
    for (ButtonRow &row : rows) {
        HeldButton b;
        b.row = std::move(row);
        // The role keys the picture names: "imgExit" gives "Exit", while a control without the
        // prefix keeps its whole name.
        b.role = b.row.control.startsWith(QLatin1String("img")) ? b.row.control.mid(3) : b.row.control;
        b.worded = Skin::IsWorded(b.row.art);
        b.image = new ImageButton(this);
        b.image->setObjectName(b.row.control);
        b.image->SetTwipsGeometry(b.row.place.x(), b.row.place.y(), b.row.place.width(), b.row.place.height());
        b.image->setCursor(Skin::PointerCursor());
        if (!b.row.tooltip.isEmpty())
            b.image->setToolTip(b.row.tooltip);
        // The handlers capture the control name and look the button up on each call, because the
        // row is moved into m_buttons and the vector may relocate its elements.
        const QString control = b.row.control;
        connect(b.image, &ImageButton::Click, this, [this, control] { ClickButton(control); });
        connect(b.image, &ImageButton::MouseMove, this, [this, control] { ButtonMouseMove(control); });
        if (!b.row.pictureless) {
            MakePictures(b);
            // Every button starts on its English normal face; PlaceByPicture then sizes it to that
            // picture.
            const QString first = PictureName(b, ButtonFace::Before, Skin::Language::English);
            b.image->SetPicture(m_pictures.value(first), first);
            PlaceByPicture(b, Skin::Language::English);
        }
        // A bullet starts with no picture; it is given the red picture only while its button is
        // lit.
        if (!b.row.redBullet.isEmpty()) {
            anyBullet = true;
            b.bullet = new ImageButton(this);
            b.bullet->setObjectName(b.row.redBullet);
            b.bullet->SetTwipsGeometry(b.row.bulletPlace.x(), b.row.bulletPlace.y(), b.row.bulletPlace.width(),
                                       b.row.bulletPlace.height());
            b.bullet->setCursor(Skin::PointerCursor());
            if (!b.row.tooltip.isEmpty())
                b.bullet->setToolTip(b.row.tooltip);
            // A bullet forwards its click and its moves (button 0, shift 0, at 10, 10) to its button.
            connect(b.bullet, &ImageButton::Click, this, [this, control] { ClickButton(control); });
            connect(b.bullet, &ImageButton::MouseMove, this, [this, control] { ButtonMouseMove(control); });
        }
        m_buttons.push_back(std::move(b));
    }
    // All bullets share one red picture, sized like the last bullet declared, or 13 x 13 if none
    // gives a size.
    if (anyBullet) {
        QSize size(13, 13);
        for (const HeldButton &b : m_buttons)
            if (b.bullet)
                size = b.bullet->size();
        m_pictures.insert(QStringLiteral("picRedButton"), Skin::RedBullet(size));
    }
}

void SkinnedWindow::SetKeys(std::vector<KeyRow> rows)
{
    // Order matters: PreviewKey runs the first row that matches.
    m_keys = std::move(rows);
}

void SkinnedWindow::SetLanguageTable(std::vector<LanguageRow> rows)
{
    // Worded pictures are remade because SetButtons drew them with the language places known at
    // that time, and a language row can change a button's place and so its picture size.
    m_languageRows = std::move(rows);
    for (const LanguageRow &row : m_languageRows)
        if (HeldButton *b = Find(row.control); b && b->worded && !b->row.pictureless)
            MakePictures(*b);
}

QRect SkinnedWindow::LanguagePlace(const HeldButton &b, Skin::Language language) const
{
    // Starts from the design place; each matching row whose point is set overrides it, so a later
    // row for the same control wins.
    QRect place = b.row.place;
    for (const LanguageRow &row : m_languageRows) {
        if (row.control != b.row.control)
            continue;
        const TwipsPoint &at = language == Skin::Language::Malayalam ? row.malayalamAt : row.englishAt;
        if (at.left < 0 || at.top < 0)
            continue;
        // A worded button that stands further left in Malayalam does so
        // because its Malayalam words are longer: its Malayalam pictures
        // reach from there to where its English ones end.
        if (language == Skin::Language::Malayalam && b.worded && at.left < b.row.place.x())
            place.setLeft(at.left);
        else
            place.moveLeft(at.left);
        // moveTop keeps the height.
        place.moveTop(at.top);
    }
    return place;
}

void SkinnedWindow::MakePictures(HeldButton &b)
{
    // Worded pictures differ per language; a button without words gets one name for both
    // languages, so the second pass overwrites the first.
    for (Skin::Language l : {Skin::Language::English, Skin::Language::Malayalam}) {
        const QRect place = LanguagePlace(b, l);
        // The picture set of the skin is indexed by language, hence int(l) below.
        const QSize design(place.width() / TwipsPerPixel, place.height() / TwipsPerPixel);
        const Skin::ButtonPictures pictures = Skin::Button(b.row.art, Skin::ButtonPictureSize(b.row.art, design, l));
        const int i = int(l);
        m_pictures.insert(PictureName(b, ButtonFace::Before, l), pictures.before[i]);
        m_pictures.insert(PictureName(b, ButtonFace::After, l), pictures.after[i]);
        // A Down face exists only for art that has a held picture.
        if (b.row.art.held)
            m_pictures.insert(PictureName(b, ButtonFace::Down, l), pictures.down[i]);
    }
}

void SkinnedWindow::PlaceByPicture(HeldButton &b, Skin::Language language)
{
    // Works from the picture the button shows now, so it must run after that picture is set.
    const QPixmap &picture = b.image->Picture();
    if (picture.isNull())
        return;
    const QRect place = LanguagePlace(b, language);
    const QRect design(place.x() / TwipsPerPixel, place.y() / TwipsPerPixel, place.width() / TwipsPerPixel,
                       place.height() / TwipsPerPixel);
    // A picture larger than its place grows about the place's middle.
    QRect shown(design.topLeft(), picture.size());
    // Any size difference, larger or smaller, centres the picture on the design place. Example:
    // place 60 x 25 at (720, 560), centre x 749; a 70-wide picture moves to left 749 - 69/2 = 715.
    if (picture.size() != design.size())
        shown.moveCenter(design.center());
    b.image->setGeometry(shown);
}

// ---- buttons --------------------------------------------------------------

SkinnedWindow::HeldButton *SkinnedWindow::Find(const QString &control)
{
    // First button whose control matches, by linear search; null when none does.
    for (HeldButton &b : m_buttons)
        if (b.row.control == control)
            return &b;
    return nullptr;
}

const SkinnedWindow::HeldButton *SkinnedWindow::Find(const QString &control) const
{
    return const_cast<SkinnedWindow *>(this)->Find(control);
}

SkinnedWindow::HeldButton *SkinnedWindow::FindByName(const QString &name)
{
    // Matches the row's name, the word held in LitButton, not the control name.
    for (HeldButton &b : m_buttons)
        if (b.row.name == name)
            return &b;
    return nullptr;
}

const Skin::ButtonArt *SkinnedWindow::ButtonArtOf(const QString &control) const
{
    const HeldButton *b = Find(control);
    // Null both for an unknown control and for a pictureless one.
    return b && !b->row.pictureless ? &b->row.art : nullptr;
}

ImageButton *SkinnedWindow::Button(const QString &control) const
{
    const HeldButton *b = Find(control);
    // The guarded image may have been deleted, giving null.
    return b ? b->image.data() : nullptr;
}

QString SkinnedWindow::PictureName(const HeldButton &button, ButtonFace face, Skin::Language language) const
{
    // Indexed by ButtonFace, so these entries must follow the enum's order. Example: worded
    // "imgExit", After, Malayalam gives "picExitAfterMalayalam"; a glyph-only Close gives
    // "picCloseAfter"; a Down face never carries a language.
    static const char *const faces[] = {"Before", "After", "Down"};
    QString name = QStringLiteral("pic") + button.role + QLatin1String(faces[int(face)]);
    if (button.worded && face != ButtonFace::Down)
        name += language == Skin::Language::Malayalam ? QLatin1String("Malayalam") : QLatin1String("English");
    return name;
}

bool SkinnedWindow::Keeps(const HeldButton &button) const
{
    // A row with no keep callback never keeps its picture.
    return button.row.keep && button.row.keep();
}

void SkinnedWindow::ShowFace(HeldButton &button, ButtonFace face)
{
    if (button.row.pictureless || !button.image)
        return;
    // The face is picked in the current global interface language, not the one the button last
    // showed.
    const QString name = PictureName(button, face, Skin::LanguageOf(InterfaceLanguage));
    auto it = m_pictures.constFind(name);
    if (it == m_pictures.constEnd()) {
        LogFailure(QStringLiteral("Show") + button.role, QStringLiteral("Invalid picture"));
        return; // the old picture stays
    }
    button.image->SetPicture(*it, name);
}

void SkinnedWindow::ShowButtonFace(const QString &control, ButtonFace face)
{
    if (HeldButton *b = Find(control))
        ShowFace(*b, face);
}

QString SkinnedWindow::ShownPicture(const QString &control) const
{
    // The first row whose button or bullet name matches answers.
    for (const HeldButton &b : m_buttons) {
        if (b.row.control == control)
            return b.image ? b.image->PictureName() : QString();
        if (b.row.redBullet == control)
            return b.bullet ? b.bullet->PictureName() : QString();
    }
    return QString();
}

QPixmap SkinnedWindow::Picture(const QString &pictureBox) const
{
    // An unknown name yields a null pixmap.
    return m_pictures.value(pictureBox);
}

void SkinnedWindow::ClickButton(const QString &control)
{
    HeldButton *b = Find(control);
    if (!b || !b->row.click)
        return;
    // The copy keeps the callable alive while it runs even if the row goes away; b must not be
    // used after the call.
    const auto click = b->row.click; // the handler may unload the window
    click();
}

std::function<void()> SkinnedWindow::ClickOf(const QString &control)
{
    // The lookup happens when the action runs, so a key row can name a button whatever order
    // SetKeys and SetButtons ran in.
    return [this, control] { ClickButton(control); };
}

// ---- the hover protocol ----------------------------------------------------

void SkinnedWindow::ButtonMouseMove(const QString &control)
{
    HeldButton *b = Find(control);
    if (!b || b->row.pictureless)
        return;
    // NoButtonLit starts false, so no single button lights until BackgroundMouseMove has run once;
    // while another button is lit, moves over this one do nothing.
    if (b->row.partners.isEmpty()) {
        // Single: only one single button lights at a time.
        if (!NoButtonLit)
            return;
        if (!Keeps(*b))
            ShowFace(*b, ButtonFace::After);
        // The bullet shows the red picture only while its button is lit; BackgroundMouseMove
        // clears it.
        if (b->bullet)
            b->bullet->SetPicture(m_pictures.value(QStringLiteral("picRedButton")), QStringLiteral("picRedButton"));
        NoButtonLit = false;
        LitButton = b->row.name;
        return;
    }
    // Grouped: the button under the pointer is always the lit one of its group.
    if (NoButtonLit) {
        NoButtonLit = false;
        LitButton = b->row.name;
    }
    if (!Keeps(*b))
        ShowFace(*b, ButtonFace::After);
    const QStringList partners = b->row.partners;
    // Partners go back to normal so one button of the group is lit at a time.
    for (const QString &partner : partners) {
        HeldButton *p = Find(partner);
        if (p && !Keeps(*p))
            ShowFace(*p, ButtonFace::Before);
    }
}

void SkinnedWindow::BackgroundMouseMove()
{
    // The window's own hook runs before the lit button is reset.
    OnBackgroundMouseMove();
    if (!NoButtonLit) {
        // If LitButton names no button, only the flag below is reset.
        if (HeldButton *b = FindByName(LitButton)) {
            if (!Keeps(*b))
                ShowFace(*b, ButtonFace::Before);
            if (b->bullet)
                b->bullet->SetPicture(QPixmap());
            // Within a group the lit picture moves with the pointer, so the
            // partners go back to normal too; otherwise the last one pointed
            // at would stay lit.
            const QStringList partners = b->row.partners;
            for (const QString &partner : partners) {
                HeldButton *p = Find(partner);
                if (p && !Keeps(*p))
                    ShowFace(*p, ButtonFace::Before);
            }
        }
    }
    // Set whether or not a button was lit, freeing the lit slot for the next button the pointer
    // reaches.
    NoButtonLit = true;
}

// ---- language -------------------------------------------------------------

void SkinnedWindow::ChangeInterface(const QString &language)
{
    // Only the two interface languages have a look; any other value changes nothing.
    if (language != QLatin1String("English") && language != QLatin1String("Malayalam"))
        return;
    const Skin::Language l = Skin::LanguageOf(language);
    const QString back = l == Skin::Language::Malayalam ? QStringLiteral("picBackMalayalam") : QStringLiteral("picBackEnglish");
    // A window that never declared a background keeps painting the plain fill.
    if (m_pictures.contains(back)) {
        m_background = m_pictures.value(back);
        m_backgroundName = back;
        update();
    }
    // Buttons without words look the same in both languages, and kept buttons hold their picture;
    // every other button shows its normal face, even if it was lit.
    for (HeldButton &b : m_buttons) {
        if (!b.worded || b.row.pictureless || Keeps(b))
            continue;
        const QString name = PictureName(b, ButtonFace::Before, l);
        const QPixmap picture = m_pictures.value(name);
        // A missing picture is still set, with its name, and the size is left unchanged.
        b.image->SetPicture(picture, name);
        if (!picture.isNull())
            b.image->resize(picture.size());
    }
    for (const LanguageRow &row : m_languageRows) {
        // findChild searches all descendants by object name; a row naming no control is logged and
        // skipped.
        QWidget *w = findChild<QWidget *>(row.control);
        if (!w) {
            LogFailure(QStringLiteral("ChangeInterface"), QStringLiteral("No control ") + row.control);
            continue;
        }
        const FontLook &look = l == Skin::Language::Malayalam ? row.malayalam : row.english;
        if (!look.family.isEmpty()) {
            if (auto *rich = qobject_cast<RichTextBox *>(w)) {
                // A point size of 0 in the look keeps the box's current size.
                rich->SetBoxFont(look.family, look.pointSize > 0 ? look.pointSize : rich->font().pointSize(), look.bold);
                continue;
            }
            QFont f = w->font();
            f.setFamily(look.family);
            if (look.pointSize > 0)
                f.setPointSize(look.pointSize);
            f.setBold(look.bold);
            w->setFont(f);
        }
        const TwipsPoint &at = l == Skin::Language::Malayalam ? row.malayalamAt : row.englishAt;
        // A negative coordinate leaves the control where it is.
        if (at.left >= 0 && at.top >= 0)
            w->move(at.left / TwipsPerPixel, at.top / TwipsPerPixel);
    }
    // Runs after the resize above, so each worded button is centred on its language place at its
    // new picture size.
    for (HeldButton &b : m_buttons)
        if (b.worded && !b.row.pictureless && !Keeps(b))
            PlaceByPicture(b, l);
    // The window's hook runs before captions are fitted, so fitting sees the final fonts and text.
    OnChangeInterface(language);
    FitCaptions(*this);
}

// ---- keys -----------------------------------------------------------------

bool SkinnedWindow::PreviewKey(int keyCode, int shift)
{
    for (const KeyRow &row : m_keys) {
        // AnyShift matches every shift state; otherwise the state must be equal.
        if (row.keyCode == keyCode && (row.shift == AnyShift || row.shift == shift)) {
            const auto action = row.action; // the action may unload the window
            // A matching row with no action ends the search: later rows for the same key are not
            // tried and the key counts as not acted on.
            if (!action)
                return false;
            action();
            return true;
        }
    }
    return false;
}

// ---- frame buttons --------------------------------------------------------

void SkinnedWindow::imgExit_Click()
{
    Unload();
}

void SkinnedWindow::imgClose_Click()
{
    // Close does what Exit does unless a window overrides either.
    imgExit_Click();
}

void SkinnedWindow::imgMinimize_Click()
{
    // Other state bits such as maximised are kept, so restoring returns to the earlier state; the
    // active bit is dropped.
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void SkinnedWindow::imgHelp_Click()
{
    // This window hides even when the help window could not be shown.
    if (!ShowWindowNamed(QStringLiteral("frmHelpWindow")))
        LogFailure(QStringLiteral("imgHelp_Click"), QStringLiteral("No help window"));
    hide();
}

void SkinnedWindow::imgPrint_Click()
{
    // As with help, this window hides even on failure.
    if (!ShowWindowNamed(QStringLiteral("frmPreface")))
        LogFailure(QStringLiteral("imgPrint_Click"), QStringLiteral("No preface window"));
    hide();
}

void SkinnedWindow::Unload()
{
    // Guards against re-entry, for instance a second click or a Form_Unload that calls Unload, and
    // makes later activations do nothing.
    if (m_unloading)
        return;
    m_unloading = true;
    Form_Unload();
    hide();
    // The slot is found by the dynamic type, so a derived window clears its own entry, and only
    // while the entry still points here, so a newer instance stays registered.
    QPointer<QWidget> &slot = Forms::Slot(std::type_index(typeid(*this)));
    if (slot == this)
        slot.clear();
    // Emitted while the object is still alive; listeners may use it.
    emit Unloaded();
    // A guarded handler of this window that lets events through is still
    // running: the window goes once that handler has ended.
    if (!HandlerGuard::HoldDeletion(this))
        deleteLater();
}

// ---- activation, resize, painting -----------------------------------------

void SkinnedWindow::Form_Activate()
{
    // An unloading window ignores activation.
    if (m_unloading)
        return;
    // A main window on a screen that is not 800 x 600 tries SetResolution first; when that returns
    // true, the rest of activation is skipped.
    if (m_mainWindow && (GetScreenHeight() != 600 || GetScreenWidth() != 800)) {
        if (SetResolution(*this))
            return;
    }
    if (RunsChangeInterfaceOnActivate())
        ChangeInterface(InterfaceLanguage);
    OnActivate();
}

bool SkinnedWindow::event(QEvent *event)
{
    // The base handler runs first, so Qt's own activation handling is done before the activation
    // sequence and its hooks.
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(event);
        Form_Activate();
        return handled;
    }
    return QWidget::event(event);
}

void SkinnedWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // ShowMaximizeWindow checks for itself whether anything is to be done.
    OnResize();
    ShowMaximizeWindow();
}

void SkinnedWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Becoming maximised at the size it already has brings no resize.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        ShowMaximizeWindow();
}

void SkinnedWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Captions are refitted on every show.
    FitCaptions(*this);
    // Shows the window system makes on its own, such as a restore from minimised, do not bring
    // frmMaximize; only shows the program asks for do.
    if (!event->spontaneous())
        ShowMaximizeWindow();
}

void SkinnedWindow::ShowMaximizeWindow()
{
    // Only a visible, maximised main window shows frmMaximize; this can run from resize, state
    // change and show.
    if (!m_mainWindow || !isMaximized() || !isVisible())
        return;
    frmMaximize &small = Forms::Get<frmMaximize>();
    // Set on every call, so activation goes back to the window that showed it last.
    small.ReturnTo = this;
    small.show();
    // Activating it makes frmMaximize::event hide and delete it at once.
    small.activateWindow();
}

void SkinnedWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // With no background picture the whole window is filled with one colour; a picture is drawn
    // unscaled at the top left.
    if (m_background.isNull())
        p.fillRect(rect(), QColor(0x0d, 0x35, 0x33));
    else
        p.drawPixmap(0, 0, m_background);
}

// ---- mouse: background moves and dragging ---------------------------------

bool SkinnedWindow::IsBackgroundPoint(const QPoint &pos) const
{
    // childAt gives the deepest child under the point; that child must itself be a registered
    // background surface, or there must be none.
    QWidget *child = childAt(pos);
    return !child || m_backgroundSurfaces.contains(child);
}

void SkinnedWindow::AddDragSurface(QWidget *surface, bool always)
{
    (always ? m_alwaysDrag : m_movableDrag).insert(surface);
    // The window filters the surface's mouse events in eventFilter below.
    surface->installEventFilter(this);
}

void SkinnedWindow::AddBackgroundSurface(QWidget *surface)
{
    m_backgroundSurfaces.insert(surface);
    surface->setMouseTracking(true); // its moves travel on to the window
}

void SkinnedWindow::StartDrag(QWidget *surface, QMouseEvent *event)
{
    Q_UNUSED(surface);
    // A surface holding the mouse grab gives it up first, so the system move can take the pointer.
    if (surface->mouseGrabber() == surface)
        surface->releaseMouse();
    // When the platform moves the window, m_dragging stays false and the move handlers below do
    // nothing.
    if (QWindow *handle = windowHandle(); handle && handle->startSystemMove())
        return; // the window system moves the window until the button is released
    m_dragging = true;
    // The fallback keeps the pointer's offset from the frame's top left: pointer at (500, 300)
    // with the frame at (100, 50) gives (400, 250), and a later pointer at (520, 310) moves the
    // window to (120, 60).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SkinnedWindow::mousePressEvent(QMouseEvent *event)
{
    // The press still reaches the base handler whether or not a drag started.
    if (event->button() == Qt::LeftButton && IsBackgroundPoint(event->position().toPoint())
        && (WindowMovable || m_backgroundDragsAlways))
        StartDrag(this, event);
    QWidget::mousePressEvent(event);
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Only a fallback drag moves the window here; the move is not treated as a hover.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    if (IsBackgroundPoint(event->position().toPoint()))
        BackgroundMouseMove();
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Any left release ends a fallback drag.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

bool SkinnedWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove
                         || type == QEvent::MouseButtonRelease;
    QWidget *surface = isMouse ? qobject_cast<QWidget *>(watched) : nullptr;
    // Only mouse events on registered drag surfaces are looked at; everything else goes to the
    // base filter.
    if (surface && (m_alwaysDrag.contains(surface) || m_movableDrag.contains(surface))) {
        // Known to be a mouse event only now; any other event is no QMouseEvent.
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            // An always-drag surface drags whatever WindowMovable says; a movable one only while
            // it is set. Returning true keeps the press from the surface.
            if (mouse->button() == Qt::LeftButton && (m_alwaysDrag.contains(surface) || WindowMovable)) {
                StartDrag(surface, mouse);
                return true;
            }
            break;
        case QEvent::MouseMove:
            // Moves are consumed only during a fallback drag; otherwise the surface gets them.
            if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
                move(mouse->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The release is consumed only if it ends a fallback drag.
            if (mouse->button() == Qt::LeftButton && m_dragging) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- frmMaximize ----------------------------------------------------------

frmMaximize::frmMaximize() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMaximize"));
    // A tool window, so it takes no taskbar entry of its own.
    resize(6, 6); // 90 x 90 twips
}

bool frmMaximize::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The base handler runs first; this window then closes itself on its first activation.
        QWidget::event(event);
        hide();
        QPointer<QWidget> &slot = Forms::Slot(std::type_index(typeid(frmMaximize)));
        // Cleared only while the slot still holds this instance, so the next Forms::Get builds a
        // fresh one.
        if (slot == this)
            slot.clear();
        // Activation goes back to the window that showed this one, as the
        // window system does when an active window goes away.
        if (ReturnTo && ReturnTo->isVisible())
            ReturnTo->activateWindow();
        // Deleted once control returns to the event loop, as the activation event is still being
        // handled.
        deleteLater();
        return true;
    }
    return QWidget::event(event);
}
