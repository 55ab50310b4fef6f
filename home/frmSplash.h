#pragma once
// The splash window: finishes the start (font check, rich-edit swap, font
// installation) and, on its timer, loads and then shows the home window.
#include "core/HandlerGuard.h"
#include "core/ActivationFallback.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    frmSplash();

    // The timer's counter: a field of the window, kept when it unloads.
    static inline qint16 TickCount = 0;
    // The timer's interval in ms for windows created from now on (200 as
    // designed; tests shorten it).
    static void SetTimerInterval(int milliseconds);

    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Creates the window and shows it, modeless (the start-up's last step).
    static void ShowSplash();

    // The splash picture, 472 x 295 pixels.
    static QPixmap SplashPicture();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Activate();
    // A font file missing or not drawing the Malayalam letters: the timer
    // stops, the failure is logged, "Unexpected Error...!!!" and the end.
    void endWithoutFont(qint32 number, const QString &description, const QString &source);
    void Timer1_Timer();
    void Unload();

    QPixmap picture;
    ActivationFallback activation; // the steps run even without an activation
    HandlerState activating;       // the activation steps are running
};
