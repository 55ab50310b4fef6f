/*
 * Builds and drives the search window. The constructor lays out every control from design
 * rectangles in twips, connects them to the click handlers and ends with Form_Load. A change of
 * language, kind or alphabet letter refills lstSearchWords, and each change of txtSearchWord runs
 * an incremental find that selects a matching entry. Search turns the selected entry back into
 * stored form, asks the search engine for hits, fills lstSearchResults and records translator,
 * language and highlight in Tag. m_finding and m_searching guard the find and the search while
 * they let events through, and m_resultsCleared lets a running search notice that its results were
 * cleared.
 */
#include "search/frmSearch.h"

#include "core/CaptionFit.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HomeServices.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/MediaServices.h"
#include "core/ReadingServices.h"
#include "core/ResultList.h"
#include "core/StoredText.h"
#include "search/SearchEngine.h"
#include "search/frmCharacterMap.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// The error number logged when a menu or keyboard position does not fit in 16 bits.
constexpr int OverflowError = 6;

// Converts a design rectangle from twips to pixels, 15 twips a pixel, truncating each value: 3450,
// 1680, 3345, 285 becomes 230, 112, 223, 19.
QRect px(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The options stand a little taller than in the design, as much as their
// neighbours leave: a line of the data font is taller than one of "Arial".
QRadioButton *makeOption(QWidget *parent, const char *name, const char *caption, QRect twips)
{
    auto *option = new QRadioButton(QString::fromLatin1(caption), parent);
    option->setObjectName(QString::fromLatin1(name));
    option->setGeometry(px(twips.x(), twips.y(), twips.width(), twips.height()));
    option->setFont(QFont(QStringLiteral("Arial"), 11));
    return option;
}

QFrame *makeFrame(QWidget *parent, const char *name, QRect twips, bool white = false)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(px(twips.x(), twips.y(), twips.width(), twips.height()));
    if (white) {
        frame->setFrameShape(QFrame::NoFrame);
        // A white frame has no box line and fills its background with the palette's window colour;
        // FrameTHSO and FrameTHT are made this way.
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, Qt::white);
        frame->setPalette(palette);
    } else {
        frame->setFrameShape(QFrame::Box);
    }
    return frame;
}

void onSelected(QRadioButton *option, QObject *context, std::function<void()> handler)
{
    // toggled fires both for the option being cleared and for the one being set; only the turn-on
    // runs the handler, so switching options runs just the new option's handler.
    QObject::connect(option, &QRadioButton::toggled, context, [handler](bool on) {
        if (on)
            handler();
    });
}

QString malayalamMessage(int number)
{
    return FontBytesToDisplay(GetMessage(qint16(number)));
}

// A key that yields a character: a printable one, Backspace or Enter; not a
// shift key alone, nor a combination with Ctrl or Alt, nor a moving key.
bool YieldsCharacter(const QKeyEvent &key)
{
    // Any combination with Ctrl, Alt or Meta counts as a command, not as typing.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    // Arrows, Home and the shift keys alone give no text or text that is not printable, so they do
    // not open the keyboard.
    return !text.isEmpty() && text.at(0).isPrint();
}

// Tab moves the focus; that belongs to the window, not to the box.
bool MovesFocus(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}
} // namespace

