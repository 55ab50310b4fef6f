#pragma once
// SkinnedWindow: the one base of every skinned window (the main windows, the
// message box, the pop-ups). It carries the shared behaviour once: hover
// pictures with NoButtonLit/LitButton, red bullets, dragging, key preview
// with the window's key table, tooltips and the custom pointer, the frame
// buttons, frmMaximize on a maximised resize, the activation sequence
// (screen check -> SetResolution, ChangeInterface, the window's own work)
// and ChangeInterface driven by the window's language table.
//
// How a window declares itself (in its constructor, all geometry in twips):
//
//   frmHomeWindow::frmHomeWindow() : SkinnedWindow(QStringLiteral("frmHomeWindow"))
//   {
//       SetBackground({.key = "frmHomeWindow", .titleEnglish = "Home",
//                      .titleMalayalam = "...", .panels = {...}, .captions = {...}});
//       // Own controls first (lists, labels, text boxes), named as the design names them.
//       SetButtons({
//           {.control = "imgExit", .name = "Exit", .place = {10800, 8400, 900, 375},
//            .art = {.english = "Exit", .malayalam = "..."}, .redBullet = "imgRedButtonExit",
//            .bulletPlace = {10600, 8500, 195, 195}, .click = [this] { imgExit_Click(); },
//            .tooltip = "Shortcut : Esc"},
//           {.control = "imgClose", .name = "Close", .place = {...}, .art = {.glyph = Skin::Glyph::Close,
//            .shape = Skin::Shape::Round}, .partners = {"imgMinimize"},
//            .click = [this] { imgClose_Click(); }, .tooltip = "Shortcut : Esc"},
//           {.control = "imgRecitation", ..., .art = {.glyph = Skin::Glyph::Play, .held = true},
//            .keep = [this] { return ReciteActive; }},      // picture kept while held
//           {.control = "imgMerquist", ..., .pictureless = true},  // transparent, over a painted caption
//       });
//       SetKeys({{VbKey::Escape, AnyShift, ClickOf("imgExit")},
//                {VbKey::F1, AnyShift, ClickOf("imgHelp")},
//                {'M', ShiftCtrlShift, ClickOf("imgMinimize")}, {'N', ShiftAlt, ClickOf("imgNextAyath")}});
//       SetLanguageTable({{"cmbSurathName", {"Arial", 10, true}, {"Duvode Rizeda", 12, false}},
//                         {"lblTitle", {}, {}, {.left = 300, .top = 120}, {.left = 420, .top = 120}}});
//   }
//   void OnActivate() override { ActiveWindow = "HomeWindow"; ... }  // window work of activation
//
// Buttons are ImageButton children named by .control (Button("imgExit")); their
// pictures are held in the window under their picture-box names
// ("picExitBeforeEnglish", "picCloseAfter", "picRecitationDown", "picRedButton",
// "picBackEnglish"), see Picture() and ShownPicture(). Overrides: OnActivate,
// OnBackgroundMouseMove, OnChangeInterface, OnResize, Form_Unload, the frame
// clicks (imgExit_Click ...), RunsChangeInterfaceOnActivate. Fields that must
// outlive an unload (the window's own fields) belong in static members.
// A rich text box in the language table gets the look as its box font.
//
// Testing a window: drive it through its QWindow so events reach the control
// under the pointer and the key preview, e.g. QTest::mouseMove(w.windowHandle(),
// pos), QTest::keyClick(w.windowHandle(), Qt::Key_Escape); compare pictures by
// name with ShownPicture("imgExit") == "picExitAfterEnglish". A move to where
// the pointer already is gets dropped by Qt, so step from a neighbouring
// point. Message boxes are answered with SetMessageBoxHook (core/MessageBox.h).
#include "core/Skin.h"
#include "platform/ImageButton.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

// Key codes as the key tables give them (letters and digits are their ASCII codes).
namespace VbKey {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Escape = 27, Space = 32;
inline constexpr int PageUp = 33, PageDown = 34, End = 35, Home = 36;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46;
inline constexpr int F1 = 112;
} // namespace VbKey
// Shift states of a key row.
inline constexpr int AnyShift = -1;
inline constexpr int ShiftNone = 0, ShiftShift = 1, ShiftCtrl = 2, ShiftCtrlShift = 3, ShiftAlt = 4;

// The key code of a Qt key (0 when it has none).
int VbKeyCode(int qtKey);

struct ButtonRow {
    QString control;                 // "imgExit"
    QString name;                    // "Exit": the word stored in LitButton
    QRect place;                     // twips: left, top, width, height
    Skin::ButtonArt art;             // words, glyph, shape, held picture
    QString redBullet;               // "imgRedButtonExit", or empty
    QRect bulletPlace;               // twips
    QStringList partners;            // grouped with these controls; empty: single
    std::function<void()> click;
    QString tooltip;
    std::function<bool()> keep;      // while true the button's picture stays unchanged
    bool pictureless = false;        // transparent image over a painted caption: no pictures, no hover
};

struct KeyRow {
    int keyCode;                     // VbKey code or an upper-case letter/digit
    int shift;                       // AnyShift or a shift state
    std::function<void()> action;
};

struct FontLook {
    QString family;                  // empty: the font is left as it is
    int pointSize = 0;
    bool bold = false;
};

struct TwipsPoint {
    int left = -1;                   // -1: the position is left as it is
    int top = -1;
};

struct LanguageRow {
    QString control;                 // a child control by its object name
    FontLook english;
    FontLook malayalam;
    TwipsPoint englishAt;
    TwipsPoint malayalamAt;
};

enum class ButtonFace { Before, After, Down };

