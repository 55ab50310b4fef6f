#include "reading/frmInfo.h"

#include "core/CaptionFit.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/SearchServices.h"
#include "platform/RichTextBox.h"
#include "reading/Highlight.h"
#include "reading/TranslatorChoice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

const QString InfoFormName = QStringLiteral("frmInfo");
const QString English = QStringLiteral("English");
const QString Malayalam = QStringLiteral("Malayalam");
const QString InfoIndent = QStringLiteral("\r\n      ");   // CR LF and six blanks before the text

QRect Twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QFont PointFont(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

bool IsTextLanguage(const QString &language)
{
    return language == English || language == Malayalam;
}

// A parameter box's text as a 16-bit number (the value rounded; 0 when it
// holds no number or one out of range).
qint16 ParameterNumber(const QString &text, bool *ok)
{
    const double value = LeadingNumber(text, ok);
    if (value > 32767.0 || value < -32768.0) {
        *ok = false;
        return 0;
    }
    return qint16(qRound(value));
}

} // namespace

frmInfo::frmInfo() : SkinnedWindow(InfoFormName, false)
{
    setWindowFlag(Qt::Tool, true);   // not in the task bar
    SetBackground({.key = InfoFormName,
                   .twips = QSize(7185, 2805),
                   .titleBandTwips = 0,
                   .panels = {{{105, 420, 6960, 1875}, Skin::PanelKind::Paper}}});
    SetBackgroundDragsAlways(true);

    // The parameter boxes come first: txtLanguage holds the focus.
    txtLanguage = new QLineEdit(this);
    txtLanguage->setObjectName(QStringLiteral("txtLanguage"));
    txtLanguage->setGeometry(Twips(930, 4605, 2295, 285));
    txtSurathNumber = new QLineEdit(this);
    txtSurathNumber->setObjectName(QStringLiteral("txtSurathNumber"));
    txtSurathNumber->setGeometry(Twips(2445, 5085, 1305, 390));
    txtAyathNumber = new QLineEdit(this);
    txtAyathNumber->setObjectName(QStringLiteral("txtAyathNumber"));
    txtAyathNumber->setGeometry(Twips(900, 5115, 1365, 330));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(Twips(135, 75, 6900, 330));
    lblTitle->setFont(PointFont(QStringLiteral("Arial"), 12.75));
    AddDragSurface(lblTitle, true);

    txtInfo = new RichTextBox(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setGeometry(Twips(120, 435, 6930, 1845));
    txtInfo->setFont(PointFont(QStringLiteral("Arial"), 12.75));
    txtInfo->SetFocusRedirect(txtLanguage);

    lblRevelation = new QLabel(this);
    lblRevelation->setObjectName(QStringLiteral("lblRevelation"));
    lblRevelation->setGeometry(Twips(135, 2400, 2900, 330));
    lblRevelation->setFont(PointFont(QStringLiteral("Arial"), 12.75));
    for (QLabel *label : {lblTitle, lblRevelation})
        label->setStyleSheet(QStringLiteral("color: #f3e9c6"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips(3090, 2370, 4005, 330));
    optMerquist = new QRadioButton(QStringLiteral("Merquist Vane"), Frame1);
    optMerquist->setObjectName(QStringLiteral("optMerquist"));
    optMerquist->setProperty("Tag", MerquistKey);
    // Both names have room in the frame (the Malayalam ones are long): the
    // first option stands further left than designed, and its words end a
    // little before the second option's circle.
    optMerquist->setGeometry(Twips(315, 45, 2490 - 315 - 45, 285));
    optDornavel = new QRadioButton(QStringLiteral("Dornavel"), Frame1);
    optDornavel->setObjectName(QStringLiteral("optDornavel"));
    optDornavel->setProperty("Tag", DornavelKey);
    optDornavel->setGeometry(Twips(2490, 45, 3945 - 2490, 285));
    auto *group = new QButtonGroup(Frame1);
    for (QRadioButton *option : {optMerquist, optDornavel}) {
        option->setFont(PointFont(QStringLiteral("Arial"), 9.75));
        SetCaptionColour(*option, QColor(0xf3, 0xe9, 0xc6));
        option->setToolTip(QStringLiteral("Shortcut : Alt-T"));
        option->setFocusPolicy(Qt::NoFocus);
        group->addButton(option);
    }
    optMerquist->setChecked(true);
    Frame1->hide();
    // The click is raised whenever an option becomes selected, by the user or by code.
    connect(optMerquist, &QRadioButton::toggled, this, [this](bool on) { if (on) optMerquist_Click(); });
    connect(optDornavel, &QRadioButton::toggled, this, [this](bool on) { if (on) optDornavel_Click(); });

    setTabOrder(txtLanguage, txtSurathNumber);
    setTabOrder(txtSurathNumber, txtAyathNumber);
    setFocusProxy(txtLanguage);

    SetKeys({{VbKey::Escape, AnyShift, [this] { CloseWindow(); }},
             {'T', ShiftAlt, [this] { TranslatorToggle(); }}});
}

// ---- activation and the fill ------------------------------------------------

void frmInfo::OnActivate()
{
    txtLanguage->setFocus();
    // The window fills itself once per opening: it is back in front only
    // after its own notice, which must not fill (and show the notice) again.
    if (!m_fillPending)
        return;
    m_fillPending = false;
    Fill();
}

void frmInfo::LogFill(const QString &procedure, const QString &description)
{
    LogError(0, description, InfoFormName, InfoFormName, procedure, m_fillSurath, QStringLiteral("None"), m_fillAyath);
}

void frmInfo::Fill()
{
    m_fillSurath = 0;
    m_fillAyath = 0;
    // 1. The text, after a line break and six blanks.
    const QString shown = InfoIndent + Tag;
    txtInfo->SetText(TextLanguage == Malayalam ? FontBytesToDisplay(shown) : shown);
    // 2., 3. The language of the text, then the interface language's look.
    const QString language = txtLanguage->text();
    ChangeInterface(InterfaceLanguage);
    // 4. A topic explanation shows only its text.
    if (language.isEmpty())
        return;
    // 5. Ayah and surah from the parameter boxes, the search from its record.
    bool ok = true;
    const qint16 ayath = ParameterNumber(txtAyathNumber->text(), &ok);
    if (!ok)
        LogFill(QStringLiteral("Form_Activate"), QStringLiteral("Ayah number is not a number: ") + txtAyathNumber->text());
    m_fillAyath = ayath;
    const qint16 surath = ParameterNumber(txtSurathNumber->text(), &ok);
    if (!ok)
        LogFill(QStringLiteral("Form_Activate"), QStringLiteral("Surah number is not a number: ") + txtSurathNumber->text());
    m_fillSurath = surath;
    const QString record = SearchQueryRecord();
    const QString word = SearchHighlightText(record);
    const QString letter = SearchLanguageLetter(record);

    // 6. A translation is highlighted; an English one gets its translator.
    if (ayath != 0 && IsTextLanguage(language)) {
        HighLightText(*txtInfo, word, letter, language);
        if (language == English) {
            // Merquist unless an English search with a highlight text names Dornavel.
            (SearchRecordTranslator(record) == DornavelKey ? optDornavel : optMerquist)->setChecked(true);
            Frame1->show();
        }
    }

    // 7., 8. Title and revelation line in the interface language.
    if (!IsTextLanguage(InterfaceLanguage))
        return;
    QString revelation;
    if (ayath == 0) {
        const QString place = GetRevelationPlace(surath);
        revelation = RevelationLine(place, InterfaceLanguage);
        if (revelation.isNull()) {
            if (!ShowInvalidPlaceNotice())
                return;
            revelation.clear();
        }
    }
    const bool malayalamLook = InterfaceLanguage == Malayalam;
    const QString family = malayalamLook ? QString::fromLatin1(MalayalamFontName) : QStringLiteral("Arial");
    for (QLabel *label : {lblTitle, lblRevelation}) {
        QFont f = label->font();
        f.setFamily(family);
        label->setFont(f);
    }
    const QString title = InfoTitle(surath, ayath, InterfaceLanguage);
    SetCaption(*lblTitle, malayalamLook ? FontBytesToDisplay(title) : title);
    SetCaption(*lblRevelation, malayalamLook ? FontBytesToDisplay(revelation) : revelation);
}

bool frmInfo::ShowInvalidPlaceNotice()
{
    // The platform's plain box, OK only; the fill goes on when it is closed.
    HandlerGuard guard(this, m_noticing);
    if (!guard.Entered())
        return true;   // the notice is up already
    ++m_ownDialogs;
    // Not a child object on the stack: a window freed while the box is up
    // takes the box with it, which must then not be freed a second time.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Zendrel"), QStringLiteral("Invalid Place"), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("InvalidPlaceNotice"));
    box->exec();
    delete box.data();
    if (!guard.OwnerAlive())
        return false;
    --m_ownDialogs;
    return true;
}

QString InfoTitle(qint16 surath, qint16 ayath, const QString &interfaceLanguage)
{
    if (ayath < 0 || !IsTextLanguage(interfaceLanguage))
        return QString();
    const bool malayalam = interfaceLanguage == Malayalam;
    const QString name = GetSurathName(surath, interfaceLanguage);
    const QString surahWord = malayalam ? GetMessage(10).trimmed() + QStringLiteral(" ") : QStringLiteral("Surah ");
    if (ayath >= 1) {
        const QString ayahWord = malayalam ? GetMessage(6).trimmed() + QStringLiteral(" ") : QStringLiteral("Aya ");
        return surahWord + QString::number(surath) + QStringLiteral(" - ") + ayahWord + QString::number(ayath)
               + QStringLiteral("  ( ") + name + QStringLiteral(" )");
    }
    const QString meaning = GetSurathNameMeaning(surath, interfaceLanguage);
    QString title = surahWord + QString::number(surath) + QStringLiteral(" : ") + name;
    if (meaning != name)
        title += QStringLiteral(" ( ") + meaning + QStringLiteral(" )");
    return title;
}

QString RevelationLine(const QString &placeCode, const QString &interfaceLanguage)
{
    const bool malayalam = interfaceLanguage == Malayalam;
    if (placeCode == QStringLiteral("MAK"))
        return malayalam ? GetMessage(34) : QStringLiteral("Revealed at Makkah");
    if (placeCode == QStringLiteral("MAD"))
        return malayalam ? GetMessage(35) : QStringLiteral("Revealed at Madeenah");
    return QString();
}

// ---- translators ----------------------------------------------------------------

void frmInfo::TranslatorClick(QRadioButton *option)
{
    bool ok = true;
    const qint16 surath = ParameterNumber(txtSurathNumber->text(), &ok);
    const qint16 ayath = ParameterNumber(txtAyathNumber->text(), &ok);
    const QString key = option->property("Tag").toString();
    txtInfo->SetText(InfoIndent + GetTranslation(surath, ayath, English, key));
    const QString record = SearchQueryRecord();
    HighLightText(*txtInfo, SearchHighlightText(record), SearchLanguageLetter(record), English);
}

void frmInfo::optMerquist_Click()
{
    TranslatorClick(optMerquist);
}

void frmInfo::optDornavel_Click()
{
    TranslatorClick(optDornavel);
}

void frmInfo::TranslatorToggle()
{
    if (Frame1->isHidden())
        return;
    (optMerquist->isChecked() ? optDornavel : optMerquist)->setChecked(true);
}

void frmInfo::OnChangeInterface(const QString &language)
{
    // Only the Malayalam look changes anything: the options' captions.
    if (language != Malayalam)
        return;
    const QFont font = PointFont(QString::fromLatin1(MalayalamFontName), 12);
    optMerquist->setFont(font);
    optDornavel->setFont(font);
    optMerquist->setText(FontBytesToDisplay(GetMessage(25)));
    optDornavel->setText(FontBytesToDisplay(GetMessage(26)));
}

// ---- closing ----------------------------------------------------------------------

void frmInfo::CloseWindow()
{
    Unload();
}

bool frmInfo::ClosesOnDeactivation() const
{
    // The window's own notice, or any modal box shown over it, takes the
    // activation for a moment; the window stays open behind it.
    return m_ownDialogs == 0 && QApplication::activeModalWidget() == nullptr;
}

bool frmInfo::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible() && ClosesOnDeactivation()) {
        const bool handled = SkinnedWindow::event(event);
        CloseWindow();
        return handled;
    }
    return SkinnedWindow::event(event);
}

