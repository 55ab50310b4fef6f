#include "reading/frmEnglishMalayalam.h"

#include "core/FontText.h"
#include "core/MainQueries.h"
#include "core/SearchServices.h"
#include "platform/RichTextBox.h"
#include "reading/FamilyCaptions.h"
#include "reading/Highlight.h"

namespace {
// The top of the dark panel that holds the lists and the translator choice.
constexpr int WellTop = 2100;
// The first translator stands a little further left than designed: its
// Malayalam name needs the room.
const TranslatorPlaces Translators{.merquist = {10020, 2325, 225, 195}, .dornavel = {10455, 2805, 240, 195},
                                   .merquistCaption = {10290, 2295, 1545, 225}, .dornavelCaption = {10725, 2805, 1110, 210},
                                   .panelTop = WellTop};
// The surah-information button stands beside the number list, but lower
// than the list's middle, where it would crowd the Merquist circle just
// above it: at 2610 it keeps 5 pixels below the circle (which ends at pixel
// 169) and 11 above the name list.
constexpr int SurathInfoTop = 2610;
}

ReadingDesign frmEnglishMalayalam::EnglishMalayalamDesign()
{
    ReadingDesign d;
    d.formName = QStringLiteral("frmEnglishMalayalam");
    d.activeWindowName = QStringLiteral("EnglishMalayalam");
    d.surathNumber = {8055, 2535, 785, 360};
    d.surathName = {8055, 3270, 1545, 360};
    d.ayathNumber = {8055, 4110, 785, 360};
    d.recitationCheck = {8055, 5730, 225, 240};
    d.reciteArea = {8325, 5745, 1935, 240};
    d.previousAyath = {8070, 6090, 285, 285};
    d.recitation = {8415, 6090, 675, 285};
    d.nextAyath = {9150, 6090, 285, 285};
    d.surathInfo = {9615, 3210, 510, 495};
    d.media = {8205, 6645, 645, 915};
    d.topicAnchor = {150, 1710, 420, 240};
    d.totalAyaths = {1995, 1380, 990, 225};
    d.surathNameLabel = {1830, 8250, 1290, 255};
    d.reciting = {8385, 8355, 690, 225};
    d.focusSink = {0, 10000, 1920, 330};
    d.exit = {9300, 8370, 465, 180};
    d.exitBullet = {9330, 7875, 420, 420};
    d.print = {10110, 7755, 825, 210};
    d.printBullet = {10320, 7260, 420, 420};
    d.help = {10980, 6900, 525, 210};
    d.helpBullet = {11040, 6405, 420, 420};
    d.minimize = {11190, 210, 330, 330};
    d.close = {11550, 210, 330, 330};
    d.totalAyathsLeftMalayalam = 2760;
    d.surathNameLeftMalayalam = 1710;
    d.mediaOffsetX = 175;
    PlaceSurathInfoBesideNumberList(d);
    d.surathInfo.moveTop(SurathInfoTop);
    d.background = {
        .key = d.formName,
        .titleEnglish = QStringLiteral("Malayalam and English"),
        .titleMalayalam = MalayalamWords(u"മലയാളവും ഇംഗ്ലീഷും"),
        .panels = {{{705, 1845, 7125, 2895}, Skin::PanelKind::Paper},
                   {{705, 4965, 7140, 2895}, Skin::PanelKind::Paper},
                   // Its left line keeps 4 px clear of the check box.
                   {{7980, WellTop, 3900, 4350}, Skin::PanelKind::Well}},
    };
    d.background.captions = FamilyCaptions(d, 735);
    d.background.panels += CountGrounds(d);
    d.background.captions += TranslatorBackgroundCaptions(Translators);
    return d;
}

