/*
 * Builds the English reading window: its design in twips (lists, buttons, page viewport, two paper
 * panels and a dark well holding the lists and the translator options), then the lower English
 * pane and a TranslatorChoice whose callback is TranslatorChosen. ShowAyathText fills the pane for
 * the window's current surah and ayah with the selected translator, highlights the last search's
 * text, and then lets an English search record pick its translator. Choosing a translator refills
 * only the pane, for the ayah the lists show, and highlights it again.
 */
#include "reading/frmEnglishTranslation.h"

#include "core/SearchServices.h"
#include "platform/RichTextBox.h"
#include "reading/FamilyCaptions.h"
#include "reading/Highlight.h"

namespace {
// The top of the dark panel that holds the lists and the translator choice.
constexpr int WellTop = 2100;
// The first translator stands a little further left than designed: its
// Malayalam name needs the room.
const TranslatorPlaces Translators{.merquist = {10020, 2325, 225, 210}, .dornavel = {10395, 2820, 240, 195},
                                   .merquistCaption = {10290, 2280, 1545, 270}, .dornavelCaption = {10665, 2745, 1155, 315},
                                   .panelTop = WellTop};
}

ReadingDesign frmEnglishTranslation::EnglishDesign()
{
    ReadingDesign d;
    d.formName = QStringLiteral("frmEnglishTranslation");
    d.activeWindowName = QStringLiteral("EnglishTranslation");
    d.viewport = {570, 1875, 6885, 3930};
    d.surathNumber = {7920, 3000, 795, 360};
    d.surathName = {7920, 3750, 1545, 360};
    d.ayathNumber = {7920, 4560, 795, 360};
    d.recitationCheck = {7920, 5130, 225, 240};
    d.reciteArea = {8205, 5130, 1935, 240};
    d.previousAyath = {7920, 5580, 285, 285};
    d.recitation = {8265, 5580, 675, 285};
    d.nextAyath = {9000, 5580, 285, 285};
    d.surathInfo = {9600, 3690, 510, 495};
    d.media = {8640, 6225, 645, 915};
    d.topicAnchor = {7860, 5640, 420, 240};
    d.totalAyaths = {1635, 1380, 990, 225};
    d.surathNameLabel = {1800, 8250, 1290, 255};
    d.reciting = {7920, 8340, 690, 225};
    d.focusSink = {9000, 10000, 1920, 330};
    SetChromePlaces(d, 10980);
    PlaceSurathInfoBesideNumberList(d);
    d.background = {
        .key = d.formName,
        .titleEnglish = QStringLiteral("English Translation"),
        .titleMalayalam = MalayalamWords(u"ഇംഗ്ലീഷ് പരിഭാഷ"),
        .panels = {{{540, 1845, 7170, 3990}, Skin::PanelKind::Paper},
                   {{525, 5970, 7170, 1905}, Skin::PanelKind::Paper},
                   // Its left line keeps 4 px clear of the check box and Previous.
                   {{7845, WellTop, 4035, 3840}, Skin::PanelKind::Well}},
    };
    // Assigned, not appended: this replaces any captions set so far, so the translator words have
    // to be added after this line.
    d.background.captions = FamilyCaptions(d, 570);
    // The count grounds go after the three designed panels.
    d.background.panels += CountGrounds(d);
    d.background.captions += TranslatorBackgroundCaptions(Translators);
    return d;
}

frmEnglishTranslation::frmEnglishTranslation() : ReadingWindow(EnglishDesign())
{
    txtEnglishTranslation = new RichTextBox(this);
    txtEnglishTranslation->setObjectName(QStringLiteral("txtEnglishTranslation"));
    txtEnglishTranslation->setGeometry(TwipsToPixels({555, 6000, 7110, 1845}));
    txtEnglishTranslation->SetBoxFont(QStringLiteral("Arial"), 12);
    txtEnglishTranslation->SetFocusRedirect(txtFocus);

    // Made after the pane exists, since the callback writes into txtEnglishTranslation.
    m_translator = std::make_unique<TranslatorChoice>(this, Translators,
                                                      [this](const QString &key) { TranslatorChosen(key); });
    optMerquist = m_translator->optMerquist;
    optDornavel = m_translator->optDornavel;
    // The family takes the two picture caption rows and the Alt+T key that toggles the translator.
    DeclareFamily(m_translator->CaptionRows(), {m_translator->ToggleKey()});
}

frmEnglishTranslation::~frmEnglishTranslation() = default;

void frmEnglishTranslation::OnStartPosition()
{
    // Every opening starts with the design's translator.
    m_translator->Select(MerquistKey);
}

void frmEnglishTranslation::ShowAyathText()
{
    // The pane text comes from the translator already selected; a search record that names the
    // other one replaces it just below, through the choice's callback.
    txtEnglishTranslation->SetText(EnglishPaneText(CurrentSurath, CurrentAyath, m_translator->Key()));
    const QString record = SearchQueryRecord();
    HighLightText(*txtEnglishTranslation, SearchHighlightText(record), SearchLanguageLetter(record),
                  QStringLiteral("English"));
    // An English search chooses its translator at every ayah shown.
    m_translator->FollowSearchRecord(SearchQueryRecord());
}

void frmEnglishTranslation::TranslatorChosen(const QString &key)
{
    // The ayah the lists show; the window's fields stay as they are.
    txtEnglishTranslation->SetText(EnglishPaneText(ListSurath(), ListAyath(), key));
    if (key == DornavelKey)
        FillTopicLabel(QStringLiteral("Sample Text"));
    // SetText replaced the whole text, so the search highlight has to be laid again.
    const QString record = SearchQueryRecord();
    HighLightText(*txtEnglishTranslation, SearchHighlightText(record), SearchLanguageLetter(record),
                  QStringLiteral("English"));
}

// Refills the pane through TranslatorChosen with this option's key, the same work the choice's
// callback does.
void frmEnglishTranslation::optMerquist_Click()
{
    TranslatorChosen(MerquistKey);
}

void frmEnglishTranslation::optDornavel_Click()
{
    TranslatorChosen(DornavelKey);
}
