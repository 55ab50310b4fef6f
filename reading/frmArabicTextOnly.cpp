#include "reading/frmArabicTextOnly.h"

#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "reading/FamilyCaptions.h"
#include "platform/DropDownList.h"

ReadingDesign frmArabicTextOnly::ArabicDesign()
{
    ReadingDesign d;
    d.formName = QStringLiteral("frmArabicTextOnly");
    d.activeWindowName = QStringLiteral("ArabicTextOnly");
    d.viewport = {585, 1875, 6825, 5955};
    d.surathNumber = {7920, 3000, 795, 360};
    d.surathName = {7920, 3750, 1545, 360};
    d.ayathNumber = {7920, 4530, 795, 360};
    // The check box row 13 px under the ayah list and its words 4 px after
    // the box, as in the other reading windows; the buttons follow it down.
    d.recitationCheck = {7905, 5085, 210, 240};
    d.reciteArea = {8175, 5100, 1965, 225};
    d.previousAyath = {7905, 5445, 285, 285};
    d.recitation = {8250, 5445, 675, 285};
    d.nextAyath = {9000, 5445, 285, 285};
    d.surathInfo = {9600, 3690, 510, 495};
    d.media = {8265, 6225, 645, 915};
    d.totalAyaths = {1635, 1380, 990, 225};
    d.surathNameLabel = {1860, 8295, 1290, 255};
    d.reciting = {8130, 8355, 690, 225};
    d.exit = {9300, 8385, 465, 180};
    d.exitBullet = {9330, 7875, 420, 420};
    d.print = {10125, 7755, 825, 210};
    d.printBullet = {10320, 7275, 420, 420};
    d.help = {10980, 6915, 525, 210};
    d.helpBullet = {11040, 6405, 420, 420};
    d.minimize = {11190, 210, 330, 330};
    d.close = {11550, 210, 330, 330};
    d.totalAyathsLeftMalayalam = 2400;
    d.surathNameLeftMalayalam = 1320;
    PlaceSurathInfoBesideNumberList(d);
    d.background = {
        .key = d.formName,
        .titleEnglish = QStringLiteral("Arabic Text"),
        .titleMalayalam = MalayalamWords(u"അറബി പാഠം"),
        .panels = {{{555, 1845, 6885, 6015}, Skin::PanelKind::Paper},
                   // The panel reaches above the heading of the surah-number list;
                   // its left line keeps 4 px clear of the check box and Previous.
                   {{7830, 2640, 2430, 3180}, Skin::PanelKind::Well}},
    };
    d.background.captions = FamilyCaptions(d, 570);
    d.background.panels += CountGrounds(d);
    return d;
}

frmArabicTextOnly::frmArabicTextOnly() : ReadingWindow(ArabicDesign())
{
    // Unlike the other reading windows, the name list is filled at load.
    FillSurathNameCombo(*cmbSurathName, InterfaceLanguage);
    DeclareFamily();
}
