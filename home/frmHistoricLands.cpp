/*
 * Builds the credits pop-up that opens over an owner window. The constructor holds one background
 * picture per interface language, fixes the size and adds the frame buttons, binds Esc to Unload
 * and shows the English page. ShowOver keeps a single instance in the Forms slot and rebuilds it
 * when its parent is not the requested owner. It centres the window on the owner only while it is
 * hidden, then shows, raises and activates it.
 */
#include "home/frmHistoricLands.h"

#include "core/Forms.h"

#include <typeindex>
#include "home/InfoPictures.h"

frmHistoricLands::frmHistoricLands(QWidget *owner) : InfoWindow(QStringLiteral("frmHistoricLands"), false, owner)
{
    setWindowTitle(QString());
    HoldPicture(QStringLiteral("picBackEnglish"), InfoPictures::CreditsPicture(false));
    HoldPicture(QStringLiteral("picBackMalayalam"), InfoPictures::CreditsPicture(true));
    setFixedSize(541, 235);
    SetButtons(FrameButtons(this, {7095, 2910, 795, 480}, false));
    // Only Esc does something here.
    SetKeys({{VbKey::Escape, AnyShift, [this] { Unload(); }}});
    SetBackgroundDragsAlways(true);
    ShowPage(QStringLiteral("picBackEnglish"));
}

frmHistoricLands &frmHistoricLands::ShowOver(QWidget *owner)
{
    // The window belongs to its owner from its creation.
    QPointer<QWidget> &slot = Forms::Slot(std::type_index(typeid(frmHistoricLands)));
    // A window that is parented to another owner is destroyed, so the next step builds a fresh one
    // under the requested owner.
    if (slot && slot->parentWidget() != owner)
        Forms::Destroy<frmHistoricLands>();
    if (!slot)
        slot = new frmHistoricLands(owner);
    frmHistoricLands &window = *static_cast<frmHistoricLands *>(slot.data());
    // Centring happens only while the window is hidden, so an open window keeps its place. With a
    // null owner it is never moved. For example, an owner frame centred at (500, 400) and a window
    // rect centred at (270, 117) move the window to (230, 283).
    if (owner && !window.isVisible()) {
        const QRect frame = owner->frameGeometry();
        window.move(frame.center() - window.rect().center());
    }
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}