class SkinnedWindow : public QWidget
{
    Q_OBJECT
public:
    // A main window is 800 x 600 pixels (12000 x 9000 twips), loads maximised,
    // checks the screen on activation and shows frmMaximize when maximised.
    explicit SkinnedWindow(const QString &formName, bool mainWindow = true, QWidget *parent = nullptr);
    ~SkinnedWindow() override;

    QString FormName() const { return m_formName; }

    // Hover fields of the window.
    bool NoButtonLit = false;
    QString LitButton;

    // The hover protocol (also run by tests and by windows forwarding moves).
    void ButtonMouseMove(const QString &control);
    void BackgroundMouseMove();

    void ClickButton(const QString &control);
    std::function<void()> ClickOf(const QString &control);
    ImageButton *Button(const QString &control) const;
    // Shows the button's picture for this face in the interface language.
    void ShowButtonFace(const QString &control, ButtonFace face);
    // The picture-box name the button (or bullet) shows now; empty: no picture.
    QString ShownPicture(const QString &control) const;
    // A held picture by its picture-box name ("picExitAfterEnglish", "picBackMalayalam").
    QPixmap Picture(const QString &pictureBox) const;
    QString ShownBackground() const { return m_backgroundName; }
    // The design of the window's background and the art of a button (null
    // for a control that is no image button of the window).
    const Skin::BackgroundArt &BackgroundDesign() const { return m_backgroundArt; }
    const Skin::ButtonArt *ButtonArtOf(const QString &control) const;

    // Applies the language's look: background, worded buttons' normal
    // pictures, the language table, then OnChangeInterface; last, every
    // caption is fitted to its control (core/CaptionFit.h).
    void ChangeInterface(const QString &language);

    // The key preview: runs the first key row that matches; true when one
    // ran. The focused control still gets the key, unless the key would type
    // text: a key the window acted on is not typed as well.
    bool PreviewKey(int keyCode, int shift);

    // Unloads the window: Form_Unload, hidden, destroyed once control returns
    // to the event loop; the next Forms::Get makes a fresh one.
    void Unload();

    // A control that drags the window: always (pop-up surfaces, title bands)
    // or, like the background of a main window, only while WindowMovable.
    void AddDragSurface(QWidget *surface, bool always);
    // Pop-ups whose background always drags them.
    void SetBackgroundDragsAlways(bool always) { m_backgroundDragsAlways = always; }
    // Controls whose mouse moves count as moves over the background.
    void AddBackgroundSurface(QWidget *surface);

    // The frame buttons' clicks; a window overrides what its own design changes.
    // Help and Preface show the windows registered as "frmHelpWindow" and
    // "frmPreface" (core/WindowHooks.h), then hide this window.
    virtual void imgExit_Click();
    virtual void imgClose_Click();
    virtual void imgMinimize_Click();
    virtual void imgHelp_Click();
    virtual void imgPrint_Click();

    // The activation sequence, run on every activation of the window.
    void Form_Activate();

signals:
    void Unloaded();

protected:
    // Declarations made by the window's constructor.
    void SetBackground(const Skin::BackgroundArt &art);
    void SetButtons(std::vector<ButtonRow> rows);
    void SetKeys(std::vector<KeyRow> rows);
    void SetLanguageTable(std::vector<LanguageRow> rows);

    // Window hooks.
    virtual void OnActivate() {}
    virtual void OnBackgroundMouseMove() {}
    virtual void OnChangeInterface(const QString &language) { Q_UNUSED(language); }
    virtual void OnResize() {}
    virtual void Form_Unload() {}
    virtual bool RunsChangeInterfaceOnActivate() { return true; }

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    void LogFailure(const QString &procedure, const QString &description);

private:
    struct HeldButton {
        ButtonRow row;
        QPointer<ImageButton> image;
        QPointer<ImageButton> bullet;
        QString role;   // control without "img"
        bool worded = false;
    };
    HeldButton *Find(const QString &control);
    const HeldButton *Find(const QString &control) const;
    HeldButton *FindByName(const QString &name);
    void ShowFace(HeldButton &button, ButtonFace face);
    QString PictureName(const HeldButton &button, ButtonFace face, Skin::Language language) const;
    bool Keeps(const HeldButton &button) const;
    // The place (twips) the button's pictures of the language are made for.
    QRect LanguagePlace(const HeldButton &button, Skin::Language language) const;
    // Draws (or takes from the skin's cache) the button's pictures in both languages.
    void MakePictures(HeldButton &button);
    // Puts the control where its picture belongs in the language.
    void PlaceByPicture(HeldButton &button, Skin::Language language);
    void StartDrag(QWidget *surface, QMouseEvent *event);
    bool IsBackgroundPoint(const QPoint &pos) const;
    void ShowMaximizeWindow();

    QString m_formName;
    bool m_mainWindow;
    Skin::BackgroundArt m_backgroundArt;
    QPixmap m_background;
    QString m_backgroundName;
    std::vector<HeldButton> m_buttons;
    std::vector<KeyRow> m_keys;
    std::vector<LanguageRow> m_languageRows;
    QMap<QString, QPixmap> m_pictures;
    QSet<QWidget *> m_alwaysDrag;
    QSet<QWidget *> m_movableDrag;
    QSet<QWidget *> m_backgroundSurfaces;
    bool m_backgroundDragsAlways = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_unloading = false;
};

// The small window shown on a maximised resize; it unloads itself as soon as
// it is activated.
class frmMaximize : public QWidget
{
    Q_OBJECT
public:
    frmMaximize();
    QPointer<QWidget> ReturnTo;

protected:
    bool event(QEvent *event) override;
};
