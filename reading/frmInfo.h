#pragma once
// The pop-up text window: one text at a time, in one of three modes.
//   topic explanation  - the explanation of a numbered topic (no title);
//   surah information  - the surah's information text, a title and the
//                        place of revelation;
//   translation        - one ayah's translation with a title, the last
//                        search's words highlighted and, for English, the
//                        choice between the two translators.
// The openers put the text in Tag and the parameters in the three hidden
// boxes, then show the window; it fills itself when it is activated. It
// closes on Esc, when another window of the reader becomes active, and when
// a reading window shows another ayah (RemoveInfoForm).
#include "core/HandlerGuard.h"
#include "core/SkinnedWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

class RichTextBox;

class frmInfo : public SkinnedWindow
{
    Q_OBJECT
public:
    frmInfo();

    QString Tag;                      // the text to show, set by the opener

    QLabel *lblTitle = nullptr;
    RichTextBox *txtInfo = nullptr;
    QLabel *lblRevelation = nullptr;
    QFrame *Frame1 = nullptr;
    QRadioButton *optMerquist = nullptr;
    QRadioButton *optDornavel = nullptr;
    QLineEdit *txtLanguage = nullptr;      // "English", "Malayalam"; empty: topic explanation
    QLineEdit *txtSurathNumber = nullptr;
    QLineEdit *txtAyathNumber = nullptr;   // "0": surah information

    // Language of the text in Tag (the font the opener chose for txtInfo);
    // Malayalam text is held in the font encoding and shown through it.
    QString TextLanguage;

    // The fill, run when the window activates after an opener gave it its
    // text and parameters.
    void Fill();
    void optMerquist_Click();
    void optDornavel_Click();
    void TranslatorToggle();
    void CloseWindow();

    // Openers mark the window as waiting for its fill.
    void RequestFill() { m_fillPending = true; }

protected:
    void OnActivate() override;
    void OnChangeInterface(const QString &language) override;
    bool RunsChangeInterfaceOnActivate() override { return false; }
    bool event(QEvent *event) override;

private:
    void TranslatorClick(QRadioButton *option);
    void LogFill(const QString &procedure, const QString &description);
    // Shows the notice modally; false when the window was closed meanwhile.
    bool ShowInvalidPlaceNotice();
    bool ClosesOnDeactivation() const;

    bool m_fillPending = false;
    int m_ownDialogs = 0;             // notices the window itself has open
    HandlerState m_noticing;
    qint16 m_fillSurath = 0;          // surah and ayah read so far (log context)
    qint16 m_fillAyath = 0;
};

// The openers and the closer, procedures of the main module. Languages are
// "English" and "Malayalam"; any other language shows nothing.
namespace MainModule {
void ShowExplanation(qint16 topicNumber, const QString &language);
void ShowSurathInfo(qint16 surathNumber, const QString &language);
void ShowTranslation(qint16 surathNumber, qint16 ayathNumber, const QString &language,
                     const QString &translatorKey = QString());
void RemoveInfoForm();
} // namespace MainModule

// The title of the window for a surah and ayah (ayah 0: surah information;
// negative: none) in the interface language, and the revelation line of a
// place code ("MAK", "MAD"); a null text for any other code.
QString InfoTitle(qint16 surath, qint16 ayath, const QString &interfaceLanguage);
QString RevelationLine(const QString &placeCode, const QString &interfaceLanguage);
