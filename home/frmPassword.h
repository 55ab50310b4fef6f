#pragma once
// The administrator's password dialog: a right password opens the log
// viewer; wrong ones are counted over the whole run and the third is
// treated as an intrusion.
#include <QDialog>

class ImageButton;
class QLabel;
class QLineEdit;

class frmPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmPassword(QWidget *parent = nullptr);

    // Shows the dialog modally over the owner (null: no owner), empty and
    // with the focus in the password box; returns when it has closed.
    void ShowModal(QWidget *owner);

    // Hover fields and the wrong-password count: they belong to the dialog
    // object and outlive each opening.
    bool NoButtonLit = false;
    QString LitButton;
    qint16 Attempts = 0;

    QLineEdit *txtPassword = nullptr;
    ImageButton *imgOK = nullptr;
    ImageButton *imgCancel = nullptr;
    QLabel *lblTitleBar = nullptr;

    void imgOK_Click();
    void imgCancel_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ButtonHover(ImageButton *button, const QString &name);
    void HoverReset();
    void Unload();

    QPixmap m_okBefore, m_okAfter, m_cancelBefore, m_cancelAfter;
};