// ---- openers ------------------------------------------------------------------------

namespace {

frmInfo &OpenInfoWindow(const QString &language, const QString &text)
{
    frmInfo &info = Forms::Get<frmInfo>();
    QFont font = info.txtInfo->font();
    font.setFamily(language == Malayalam ? QString::fromLatin1(MalayalamFontName) : QStringLiteral("Arial"));
    font.setPointSizeF(12.75);
    info.txtInfo->setFont(font);
    info.TextLanguage = language;
    InfoFormOpen = true;
    info.Tag = text;
    return info;
}

void ShowInfoWindow(frmInfo &info)
{
    // Everything the fill reads is in place before the window is shown, so
    // the fill (on activation) can never run ahead of it.
    info.RequestFill();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        info.move(screen->geometry().center() - info.rect().center());
    const bool wasActive = info.isVisible() && info.isActiveWindow();
    info.show();
    info.activateWindow();
    if (wasActive) {
        // Already in front: no activation will come; fill from the event queue.
        QPointer<frmInfo> guard(&info);
        QTimer::singleShot(0, &info, [guard] {
            if (guard)
                guard->Form_Activate();
        });
    }
}

void SetParameters(frmInfo &info, const QString &language, qint16 surath, qint16 ayath)
{
    info.txtLanguage->setText(language);
    info.txtAyathNumber->setText(QString::number(ayath));
    info.txtSurathNumber->setText(QString::number(surath));
}

} // namespace

