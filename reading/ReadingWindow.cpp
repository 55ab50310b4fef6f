/*
 * Implements a reading window. Three linked drop-down lists pick a surah and an ayah, and picking
 * an ayah runs one sequence that shows its page, text and media icon, steps recitation and closes
 * any pop-up text. The number and name lists set each other through Guards, so a change made by
 * code only looks up and does not run the other list's logic again. ReciteActive and
 * ReciteOnChange hold the recitation state. An end report from the player for the shown ayah moves
 * on to the next ayah while continuous recitation is checked. The page viewport and topic labels
 * exist only when the design gives them a place, so code that uses them first checks for null.
 */
#include "reading/ReadingWindow.h"

#include "core/CaptionFit.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/HomeServices.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/MediaServices.h"
#include "core/PageImage.h"
#include "core/PagePicture.h"
#include "core/Recitation.h"
#include "core/ScrollBars.h"
#include "core/SearchServices.h"
#include "platform/DropDownList.h"
#include "ayahs/RecitationOrder.h"
#include "reading/InfoWindowHooks.h"
#include "reading/TopicReferences.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

namespace {
const QString NoMedia = QStringLiteral("****");

int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}
}

// The right edge is taken before the info button moves, and the name list is stretched to end
// there. The info button is centred vertically on the number list: a list at y 100 with height 300
// and a 200-high button puts the button at 150.
void PlaceSurathInfoBesideNumberList(ReadingDesign &d)
{
    const int nameRight = d.surathInfo.x() + d.surathInfo.width();
    d.surathInfo.moveTop(d.surathNumber.y() + (d.surathNumber.height() - d.surathInfo.height()) / 2);
    d.surathName.setWidth(nameRight - d.surathName.x());
}

// The chrome keeps fixed twip places; only Help's left edge comes from the caller, and its bullet
// stays at 11040.
void SetChromePlaces(ReadingDesign &d, int helpLeft)
{
    d.exit = {9300, 8385, 465, 180};
    d.exitBullet = {9330, 7875, 420, 420};
    d.print = {10125, 7770, 825, 210};
    d.printBullet = {10320, 7260, 420, 420};
    d.help = {helpLeft, 6930, 525, 210};
    d.helpBullet = {11040, 6405, 420, 420};
    d.minimize = {11190, 210, 330, 330};
    d.close = {11550, 210, 330, 330};
}

