/*
 * The learning window. Its lists pick a From and a To surah and ayah, the repetitions, the clip
 * factor and the extra seconds, under a Range or Surath mode, and its button starts or stops a
 * Lesson. Hidden Temp lists hold the position shown; choosing an ayah in them draws the page in a
 * scroll viewport that is shown only during a lesson. The Lesson reaches the window through hooks
 * for surah lengths, showing the position, handing recitations to MP1 and ending. MP1's reports
 * are forwarded to the lesson by index. LessonRunning and ReciteOnChange mirror the lesson and
 * drop on every path that ends it.
 */
#include "learning/frmLearning.h"

#include "core/CaptionFit.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HomeServices.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/PageImage.h"
#include "core/PagePicture.h"
#include "core/Recitation.h"
#include "core/ScreenFitting.h"
#include "core/ScrollBars.h"
#include "core/SearchServices.h"
#include "platform/DropDownList.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>

namespace {
// Divided by TwipsPerPixel when a lesson starts, giving the viewport's height in pixels.
constexpr int LessonViewportHeightTwips = 6015;
const QString English = QStringLiteral("English");
const QString Malayalam = QStringLiteral("Malayalam");

bool IsMalayalam()
{
    // The global language is read on every call, so a language change reaches every text made
    // afterwards.
    return InterfaceLanguage == Malayalam;
}

// The titles over the From and To lists, as the window shows them: the
// words of a title picture ("picStartingAyaMalayalam") in the picture's
// language; the To title in the interface language.
struct TitleWords {
    QString text;
    bool malayalam = false;
};

TitleWords WordsOfTitle(const QString &picture)
{
    // The suffix picks the language and the prefix picks the words. "picSelectSuraMalayalam" gives
    // the Malayalam words for Select Sura.
    const bool malayalam = picture.endsWith(Malayalam);
    auto words = [malayalam](const char *english, const char16_t *inMalayalam) {
        // The Malayalam words are turned into font bytes and then into displayable text.
        return malayalam ? TitleWords{FontBytesToDisplay(MalayalamWords(inMalayalam)), true}
                         : TitleWords{QString::fromLatin1(english), false};
    };
    if (picture.startsWith(QLatin1String("picStartingAya")))
        return words("Starting Aya", u"ആരംഭിക്കുന്ന ആയത്ത്");
    if (picture.startsWith(QLatin1String("picSelectSura")))
        return words("Select Sura", u"സൂറത്ത് തിരഞ്ഞെടുക്കുക");
    if (picture.startsWith(QLatin1String("picEndingAya")))
        return words("Ending Aya", u"അവസാനിക്കുന്ന ആയത്ത്");
    // Any other picture name, such as "picBlankArea", gives empty English words, which blank the
    // title.
    return {};
}

// Shows a title's words in the font of their language.
void ShowTitle(QLabel &title, const TitleWords &words)
{
    // Malayalam uses the Malayalam font at 13 pt; English uses Arial at 9 pt.
    title.setFont(words.malayalam ? QFont(QString::fromLatin1(MalayalamFontName), 13) : QFont(QStringLiteral("Arial"), 9));
    SetCaption(title, words.text);
}
}

void frmLearning::ResetFields()
{
    // Resets every position, setting and flag field to zero or false, clears the mode and gives
    // Guards a fresh state.
    CurrentSurath = CurrentAyath = 0;
    ReciteOnChange = LessonRunning = false;
    Guards = SurathListGuards();
    FromAyath = FromSurath = ToAyath = ToSurath = SurathStep = 0;
    RepetitionCount = RepetitionDone = AyathWaitSeconds = ExtraSeconds = AyathLengthFactor = 0;
    SelectionType.clear();
    DragStartY = 0;
}

