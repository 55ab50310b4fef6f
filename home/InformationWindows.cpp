/*
 * Registers a shower for each information window that fetches it from Forms, then shows, raises
 * and activates it. Also fills the home services with the historic-lands call.
 */
#include "home/InformationWindows.h"

#include "core/Forms.h"
#include "core/HomeServices.h"
#include "core/WindowHooks.h"
#include "home/frmAboutUs.h"
#include "home/frmHelpWindow.h"
#include "home/frmHistoricLands.h"
#include "home/frmPreface.h"

namespace {
template <class W>
void Register(const QString &name)
{
    RegisterWindowShower(name, [] {
        // The window is fetched each time it is shown, not at registration.
        W &window = Forms::Get<W>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}
}

void RegisterInformationWindows()
{
    Register<frmHelpWindow>(QStringLiteral("frmHelpWindow"));
    Register<frmPreface>(QStringLiteral("frmPreface"));
    Register<frmAboutUs>(QStringLiteral("frmAboutUs"));
}

void RegisterHomeServices()
{
    Services<HomeServices>() = {.ShowHistoricLandsOver = [](QWidget *owner) { frmHistoricLands::ShowOver(owner); }};
}