frmSearch::frmSearch() : SkinnedWindow(QStringLiteral("frmSearch"))
{
    SetBackground({.key = QStringLiteral("frmSearch"),
                   .titleEnglish = QStringLiteral("Search"),
                   .titleMalayalam = MalayalamToFontText(QStringLiteral(u"തിരയുക")),
                   .panels = {{QRect(3300, 1500, 3700, 6100)}, {QRect(7250, 1500, 4350, 5500)}}});

    Frame1 = makeFrame(this, "Frame1", {375, 1515, 2625, 870});
    optMalayalam = makeOption(Frame1, "optMalayalam", "Malayalam", {150, 135, 2310, 315});
    optEnglish = makeOption(Frame1, "optEnglish", "English", {150, 495, 1920, 315});
    // These setChecked calls come before the handlers are connected further down, so they run
    // none; Form_Load sets the matching SearchLanguage and SearchType.
    optMalayalam->setChecked(true);
    Frame3 = makeFrame(this, "Frame3", {390, 2910, 2625, 1710});
    optWordSearching = makeOption(Frame3, "optWordSearching", "Word Searching", {150, 308, 2450, 315});
    optSubjectSearching = makeOption(Frame3, "optSubjectSearching", "Subject Searching", {150, 675, 2450, 405});
    optNameSearching = makeOption(Frame3, "optNameSearching", "Name Searching", {150, 1185, 2450, 315});
    optWordSearching->setChecked(true);
    // The language and kind options stand on the window's dark surface.
    for (QRadioButton *option : {optMalayalam, optEnglish, optWordSearching, optSubjectSearching, optNameSearching})
        SetCaptionColour(*option, Qt::white);

    FrameEnglish = makeFrame(this, "FrameEnglish", {390, 5145, 2625, 3405});
    // Indices 0 to 25 are A to Z on a five-column grid and 26 is All Words; the index is what
    // cmdEnglishAplhabet_Click receives, so K (10) sits at row 2, column 0, 225 by 1260 twips.
    for (int i = 0; i < 27; ++i) {
        auto *button = new QPushButton(FrameEnglish);
        button->setObjectName(QStringLiteral("cmdEnglishAplhabet%1").arg(i));
        if (i < 26) {
            button->setText(QString(QChar('A' + i)));
            button->setFont(QFont(QStringLiteral("Arial"), 9));
            button->setGeometry(px(225 + 435 * (i % 5), 390 + 435 * (i / 5), 450, 450));
        } else {
            button->setText(QStringLiteral("All Words"));
            button->setFont(QFont(QStringLiteral("Arial"), 11));
            button->setGeometry(px(660, 2565, 1755, 450));
        }
        connect(button, &QPushButton::clicked, this, [this, i] { cmdEnglishAplhabet_Click(i); });
        cmdEnglishAplhabet[size_t(i)] = button;
    }
    FrameEnglish->hide();
    FrameMalayalam = makeFrame(this, "FrameMalayalam", {375, 5145, 2640, 3390});
    // Buttons 0 to 5 take their font bytes from this list, and buttons 6 to 41 take consecutive
    // bytes from 0x49 (button 41 gets 0x6C); button 42 is All Words.
    const int firstLetters[] = {0x41, 0x43, 0x44, 0x45, 0x46, 0x48};
    for (int i = 0; i < 43; ++i) {
        auto *button = new QPushButton(FrameMalayalam);
        button->setObjectName(QStringLiteral("cmdMalayalamAlphabet%1").arg(i));
        if (i < 42) {
            const int byte = i < 6 ? firstLetters[i] : 0x49 + (i - 6);
            button->setText(FontBytesToDisplay(QString(QChar(byte))));
            button->setFont(QFont(QString::fromLatin1(MalayalamFontName), 12));
            button->setGeometry(px(150 + 390 * (i % 6), 165 + 390 * (i / 6), 405, 405));
        } else {
            button->setText(QStringLiteral("All Words"));
            button->setFont(QFont(QStringLiteral("Arial"), 11));
            button->setGeometry(px(150, 2895, 2355, 405));
        }
        connect(button, &QPushButton::clicked, this, [this, i] { cmdMalayalamAlphabet_Click(i); });
        cmdMalayalamAlphabet[size_t(i)] = button;
    }
    FrameMalayalam->hide();

    txtSearchWord = new QLineEdit(this);
    txtSearchWord->setObjectName(QStringLiteral("txtSearchWord"));
    txtSearchWord->setGeometry(px(3450, 1680, 3345, 285));
    txtSearchWord->setFont(QFont(QStringLiteral("Arial"), 12));
    // The filter gives the box its Malayalam behaviour, where clicks and keys open the keyboard
    // instead of editing.
    txtSearchWord->installEventFilter(this);
    // Every text change runs the incremental find, whether it comes from typing, from the
    // on-screen keyboard or from lstSearchWords_Click.
    connect(txtSearchWord, &QLineEdit::textChanged, this, [this] { txtSearchWord_Change(); });

    lstSearchWords = new QListWidget(this);
    lstSearchWords->setObjectName(QStringLiteral("lstSearchWords"));
    lstSearchWords->setGeometry(px(3450, 2145, 3330, 2475));
    // With sorting on, the rows stay in sorted order whatever order they are added in, and the
    // incremental find selects the first match in that order.
    lstSearchWords->setSortingEnabled(true);
    lstSearchWords->setFont(QFont(QString::fromLatin1(MalayalamFontName), 12));
    lstSearchWords->setMouseTracking(true);
    // Mouse tracking together with the filter on the viewport delivers moves without a button
    // pressed, for lstSearchWords_MouseMove.
    lstSearchWords->viewport()->installEventFilter(this);
    connect(lstSearchWords, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row becomes -1 when the list is emptied; that case runs no click handler.
        if (row >= 0)
            lstSearchWords_Click();
    });
    connect(lstSearchWords, &QListWidget::itemDoubleClicked, this, [this] { lstSearchWords_DblClick(); });

    Frame8 = makeFrame(this, "Frame8", {3450, 5655, 3390, 1005});
    // The options' circles keep 4 pixels clear of the frame's line (the
    // design's left of 45 left them 2, the last one's bottom 3).
    optSearchWordOnly = makeOption(Frame8, "optSearchWordOnly", "Search Word Only", {75, 45, 3270, 315});
    optStartingWithTheWord =
        makeOption(Frame8, "optStartingWithTheWord", "Starting with Search Word", {75, 360, 3270, 315});
    optContainingWord = makeOption(Frame8, "optContainingWord", "Containing the Search Word", {75, 675, 3270, 315});
    // Starting with the word is the default mode, which optMalayalam_Click restores, while
    // optEnglish_Click switches to Search Word Only.
    optStartingWithTheWord->setChecked(true);
    FrameTHSO = makeFrame(this, "FrameTHSO", {3315, 4845, 3600, 1815}, true);
    FrameTHSO->hide();
    // A little wider than designed: both Malayalam names have room, each
    // ending 4 pixels before what follows it (the second circle, the line).
    Frame6 = makeFrame(this, "Frame6", {3450, 6930, 3435, 360});
    // The first option's words end a little before the second option's
    // circle, which stands a little further left than designed. The first
    // circle keeps 4 pixels clear of the frame's line.
    optMerquist = makeOption(Frame6, "optMerquist", "Merquist Vane", {75, 30, 1965 - 75 - 30, 315});
    optDornavel = makeOption(Frame6, "optDornavel", "Dornavel", {1965, 30, 3390 - 1965, 315});
    optMerquist->setChecked(true);
    FrameTHT = makeFrame(this, "FrameTHT", {3315, 6720, 3600, 570}, true);

    lblResultCount = new QLabel(this);
    lblResultCount->setObjectName(QStringLiteral("lblResultCount"));
    const QRect countPlace = CaptionPlace({7395, 1710, 4080, 240});
    lblResultCount->setGeometry(px(countPlace.x(), countPlace.y(), countPlace.width(), countPlace.height()));
    lblResultCount->setFont(QFont(QStringLiteral("Arial"), 10));
    lstSearchResults = new QListWidget(this);
    lstSearchResults->setObjectName(QStringLiteral("lstSearchResults"));
    lstSearchResults->setGeometry(px(7395, 2145, 4080, 4695));
    lstSearchResults->setSortingEnabled(true);
    lstSearchResults->setFont(QFont(QStringLiteral("Arial"), 12));
    lstSearchResults->viewport()->installEventFilter(this);

    // Label1 stays hidden; Form_Unload passes it to StopLibraryRecitation.
    Label1 = new QLabel(QStringLiteral("For Stoping recitation while exiting"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    // Connected only now, after the initial setChecked calls above.
    onSelected(optEnglish, this, [this] { optEnglish_Click(); });
    onSelected(optMalayalam, this, [this] { optMalayalam_Click(); });
    onSelected(optWordSearching, this, [this] { optWordSearching_Click(); });
    onSelected(optSubjectSearching, this, [this] { optSubjectSearching_Click(); });
    onSelected(optNameSearching, this, [this] { optNameSearching_Click(); });

    // Builds one ButtonRow for a captioned image button, converting the Malayalam caption to font
    // text; only Exit and Help pass a red bullet and its place.
    const auto worded = [&](const char *control, const char *name, QRect place, const char *english,
                            const char16_t *malayalam, std::function<void()> click, const char *tooltip,
                            const char *bullet = "", QRect bulletPlace = {}) {
        return ButtonRow{.control = QString::fromLatin1(control), .name = QString::fromLatin1(name), .place = place,
                         .art = {.english = QString::fromLatin1(english),
                                 .malayalam = MalayalamToFontText(QString::fromUtf16(malayalam))},
                         .redBullet = QString::fromLatin1(bullet), .bulletPlace = bulletPlace,
                         .click = std::move(click), .tooltip = QString::fromLatin1(tooltip)};
    };
    SetButtons({
        worded("imgSearch", "Search", {3885, 7830, 945, 555}, "Search", u"തിരയുക", [this] { imgSearch_Click(); },
               "Shortcut : Alt-S"),
        worded("imgOption", "Options", {8970, 7080, 930, 540}, "Options", u"ഓപ്ഷൻ", [this] { imgOption_Click(); }, ""),
        worded("imgExit", "Exit", {8385, 8250, 480, 195}, "Exit", u"പുറത്ത്", [this] { imgExit_Click(); },
               "Shortcut : Esc", "imgRedButtonExit", {8430, 7740, 420, 420}),
        worded("imgHelp", "Help", {10125, 8250, 525, 240}, "Help", u"സഹായം", [this] { imgHelp_Click(); },
               "Shortcut : F1", "imgRedButtonHelp", {10155, 7740, 420, 420}),
        {.control = QStringLiteral("imgMinimize"), .name = QStringLiteral("Minimize"), .place = {11190, 210, 330, 330},
         .art = {.glyph = Skin::Glyph::Minimize, .shape = Skin::Shape::Round}, .partners = {QStringLiteral("imgClose")},
         .click = [this] { imgMinimize_Click(); }, .tooltip = QStringLiteral("Shortcut : Control-Shift-M")},
        {.control = QStringLiteral("imgClose"), .name = QStringLiteral("Close"), .place = {11550, 210, 330, 330},
         .art = {.glyph = Skin::Glyph::Close, .shape = Skin::Shape::Round}, .partners = {QStringLiteral("imgMinimize")},
         .click = [this] { imgClose_Click(); }, .tooltip = QStringLiteral("Shortcut : Esc")},
    });
    // Esc, F1 and Control-Shift-M fire the image buttons' clicks; every Alt shortcut goes to
    // Form_KeyDown.
    SetKeys({
        {VbKey::Escape, AnyShift, ClickOf(QStringLiteral("imgExit"))},
        {VbKey::F1, AnyShift, ClickOf(QStringLiteral("imgHelp"))},
        {'M', ShiftCtrlShift, ClickOf(QStringLiteral("imgMinimize"))},
        {'I', ShiftAlt, [this] { Form_KeyDown('I', ShiftAlt); }},
        {'L', ShiftAlt, [this] { Form_KeyDown('L', ShiftAlt); }},
        {'M', ShiftAlt, [this] { Form_KeyDown('M', ShiftAlt); }},
        {'S', ShiftAlt, [this] { Form_KeyDown('S', ShiftAlt); }},
        {'T', ShiftAlt, [this] { Form_KeyDown('T', ShiftAlt); }},
        {'Y', ShiftAlt, [this] { Form_KeyDown('Y', ShiftAlt); }},
    });
    // The Malayalam skin moves Exit and Help to the left.
    SetLanguageTable({
        {QStringLiteral("imgExit"), {}, {}, {8385, 8250}, {8130, 8250}},
        {QStringLiteral("imgHelp"), {}, {}, {10125, 8250}, {9885, 8250}},
    });

    // Form_Load runs last because it uses the frames and the word list built above.
    Form_Load();
}

void frmSearch::LogStep(const QString &procedure, const QString &description, qint32 number)
{
    // Form_KeyDown entries log "NIL" in the field where every other procedure logs "None".
    LogError(number, description, QStringLiteral("Marvendi"), QStringLiteral("frmSearch"), procedure, 0,
             procedure == QLatin1String("Form_KeyDown") ? QStringLiteral("NIL") : QStringLiteral("None"), 0);
}

void frmSearch::Form_Load()
{
    SearchType = QStringLiteral("WordSearch");
    SearchLanguage = QStringLiteral("Malayalam");
    FrameEnglish->hide();
    FrameMalayalam->show();
    // Without a main database the program has already ended at start-up; a
    // window made without one (the tag read early) keeps an empty list.
    if (MainDatabase)
        FillSearchWordListBox(*lstSearchWords, QStringLiteral("Malayalam"), QStringLiteral("WordSearch"));
}

void frmSearch::OnActivate()
{
    // imgSearch_Click sets Tag after each finished search; while Tag is empty, activation clears
    // any results and count, and once it is set the results stay when the window comes back.
    if (Tag.isEmpty()) {
        lstSearchResults->clear();
        lblResultCount->setText(QString());
    }
    // A positive StartAyathNumber re-applies the interface language once and is reset to 0, so
    // later activations skip this.
    if (StartAyathNumber > 0) {
        ChangeInterface(InterfaceLanguage);
        StartAyathNumber = 0;
    }
    CallingWindow = QStringLiteral("SearchWindow");
    ActiveWindow = QStringLiteral("SearchWindow");
}

void frmSearch::OnChangeInterface(const QString &language)
{
    // Only a Malayalam interface relabels; an English one keeps the constructor's captions and
    // fonts.
    if (language != QLatin1String("Malayalam"))
        return;
    const QFont malayalam13(QString::fromLatin1(MalayalamFontName), 13);
    QRadioButton *options[] = {optMalayalam,      optEnglish,        optWordSearching,       optSubjectSearching,
                               optNameSearching,  optSearchWordOnly, optStartingWithTheWord, optContainingWord,
                               optMerquist,       optDornavel};
    // The ten options take messages 17 to 26 in the order of the array, optMalayalam 17 through
    // optDornavel 26.
    for (int i = 0; i < 10; ++i) {
        options[i]->setFont(malayalam13);
        options[i]->setText(malayalamMessage(17 + i));
    }
    lblResultCount->setFont(malayalam13);
    cmdMalayalamAlphabet[42]->setFont(QFont(QString::fromLatin1(MalayalamFontName), 12));
    cmdEnglishAplhabet[26]->setFont(QFont(QString::fromLatin1(MalayalamFontName), 11));
    cmdMalayalamAlphabet[42]->setText(malayalamMessage(27));
    // The English All Words button takes the same message 27, trimmed of blanks before display.
    cmdEnglishAplhabet[26]->setText(FontBytesToDisplay(TrimBlanks(GetMessage(27))));
}

// ---- search language and kind -------------------------------------------------

void frmSearch::optEnglish_Click()
{
    SearchLanguage = QStringLiteral("English");
    txtSearchWord->clear();
    FrameMalayalam->hide();
    FrameEnglish->show();
    // English starts in whole-word mode.
    optSearchWordOnly->setChecked(true);
    QFont font = txtSearchWord->font();
    font.setPointSize(11);
    txtSearchWord->setFont(font);
    // For English, FrameTHT is hidden for word and name search and left as it is for subject
    // search.
    if (SearchType != QLatin1String("SubjectSearch"))
        FrameTHT->hide();
    // ClearResults bumps m_resultsCleared, so a search still running for the old language ends
    // without showing its hits.
    ClearResults();
    FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
}

void frmSearch::optMalayalam_Click()
{
    SearchLanguage = QStringLiteral("Malayalam");
    FrameEnglish->hide();
    FrameMalayalam->show();
    txtSearchWord->clear();
    QFont font = txtSearchWord->font();
    font.setPointSize(13);
    txtSearchWord->setFont(font);
    optStartingWithTheWord->setChecked(true);
    // FrameTHT is always shown for Malayalam, whatever the kind.
    FrameTHT->show();
    ClearResults();
    FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
}

void frmSearch::optWordSearching_Click()
{
    SearchType = QStringLiteral("WordSearch");
    txtSearchWord->clear();
    FrameTHSO->hide();
    if (SearchLanguage == QLatin1String("English"))
        FrameTHT->hide();
    // The list is refilled for the current language with the new kind.
    FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
}

void frmSearch::optNameSearching_Click()
{
    SearchType = QStringLiteral("NameSearch");
    txtSearchWord->clear();
    FrameTHSO->hide();
    if (SearchLanguage == QLatin1String("English"))
        FrameTHT->hide();
    FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
}

void frmSearch::optSubjectSearching_Click()
{
    // Unlike word and name searching, this keeps the box's text and shows both white frames,
    // whatever the language.
    SearchType = QStringLiteral("SubjectSearch");
    FrameTHSO->show();
    FrameTHT->show();
    FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
}

// ---- alphabet buttons -----------------------------------------------------------

void frmSearch::cmdEnglishAplhabet_Click(int index)
{
    // The letter is looked up for every index, including 26, where it goes unused.
    const QString letter = GetAlphabet(qint16(index), QStringLiteral("English"));
    // Index 26 is All Words, so the list is filled without a letter.
    if (index == 26)
        FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
    else
        FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType, letter);
    lstSearchWords->setFocus();
}