ReadingWindow::ReadingWindow(const ReadingDesign &design) : SkinnedWindow(design.formName), m_design(design)
{
    SetBackground(design.background);

    cmbSurathNumber = new DropDownList(this);
    cmbSurathName = new DropDownList(this);
    cmbAyathNumber = new DropDownList(this);
    // Each list is paired with its object name and its design rectangle, so all three are set up
    // the same way.
    const std::pair<DropDownList *, std::pair<const char *, QRect>> lists[] = {
        {cmbSurathNumber, {"cmbSurathNumber", design.surathNumber}},
        {cmbSurathName, {"cmbSurathName", design.surathName}},
        {cmbAyathNumber, {"cmbAyathNumber", design.ayathNumber}}};
    for (const auto &[list, what] : lists) {
        list->setObjectName(QLatin1String(what.first));
        list->setGeometry(TwipsToPixels(what.second));
        list->SetFont(QStringLiteral("Arial"), 10);
    }
    // The lists come first in the tab order: the number list has the focus.
    setTabOrder(cmbSurathNumber, cmbSurathName);
    setTabOrder(cmbSurathName, cmbAyathNumber);
    connect(cmbSurathNumber, &DropDownList::Click, this, &ReadingWindow::cmbSurathNumber_Click);
    connect(cmbSurathName, &DropDownList::Click, this, &ReadingWindow::cmbSurathName_Click);
    connect(cmbAyathNumber, &DropDownList::Click, this, &ReadingWindow::cmbAyathNumber_Click);

    // With no focus policy, the check box stays out of the tab order; it is toggled by Alt-C or
    // the recitation click area instead.
    chkRecitation = new QCheckBox(this);
    chkRecitation->setObjectName(QStringLiteral("chkRecitation"));
    chkRecitation->setGeometry(TwipsToPixels(design.recitationCheck));
    chkRecitation->setToolTip(QStringLiteral("Shortcut : Alt-C"));
    chkRecitation->setFocusPolicy(Qt::NoFocus);

    lblTotalAyaths = NewLabel(QStringLiteral("lblTotalAyaths"), design.totalAyaths);
    lblSurathName = NewLabel(QStringLiteral("lblSurathName"), CaptionPlace(design.surathNameLabel));
    lblSurathName->setStyleSheet(QStringLiteral("color: white"));
    lblReciting = NewLabel(QStringLiteral("lblReciting"), design.reciting);
    lblReciting->hide();

    // Topic labels are made only when the design has an anchor. All start at the anchor and
    // hidden, and FillTopicLabel places them later; each is filtered so eventFilter can turn a
    // left-button release into a click.
    if (!design.topicAnchor.isNull()) {
        for (int i = 0; i < int(lblTopicNumbers.size()); ++i) {
            QLabel *label = NewLabel(QStringLiteral("lblTopicNumbers(%1)").arg(i), design.topicAnchor);
            label->setStyleSheet(QStringLiteral("color: white; background: transparent"));
            label->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setCursor(Skin::PointerCursor());
            label->installEventFilter(this);
            label->hide();
            lblTopicNumbers[i] = label;
        }
    }

    MP1 = new AyahReciter(this);
    MP1->setObjectName(QStringLiteral("MP1"));
    // The player's reports come as events of their own, after the handler
    // that runs has finished; each is handled as it comes, so that the
    // index it carries and the player's state agree.
    connect(MP1, &RecitationPlayer::ItemEnded, this,
            [this](qint64, quint64 key) { MP1_EndOfStream(AyahReciter::AyahOf(key)); });
    // A recitation found unplayable once the player reads it (it is logged)
    // ends continuous recitation, as one missing at once does.
    connect(MP1, &RecitationPlayer::ItemFailed, this, [this](qint64, const QString &, quint64 key) {
        // Only a failure of the shown ayah's recitation, while recitation is on, stops it;
        // failures of other ayahs are left alone.
        if (ReciteActive && IsShownAyath(AyahReciter::AyahOf(key)))
            StopRecitationState();
    });
    // No sound output, or one lost while reciting: recitation off as the
    // recitation button's Stop does it, and the no-sound-card message once.
    WatchRecitation(*MP1, *this, m_reciting, [this](const QString &status) {
        // The watch's status text is set after StartRecite, so it is what the reciting label
        // shows.
        if (!ReciteActive)
            return;
        ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Before);
        StartRecite(*MP1, CurrentSurath, CurrentAyath, false);
        lblReciting->setText(status);
        ReciteOnChange = ReciteActive = false;
    });

    txtFocus = new QLineEdit(this);
    txtFocus->setObjectName(QStringLiteral("txtFocus"));
    txtFocus->setGeometry(TwipsToPixels(design.focusSink));

    // Every 500 ms the guards are rearmed, as a mouse move over the background also does.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &ReadingWindow::Timer1_Timer);
    Timer1->start();

    // Window load: the viewport, the number list, recitation off.
    if (!design.viewport.isNull())
        SetUpViewport();
    // Only the number list is filled at load; the name list is filled on activation, in the
    // interface language.
    FillSurathNumberCombo(*cmbSurathNumber);
    ReciteOnChange = false;
    ReciteActive = false;
}

QLabel *ReadingWindow::NewLabel(const QString &name, const QRect &twips)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(TwipsToPixels(twips));
    label->setFont(QFont(QStringLiteral("Arial"), 9));
    // Only labels whose names begin "lblTopic" take mouse events; the others let clicks through to
    // the window behind them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents, !name.startsWith(QLatin1String("lblTopic")));
    return label;
}

