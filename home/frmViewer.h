#pragma once
// The administrator's error-log viewer: View shows the log unscrambled,
// Clear empties it after a question.
#include "core/HandlerGuard.h"

#include <QDialog>

class ImageButton;
class RichTextBox;

class frmViewer : public QDialog
{
    Q_OBJECT
public:
    explicit frmViewer(QWidget *parent = nullptr);

    RichTextBox *txtViewer = nullptr;
    ImageButton *imgTitleBar = nullptr;
    ImageButton *imgViewLog = nullptr;
    ImageButton *imgClearLog = nullptr;
    ImageButton *imgExit = nullptr;

    void imgViewLog_Click();
    void imgClearLog_Click();
    void imgExit_Click();

    // The question of Clear in the interface language.
    static QString ClearQuestion();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    HandlerState m_viewing;   // View reads the log, letting events through
    HandlerState m_clearing;  // Clear asks its question in a modal box
};