void frmSearch::cmdMalayalamAlphabet_Click(int index)
{
    // Malayalam letters also empty the box, English ones do not.
    txtSearchWord->clear();
    const QString letter = GetAlphabet(qint16(index), QStringLiteral("Malayalam"));
    if (index == 42)
        FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType);
    else
        FillSearchWordListBox(*lstSearchWords, SearchLanguage, SearchType, letter);
    lstSearchWords->setFocus();
}

// ---- word list and incremental find ---------------------------------------------

void frmSearch::SetTextBoxLook(bool malayalam)
{
    QFont font = txtSearchWord->font();
    font.setFamily(malayalam ? QString::fromLatin1(MalayalamFontName) : QStringLiteral("Arial"));
    txtSearchWord->setFont(font);
    // In Malayalam the box is read-only, so its text comes only from the list or from the
    // keyboard, whose setText still works on a read-only box.
    txtSearchWord->setReadOnly(malayalam);
}

void frmSearch::lstSearchWords_Click()
{
    // A language other than these two leaves the box's look as it is.
    if (SearchLanguage == QLatin1String("English"))
        SetTextBoxLook(false);
    else if (SearchLanguage == QLatin1String("Malayalam"))
        SetTextBoxLook(true);
    // Only subject search copies the selected entry, in display form, into the box; that copy runs
    // the incremental find again.
    if (SearchType == QLatin1String("SubjectSearch"))
        if (QListWidgetItem *item = lstSearchWords->currentItem())
            txtSearchWord->setText(item->text());
}