void ReadingWindow::DeclareFamily(std::vector<ButtonRow> extraButtons, std::vector<KeyRow> extraKeys)
{
    const ReadingDesign &d = m_design;
    using Skin::Glyph;
    using Skin::Shape;
    std::vector<ButtonRow> buttons = {
        {.control = QStringLiteral("imgExit"), .name = QStringLiteral("Exit"), .place = d.exit,
         .art = {.english = QStringLiteral("Exit"), .malayalam = MalayalamWords(u"പുറത്ത്")}, .redBullet = QStringLiteral("imgRedButtonExit"),
         .bulletPlace = d.exitBullet, .click = [this] { imgExit_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")},
        {.control = QStringLiteral("imgPrint"), .name = QStringLiteral("Print"), .place = d.print,
         .art = {.english = QStringLiteral("Preface"), .malayalam = MalayalamWords(u"മുഖവുര")}, .redBullet = QStringLiteral("imgRedButtonPrint"),
         .bulletPlace = d.printBullet, .click = [this] { imgPrint_Click(); },
         .tooltip = QStringLiteral("Shortcut : Control-P")},
        {.control = QStringLiteral("imgHelp"), .name = QStringLiteral("Help"), .place = d.help,
         .art = {.english = QStringLiteral("Help"), .malayalam = MalayalamWords(u"സഹായം")}, .redBullet = QStringLiteral("imgRedButtonHelp"),
         .bulletPlace = d.helpBullet, .click = [this] { imgHelp_Click(); }, .tooltip = QStringLiteral("Shortcut : F1")},
        {.control = QStringLiteral("imgMinimize"), .name = QStringLiteral("Minimize"), .place = d.minimize,
         .art = {.glyph = Glyph::Minimize, .shape = Shape::Round}, .partners = {QStringLiteral("imgClose")},
         .click = [this] { imgMinimize_Click(); }, .tooltip = QStringLiteral("Shortcut : Control-Shift-M")},
        {.control = QStringLiteral("imgClose"), .name = QStringLiteral("Close"), .place = d.close,
         .art = {.glyph = Glyph::Close, .shape = Shape::Round}, .partners = {QStringLiteral("imgMinimize")},
         .click = [this] { imgClose_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")},
        {.control = QStringLiteral("imgPreviousAyath"), .name = QStringLiteral("Previous"), .place = d.previousAyath,
         .art = {.glyph = Glyph::Previous, .shape = Shape::Round}, .partners = {QStringLiteral("imgRecitation")},
         .click = [this] { imgPreviousAyath_Click(); }, .tooltip = QStringLiteral("Previous Aya ( Alt-P )")},
        {.control = QStringLiteral("imgRecitation"), .name = QStringLiteral("Recitation"), .place = d.recitation,
         .art = {.glyph = Glyph::Play, .held = true},
         .partners = {QStringLiteral("imgPreviousAyath"), QStringLiteral("imgNextAyath")},
         .click = [this] { imgRecitation_Click(); }, .tooltip = QStringLiteral("Recite ( Alt-R )"),
         .keep = [this] { return ReciteActive; }},
        {.control = QStringLiteral("imgNextAyath"), .name = QStringLiteral("Next"), .place = d.nextAyath,
         .art = {.glyph = Glyph::Next, .shape = Shape::Round}, .partners = {QStringLiteral("imgRecitation")},
         .click = [this] { imgNextAyath_Click(); }, .tooltip = QStringLiteral("Next Aya ( Alt-N )")},
        {.control = QStringLiteral("imgSurathInfo"), .name = QStringLiteral("SurathInfo"), .place = d.surathInfo,
         .art = {.glyph = Glyph::Info, .shape = Shape::Round}, .click = [this] { imgSurathInfo_Click(); },
         .tooltip = QStringLiteral("Surah Info ( Alt-S )")},
        {.control = QStringLiteral("imgMedia"), .name = QStringLiteral("MediaIcon"), .place = d.media,
         .art = {.glyph = Glyph::Media}, .click = [this] { imgMedia_Click(); },
         .tooltip = QStringLiteral("Show Media Content ( Alt-M )")},
        {.control = QStringLiteral("imgRecite"), .place = d.reciteArea, .click = [this] { imgRecite_Click(); },
         .tooltip = QStringLiteral("Shortcut : Alt-C"), .pictureless = true},
    };
    // Extra buttons come after the family's own, so they are added after the family's buttons.
    for (ButtonRow &row : extraButtons)
        buttons.push_back(std::move(row));

    // First the keys tested on the key code alone, then those of an exact shift state.
    std::vector<KeyRow> keys = {
        {VbKey::Escape, AnyShift, ClickOf(QStringLiteral("imgExit"))},
        {VbKey::F1, AnyShift, ClickOf(QStringLiteral("imgHelp"))},
    };
    // picScrollBox exists only if the constructor set up a viewport, so these scroll keys depend
    // on DeclareFamily running after construction.
    if (picScrollBox) {
        for (int key : {VbKey::PageUp, VbKey::PageDown, VbKey::Up, VbKey::Down})
            keys.push_back({key, AnyShift, [this, key] { ScrollKey(key); }});
    }
    const std::vector<KeyRow> shifted = {
        {'C', ShiftAlt, [this] { imgRecite_Click(); }},
        {'M', ShiftAlt,
         [this] {
             // Alt-M acts only while the media icon is visible, which ShowMediaIcon allows only
             // for an ayah with media details.
             if (Button(QStringLiteral("imgMedia"))->isVisible())
                 imgMedia_Click();
         }},
        {'N', ShiftAlt, [this] { imgNextAyath_Click(); }},
        {'P', ShiftAlt, [this] { imgPreviousAyath_Click(); }},
        {'R', ShiftAlt, [this] { imgRecitation_Click(); }},
        {'S', ShiftAlt, [this] { imgSurathInfo_Click(); }},
        {'P', ShiftCtrl, ClickOf(QStringLiteral("imgPrint"))},
        {'M', ShiftCtrlShift, ClickOf(QStringLiteral("imgMinimize"))},
    };
    keys.insert(keys.end(), shifted.begin(), shifted.end());
    for (KeyRow &row : extraKeys)
        keys.push_back(std::move(row));

    SetButtons(std::move(buttons));
    // The media icon starts hidden; ShowMediaIcon shows it for each ayah that has media.
    Button(QStringLiteral("imgMedia"))->hide();
    SetKeys(std::move(keys));
    // In Malayalam, the surah-name label changes font and size; it moves together with Exit, Help
    // and the total to their Malayalam places.
    SetLanguageTable({
        {.control = QStringLiteral("lblSurathName"), .english = {QStringLiteral("Arial"), 11, false},
         .malayalam = {QString::fromLatin1(MalayalamFontName), 13, false},
         .malayalamAt = {d.surathNameLeftMalayalam, CaptionPlace(d.surathNameLabel).y()}},
        {.control = QStringLiteral("imgExit"), .malayalamAt = {d.exitLeftMalayalam, d.exit.y()}},
        {.control = QStringLiteral("imgHelp"), .malayalamAt = {d.helpLeftMalayalam, d.help.y()}},
        {.control = QStringLiteral("lblTotalAyaths"),
         .malayalamAt = {d.totalAyathsLeftMalayalam, d.totalAyathsTopMalayalam}},
    });
}

// ---- log context ---------------------------------------------------------

qint16 ReadingWindow::ListSurath() const
{
    return ListNumber(cmbSurathNumber->Text());
}

qint16 ReadingWindow::ListAyath() const
{
    return ListNumber(cmbAyathNumber->Text());
}

void ReadingWindow::LogStep(const QString &procedure, const QString &description)
{
    // Each log entry carries where the reader is: the lists' surah number, the surah name
    // converted to font bytes, and the ayah number.
    LogError(5, description, QStringLiteral("Marvendi"), m_design.formName, procedure, ListSurath(),
             DisplayToFontBytes(cmbSurathName->Text()), ListAyath());
}

// ---- activation and interface ---------------------------------------------

bool ReadingWindow::RunsChangeInterfaceOnActivate()
{
    // The interface change runs on activation only while a start position is pending.
    return StartAyathNumber > 0;
}

void ReadingWindow::OnChangeInterface(const QString &language)
{
    if (language == QLatin1String("English"))
        cmbSurathName->SetFont(cmbSurathName->font().family(), 10);
    else if (language == QLatin1String("Malayalam"))
        cmbSurathName->SetFont(cmbSurathName->font().family(), 11);
}

void ReadingWindow::OnActivate()
{
    // A positive StartAyathNumber is a pending start position. It is reset to 0 below, so later
    // activations skip this part.
    if (StartAyathNumber > 0) {
        FillSurathNameCombo(*cmbSurathName, InterfaceLanguage);
        OnStartPosition();
        if (!cmbSurathNumber->SetText(QString::number(StartSurathNumber)))
            LogStep(QStringLiteral("Form_Activate"), QStringLiteral("No surah ") + QString::number(StartSurathNumber));
        // The name list follows the number list; being set by code, it only looks up.
        Guards.NumberDrivesName([this] {
            const QString name = GetSurathName(StartSurathNumber, InterfaceLanguage);
            const QString shown = InterfaceLanguage == QLatin1String("Malayalam") ? FontBytesToDisplay(name) : name;
            if (!cmbSurathName->SetText(shown))
                LogStep(QStringLiteral("Form_Activate"), QStringLiteral("No surah name ") + shown);
        });
        const QString ayath = QString::number(StartAyathNumber);
        // The ayah is set only if the number list's change did not already show it, so the show
        // sequence does not run twice for the same ayah.
        if (cmbAyathNumber->Text() != ayath && !cmbAyathNumber->SetText(ayath))
            LogStep(QStringLiteral("Form_Activate"), QStringLiteral("No ayah ") + ayath);
        StartAyathNumber = 0;
        // A window opened at a start position begins with continuous recitation checked.
        chkRecitation->setChecked(true);
        if (picScrollBox)
            picScrollBox->show();
    }
    OnEveryActivation();
    ActiveWindow = m_design.activeWindowName;
}

void ReadingWindow::OnBackgroundMouseMove()
{
    Guards.Rearm();
}

void ReadingWindow::Timer1_Timer()
{
    Guards.Rearm();
}

// ---- surah lists -------------------------------------------------------------

void ReadingWindow::cmbSurathNumber_Click()
{
    bool ok = false;
    // A text that is not a number is logged, and the lookups go on with whatever ListNumber
    // returned.
    const qint16 s = ListNumber(cmbSurathNumber->Text(), &ok);
    if (!ok)
        LogStep(QStringLiteral("cmbSurathNumber_Click"), QStringLiteral("Type mismatch: ") + cmbSurathNumber->Text());
    const QString name = GetSurathName(s, InterfaceLanguage);
    const QString meaning = GetSurathNameMeaning(s, InterfaceLanguage);
    lblTotalAyaths->setText(QString::number(GetTotalAyaths(s)));
    // Example: when the meaning equals the name, the name stands alone; otherwise the caption is
    // "Name (Meaning)".
    const QString caption = meaning == name ? name : name + QStringLiteral(" (") + meaning + QLatin1Char(')');
    const bool malayalam = InterfaceLanguage == QLatin1String("Malayalam");
    lblSurathName->setText(malayalam ? FontBytesToDisplay(caption) : caption);
    // The designed width holds a short name only: the label takes the free
    // stretch of the bottom band for the name and its meaning, and a longer
    // one is set smaller.
    lblSurathName->resize(std::max(lblSurathName->width(), 420), lblSurathName->height());
    FitCaption(*lblSurathName);
    // The ayah list is refilled for the new surah before the name list is set.
    FillAyathCombo(s, *cmbAyathNumber);
    Guards.NumberDrivesName([&] {
        if (!cmbSurathName->SetText(malayalam ? FontBytesToDisplay(name) : name))
            LogStep(QStringLiteral("cmbSurathNumber_Click"), QStringLiteral("No surah name for ") + QString::number(s));
    });
}

void ReadingWindow::cmbSurathName_Click()
{
    // The shown name is looked up in the interface language to find the number the number list
    // should show.
    const qint16 n = GetSurathNumber(cmbSurathName->Text(), InterfaceLanguage);
    Guards.NameDrivesNumber([&] {
        if (!cmbSurathNumber->SetText(QString::number(n)))
            LogStep(QStringLiteral("cmbSurathName_Click"), QStringLiteral("No surah ") + QString::number(n));
    });
}

// ---- show-ayah sequence ----------------------------------------------------

void ReadingWindow::cmbAyathNumber_Click()
{
    // Never nested: an ayah picked while a box of this sequence is up is
    // shown once the running sequence starts again.
    HandlerGuard guard(this, m_showingAyath);
    if (!guard.Entered())
        return;
    // Each turn reads the lists again, so an ayah picked while a turn ran is the one the next turn
    // shows.
    do {
        bool ok = false;
        // On a parse failure, CurrentSurath or CurrentAyath keeps its earlier value and the
        // failure is logged.
        qint16 value = ListNumber(cmbSurathNumber->Text(), &ok);
        if (ok)
            CurrentSurath = value;
        else
            LogStep(QStringLiteral("cmbAyathNumber_Click"), QStringLiteral("Type mismatch: ") + cmbSurathNumber->Text());
        value = ListNumber(cmbAyathNumber->Text(), &ok);
        if (ok)
            CurrentAyath = value;
        else
            LogStep(QStringLiteral("cmbAyathNumber_Click"), QStringLiteral("Type mismatch: ") + cmbAyathNumber->Text());

        if (picClient) {
            // The size is taken before the new page is set, to tell whether the bar ranges must be
            // worked out again.
            const QSize before = picClient->size();
            SetPicture(CurrentSurath, CurrentAyath, *picClient, *m_cScroll);
            if (!guard.OwnerAlive())
                return;   // closed while the missing page was reported
            // A page of another size than the last one gets its own ranges, so
            // its bottom can always be reached.
            if (picClient->size() != before)
                picScrollBox_Resize();
        }
        // Text, media icon, recitation and pop-up closing run in this order for each shown ayah.
        ShowAyathText();
        ShowMediaIcon(CurrentSurath, CurrentAyath);
        RecitationStep();
        if (!guard.OwnerAlive())
            return;   // closed while the missing sound output was reported
        // Through the hook, so tests can watch the pop-up being closed.
        RemoveInfoForm();
    } while (guard.TakeRestart());
}

// ---- next and previous --------------------------------------------------------

void ReadingWindow::imgNextAyath_Click()
{
    CurrentSurath = ListSurath();
    CurrentAyath = ListAyath();
    // The move is chosen from the current position and the surah's total, then made through the
    // lists, whose change shows the ayah.
    switch (NextAyathMove(CurrentSurath, CurrentAyath, GetTotalAyaths(CurrentSurath))) {
    case NextMove::NextAyath:
        if (!cmbAyathNumber->SetText(QString::number(CurrentAyath + 1)))
            LogStep(QStringLiteral("imgNextAyath_Click"), QStringLiteral("No next ayah"));
        break;
    case NextMove::FirstOfNextSurath:
        if (!cmbSurathNumber->SetText(QString::number(CurrentSurath + 1)))
            LogStep(QStringLiteral("imgNextAyath_Click"), QStringLiteral("No next surah"));
        // The surah's ayah 1 is shown already; it is not shown twice.
        if (cmbAyathNumber->Text() != QLatin1String("1") && !cmbAyathNumber->SetText(QStringLiteral("1")))
            LogStep(QStringLiteral("imgNextAyath_Click"), QStringLiteral("No ayah 1"));
        break;
    case NextMove::EndOfBook:
        // Past the last ayah of the book there is nowhere to go, so recitation is turned off.
        StopRecitationState();
        break;
    }
}

void ReadingWindow::imgPreviousAyath_Click()
{
    CurrentSurath = ListSurath();
    CurrentAyath = ListAyath();
    switch (PreviousAyathMove(CurrentSurath, CurrentAyath)) {
    case PreviousMove::PreviousAyath:
        if (!cmbAyathNumber->SetText(QString::number(CurrentAyath - 1)))
            LogStep(QStringLiteral("imgPreviousAyath_Click"), QStringLiteral("No previous ayah"));
        break;
    case PreviousMove::LastOfPreviousSurath:
        if (!cmbSurathNumber->SetText(QString::number(CurrentSurath - 1)))
            LogStep(QStringLiteral("imgPreviousAyath_Click"), QStringLiteral("No previous surah"));
        if (!cmbAyathNumber->SetText(QString::number(GetTotalAyaths(CurrentSurath))))
            LogStep(QStringLiteral("imgPreviousAyath_Click"), QStringLiteral("No last ayah"));
        break;
    // At the very first ayah, Previous does nothing.
    case PreviousMove::None:
        break;
    }
}

// ---- recitation ------------------------------------------------------------------

void ReadingWindow::SetRecitation(bool on)
{
    // Both flags and the recitation button's face always change together here.
    ReciteOnChange = on;
    ReciteActive = on;
    ShowButtonFace(QStringLiteral("imgRecitation"), on ? ButtonFace::Down : ButtonFace::Before);
}

void ReadingWindow::StopRecitationState()
{
    // Position 0, 0 with no play request; the status text returned goes into the reciting label.
    lblReciting->setText(StartRecite(*MP1, 0, 0, false));
    SetRecitation(false);
}

void ReadingWindow::RecitationStep()
{
    // Without a recitation request, the player is handed the shown ayah with no play request, and
    // both flags go off.
    if (!ReciteOnChange) {
        lblReciting->setText(StartRecite(*MP1, CurrentSurath, CurrentAyath, false));
        ReciteOnChange = ReciteActive = false;
        return;
    }
    // The player is handed what follows too: with continuous recitation
    // the ayahs after this one, which it recites on by itself.
    lblReciting->setText(StartRecite(*MP1, CurrentSurath, CurrentAyath, true, Following()));
    ReciteOnChange = ReciteActive = true;
    if (!MP1->Reciting()) {
        // Nothing could be played (StartRecite logged it): recitation goes
        // off, so that continuous recitation does not wait for an end that
        // never comes.
        SetRecitation(false);
    }
}

AyahSequence ReadingWindow::Following() const
{
    // AyahsToTheEnd hands the player every ayah from the shown one onward; OneAyah hands it just
    // the shown ayah.
    if (chkRecitation->isChecked())
        return AyahsToTheEnd(CurrentSurath, CurrentAyath);
    return OneAyah(CurrentSurath, CurrentAyath);
}

void ReadingWindow::imgRecitation_Click()
{
    const qint16 s = ListSurath();
    const qint16 a = ListAyath();
    // The button toggles: while active, a click turns recitation off at the listed ayah.
    if (ReciteActive) {
        ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Before);
        lblReciting->setText(StartRecite(*MP1, s, a, false));
        ReciteOnChange = ReciteActive = false;
        return;
    }
    ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Down);
    ReciteOnChange = ReciteActive = true;
    // With continuous recitation, the full show sequence runs and starts recitation at its end;
    // without it, the listed ayah is recited without being shown again.
    if (chkRecitation->isChecked()) {
        cmbAyathNumber_Click();
    } else {
        CurrentSurath = s;
        CurrentAyath = a;
        RecitationStep();
    }
}

void ReadingWindow::imgRecite_Click()
{
    // Toggling the box while the shown ayah plays swaps only the ayahs queued after it, without
    // restarting the player.
    chkRecitation->setChecked(!chkRecitation->isChecked());
    // What follows the ayah being recited goes with the box, or comes with
    // it; the ayah plays on.
    if (ReciteActive && IsShownAyath(MP1->CurrentAyah()))
        MP1->ReplaceFollowingAyahs(Following());
}

void ReadingWindow::MP1_EndOfStream(RecitedAyah ayah)
{
    // Only the end of the recitation of the ayah shown counts: an end that
    // comes late for an earlier one, or after a stop, is ignored, so no
    // ayah is ever skipped.
    if (!ReciteActive || !IsShownAyath(ayah))
        return;
    // An end with the box checked moves to the next ayah, whose show sequence recites it;
    // unchecked, recitation stops.
    if (chkRecitation->isChecked())
        imgNextAyath_Click();
    else
        StopRecitationState();
}

bool ReadingWindow::IsShownAyath(std::optional<RecitedAyah> ayah) const
{
    // An empty optional is never the shown ayah.
    return ayah && ayah->surath == CurrentSurath && ayah->ayath == CurrentAyath;
}

// ---- topic labels, surah information, media ----------------------------------

void ReadingWindow::FillTopicLabel(const QString &text)
{
    // Label 0 is null only when the design had no topic anchor.
    if (!lblTopicNumbers[0])
        return;
    const TopicScan scan = ScanTopicReferences(text);
    for (const QString &problem : scan.problems)
        LogStep(QStringLiteral("FillTopicLabel"), problem);
    if (scan.numbers.isEmpty()) {
        for (QLabel *label : lblTopicNumbers)
            label->hide();
        return;
    }
    // Label 0 stays at the anchor; numbers fill labels 1 onward, each placed the anchor's height
    // plus 100 twips below the one before. Example: anchor y 3000, height 200: first label at 3300
    // twips (220 px), second at 3600 (240 px).
    for (int i = 1; i < int(lblTopicNumbers.size()); ++i)
        lblTopicNumbers[i]->hide();
    const int last = int(lblTopicNumbers.size()) - 1;
    int topTwips = m_design.topicAnchor.y();
    for (int j = 0; j < scan.numbers.size(); ++j) {
        // Topics beyond the last label are logged and not shown.
        if (j + 1 > last) {
            LogStep(QStringLiteral("FillTopicLabel"),
                    QStringLiteral("Subscript out of range: no label for topic ") + QString::number(scan.numbers[j]));
            continue;
        }
        topTwips += m_design.topicAnchor.height() + 100;
        QLabel *label = lblTopicNumbers[j + 1];
        label->setText(QString::number(scan.numbers[j]));
        label->move(label->x(), roundHalfEven(topTwips / double(TwipsPerPixel)));
        // The exact twip top is kept, since the pixel position has been rounded.
        label->setProperty("topTwips", topTwips);
        label->show();
    }
}

void ReadingWindow::lblTopicNumbers_Click(int index)
{
    if (index < 0 || index >= int(lblTopicNumbers.size()) || !lblTopicNumbers[index])
        return;
    // The label's text is the topic number, opened in the design's topic language rather than the
    // interface language.
    ShowExplanation(ListNumber(lblTopicNumbers[index]->text()), m_design.topicLanguage);
}

void ReadingWindow::imgSurathInfo_Click()
{
    ShowSurathInfo(ListSurath(), InterfaceLanguage);
}

void ReadingWindow::ShowMediaIcon(qint16 surath, qint16 ayath)
{
    ImageButton *icon = Button(QStringLiteral("imgMedia"));
    const std::optional<AyathRecord> record = GetAyathRecords(surath, ayath);
    // A missing record or absent media details counts the same as the "****" marker: no media.
    const QString details = record && record->MediaDetails ? *record->MediaDetails : NoMedia;
    if (details != NoMedia) {
        ShowButtonFace(QStringLiteral("imgMedia"), ButtonFace::Before);
        icon->setProperty("Tag", details);
        icon->show();
    } else {
        icon->hide();
        // A hidden icon also loses its picture; the next ayah with media shows its face again.
        icon->SetPicture(QPixmap());
    }
}

void ReadingWindow::imgMedia_Click()
{
    setCursor(Qt::WaitCursor);
    // Recitation stops before the media opens.
    StopRecitationState();
    const QString reference = Button(QStringLiteral("imgMedia"))->property("Tag").toString();
    // The media opens at the window's position in twips, shifted right by the design's offset.
    ShowQuickMedia(reference, x() * TwipsPerPixel + m_design.mediaOffsetX, y() * TwipsPerPixel, this);
    unsetCursor();
}

// ---- page viewport ----------------------------------------------------------------

void ReadingWindow::SetUpViewport()
{
    const PageViewportParts parts = CreatePageViewport(this, m_design.viewport);
    picScrollBox = parts.picScrollBox;
    picClient = parts.picClient;
    m_cScroll = parts.m_cScroll;
    // Scroll and Change both end in FollowPageViewportBar, so dragging a bar's thumb and setting
    // its value both move the page.
    connect(m_cScroll, &cScrollBars::Scroll, this, [this](qint32 &bar) { m_cScroll_Scroll(bar); });
    connect(m_cScroll, &cScrollBars::Change, this, [this](qint32 &bar) { m_cScroll_Change(bar); });
    connect(picClient, &PagePicture::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, double, double y) { picClient_MouseDown(b, y); });
    connect(picClient, &PagePicture::MouseMove, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, double, double y) { picClient_MouseMove(b, y); });
    connect(picClient, &PagePicture::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, double, double) { picClient_MouseUp(b); });
    // The filter catches the box's resizes so the bar ranges follow its size.
    picScrollBox->installEventFilter(this);
}

