#pragma once
// reading/: the four reading windows, the pop-up text window and the ayah menu (core/ReadingServices.h).
//
// The reading-window family: one ayah at a time, with the surah-number,
// surah-name and ayah lists driving each other, next and previous across
// surah ends, recitation with continuous recitation, topic labels, surah
// information, the media icon, the optional page viewport, the keys, the
// buttons and the return to the calling window.
//
// A window of the family fills a ReadingDesign (names, places, what it has)
// and overrides only what it does differently: its text panes
// (ShowAyathText), extra work of an opening (OnStartPosition), its own
// interface rows (OnChangeInterface), extra keys and buttons (passed to
// DeclareFamily). Everything else is shared.
#include "ayahs/AyahNavigation.h"
#include "ayahs/PageViewport.h"
#include "core/AyahReciter.h"
#include "core/HandlerGuard.h"
#include "core/MalayalamEncoding.h"
#include "core/ScreenFitting.h"
#include "core/SkinnedWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QTimer>
#include <array>

class DropDownList;
class PagePicture;
class cScrollBars;
class QAbstractScrollArea;

// Places in twips (left, top, width, height), as the window designs give them.
struct ReadingDesign
{
    QString formName;               // "frmMalayalamTranslation": the log's window name
    QString activeWindowName;       // "MalayalamTranslation": written into ActiveWindow
    Skin::BackgroundArt background;

    QRect viewport;                 // picScrollBox; null: the window has no page viewport
    QRect surathNumber, surathName, ayathNumber;
    QRect recitationCheck, reciteArea;
    QRect previousAyath, recitation, nextAyath, surathInfo, media;
    QRect totalAyaths, surathNameLabel, reciting, focusSink;
    QRect topicAnchor;              // lblTopicNumbers(0); labels 1..6 stack below it
    QRect exit, exitBullet, print, printBullet, help, helpBullet, minimize, close;

    // Places under the Malayalam interface (the tops stay at their design places).
    int exitLeftMalayalam = 9060;
    int helpLeftMalayalam = 10800;
    int totalAyathsLeftMalayalam = 2415, totalAyathsTopMalayalam = 1350;
    int surathNameLeftMalayalam = 1290;

    int mediaOffsetX = 0;           // added to the window's left for the quick-media window
    QString topicLanguage = QStringLiteral("Malayalam");   // language of the topic explanations
};

class ReadingWindow : public SkinnedWindow
{
    Q_OBJECT
public:
    // Window fields of the family.
    qint16 CurrentSurath = 0;
    qint16 CurrentAyath = 0;
    bool ReciteOnChange = false;
    bool ReciteActive = false;
    SurathListGuards Guards;        // NameComboMayDrive, NumberComboMayDrive
    qint16 DragStartY = 0;
    cScrollBars *m_cScroll = nullptr;

    // Controls (named as the window designs name them).
    DropDownList *cmbSurathNumber = nullptr;
    DropDownList *cmbSurathName = nullptr;
    DropDownList *cmbAyathNumber = nullptr;
    QCheckBox *chkRecitation = nullptr;
    QLabel *lblTotalAyaths = nullptr;
    QLabel *lblSurathName = nullptr;
    QLabel *lblReciting = nullptr;
    std::array<QLabel *, 7> lblTopicNumbers{};
    AyahReciter *MP1 = nullptr;
    QTimer *Timer1 = nullptr;
    QLineEdit *txtFocus = nullptr;
    QAbstractScrollArea *picScrollBox = nullptr;   // null without a viewport
    PagePicture *picClient = nullptr;

    const ReadingDesign &Design() const { return m_design; }

    // Family operations.
    void cmbSurathNumber_Click();
    void cmbSurathName_Click();
    void Timer1_Timer();
    void cmbAyathNumber_Click();              // the show-ayah sequence
    void imgNextAyath_Click();
    void imgPreviousAyath_Click();
    void imgRecitation_Click();
    void imgRecite_Click();
    void MP1_EndOfStream(RecitedAyah ayah);
    void imgSurathInfo_Click();
    void imgMedia_Click();
    void lblTopicNumbers_Click(int index);
    void FillTopicLabel(const QString &text);
    void ShowMediaIcon(qint16 surath, qint16 ayath);

    // Page viewport.
    void picScrollBox_Resize();
    void m_cScroll_Scroll(qint32 bar);
    void m_cScroll_Change(qint32 bar);
    void picClient_MouseDown(Qt::MouseButton button, double y);
    void picClient_MouseMove(Qt::MouseButtons buttons, double y);
    void picClient_MouseUp(Qt::MouseButton button);
    void ScrollKey(int keyCode);

    // The surah, its name and the ayah as the lists show them (log context).
    qint16 ListSurath() const;
    qint16 ListAyath() const;

protected:
    explicit ReadingWindow(const ReadingDesign &design);

    // Declares buttons, keys and the language table: the family's rows plus
    // the window's own. Called at the end of the window's constructor.
    void DeclareFamily(std::vector<ButtonRow> extraButtons = {}, std::vector<KeyRow> extraKeys = {});

    // Steps of the show-ayah sequence that concern the text panes (fetch,
    // topic labels, put the text, highlight), between the page and the icon.
    virtual void ShowAyathText() = 0;
    // Extra work of an opening at a start position, before the lists are set.
    virtual void OnStartPosition() {}
    // Work of every activation after the start position (fonts of panes).
    virtual void OnEveryActivation() {}

    void OnActivate() override;
    void OnBackgroundMouseMove() override;
    void OnChangeInterface(const QString &language) override;
    void OnResize() override;
    void Form_Unload() override;
    bool RunsChangeInterfaceOnActivate() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Logs a failure with the window's context (lists' surah, name, ayah).
    void LogStep(const QString &procedure, const QString &description);

    // Recitation status and state together.
    void SetRecitation(bool on);
    void StopRecitationState();

private:
    void RecitationStep();
    // What the player recites from the ayah shown on: with continuous
    // recitation the ayahs to the end of the book, else the ayah alone.
    AyahSequence Following() const;
    bool IsShownAyath(std::optional<RecitedAyah> ayah) const;
    void SetUpViewport();
    PageViewportParts Viewport() const;
    QLabel *NewLabel(const QString &name, const QRect &twips);

    ReadingDesign m_design;
    // Showing an ayah and reciting it may put up a modal box (a missing page,
    // no sound output) whose event loop can close the window meanwhile.
    HandlerState m_showingAyath;
    HandlerState m_reciting;
};

// Places shared by the reading windows' chrome (exit, preface, help,
// minimise and close with their bullets), in twips.
void SetChromePlaces(ReadingDesign &design, int helpLeft);

// Moves the surah-information button up beside the surah-number list and
// lets the surah-name list reach to where the button ended: wide enough to
// show the names at the list's own font (the design's list held a name
// whole only at a size too small to read).
void PlaceSurathInfoBesideNumberList(ReadingDesign &design);