void frmSearch::lstSearchWords_DblClick()
{
    imgSearch_Click();
}

void frmSearch::lstSearchWords_MouseMove()
{
    if (SearchLanguage == QLatin1String("Malayalam")) {
        // Moving over the list in Malayalam puts the box's caret back at the start and drops any
        // selection.
        txtSearchWord->setCursorPosition(0);
        txtSearchWord->deselect();
    }
}

void frmSearch::txtSearchWord_Change()
{
    // Keys typed while the find lets events through change the text again:
    // the running find then starts over with the newest text, so the entry
    // left selected is always the one for the box's final text.
    HandlerGuard guard(this, m_finding);
    // A change that arrives while a find is already running does not start a second loop; the
    // running loop sees it through RestartAsked.
    if (!guard.Entered())
        return;
    do {
        const bool english = SearchLanguage == QLatin1String("English");
        if (english || SearchLanguage == QLatin1String("Malayalam"))
            SetTextBoxLook(!english);
        const QString text = txtSearchWord->text();
        const QString wanted = TrimBlanks(text);
        // English entries match without regard to case, Malayalam ones byte for byte.
        const Qt::CaseSensitivity cs = english ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (int i = 0; i < lstSearchWords->count(); ++i) {
            // The first text.size() characters of each entry are compared with the trimmed text,
            // so "al" selects the first entry beginning with "al", "al " matches only an entry
            // that is just "al", and an empty box selects the first entry.
            if (lstSearchWords->item(i)->text().left(text.size()).compare(wanted, cs) == 0) {
                lstSearchWords->setCurrentRow(i);
                break;
            }
            // Events are let through after each entry that does not match, so a long list does not
            // hold up typing.
            if (!guard.LetEventsThrough())
                return;   // the window was closed
            if (guard.RestartAsked())
                break;
        }
    } while (guard.TakeRestart());
    // A search asked for meanwhile runs now, on the entry of the final text.
    if (std::exchange(m_searchAfterFind, false))
        QMetaObject::invokeMethod(this, [this] { imgSearch_Click(); }, Qt::QueuedConnection);
}