frmEnglishMalayalam::frmEnglishMalayalam() : ReadingWindow(EnglishMalayalamDesign())
{
    txtMalayalamTranslation = new RichTextBox(this);
    txtMalayalamTranslation->setObjectName(QStringLiteral("txtMalayalamTranslation"));
    txtMalayalamTranslation->setGeometry(TwipsToPixels({735, 1875, 7065, 2835}));
    txtMalayalamTranslation->SetBoxFont(QString::fromLatin1(MalayalamFontName), 13);
    txtMalayalamTranslation->SetFocusRedirect(txtFocus);
    txtEnglishTranslation = new RichTextBox(this);
    txtEnglishTranslation->setObjectName(QStringLiteral("txtEnglishTranslation"));
    txtEnglishTranslation->setGeometry(TwipsToPixels({735, 4995, 7080, 2835}));
    txtEnglishTranslation->SetBoxFont(QStringLiteral("Arial"), 12);
    txtEnglishTranslation->SetFocusRedirect(txtFocus);

    // The English labels beside the lower pane: hidden for the window's life.
    static constexpr int englishTops[7] = {4935, 5295, 5625, 5985, 6345, 6705, 7035};
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblTopicNumbersEnglish(%1)").arg(i));
        label->setGeometry(TwipsToPixels({i == 6 ? 165 : 150, englishTops[i], 420, 240}));
        label->hide();
        lblTopicNumbersEnglish[size_t(i)] = label;
    }

    chkRecitation->setChecked(true);
    m_translator = std::make_unique<TranslatorChoice>(this, Translators,
                                                      [this](const QString &key) { TranslatorChosen(key); });
    optMerquist = m_translator->optMerquist;
    optDornavel = m_translator->optDornavel;
    DeclareFamily(m_translator->CaptionRows(), {m_translator->ToggleKey()});
}

frmEnglishMalayalam::~frmEnglishMalayalam() = default;

void frmEnglishMalayalam::OnStartPosition()
{
    m_translator->Select(MerquistKey);
}

void frmEnglishMalayalam::OnEveryActivation()
{
    // Only the upper pane's font is set; the lower pane keeps "Arial".
    QFont font = txtMalayalamTranslation->font();
    font.setFamily(QString::fromLatin1(MalayalamFontName));
    txtMalayalamTranslation->setFont(font);
}

void frmEnglishMalayalam::HighlightEnglish()
{
    const QString record = SearchQueryRecord();
    HighLightText(*txtEnglishTranslation, SearchHighlightText(record), SearchLanguageLetter(record),
                  QStringLiteral("English"));
}

void frmEnglishMalayalam::ShowAyathText()
{
    const QString malayalam = GetTranslation(CurrentSurath, CurrentAyath, QStringLiteral("Malayalam"));
    const QString english = EnglishPaneText(CurrentSurath, CurrentAyath, m_translator->Key());
    FillTopicLabel(malayalam);
    const QString indent = CurrentAyath == 1 ? QString() : QStringLiteral("     ");
    txtMalayalamTranslation->SetText(FontBytesToDisplay(QStringLiteral("\r\n") + indent + malayalam));
    txtEnglishTranslation->SetText(english);
    const QString record = SearchQueryRecord();
    HighLightText(*txtMalayalamTranslation, SearchHighlightText(record), SearchLanguageLetter(record),
                  QStringLiteral("Malayalam"));
    HighlightEnglish();
    m_translator->FollowSearchRecord(record);
}

void frmEnglishMalayalam::TranslatorChosen(const QString &key)
{
    // Only the lower pane changes.
    txtEnglishTranslation->SetText(EnglishPaneText(ListSurath(), ListAyath(), key));
    if (key == DornavelKey)
        FillTopicLabelEnglish(QStringLiteral("Sample Text"));
    HighlightEnglish();
}

void frmEnglishMalayalam::FillTopicLabelEnglish(const QString &)
{
    // The English labels are never placed or shown: the only text they are
    // given, a sample without references, hides them all.
    for (QLabel *label : lblTopicNumbersEnglish)
        label->hide();
}

void frmEnglishMalayalam::optMerquist_Click()
{
    TranslatorChosen(MerquistKey);
}

void frmEnglishMalayalam::optDornavel_Click()
{
    TranslatorChosen(DornavelKey);
}