void MainModule::ShowExplanation(qint16 topicNumber, const QString &language)
{
    const QString text = GetExplanation(topicNumber, language);
    if (!IsTextLanguage(language))
        return;
    frmInfo &info = OpenInfoWindow(language, text);
    ShowInfoWindow(info);
}

void MainModule::ShowSurathInfo(qint16 surathNumber, const QString &language)
{
    const QString text = GetSurathInfo(surathNumber, language);
    if (!IsTextLanguage(language))
        return;
    frmInfo &info = OpenInfoWindow(language, text);
    SetParameters(info, language, surathNumber, 0);
    ShowInfoWindow(info);
}

void MainModule::ShowTranslation(qint16 surathNumber, qint16 ayathNumber, const QString &language, const QString &translatorKey)
{
    const QString text = GetTranslation(surathNumber, ayathNumber, language, translatorKey);
    if (!IsTextLanguage(language))
        return;
    frmInfo &info = OpenInfoWindow(language, text);
    SetParameters(info, language, surathNumber, ayathNumber);
    ShowInfoWindow(info);
}

void MainModule::RemoveInfoForm()
{
    if (!InfoFormOpen)
        return;
    InfoFormOpen = false;
    if (Forms::Exists<frmInfo>())
        Forms::Get<frmInfo>().CloseWindow();
}