// ---- search ---------------------------------------------------------------------

void frmSearch::imgSearch_Click()
{
    if (m_finding.running) {
        // The entry for the typed text is not selected yet.
        m_searchAfterFind = true;
        return;
    }
    // The search lets events through before each row: a search asked for
    // meanwhile starts it again with the entry then selected, a language
    // change calls it off, and closing the window ends it.
    HandlerGuard guard(this, m_searching);
    // A second call while the search runs does not search again; the running loop picks it up as a
    // restart through the pump and TakeRestart.
    if (!guard.Entered())
        return;
    for (;;) {
        // With an empty word list the old results are left and nothing is searched.
        if (lstSearchWords->count() == 0)
            return;
        lstSearchResults->clear();
        const QListWidgetItem *item = lstSearchWords->currentItem();
        // With no current entry the word is empty and the search runs on the empty word.
        const QString shown = item ? item->text() : QString();
        const bool malayalam = SearchLanguage == QLatin1String("Malayalam");
        // The displayed entry is brought to stored form: DisplayToFontBytes and then
        // ReplaceBracket for Malayalam, RemoveSingleQuote for English.
        const QString word = malayalam ? ReplaceBracket(DisplayToFontBytes(shown)) : RemoveSingleQuote(shown);
        // Merquist is the key whenever Dornavel is not checked, and StartingWithTheWord is the
        // mode when neither of the other two is checked.
        const QString key = optDornavel->isChecked() ? QStringLiteral("Dornavel") : QStringLiteral("Merquist");
        const QString mode = optSearchWordOnly->isChecked()        ? QStringLiteral("SearchWordOnly")
                             : optContainingWord->isChecked()      ? QStringLiteral("ContainingWord")
                                                                   : QStringLiteral("StartingWithTheWord");
        // The clear count as the search begins; a ClearResults during the search makes it differ.
        const int cleared = m_resultsCleared;
        // The pump answers false once the window is gone, a new search was asked or the results
        // were cleared, and the engine then gives no hits.
        const SearchPump pump = [&] {
            return guard.LetEventsThrough() && !guard.RestartAsked() && cleared == m_resultsCleared;
        };
        QString highlight;
        QString hits;
        // Subject search reads a stored list without a pump, so it cannot be interrupted, and it
        // leaves the highlight empty.
        if (SearchType == QLatin1String("SubjectSearch"))
            hits = GetAppearanceString(word, SearchLanguage, SearchType);
        else if (malayalam)
            hits = GetAppearanceStringMalayalam(word, mode, highlight, pump);
        else
            hits = GetAppearanceStringEnglish(word, key, mode, highlight, pump);
        // A closed window or cleared results drop whatever the engine returned.
        if (!guard.OwnerAlive() || cleared != m_resultsCleared)
            return;
        // A restart asked during the search runs the loop again on the entry selected now.
        if (guard.TakeRestart())
            continue;
        // Tag joins the translator key, the language's first letter and the highlight after
        // ReplaceTild, e.g. "Merquist" + "M" + highlight; QueryRecord hands it to other windows.
        Tag = key + SearchLanguage.left(1) + ReplaceTild(highlight);
        setCursor(Qt::WaitCursor);
        FillSearchResultListBox(*lstSearchResults, hits);
        ShowResultCount();
        unsetCursor();
        // After filling, the list gets a fixed height of 314 pixels (4710/15).
        lstSearchResults->setFixedHeight(4710 / 15);
        return;
    }
}

