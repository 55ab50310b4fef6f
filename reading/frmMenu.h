#pragma once
// The pop-up menu of one ayah, opened from a result list. Its seven items
// switch to one of the four reading windows at the ayah, show the ayah's
// Malayalam or English translation in the pop-up text window, or recite the
// ayah on the library window's hidden player. It closes on Esc and as soon
// as it loses the activation; the recitation item closes it itself. The
// other windows open it through ShowMenu (core/ReadingServices.h).
#include "core/HandlerGuard.h"
#include "core/ReadingServices.h"
#include "core/Skin.h"

#include <QWidget>
#include <array>

class ImageButton;

class frmMenu : public QWidget
{
    Q_OBJECT
public:
    frmMenu();

    QString Tag;                         // the result-list entry of the ayah

    // True while an item shows its hover picture; outlives the window.
    static inline bool ItemLit = false;

    ImageButton *imgSwM = nullptr;
    ImageButton *imgSwE = nullptr;
    ImageButton *imgSwME = nullptr;
    ImageButton *imgSwA = nullptr;
    ImageButton *imgShM = nullptr;
    ImageButton *imgShE = nullptr;
    ImageButton *imgRecite = nullptr;

    void imgSwM_Click();
    void imgSwE_Click();
    void imgSwME_Click();
    void imgSwA_Click();
    void imgShM_Click();
    void imgShE_Click();
    void imgRecite_Click();

    // Hover: an item's move lights it and sets its neighbours back; a move
    // over the background sets every item back once.
    void ItemMouseMove(int index);
    void Form_MouseMove();
    void ChangeInterface(const QString &language);

    // The picture-box name shown by the background ("picBackEnglish").
    QString ShownBackground() const { return m_backgroundName; }
    QPixmap BackgroundPicture() const { return m_background; }
    // What an item's pictures show, in both languages.
    static Skin::ButtonArt ItemArt(int index);
    ImageButton *Item(int index) const { return m_items.at(size_t(index)); }
    static constexpr int ItemCount = 7;

    void CloseMenu();

    // Opens the menu for a result-list entry with its left edge at x and its
    // bottom edge at y (screen twips), moved as little as needed to lie fully
    // on the screen. Registered as the ayah menu service.
    static void Open(const QString &entry, qint16 x, qint16 y);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ShowItemFace(int index, bool after, const QString &language);
    bool EntryAyath(const QString &procedure, qint16 &surath, qint16 &ayath);
    template <class Window>
    void SwitchTo(const QString &procedure);
    void ShowTranslationOf(const QString &procedure, const QString &language, const QString &translator);
    void LogStep(const QString &procedure, const QString &description, qint16 surath = 0, qint16 ayath = 0);

    std::array<ImageButton *, ItemCount> m_items{};
    QPixmap m_background;
    QString m_backgroundName;
    bool m_closing = false;
    // An item's action runs: it may show a modal box, under which the menu
    // loses the activation and is freed.
    HandlerState m_itemRunning;
};

// Where the menu stands for a wanted left and bottom (pixels): the rectangle
// moved into the screen's available area.
QRect MenuPlace(const QRect &screenArea, int left, int bottom, QSize outerSize);
