#pragma once
// search/: the search window and the record of the last search (core/SearchServices.h).
//
// The search window: the user picks the search language, the kind of search
// (word, subject, name), the match mode and the English translator, chooses
// a word from the word list (alphabet buttons filter it, the text box finds
// entries as it is typed or built on the on-screen keyboard) and searches.
// The results fill the result list, the count shows their number, and the
// query is kept in the window's tag as the search record, from which the
// reading windows take the text to highlight. A result's ayah menu opens a
// reading window at that ayah; closing it comes back here.
#include "core/HandlerGuard.h"
#include "core/SearchServices.h"
#include "core/SkinnedWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmSearch : public SkinnedWindow
{
    Q_OBJECT
public:
    frmSearch();

    // The record of the last search: characters 1-8 the translator key,
    // character 9 "E" or "M", then the highlight text. Empty before the
    // first search and after the home window activates.
    QString Tag;

    QString SearchType;       // "WordSearch", "SubjectSearch", "NameSearch"
    QString SearchLanguage;   // "English", "Malayalam"

    QFrame *Frame1 = nullptr;
    QRadioButton *optMalayalam = nullptr;
    QRadioButton *optEnglish = nullptr;
    QFrame *Frame3 = nullptr;
    QRadioButton *optWordSearching = nullptr;
    QRadioButton *optSubjectSearching = nullptr;
    QRadioButton *optNameSearching = nullptr;
    QFrame *FrameEnglish = nullptr;
    std::array<QPushButton *, 27> cmdEnglishAplhabet{};
    QFrame *FrameMalayalam = nullptr;
    std::array<QPushButton *, 43> cmdMalayalamAlphabet{};
    QLineEdit *txtSearchWord = nullptr;
    QListWidget *lstSearchWords = nullptr;
    QFrame *Frame8 = nullptr;
    QRadioButton *optSearchWordOnly = nullptr;
    QRadioButton *optStartingWithTheWord = nullptr;
    QRadioButton *optContainingWord = nullptr;
    QFrame *FrameTHSO = nullptr;
    QFrame *Frame6 = nullptr;
    QRadioButton *optMerquist = nullptr;
    QRadioButton *optDornavel = nullptr;
    QFrame *FrameTHT = nullptr;
    QLabel *lblResultCount = nullptr;
    QListWidget *lstSearchResults = nullptr;
    QLabel *Label1 = nullptr;   // hidden; receives the recitation status text

    // Handlers (also run by the keys and by tests).
    void optEnglish_Click();
    void optMalayalam_Click();
    void optWordSearching_Click();
    void optSubjectSearching_Click();
    void optNameSearching_Click();
    void cmdEnglishAplhabet_Click(int index);
    void cmdMalayalamAlphabet_Click(int index);
    void lstSearchWords_Click();
    void lstSearchWords_DblClick();
    void lstSearchWords_MouseMove();
    void txtSearchWord_Change();
    void txtSearchWord_Click();
    void lstSearchResults_MouseDown(int button, int x, int y);
    void imgSearch_Click();
    void imgOption_Click();
    void Form_KeyDown(int keyCode, int shift);

    // Opens the on-screen keyboard at the position (twips).
    void ShowKeyboard(qint16 leftPosition, qint16 topPosition);

protected:
    void OnActivate() override;
    bool RunsChangeInterfaceOnActivate() override { return false; }
    void OnChangeInterface(const QString &language) override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void LogStep(const QString &procedure, const QString &description, qint32 number = 5);
    void SetTextBoxLook(bool malayalam);
    void ShowMenuAt(double x, double y, const QString &procedure);
    void ShowResultCount();
    void ClearResults();

    // The find and the search let events through while they run; each is
    // never nested: a call that comes meanwhile starts the running one again.
    HandlerState m_finding;
    HandlerState m_searching;
    bool m_searchAfterFind = false;   // a search asked for while the find ran
    int m_resultsCleared = 0;         // language changes, which call off a running search
};

// Makes the search window answer to "frmSearch" in the window registry.
// Called once by the start-up.
void RegisterSearchWindow();

// Registers what the search window offers the others
// (core/SearchServices.h): showing and hiding it, and its record, read from
// its tag. Called once by the start-up.
void RegisterSearchServices();