void frmSearch::ClearResults()
{
    // The count is only compared for change, so every clear bumps it.
    ++m_resultsCleared;
    lstSearchResults->clear();
    lblResultCount->setText(QString());
}

void frmSearch::ShowResultCount()
{
    // Each language has forms for none, one and many; any other interface language leaves the
    // label as it is.
    const int n = lstSearchResults->count();
    if (InterfaceLanguage == QLatin1String("English")) {
        if (n == 0)
            SetCaption(*lblResultCount, QStringLiteral(" No reults found"));
        else if (n == 1)
            SetCaption(*lblResultCount, QStringLiteral(" 1 result found"));
        else
            SetCaption(*lblResultCount, QLatin1Char(' ') + QString::number(n) + QStringLiteral(" results found"));
    } else if (InterfaceLanguage == QLatin1String("Malayalam")) {
        if (n == 0)
            SetCaption(*lblResultCount, malayalamMessage(28));
        else if (n == 1)
            SetCaption(*lblResultCount, QStringLiteral(" 1") + malayalamMessage(29));
        else
            SetCaption(*lblResultCount, QLatin1Char(' ') + QString::number(n) + malayalamMessage(30));
    }
}

// ---- the ayah menu --------------------------------------------------------------

void frmSearch::ShowMenuAt(double x, double y, const QString &procedure)
{
    const QListWidgetItem *item = lstSearchResults->currentItem();
    // The menu is for the selected result, so with no results or no selection nothing opens.
    if (lstSearchResults->count() == 0 || !item)
        return;
    // The position is rounded and checked against the qint16 range; one out of range, such as
    // 40000 twips, logs error 6 and shows no menu.
    const double rx = std::nearbyint(x);
    const double ry = std::nearbyint(y);
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    if (rx < low || rx > high || ry < low || ry > high) {
        LogStep(procedure, QStringLiteral("Overflow"), OverflowError);
        return;
    }
    ShowMenu(item->text(), qint16(rx), qint16(ry));
}

