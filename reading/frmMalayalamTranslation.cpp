/*
 * Builds the Malayalam reading window's design and its translation box, then fills that box for
 * the current ayah. MalayalamDesign is handed to the ReadingWindow base before the constructor
 * body runs, so the box is added to an already placed window and DeclareFamily runs only once the
 * box exists. ShowAyathText reads the translation, fills the topic label from the stored text,
 * shows the text through the font encoding and highlights the last search's words in it.
 */
#include "reading/frmMalayalamTranslation.h"

#include "core/FontText.h"
#include "core/MainQueries.h"
#include "core/SearchServices.h"
#include "platform/RichTextBox.h"
#include "reading/FamilyCaptions.h"
#include "reading/Highlight.h"

// Every place is a rectangle in twips. The shared chrome places, the surah-information place, the
// captions and the count grounds are derived last, because those helpers take the partly filled
// design d.
ReadingDesign frmMalayalamTranslation::MalayalamDesign()
{
    ReadingDesign d;
    d.formName = QStringLiteral("frmMalayalamTranslation");
    d.activeWindowName = QStringLiteral("MalayalamTranslation");
    d.viewport = {570, 1875, 6855, 3930};
    d.surathNumber = {7935, 3060, 795, 360};
    d.surathName = {7935, 3750, 1545, 360};
    d.ayathNumber = {7935, 4560, 795, 360};
    d.recitationCheck = {7935, 5115, 210, 240};
    d.reciteArea = {8205, 5130, 1935, 225};
    d.previousAyath = {7935, 5535, 285, 285};
    // 4 px from Previous and from Next.
    d.recitation = {8280, 5535, 660, 285};
    // Previous ends at 7935 + 285 = 8220 and the recitation button starts 60 twips later at 8280.
    // It ends at 8280 + 660 = 8940, which is 60 twips before Next at 9000.
    d.nextAyath = {9000, 5535, 285, 285};
    d.surathInfo = {9600, 3690, 510, 495};
    d.media = {8535, 6165, 645, 915};
    d.topicAnchor = {7890, 5715, 420, 240};
    d.totalAyaths = {1665, 1380, 990, 225};
    d.surathNameLabel = {1815, 8250, 1290, 255};
    d.reciting = {8070, 8325, 690, 225};
    d.focusSink = {135, 10000, 1920, 330};
    SetChromePlaces(d, 10995);
    PlaceSurathInfoBesideNumberList(d);
    d.background = {
        .key = d.formName,
        .titleEnglish = QStringLiteral("Malayalam Translation"),
        .titleMalayalam = MalayalamWords(u"മലയാള പരിഭാഷ"),
        .panels = {{{540, 1845, 7140, 3990}, Skin::PanelKind::Paper},
                   {{525, 5970, 7170, 1905}, Skin::PanelKind::Paper},
                   {{7860, 2760, 2400, 3150}, Skin::PanelKind::Well}},
    };
    // Assigned after the aggregate because FamilyCaptions reads the finished places in d.
    d.background.captions = FamilyCaptions(d, 570, QStringLiteral("Surah:"));
    d.background.panels += CountGrounds(d);
    return d;
}

frmMalayalamTranslation::frmMalayalamTranslation() : ReadingWindow(MalayalamDesign())
{
    txtMalayalamTranslation = new RichTextBox(this);
    txtMalayalamTranslation->setObjectName(QStringLiteral("txtMalayalamTranslation"));
    txtMalayalamTranslation->setGeometry(TwipsToPixels({555, 6000, 7110, 1845}));
    // A focus the box receives is passed on to txtFocus.
    txtMalayalamTranslation->SetBoxFont(QString::fromLatin1(MalayalamFontName), 13);
    txtMalayalamTranslation->SetFocusRedirect(txtFocus);
    DeclareFamily();
}

void frmMalayalamTranslation::ShowAyathText()
{
    const QString text = GetTranslation(CurrentSurath, CurrentAyath, QStringLiteral("Malayalam"));
    // The topic label gets the stored text, before the display conversion below.
    FillTopicLabel(text);
    // Every ayah but the first starts with five blanks. The leading CRLF below adds a blank line
    // above the text.
    const QString indent = CurrentAyath == 1 ? QString() : QStringLiteral("     ");
    txtMalayalamTranslation->SetText(FontBytesToDisplay(QStringLiteral("\r\n") + indent + text));
    const QString record = SearchQueryRecord();
    // Highlights the words and language letter taken from the last search's record.
    HighLightText(*txtMalayalamTranslation, SearchHighlightText(record), SearchLanguageLetter(record),
                  QStringLiteral("Malayalam"));
}

void frmMalayalamTranslation::OnEveryActivation()
{
    // Only the family is set again on each activation; the size set in the constructor is kept.
    QFont font = txtMalayalamTranslation->font();
    font.setFamily(QString::fromLatin1(MalayalamFontName));
    txtMalayalamTranslation->setFont(font);
}
