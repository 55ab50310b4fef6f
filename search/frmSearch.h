#pragma once
// The search window, as far as the reading windows use it: its tag keeps the
// record of the last search (SearchQueryRecord), its activation makes it the
// calling window, and closing it goes home and ends a recitation started
// from the ayah menu.
#include <QLabel>
#include <QWidget>

class frmSearch : public QWidget
{
    Q_OBJECT
public:
    frmSearch();

    // The record of the last search: characters 1-8 the translator key,
    // character 9 "E" or "M", then the highlight text. Empty before the
    // first search and after the home window activates.
    QString Tag;

    QLabel *Label1 = nullptr;   // hidden; receives the recitation status text

    void Form_Activate();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// Makes the search window answer to "frmSearch" in the window registry.
// Called once by the start-up.
void RegisterSearchWindow();

// The record kept in the search window's tag (creating the window, hidden,
// when it does not exist yet).
QString SearchQueryRecord();

// The parts of a record: the highlight text (characters 10 on), the search
// language letter (character 9) and the translator key (characters 1 to 8).
QString SearchHighlightText(const QString &record);
QString SearchLanguageLetter(const QString &record);
QString SearchTranslatorKey(const QString &record);