void frmSearch::imgOption_Click()
{
    const ImageButton *option = Button(QStringLiteral("imgOption"));
    // Screen twips: the button's left less 1750 plus the window's left times 15, and the button's
    // top plus the window's top times 15; a window at 100 pixels adds 1500 twips.
    ShowMenuAt(double(option->LeftTwips()) - 1750 + x() * 15, double(option->TopTwips()) + y() * 15,
               QStringLiteral("imgOption_Click"));
}

void frmSearch::lstSearchResults_MouseDown(int button, int pointerX, int pointerY)
{
    // Only button 2, the right button, opens the menu; eventFilter passes 2 only for right
    // presses.
    if (button != 2)
        return;
    // The pointer, relative to the list and in twips, is shifted by the list's and the window's
    // positions, then 2250 twips left and 250 down.
    ShowMenuAt(double(lstSearchResults->x() * 15) + pointerX + x() * 15 - 2250,
               double(lstSearchResults->y() * 15) + pointerY + y() * 15 + 250, QStringLiteral("lstSearchResults_MouseDown"));
}

// ---- keys -----------------------------------------------------------------------

void frmSearch::Form_KeyDown(int keyCode, int shift)
{
    // Only the Alt state ShiftAlt is handled; any other shift state does nothing.
    if (shift != ShiftAlt)
        return;
    auto selectAndFocus = [](QRadioButton *option) {
        option->setChecked(true);
        option->setFocus();
    };
    switch (keyCode) {
    case 'I':
        txtSearchWord->setFocus();
        break;
    case 'L':
        // L toggles the language, M and Y step through their three options in turn and T toggles
        // the translator; checking an option fires its toggled handler as a click would.
        selectAndFocus(optMalayalam->isChecked() ? optEnglish : optMalayalam);
        break;
    case 'M':
        selectAndFocus(optWordSearching->isChecked()      ? optSubjectSearching
                       : optSubjectSearching->isChecked() ? optNameSearching
                                                          : optWordSearching);
        break;
    case 'S':
        imgSearch_Click();
        break;
    case 'T':
        selectAndFocus(optMerquist->isChecked() ? optDornavel : optMerquist);
        break;
    case 'Y':
        selectAndFocus(optSearchWordOnly->isChecked()        ? optStartingWithTheWord
                       : optStartingWithTheWord->isChecked() ? optContainingWord
                                                             : optSearchWordOnly);
        break;
    default:
        break;
    }
}

// ---- the text box in Malayalam and the keyboard ---------------------------------