PageViewportParts ReadingWindow::Viewport() const
{
    return {picScrollBox, picClient, m_cScroll};
}

void ReadingWindow::OnResize()
{
    FitPageViewportWidth(Viewport());
}

void ReadingWindow::picScrollBox_Resize()
{
    ResizePageViewportBars(Viewport());
}

void ReadingWindow::m_cScroll_Scroll(qint32 bar)
{
    FollowPageViewportBar(Viewport(), bar);
}

void ReadingWindow::m_cScroll_Change(qint32 bar)
{
    m_cScroll_Scroll(bar);
}

void ReadingWindow::picClient_MouseDown(Qt::MouseButton button, double y)
{
    PageDragStart(Viewport(), button, y, DragStartY);
}

void ReadingWindow::picClient_MouseMove(Qt::MouseButtons buttons, double y)
{
    PageDragMove(Viewport(), buttons, y, DragStartY);
}

void ReadingWindow::picClient_MouseUp(Qt::MouseButton button)
{
    PageDragEnd(Viewport(), button);
}

void ReadingWindow::ScrollKey(int keyCode)
{
    PageScrollKey(Viewport(), keyCode);
}

bool ReadingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picScrollBox && event->type() == QEvent::Resize) {
        // The base filter handles the resize first, and the bars are then worked out for the new
        // size.
        const bool handled = SkinnedWindow::eventFilter(watched, event);
        picScrollBox_Resize();
        return handled;
    }
    // Topic label clicks are taken on a left-button release and consumed; anything else goes to
    // the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        for (int i = 0; i < int(lblTopicNumbers.size()); ++i) {
            if (watched == lblTopicNumbers[i] && mouse->button() == Qt::LeftButton) {
                lblTopicNumbers_Click(i);
                return true;
            }
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

// ---- close and return ---------------------------------------------------------------

void ReadingWindow::Form_Unload()
{
    // Every way of closing comes here: recitation always stops.
    ReciteOnChange = StopRecite(*MP1, *lblReciting);
    ReciteActive = ReciteOnChange;
    ShowButtonFace(QStringLiteral("imgRecitation"), ButtonFace::Before);
    // Closing returns to the window that opened this one; otherwise the home window, logging if
    // that fails.
    if (CallingWindow == QLatin1String("SearchWindow")) {
        ShowSearchWindow();
    } else if (CallingWindow == QLatin1String("Image-Video")) {
        ShowLibraryWindow();
    } else if (!ShowHomeWindow()) {
        LogStep(QStringLiteral("Form_QueryUnload"), QStringLiteral("No home window to show"));
    }
}

void ReadingWindow::closeEvent(QCloseEvent *event)
{
    // A close from outside (the system, the window manager) unloads the
    // window like its Exit button, so nothing of it keeps running.
    event->ignore();
    Unload();
}
