#include "home/frmHelpWindow.h"

#include "core/GlobalState.h"
#include "home/InfoPictures.h"

using InfoPictures::HelpPage;

frmHelpWindow::frmHelpWindow() : InfoWindow(QStringLiteral("frmHelpWindow"))
{
    for (HelpPage page : {HelpPage::Home, HelpPage::Translation, HelpPage::Learning, HelpPage::Search,
                          HelpPage::ImagesAndVideos})
        for (bool malayalam : {false, true})
            HoldPicture(InfoPictures::HelpPictureBox(page, malayalam), InfoPictures::HelpPicture(page, malayalam));
    SetButtons(FrameButtons(this, {10830, 8265, 750, 435}, true));
    SetKeys(FrameKeys(true));
    // As designed: the Malayalam page of the reading windows and the
    // Malayalam Exit picture; activation puts the right ones.
    ShowPage(InfoPictures::HelpPictureBox(HelpPage::Translation, true));
    Button(QStringLiteral("imgExit"))
        ->SetPicture(Picture(QStringLiteral("picExitBeforeMalayalam")), QStringLiteral("picExitBeforeMalayalam"));
}

void frmHelpWindow::AfterChangeInterface()
{
    // The page of the asking window in the interface language; another
    // language or an unknown window leaves the background as it is.
    const bool english = InterfaceLanguage == QLatin1String("English");
    if (!english && InterfaceLanguage != QLatin1String("Malayalam"))
        return;
    if (const std::optional<HelpPage> page = InfoPictures::HelpPageOf(ActiveWindow))
        ShowPage(InfoPictures::HelpPictureBox(*page, !english));
}

void frmHelpWindow::Form_Unload()
{
    ReturnToWindowNamed(ActiveWindow, QStringLiteral("Form_QueryUnload"));
}
