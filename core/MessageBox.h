#pragma once
// The reader's own modal message box. ShowMessageForm makes a new box for
// each message, shows it modally and answers the code of the button that
// closed it: OK 1, Cancel 2, Yes 3, No 4; Esc, or a button set other than
// 1 to 4, gives 0. Button sets: 1 OK; 2 Yes, No; 3 OK, Cancel; 4 Cancel.
#include "core/SkinnedWindow.h"

#include <QLabel>
#include <functional>
#include <optional>

class frmMessageBox : public SkinnedWindow
{
    Q_OBJECT
public:
    frmMessageBox();

    QString Tag;            // the message text
    QLabel *lblMessage;
    ImageButton *Image1;    // the title band's drag handle
    ImageButton *imgOK;
    ImageButton *imgCancel;
    ImageButton *imgYes;
    ImageButton *imgNo;

    bool LaidOut() const { return m_laidOut; }

protected:
    void OnActivate() override;
    void OnChangeInterface(const QString &language) override;
    // Any other close (the window manager, Alt+F4, close()) answers 0, as Esc.
    void closeEvent(QCloseEvent *event) override;

private:
    void Choose(qint16 result);
    void EnterPressed();
    bool ShowsMalayalamText(const QString &language) const;
    bool m_laidOut = false;
    bool m_answered = false;   // a button chose the result
    std::optional<QFont> m_englishFont;
};

qint16 ShowMessageForm(const QString &text, int buttonSet, int fontSize, bool bold);

// Tests answer the box without a person: the hook runs once per box, from
// the event loop, after the box has been laid out and shown. Null removes it.
void SetMessageBoxHook(std::function<void(frmMessageBox &box)> hook);
