/*
 * Registers the four reading windows by name in the window registry and fills the reading services
 * with the ayah menu's opener. Each registered shower gets its window through Forms::Get, then
 * shows, raises and activates it, so an open window comes to the front.
 */
#include "reading/ReadingWindows.h"

#include "core/Forms.h"
#include "core/ReadingServices.h"
#include "core/WindowHooks.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmEnglishMalayalam.h"
#include "reading/frmEnglishTranslation.h"
#include "reading/frmMalayalamTranslation.h"
#include "reading/frmMenu.h"

namespace {
template <class W>
void registerWindow(const QString &name)
{
    RegisterWindowShower(name, [] {
        W &window = Forms::Get<W>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}
}

void RegisterReadingWindows()
{
    registerWindow<frmMalayalamTranslation>(QStringLiteral("frmMalayalamTranslation"));
    registerWindow<frmEnglishTranslation>(QStringLiteral("frmEnglishTranslation"));
    registerWindow<frmEnglishMalayalam>(QStringLiteral("frmEnglishMalayalam"));
    registerWindow<frmArabicTextOnly>(QStringLiteral("frmArabicTextOnly"));
}

void RegisterReadingServices()
{
    // Assigns the whole services struct, so members not named here take their default values.
    Services<ReadingServices>() = {.ShowMenu = &frmMenu::Open};
}
