#include "home/frmAboutUs.h"

#include "home/InfoPictures.h"

frmAboutUs::frmAboutUs() : InfoWindow(QStringLiteral("frmAboutUs"))
{
    HoldPicture(QStringLiteral("picBackEnglish"), InfoPictures::AboutPicture(false));
    HoldPicture(QStringLiteral("picBackMalayalam"), InfoPictures::AboutPicture(true));
    SetButtons(FrameButtons(this, {11055, 8385, 750, 435}, true));
    SetKeys(FrameKeys(true));
    // In English the Exit button keeps the place it was created with.
    SetLanguageTable({{.control = QStringLiteral("imgExit"), .malayalamAt = {10830, 8220}}});
    ShowPage(QStringLiteral("picBackEnglish"));
    // The window shows up at the top-left corner when it is not maximised.
    move(0, 0);
}

void frmAboutUs::Form_Unload()
{
    ReturnToWindowNamed(QStringLiteral("HomeWindow"), QStringLiteral("Form_QueryUnload"));
}