QLabel *frmLearning::NewLabel(QWidget *parent, const QString &name, const QRect &twips, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    // CaptionPlace adjusts the twips rectangle before it is turned into pixels.
    label->setGeometry(TwipsToPixels(CaptionPlace(twips)));
    label->setFont(QFont(QStringLiteral("Arial"), 9));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    // The labels let the mouse through to whatever lies under them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

DropDownList *frmLearning::NewList(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *list = new DropDownList(parent);
    list->setObjectName(name);
    list->setGeometry(TwipsToPixels(twips));
    list->SetFont(QStringLiteral("Arial"), 9);
    return list;
}

frmLearning::frmLearning() : SkinnedWindow(QStringLiteral("frmLearning"))
{
    using Skin::Glyph;
    using Skin::Shape;
    SetBackground({.key = QStringLiteral("frmLearning"),
                   .titleEnglish = QStringLiteral("Learning and Memorising"),
                   .titleMalayalam = MalayalamWords(u"പഠനവും മനഃപാഠവും"),
                   // The selection panel lies wholly under the page viewport of a lesson.
                   .panels = {{{2475, 2700, 7110, 4440}, Skin::PanelKind::Well},
                              // The red name and count read only on a light ground.
                              {{240, 6900, 2100, 1200}, Skin::PanelKind::Paper}}});

    FrameType = new QWidget(this);
    FrameType->setObjectName(QStringLiteral("FrameType"));
    // The frame and its options are as tall as a line of the data font needs.
    const QRect frameType = CaptionPlace({2865, 2850, 2940, 345});
    FrameType->setGeometry(TwipsToPixels(frameType));
    // The options are centred in the frame: top = (frame height - CaptionLineTwips) / 2 twips.
    const int optionTop = (frameType.height() - CaptionLineTwips) / 2;
    optRange = new QRadioButton(QStringLiteral("Range"), FrameType);
    optRange->setObjectName(QStringLiteral("optRange"));
    optRange->setGeometry(TwipsToPixels({120, optionTop, 1095, CaptionLineTwips}));
    optSurath = new QRadioButton(QStringLiteral("Surath"), FrameType);
    optSurath->setObjectName(QStringLiteral("optSurath"));
    optSurath->setGeometry(TwipsToPixels({1590, optionTop, 1245, CaptionLineTwips}));
    for (QRadioButton *option : {optRange, optSurath}) {
        option->setFont(QFont(QStringLiteral("Arial"), 9));
        SetCaptionColour(*option, Qt::white);
    }
    // Checked before the signals are connected, so construction runs no click handler.
    optRange->setChecked(true);
    // toggled fires for both the option switched on and the one switched off; only the one
    // switched on runs its click.
    connect(optRange, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optRange_Click();
    });
    connect(optSurath, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optSurath_Click();
    });

    lblRepetition = NewLabel(this, QStringLiteral("lblRepetition"), {6525, 2895, 1680, 255},
                             QStringLiteral("No. of Repetition"));
    cmbRepetition = NewList(this, QStringLiteral("cmbRepetition"), {8250, 2850, 915, 345});
    lblTime = NewLabel(this, QStringLiteral("lblTime"), {3525, 4020, 1680, 255}, QStringLiteral("Time for Aya"));
    Label8 = NewLabel(this, QStringLiteral("Label8"), {5250, 4050, 255, 255}, QStringLiteral("X"));
    cmbAyathLength = NewList(this, QStringLiteral("cmbAyathLength"), {5580, 3990, 825, 345});
    Label5 = NewLabel(this, QStringLiteral("Label5"), {6465, 4035, 255, 255}, QStringLiteral("+"));
    Label5->setFont(QFont(QStringLiteral("Verdana"), 9));
    cmbSeconds = NewList(this, QStringLiteral("cmbSeconds"), {6795, 3990, 885, 345});
    lblSeconds = NewLabel(this, QStringLiteral("lblSeconds"), {7770, 4065, 1200, 255}, QStringLiteral("Seconds"));

    imgTitle1 = NewLabel(this, QStringLiteral("imgTitle1"), {2760, 4665, 3600, 225}, QString());
    imgTitle2 = NewLabel(this, QStringLiteral("imgTitle2"), {2700, 5865, 3600, 195}, QString());
    lblSurathNumberFrom = NewLabel(this, QStringLiteral("lblSurathNumberFrom"), {3555, 5040, 1620, 255},
                                   QStringLiteral("Surah No"));
    cmbSurathNumberFrom = NewList(this, QStringLiteral("cmbSurathNumberFrom"), {3630, 5355, 765, 345});
    lblSurathNameFrom = NewLabel(this, QStringLiteral("lblSurathNameFrom"), {5280, 5055, 2160, 255},
                                 QStringLiteral("Surah Name"));
    cmbSurathNameFrom = NewList(this, QStringLiteral("cmbSurathNameFrom"), {4965, 5355, 2115, 345});
    lblAyathNumberFrom = NewLabel(this, QStringLiteral("lblAyathNumberFrom"), {7575, 5055, 1800, 255},
                                  QStringLiteral("Aya No"));
    cmbAyathNumberFrom = NewList(this, QStringLiteral("cmbAyathNumberFrom"), {7560, 5370, 735, 345});

    FrameTo = new QWidget(this);
    FrameTo->setObjectName(QStringLiteral("FrameTo"));
    FrameTo->setGeometry(TwipsToPixels({3060, 6180, 6540, 750}));
    lblSurathNumberTo = NewLabel(FrameTo, QStringLiteral("lblSurathNumberTo"), {540, 90, 1620, 255},
                                 QStringLiteral("Surah No"));
    cmbSurathNumberTo = NewList(FrameTo, QStringLiteral("cmbSurathNumberTo"), {615, 375, 765, 345});
    lblSurathNameTo = NewLabel(FrameTo, QStringLiteral("lblSurathNameTo"), {2220, 90, 2220, 255},
                               QStringLiteral("Surah Name"));
    cmbSurathNameTo = NewList(FrameTo, QStringLiteral("cmbSurathNameTo"), {1920, 375, 2115, 345});
    lblAyathNumberTo = NewLabel(FrameTo, QStringLiteral("lblAyathNumberTo"), {4500, 90, 1800, 255},
                                QStringLiteral("Aya No"));
    cmbAyathNumberTo = NewList(FrameTo, QStringLiteral("cmbAyathNumberTo"), {4485, 375, 735, 345});

    lblSurathName = NewLabel(this, QStringLiteral("lblSurathName"), {300, 7020, 1950, 225},
                             QStringLiteral("Surath Name"));
    lblTotalAyaths = NewLabel(this, QStringLiteral("lblTotalAyaths"), {345, 7725, 1050, 225},
                              QStringLiteral("Total Ayaths"));
    // A deep red: the pure one reads at under 4.5:1 on the skin's grounds, dark or light.
    for (QLabel *label : {lblSurathName, lblTotalAyaths})
        label->setStyleSheet(QStringLiteral("color: #b00000; background: transparent"));
    // The status line starts as 28 spaces.
    lblReciting = NewLabel(this, QStringLiteral("lblReciting"), {3510, 8010, 7800, 285}, QString(28, u' '));
    lblReciting->setFont(QFont(QStringLiteral("Times New Roman"), 9));

    // The page viewport, hidden until a lesson runs.
    const PageViewportParts parts = CreatePageViewport(this, {2475, 1725, 2655, 1665});
    picScrollBox = parts.picScrollBox;
    picClient = parts.picClient;
    m_cScroll = parts.m_cScroll;
    picScrollBox->hide();
    // Dragging a bar and a change of its value both move the page to the bar's position.
    connect(m_cScroll, &cScrollBars::Scroll, this, [this](qint32 &bar) { FollowPageViewportBar(Viewport(), bar); });
    connect(m_cScroll, &cScrollBars::Change, this, [this](qint32 &bar) { FollowPageViewportBar(Viewport(), bar); });
    connect(picClient, &PagePicture::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, double, double y) { picClient_MouseDown(b, y); });
    connect(picClient, &PagePicture::MouseMove, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, double, double y) { picClient_MouseMove(b, y); });
    connect(picClient, &PagePicture::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, double, double) { picClient_MouseUp(b); });
    // The filter lets the bars follow when the scroll box changes size.
    picScrollBox->installEventFilter(this);

    // The hidden Temp lists hold the surah and ayah shown; their clicks fill the ayah list and
    // draw the page.
    cmbSurathNumberTemp = NewList(this, QStringLiteral("cmbSurathNumberTemp"), {0, 0, 765, 345});
    cmbAyathNumberTemp = NewList(this, QStringLiteral("cmbAyathNumberTemp"), {0, 0, 765, 345});
    cmbSurathNumberTemp->hide();
    cmbAyathNumberTemp->hide();

    MP1 = new AyahReciter(this);
    MP1->setObjectName(QStringLiteral("MP1"));

    txtFocus = new QLineEdit(this);
    txtFocus->setObjectName(QStringLiteral("txtFocus"));
    txtFocus->setGeometry(TwipsToPixels({12180, 2130, 1740, 300}));

    Timer1 = new QTimer(this);
    // Rearms the list guards every 500 ms.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmLearning::Timer1_Timer);
    Timer1->start();

    connect(cmbSurathNumberFrom, &DropDownList::Click, this, &frmLearning::cmbSurathNumberFrom_Click);
    connect(cmbSurathNameFrom, &DropDownList::Click, this, &frmLearning::cmbSurathNameFrom_Click);
    connect(cmbAyathNumberFrom, &DropDownList::Click, this, &frmLearning::cmbAyathNumberFrom_Click);
    connect(cmbSurathNumberTo, &DropDownList::Click, this, &frmLearning::cmbSurathNumberTo_Click);
    connect(cmbSurathNameTo, &DropDownList::Click, this, &frmLearning::cmbSurathNameTo_Click);
    connect(cmbSurathNumberTemp, &DropDownList::Click, this, &frmLearning::cmbSurathNumberTemp_Click);
    connect(cmbAyathNumberTemp, &DropDownList::Click, this, &frmLearning::cmbAyathNumberTemp_Click);
    // The locked From lists pass the focus on during a lesson.
    for (QWidget *list : {static_cast<QWidget *>(cmbSurathNumberFrom), static_cast<QWidget *>(cmbSurathNameFrom),
                          static_cast<QWidget *>(cmbAyathNumberFrom)})
        list->installEventFilter(this);

    // Each hook the lesson may call while it runs is routed to this window.
    m_lesson = new Lesson(
        {.totalAyaths = [](qint16 surath) { return GetTotalAyaths(surath); },
         .showPosition = [this](qint16 s, qint16 a) { ShowPosition(s, a); },
         .recite = [this](const AyahSequence &recitations, RecitationPause pause) {
             ReciteRecitations(recitations, pause);
         },
         .finished = [this] { EndLessonState(); }},
        this);
    connect(m_lesson, &Lesson::Recited, this, &frmLearning::Recited);
    // The lesson follows the player, whose reports come as events of their
    // own, after the handler that runs has finished.
    connect(MP1, &RecitationPlayer::ItemDue, this,
            [this](qint64 index, double seconds) { m_lesson->RecitationDue(index, seconds); });
    connect(MP1, &RecitationPlayer::ItemEnded, this, [this](qint64 index) { MP1_EndOfStream(index); });
    // A recitation the player cannot play (logged) ends the lesson there.
    connect(MP1, &RecitationPlayer::ItemFailed, this, [this](qint64 index) { m_lesson->RecitationFailed(index); });
    // The end of the whole sequence finishes the lesson through its finished hook, which is
    // EndLessonState.
    connect(MP1, &RecitationPlayer::SequenceEnded, this, [this] { m_lesson->RecitationsEnded(); });
    // No sound output, or one lost during a lesson: the lesson stops as
    // Stop does, and the no-sound-card message is shown once.
    WatchRecitation(*MP1, *this, m_reciting, [this](const QString &status) { StopLesson(status); });

    SetButtons({
        {.control = QStringLiteral("imgRecitation"), .name = QStringLiteral("Start"), .place = {915, 4500, 945, 540},
         .art = {.glyph = Glyph::Play, .held = true, .heldGlyph = Glyph::Stop}, .click = [this] { imgRecitation_Click(); },
         .tooltip = QStringLiteral("Shortcut : Alt-S"), .keep = [] { return LessonRunning; }},
        {.control = QStringLiteral("imgHelp"), .name = QStringLiteral("Help"), .place = {1470, 3960, 525, 240},
         .art = {.english = QStringLiteral("Help"), .malayalam = MalayalamWords(u"സഹായം")},
         .redBullet = QStringLiteral("imgRedButtonHelp"), .bulletPlace = {1575, 3450, 420, 420},
         .click = [this] { imgHelp_Click(); }, .tooltip = QStringLiteral("Shortcut : F1")},
        {.control = QStringLiteral("imgExit"), .name = QStringLiteral("Exit"), .place = {1455, 5280, 495, 225},
         .art = {.english = QStringLiteral("Exit"), .malayalam = MalayalamWords(u"പുറത്ത്")},
         .redBullet = QStringLiteral("imgRedButtonExit"), .bulletPlace = {1575, 5625, 420, 420},
         .click = [this] { imgExit_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")},
        {.control = QStringLiteral("imgMinimize"), .name = QStringLiteral("Minimize"), .place = {11190, 210, 330, 330},
         .art = {.glyph = Glyph::Minimize, .shape = Shape::Round}, .partners = {QStringLiteral("imgClose")},
         .click = [this] { imgMinimize_Click(); }, .tooltip = QStringLiteral("Shortcut : Control-Shift-M")},
        {.control = QStringLiteral("imgClose"), .name = QStringLiteral("Close"), .place = {11550, 225, 330, 330},
         .art = {.glyph = Glyph::Close, .shape = Shape::Round}, .partners = {QStringLiteral("imgMinimize")},
         .click = [this] { imgClose_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")},
    });
    std::vector<KeyRow> keys = {
        {VbKey::Escape, AnyShift,
         [this] {
             // Escape stops a running lesson; otherwise it leaves the window.
             if (LessonRunning)
                 imgRecitation_Click();
             else
                 imgExit_Click();
         }},
        {VbKey::F1, AnyShift, ClickOf(QStringLiteral("imgHelp"))},
        {'S', ShiftAlt, [this] { imgRecitation_Click(); }},
        {'M', ShiftCtrlShift, ClickOf(QStringLiteral("imgMinimize"))},
    };
    // The paging and arrow keys scroll the page viewport with any shift state.
    for (int key : {VbKey::PageUp, VbKey::PageDown, VbKey::Up, VbKey::Down})
        keys.push_back({key, AnyShift, [this, key] { ScrollKey(key); }});
    SetKeys(std::move(keys));
    const FontLook labelEnglish{};
    const FontLook labelMalayalam{QString::fromLatin1(MalayalamFontName), 13, false};
    std::vector<LanguageRow> language = {
        {.control = QStringLiteral("lblSurathName"), .english = {QStringLiteral("Arial"), 9, false},
         .malayalam = {QString::fromLatin1(MalayalamFontName), 12, false}},
        {.control = QStringLiteral("lblReciting"), .english = {QStringLiteral("Arial"), 9, true},
         .malayalam = {QString::fromLatin1(MalayalamFontName), 13, false}},
        {.control = QStringLiteral("imgExit"), .malayalamAt = {1050, 5280}},
        {.control = QStringLiteral("imgHelp"), .malayalamAt = {1050, 3960}},
    };
    // Each option and settings label shares one English look and one Malayalam look.
    for (const char *name : {"optRange", "optSurath", "lblRepetition", "lblTime", "lblSeconds", "lblSurathNameFrom",
                             "lblSurathNumberFrom", "lblAyathNumberFrom", "lblSurathNameTo", "lblSurathNumberTo",
                             "lblAyathNumberTo"})
        language.push_back({.control = QLatin1String(name), .english = labelEnglish, .malayalam = labelMalayalam});
    SetLanguageTable(std::move(language));

    // Load: the number lists, the settings lists, the mode and the flags.
    for (DropDownList *list : {cmbSurathNumberFrom, cmbSurathNumberTo, cmbSurathNumberTemp})
        FillSurathNumberCombo(*list);
    // The ranges match those Normalise accepts, so any value picked from these lists passes.
    const std::pair<DropDownList *, std::pair<int, int>> settings[] = {
        {cmbAyathLength, {0, 5}}, {cmbSeconds, {0, 60}}, {cmbRepetition, {1, 10}}};
    for (const auto &[list, range] : settings) {
        list->Clear();
        for (int i = range.first; i <= range.second; ++i)
            list->AddItem(QString::number(i));
    }
    SelectionType = QStringLiteral("Range");
    ReciteOnChange = false;
    LessonRunning = false;
    SetTitle1(QStringLiteral("picStartingAyaEnglish"));
    SetTitle2(QString());
}

frmLearning::~frmLearning()
{
    // Whatever way the window goes, its lesson goes with it.
    if (m_lesson)
        m_lesson->Stop();
}

void RegisterLearningWindow()
{
    RegisterWindowShower(QStringLiteral("frmLearning"), [] {
        frmLearning &window = Forms::Get<frmLearning>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}

// ---- log context ---------------------------------------------------------

void frmLearning::LogStep(const QString &procedure, const QString &description)
{
    // Logs under number 5, with the Temp lists' surah and ayah as the position.
    LogError(5, description, QStringLiteral("Marvendi"), FormName(), procedure,
             ListNumber(cmbSurathNumberTemp->Text()), QStringLiteral("None"), ListNumber(cmbAyathNumberTemp->Text()));
}

void frmLearning::Select(DropDownList *list, const QString &text, const QString &procedure)
{
    // A list already showing the text with a valid selection is left alone, so its click does not
    // run again.
    if (list->Text() == text && list->ListIndex() >= 0)
        return;
    // A text the list does not hold is logged as an invalid property value.
    if (!list->SetText(text))
        LogStep(procedure, QStringLiteral("Invalid property value: ") + list->objectName() + QStringLiteral(" ") + text);
}

qint16 frmLearning::ChosenSurath(DropDownList *list, const QString &procedure)
{
    bool ok = false;
    // A list text that is not a number is logged and gives 0, which every caller takes as no
    // choice.
    const qint16 s = ListNumber(list->Text(), &ok);
    if (!ok) {
        LogStep(procedure, QStringLiteral("Type mismatch: ") + list->Text());
        return 0;
    }
    return s;
}

QString frmLearning::SurathNameShown(qint16 surath) const
{
    const QString name = GetSurathName(surath, InterfaceLanguage);
    // Malayalam names are turned into displayable text; English names are shown as they are.
    return IsMalayalam() ? FontBytesToDisplay(name) : name;
}

void frmLearning::SetStatus(const QString &text)
{
    // Malayalam status texts are messages in the font's bytes.
    SetCaption(*lblReciting, IsMalayalam() ? FontBytesToDisplay(text) : text);
}

void frmLearning::SetTitle1(const QString &picture)
{
    m_title1 = picture;
    ShowTitle(*imgTitle1, WordsOfTitle(picture));
}

void frmLearning::SetTitle2(const QString &picture)
{
    m_title2 = picture;
    // The blank patch covers the To title; without it the title shows.
    ShowTitle(*imgTitle2, picture.isEmpty() ? WordsOfTitle(QStringLiteral("picEndingAya") + InterfaceLanguage)
                                            : TitleWords{});
}

// ---- activation and interface ----------------------------------------------

bool frmLearning::RunsChangeInterfaceOnActivate()
{
    // The interface is changed at activation only while a start position is waiting.
    return StartAyathNumber > 0;
}

void frmLearning::OnChangeInterface(const QString &language)
{
    if (language == Malayalam) {
        SetTitle1(SelectionType == QLatin1String("Surath") ? QStringLiteral("picSelectSuraMalayalam")
                                                           : QStringLiteral("picStartingAyaMalayalam"));
        // Each caption comes from a numbered message; a From label and its To label share one
        // number.
        const std::pair<QWidget *, int> captions[] = {
            {optRange, 9}, {optSurath, 10}, {lblRepetition, 11}, {lblTime, 12}, {lblSeconds, 13},
            {lblSurathNameFrom, 14}, {lblSurathNameTo, 14}, {lblSurathNumberFrom, 15}, {lblSurathNumberTo, 15},
            {lblAyathNumberFrom, 16}, {lblAyathNumberTo, 16}};
        for (const auto &[control, number] : captions) {
            QString text = GetMessage(qint16(number));
            // The Surath caption is trimmed and given one trailing space.
            if (control == optSurath)
                text = text.trimmed() + QLatin1Char(' ');
            const QString shown = FontBytesToDisplay(text);
            if (auto *option = qobject_cast<QRadioButton *>(control))
                option->setText(shown);
            else if (auto *label = qobject_cast<QLabel *>(control))
                label->setText(shown);
        }
        // The name lists use 12 pt in Malayalam and 9 pt in English.
        cmbSurathNameFrom->SetFont(cmbSurathNameFrom->font().family(), 12);
        cmbSurathNameTo->SetFont(cmbSurathNameTo->font().family(), 12);
    } else if (language == English) {
        cmbSurathNameFrom->SetFont(cmbSurathNameFrom->font().family(), 9);
        cmbSurathNameTo->SetFont(cmbSurathNameTo->font().family(), 9);
    }
    // The button face is redrawn to match LessonRunning for either language.
    if (language == English || language == Malayalam)
        ShowButtonFace(QStringLiteral("imgRecitation"), LessonRunning ? ButtonFace::Down : ButtonFace::Before);
}

void frmLearning::OnActivate()
{
    // A waiting start position is used once: From starts at it, To at the last surah, and the
    // settings lists at their first items. Zeroing StartAyathNumber afterwards keeps later
    // activations from resetting the lists.
    if (StartAyathNumber > 0) {
        const QString procedure = QStringLiteral("Form_Activate");
        FillSurathNameCombo(*cmbSurathNameFrom, InterfaceLanguage);
        FillSurathNameCombo(*cmbSurathNameTo, InterfaceLanguage);
        Select(cmbSurathNumberFrom, QString::number(StartSurathNumber), procedure);
        // Inside NumberDrivesName, the name list's own click does not drive the number back.
        Guards.NumberDrivesName([&] { Select(cmbSurathNameFrom, SurathNameShown(StartSurathNumber), procedure); });
        Select(cmbAyathNumberFrom, QString::number(StartAyathNumber), procedure);
        Select(cmbSurathNumberTo, QString::number(LastSurath), procedure);
        Guards.NumberDrivesName([&] { Select(cmbSurathNameTo, SurathNameShown(LastSurath), procedure); });
        Select(cmbSurathNumberTemp, QString::number(StartSurathNumber), procedure);
        for (DropDownList *list : {cmbAyathLength, cmbSeconds, cmbRepetition}) {
            // SetListIndex fails only on an empty list, which is logged.
            if (!list->SetListIndex(0))
                LogStep(procedure, QStringLiteral("Empty list ") + list->objectName());
        }
        StartAyathNumber = 0;
    }
    // Set on every activation, with or without a start position.
    ActiveWindow = QStringLiteral("Learning");
}

void frmLearning::OnBackgroundMouseMove()
{
    // Rearms the guards that the number and name lists' clicks use.
    Guards.Rearm();
}

void frmLearning::Timer1_Timer()
{
    Guards.Rearm();
}

// ---- From and To selection -----------------------------------------------

void frmLearning::cmbSurathNumberFrom_Click()
{
    const QString procedure = QStringLiteral("cmbSurathNumberFrom_Click");
    const qint16 s = ChosenSurath(cmbSurathNumberFrom, procedure);
    // A surah of 0 means the list held no number, and nothing follows.
    if (s == 0)
        return;
    const QString name = SurathNameShown(s);
    // The hidden position lists follow the From surah.
    Select(cmbSurathNumberTemp, QString::number(s), procedure);
    // The ayah list is refilled for the new surah before the name follows.
    FillAyathCombo(s, *cmbAyathNumberFrom);
    Guards.NumberDrivesName([&] { Select(cmbSurathNameFrom, name, procedure); });
}

void frmLearning::cmbSurathNameFrom_Click()
{
    // The number is looked up from the name in the interface language.
    const qint16 n = GetSurathNumber(cmbSurathNameFrom->Text(), InterfaceLanguage);
    Guards.NameDrivesNumber([&] { Select(cmbSurathNumberFrom, QString::number(n), QStringLiteral("cmbSurathNameFrom_Click")); });
}

void frmLearning::cmbAyathNumberFrom_Click()
{
    Select(cmbAyathNumberTemp, cmbAyathNumberFrom->Text(), QStringLiteral("cmbAyathNumberFrom_Click"));
}

void frmLearning::cmbSurathNumberTo_Click()
{
    const QString procedure = QStringLiteral("cmbSurathNumberTo_Click");
    const qint16 s = ChosenSurath(cmbSurathNumberTo, procedure);
    if (s == 0)
        return;
    const QString name = SurathNameShown(s);
    FillAyathCombo(s, *cmbAyathNumberTo);
    Guards.NumberDrivesName([&] {
        Select(cmbSurathNameTo, name, procedure);
        // The To ayah defaults to the last ayah of the chosen surah.
        Select(cmbAyathNumberTo, QString::number(GetTotalAyaths(s)), procedure);
    });
}

void frmLearning::cmbSurathNameTo_Click()
{
    const qint16 n = GetSurathNumber(cmbSurathNameTo->Text(), InterfaceLanguage);
    Guards.NameDrivesNumber([&] { Select(cmbSurathNumberTo, QString::number(n), QStringLiteral("cmbSurathNameTo_Click")); });
}

void frmLearning::optRange_Click()
{
    // Range brings back the To frame and the From ayah list that Surath hides.
    FrameTo->show();
    SetTitle1(QStringLiteral("picStartingAya") + InterfaceLanguage);
    SetTitle2(QString());
    lblAyathNumberFrom->show();
    cmbAyathNumberFrom->show();
    SelectionType = QStringLiteral("Range");
}

void frmLearning::optSurath_Click()
{
    FrameTo->hide();
    SetTitle1(QStringLiteral("picSelectSura") + InterfaceLanguage);
    SetTitle2(QStringLiteral("picBlankArea"));
    lblAyathNumberFrom->hide();
    cmbAyathNumberFrom->hide();
    // In Surath mode, the hidden lists' values are ignored when a lesson starts.
    SelectionType = QStringLiteral("Surath");
}

// ---- position -------------------------------------------------------------

void frmLearning::cmbSurathNumberTemp_Click()
{
    const qint16 s = ListNumber(cmbSurathNumberTemp->Text());
    FillAyathCombo(s, *cmbAyathNumberTemp);
}

void frmLearning::cmbAyathNumberTemp_Click()
{
    // Counted before the guard, so even a rejected call tells ShowPosition that a click came.
    ++m_positionsShown;
    HandlerGuard guard(this, m_showingPosition);
    if (!guard.Entered())
        return;
    do {
        CurrentSurath = ListNumber(cmbSurathNumberTemp->Text());
        CurrentAyath = ListNumber(cmbAyathNumberTemp->Text());
        // The viewport is refitted only when the new page changed the picture's size.
        const QSize before = picClient->size();
        // A missing page shows a message box before the end.
        SetPicture(CurrentSurath, CurrentAyath, *picClient, *m_cScroll);
        // The message box for a missing page lets events through, and the window may be freed
        // meanwhile.
        if (!guard.OwnerAlive())
            return;
        if (picClient->size() != before) {
            FitPageViewportWidth(Viewport());
            picScrollBox_Resize();
        }
        // The total ayahs and surah name labels follow the position just drawn.
        lblTotalAyaths->setText(QString::number(GetTotalAyaths(CurrentSurath)));
        SetCaption(*lblSurathName, SurathNameShown(CurrentSurath));
    } while (guard.TakeRestart());
}

void frmLearning::ShowPosition(qint16 surath, qint16 ayath)
{
    const QString procedure = QStringLiteral("ShowPosition");
    // When both lists already held the position, neither click ran, the count is unchanged and the
    // page is drawn here. When a click ran, the page was drawn once already.
    const int shown = m_positionsShown;
    Select(cmbSurathNumberTemp, QString::number(surath), procedure);
    Select(cmbAyathNumberTemp, QString::number(ayath), procedure);
    // The lists already held the place: show it all the same.
    if (m_positionsShown == shown)
        cmbAyathNumberTemp_Click();
}

void frmLearning::ReciteRecitations(const AyahSequence &recitations, RecitationPause pause)
{
    // ReciteLesson hands the whole sequence to MP1, and its answer becomes the status line.
    SetStatus(ReciteLesson(*MP1, recitations, pause));
    RepetitionDone = 0;
    // No clip yet: the pause is the extra seconds alone until its length is known.
    AyathWaitSeconds = m_lesson->AyathWaitSeconds();
}

void frmLearning::Recited(qint16 surath, qint16 ayath, int recitation)
{
    SetStatus(Lesson::RecitationStatus(RecitingText(surath, ayath), recitation));
    // The recitation count is one-based; the field is zero-based.
    RepetitionDone = qint16(recitation - 1);
    AyathWaitSeconds = m_lesson->AyathWaitSeconds();
}

// ---- lesson -----------------------------------------------------------------

void frmLearning::imgRecitation_Click()
{
    // Starting may show a message box (a missing page):
    // a click that comes meanwhile runs after this one, and a window freed
    // meanwhile is left alone.
    HandlerGuard guard(this, m_startStop);
    if (!guard.Entered())
        return;
    do {
        // False only when the window was freed; the loop then ends without touching it.
        if (!StartOrStopLesson(guard))
            return;
    } while (guard.TakeRestart());
}

bool frmLearning::StartOrStopLesson(const HandlerGuard &guard)
{
    const QString procedure = QStringLiteral("imgRecitation_Click");
    // Everything is read from the lists at the moment of the click.
    FromSurath = ListNumber(cmbSurathNumberFrom->Text());
    FromAyath = ListNumber(cmbAyathNumberFrom->Text());
    txtFocus->setFocus();
    if (SelectionType == QLatin1String("Surath")) {
        // The whole surah, whatever the hidden From ayah list still holds.
        FromAyath = 1;
        ToSurath = FromSurath;
        ToAyath = GetTotalAyaths(FromSurath);
    } else {
        ToSurath = ListNumber(cmbSurathNumberTo->Text());
        ToAyath = ListNumber(cmbAyathNumberTo->Text());
        // This is the same swap Normalise makes, and it is shown in the To ayah list as well.
        if (FromSurath == ToSurath && FromAyath > ToAyath) {
            ToAyath = FromAyath;
            Select(cmbAyathNumberTo, QString::number(ToAyath), procedure);
        }
    }
    RepetitionCount = ListNumber(cmbRepetition->Text());
    ExtraSeconds = ListNumber(cmbSeconds->Text());
    AyathLengthFactor = ListNumber(cmbAyathLength->Text());
    // Negative when the stretch runs backward through the surahs.
    SurathStep = qint16(ToSurath - FromSurath);
    RepetitionDone = 0;

    if (!LessonRunning) {
        QString why;
        const LessonSettings settings{FromSurath, FromAyath, ToSurath, ToAyath, RepetitionCount, AyathLengthFactor,
                                      ExtraSeconds};
        // The flags go up before the first recitation, as the position
        // engine recites only during a lesson.
        ReciteOnChange = LessonRunning = true;
        const bool started = m_lesson->Start(settings, &why);
        // Start may show a message box, so the window may be gone when it returns.
        if (!guard.OwnerAlive())
            return false;
        if (!started) {
            // A failed start drops the flags raised before it and logs the reason.
            ReciteOnChange = LessonRunning = false;
            LogStep(procedure, QStringLiteral("Lesson not started: ") + why);
            return true;
        }
        if (!m_lesson->Running())
            return true; // over already (stopped from a message box, or a one-ayah stretch that could not play)
        // 6015 twips divided by TwipsPerPixel gives the viewport's height in pixels.
        picScrollBox->resize(picScrollBox->width(), LessonViewportHeightTwips / TwipsPerPixel);
        picScrollBox->show();
        picScrollBox->raise();
        ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Down);
    } else {
        // A running lesson stops, and the status shown is StartRecite's answer for these
        // arguments.
        StopLesson(StartRecite(*MP1, 0, 0, false));
    }
    return true;
}

void frmLearning::StopLesson(const QString &status)
{
    // Stopping a lesson that is not running does nothing, so the sound watcher and the button
    // cannot reset twice.
    if (!LessonRunning)
        return;
    // The lesson stops before the player, so any reports the player still sends are ignored.
    m_lesson->Stop();
    MP1->Stop();
    SetStatus(status);
    ReciteOnChange = LessonRunning = false;
    picScrollBox->hide();
    ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Before);
}

void frmLearning::MP1_EndOfStream(qint64 index)
{
    m_lesson->RecitationEnded(index);
}

void frmLearning::EndLessonState()
{
    // Reached from the lesson's finished hook; the lesson is already Idle here.
    ReciteOnChange = LessonRunning = false;
    picScrollBox->hide();
    SetStatus(StartRecite(*MP1, 0, 0, false));
    ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Before);
}

// ---- page viewport -----------------------------------------------------------

void frmLearning::OnResize()
{
    // A resized window refits the page viewport's width.
    FitPageViewportWidth(Viewport());
}

void frmLearning::picScrollBox_Resize()
{
    ResizePageViewportBars(Viewport());
}

void frmLearning::ScrollKey(int keyCode)
{
    PageScrollKey(Viewport(), keyCode);
}

void frmLearning::picClient_MouseDown(Qt::MouseButton button, double y)
{
    PageDragStart(Viewport(), button, y, DragStartY);
}

void frmLearning::picClient_MouseMove(Qt::MouseButtons buttons, double y)
{
    PageDragMove(Viewport(), buttons, y, DragStartY);
}

void frmLearning::picClient_MouseUp(Qt::MouseButton button)
{
    PageDragEnd(Viewport(), button);
}

bool frmLearning::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picScrollBox && event->type() == QEvent::Resize) {
        // The base filter sees the resize first, then the bars follow the new size.
        const bool handled = SkinnedWindow::eventFilter(watched, event);
        picScrollBox_Resize();
        return handled;
    }
    // While a lesson runs, focus moving into a From list is sent on to txtFocus. Answering false
    // still lets the focus event through.
    if (event->type() == QEvent::FocusIn && LessonRunning &&
        (watched == cmbSurathNumberFrom || watched == cmbSurathNameFrom || watched == cmbAyathNumberFrom)) {
        txtFocus->setFocus();
        return false;
    }
    return SkinnedWindow::eventFilter(watched, event);
}

// ---- closing ------------------------------------------------------------------

void frmLearning::Form_Unload()
{
    // Every way of closing comes here: the lesson, its pause and the
    // recitation all end.
    m_lesson->Stop();
    // The lesson stops first, so its pause and any reports still to come end with it.
    ReciteOnChange = StopRecite(*MP1, *lblReciting);
    LessonRunning = StopRecite(*MP1, *lblReciting);
    ReciteOnChange = LessonRunning = false;
    picScrollBox->hide();
    SetStatus(StartRecite(*MP1, 0, 0, false));
    // Closing returns to the search window when that window opened this one; otherwise it returns
    // to the home window and logs when there is none.
    if (CallingWindow == QLatin1String("SearchWindow")) {
        ShowSearchWindow();
    } else if (!ShowHomeWindow()) {
        LogStep(QStringLiteral("Form_QueryUnload"), QStringLiteral("No home window to show"));
    }
}

void frmLearning::closeEvent(QCloseEvent *event)
{
    // A close from outside unloads the window like its Exit button, so no
    // lesson keeps running in a closed window.
    event->ignore();
    Unload();
}
