#pragma once
// The quick-media window: shows an ayah's picture or video reference over
// the reading window, modally, and unloads itself when it is closed.
#include <QDialog>

class QLabel;

class frmQuickMedia : public QDialog
{
    Q_OBJECT
public:
    frmQuickMedia();

    // The ayah's media reference ("VID-1001", "IMG-2003").
    QString Tag;

    // The open quick-media window, if any (tests close it).
    static frmQuickMedia *Current();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_caption = nullptr;
};
