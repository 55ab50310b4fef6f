#pragma once
// learning/: the learning-and-memorising window, opened by its name "frmLearning".
//
// The learning-and-memorising window: the stretch to recite (a range of
// ayahs, or one whole surah), the repetitions and the pause, Start and Stop
// of a lesson, and during a lesson the Arabic page of the ayah being
// recited, underlined, in a viewport laid over the selection area.
#include "ayahs/AyahNavigation.h"
#include "ayahs/PageViewport.h"
#include "core/HandlerGuard.h"
#include "core/SkinnedWindow.h"
#include "learning/Lesson.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

class DropDownList;
class PagePicture;
class cScrollBars;
class QAbstractScrollArea;

class frmLearning : public SkinnedWindow
{
    Q_OBJECT
public:
    frmLearning();
    ~frmLearning() override;

    // Fields of the window: they outlive an unload, the next opening starts
    // from the values left by the last one.
    static inline qint16 CurrentSurath = 0;
    static inline qint16 CurrentAyath = 0;
    static inline bool ReciteOnChange = false;
    static inline bool LessonRunning = false;
    static inline SurathListGuards Guards;     // NameComboMayDrive, NumberComboMayDrive
    static inline qint16 FromAyath = 0, FromSurath = 0, ToAyath = 0, ToSurath = 0;
    static inline qint16 SurathStep = 0;
    static inline qint16 RepetitionCount = 0;
    static inline qint16 RepetitionDone = 0;
    static inline qint16 AyathWaitSeconds = 0;
    static inline qint16 ExtraSeconds = 0;
    static inline qint16 AyathLengthFactor = 0;
    static inline QString SelectionType;
    static inline qint16 DragStartY = 0;
    // Back to the values of a run's first use (tests).
    static void ResetFields();

    // Controls, named as the design names them.
    QWidget *FrameType = nullptr;
    QRadioButton *optRange = nullptr;
    QRadioButton *optSurath = nullptr;
    QLabel *lblRepetition = nullptr, *lblTime = nullptr, *Label8 = nullptr, *Label5 = nullptr,
           *lblSeconds = nullptr;
    DropDownList *cmbRepetition = nullptr, *cmbAyathLength = nullptr, *cmbSeconds = nullptr;
    QLabel *imgTitle1 = nullptr, *imgTitle2 = nullptr;
    QLabel *lblSurathNumberFrom = nullptr, *lblSurathNameFrom = nullptr, *lblAyathNumberFrom = nullptr;
    DropDownList *cmbSurathNumberFrom = nullptr, *cmbSurathNameFrom = nullptr, *cmbAyathNumberFrom = nullptr;
    QWidget *FrameTo = nullptr;
    QLabel *lblSurathNumberTo = nullptr, *lblSurathNameTo = nullptr, *lblAyathNumberTo = nullptr;
    DropDownList *cmbSurathNumberTo = nullptr, *cmbSurathNameTo = nullptr, *cmbAyathNumberTo = nullptr;
    QLabel *lblSurathName = nullptr, *lblTotalAyaths = nullptr, *lblReciting = nullptr;
    QAbstractScrollArea *picScrollBox = nullptr;
    PagePicture *picClient = nullptr;
    cScrollBars *m_cScroll = nullptr;
    DropDownList *cmbSurathNumberTemp = nullptr, *cmbAyathNumberTemp = nullptr;
    AyahReciter *MP1 = nullptr;
    QLineEdit *txtFocus = nullptr;
    QTimer *Timer1 = nullptr;

    // The lesson this window runs.
    Lesson &CurrentLesson() { return *m_lesson; }
    // The picture-box name imgTitle1 / imgTitle2 shows ("" for none).
    QString Title1Picture() const { return m_title1; }
    QString Title2Picture() const { return m_title2; }

    // Handlers.
    void cmbSurathNumberFrom_Click();
    void cmbSurathNameFrom_Click();
    void cmbAyathNumberFrom_Click();
    void cmbSurathNumberTo_Click();
    void cmbSurathNameTo_Click();
    void cmbSurathNumberTemp_Click();
    void cmbAyathNumberTemp_Click();
    void optRange_Click();
    void optSurath_Click();
    void Timer1_Timer();
    void imgRecitation_Click();
    void MP1_EndOfStream(qint64 index);
    void picScrollBox_Resize();
    void ScrollKey(int keyCode);
    void picClient_MouseDown(Qt::MouseButton button, double y);
    void picClient_MouseMove(Qt::MouseButtons buttons, double y);
    void picClient_MouseUp(Qt::MouseButton button);

protected:
    void OnActivate() override;
    void OnBackgroundMouseMove() override;
    void OnChangeInterface(const QString &language) override;
    void OnResize() override;
    void Form_Unload() override;
    bool RunsChangeInterfaceOnActivate() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *NewLabel(QWidget *parent, const QString &name, const QRect &twips, const QString &caption);
    DropDownList *NewList(QWidget *parent, const QString &name, const QRect &twips);
    PageViewportParts Viewport() const { return {picScrollBox, picClient, m_cScroll}; }
    void LogStep(const QString &procedure, const QString &description);
    void Select(DropDownList *list, const QString &text, const QString &procedure);
    QString SurathNameShown(qint16 surath) const;
    // The surah number a list shows; a text that is no number is logged and gives 0.
    qint16 ChosenSurath(DropDownList *list, const QString &procedure);
    void ShowPosition(qint16 surath, qint16 ayath);
    void ReciteRecitations(const AyahSequence &recitations, RecitationPause pause);
    void Recited(qint16 surath, qint16 ayath, int recitation);
    // One Start or Stop; false when the window was freed meanwhile.
    bool StartOrStopLesson(const HandlerGuard &guard);
    void EndLessonState();
    // Stops a running lesson as its Stop button does, with that status text.
    void StopLesson(const QString &status);
    void SetStatus(const QString &text);
    void SetTitle1(const QString &picture);
    void SetTitle2(const QString &picture);

    Lesson *m_lesson = nullptr;
    int m_positionsShown = 0;
    // Handlers that may show a message box (the page, the recitation):
    // never nested, and stopped when the window is freed under them.
    HandlerState m_startStop, m_showingPosition, m_reciting;
    QString m_title1, m_title2;
};

// Answers the window name "frmLearning" with this window (the home window
// opens it by that name).
void RegisterLearningWindow();
