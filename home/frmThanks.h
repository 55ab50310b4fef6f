#pragma once
// The thank-you window that ends every run: it removes the data font,
// then a click, a key or the tenth tick of its timer starts Change (when it
// lies beside the reader) and ends the program.
#include "core/HandlerGuard.h"
#include "core/ActivationFallback.h"

#include <QTimer>
#include <QWidget>

class frmThanks : public QWidget
{
    Q_OBJECT
public:
    explicit frmThanks(QWidget *parent = nullptr);

    // The timer's interval once activated; tests shorten it.
    static void SetTickInterval(int milliseconds);
    static int TickInterval();

    // The file name of Change in the program folder.
    static QString ChangeProgramPath();

    void ChangeInterface(const QString &language);
    void Form_Activate();

    QTimer Timer1;
    qint16 TickCount = 0;
    QString BackgroundName; // "picBackEnglish" or "picBackMalayalam"

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Timer1_Timer();
    void StartChangeAndEnd();

    ActivationFallback activation; // the steps run even without an activation
    HandlerState activating;       // the activation steps are running
    QPixmap m_background;
    QPixmap picBackEnglish;
    QPixmap picBackMalayalam;
};