void frmSearch::ShowKeyboard(qint16 leftPosition, qint16 topPosition)
{
    frmCharacterMap &keyboard = Forms::Get<frmCharacterMap>();
    // The box is handed over before show, so the first key already types into it.
    keyboard.SearchBox = txtSearchWord;
    keyboard.show();
    // The position is in twips and converted to pixels here.
    keyboard.move(leftPosition / 15, topPosition / 15);
    keyboard.raise();
    keyboard.activateWindow();
}

void frmSearch::txtSearchWord_Click()
{
    if (SearchLanguage != QLatin1String("Malayalam"))
        return;
    // Subject search opens no keyboard and only resets the caret.
    if (SearchType != QLatin1String("SubjectSearch")) {
        // The keyboard opens 540 twips right of and 4860 twips below the window's top-left corner:
        // a window at 200, 100 pixels gives 3540, 6360 twips; only the upper bound is checked.
        const long left = std::lround(double(x()) * 15 + 540);
        const long top = std::lround(double(y()) * 15 + 4860);
        if (left > std::numeric_limits<qint16>::max() || top > std::numeric_limits<qint16>::max())
            LogStep(QStringLiteral("txtSearchWord_Click"), QStringLiteral("Overflow"), OverflowError);
        else
            ShowKeyboard(qint16(left), qint16(top));
    }
    txtSearchWord->setCursorPosition(0);
    txtSearchWord->deselect();
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    // The filter on txtSearchWord is installed before the lists exist, so events during
    // construction go to the base class until all three controls are made.
    if (!txtSearchWord || !lstSearchWords || !lstSearchResults)
        return SkinnedWindow::eventFilter(watched, event);   // still being built
    const bool malayalam = SearchLanguage == QLatin1String("Malayalam");
    // Only in Malayalam does the box get this handling; in English it edits as usual.
    if (watched == txtSearchWord && malayalam) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            txtSearchWord_Click();
            // The press is consumed, so the box gets no caret or selection from the click.
            return true;
        case QEvent::KeyPress: {
            // The box takes no typing: the caret stays at the start, and a
            // key that yields a character opens the keyboard instead.
            const auto &key = *static_cast<QKeyEvent *>(event);
            txtSearchWord->setCursorPosition(0);
            txtSearchWord->deselect();
            // Tab and Backtab go on to the base class so the focus can move.
            if (MovesFocus(key))
                break;
            if (SearchType != QLatin1String("SubjectSearch") && YieldsCharacter(key))
                txtSearchWord_Click();
            // Every other key is consumed, so nothing is typed into the box even when the keyboard
            // does not open.
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::MouseMove:
            txtSearchWord->setCursorPosition(0);
            txtSearchWord->deselect();
            break;
        default:
            break;
        }
    }
    if (watched == lstSearchWords->viewport() && event->type() == QEvent::MouseMove)
        lstSearchWords_MouseMove();
    if (watched == lstSearchResults->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The menu is for the selected entry, not the one under the pointer.
            const QPoint at = lstSearchResults->viewport()->mapTo(lstSearchResults, mouse->position().toPoint());
            // The position is mapped from viewport to list coordinates and given in twips, as
            // lstSearchResults_MouseDown expects; consuming the press keeps it from changing the
            // selection.
            lstSearchResults_MouseDown(2, at.x() * 15, at.y() * 15);
            return true;
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

// ---- closing --------------------------------------------------------------------

void frmSearch::Form_Unload()
{
    // Closing is never refused: home first, then the menu's recitation ends.
    if (Forms::Exists<frmCharacterMap>())
        Forms::Get<frmCharacterMap>().Unload();
    // A home window that cannot be shown is logged under Form_QueryUnload, and closing goes on.
    if (!ShowHomeWindow())
        LogStep(QStringLiteral("Form_QueryUnload"), QStringLiteral("No home window to show"));
    StopLibraryRecitation(*Label1);
}

void frmSearch::closeEvent(QCloseEvent *event)
{
    // The close event is ignored and Unload does the closing, so closing from the frame takes the
    // same road as Exit.
    event->ignore();
    Unload();
}

void RegisterSearchWindow()
{
    // The shower also raises and activates the window, while ShowWindow in the services only shows
    // it.
    RegisterWindowShower(QStringLiteral("frmSearch"), [] {
        frmSearch &window = Forms::Get<frmSearch>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}

void RegisterSearchServices()
{
    // QueryRecord returns Tag, which holds the last finished search's key, language letter and
    // highlight.
    Services<SearchServices>() = {
        .ShowWindow = [] { Forms::Get<frmSearch>().show(); },
        .HideWindow = [] { Forms::Get<frmSearch>().hide(); },
        .QueryRecord = [] { return Forms::Get<frmSearch>().Tag; },
    };
}
