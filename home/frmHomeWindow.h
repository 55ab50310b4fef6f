#pragma once
// home/: the start-up, home, information and administration windows; the way home (core/HomeServices.h).
//
// The home window: the hub from which every main window is opened (by its
// class, or by its name through ShowWindowNamed where the window is not
// linked yet) and to which each returns, the one place where the interface language is chosen,
// the way out of the run (exit question, then the thank-you window) and the
// hidden entry to the administrator's password dialog.
#include "core/SkinnedWindow.h"

class QRadioButton;

// The surah that the reading and learning items open, at ayah 1.
inline constexpr qint16 HomeStartSurath = 1;

// Lets the windows that return home show the home window by the name
// "HomeWindow" (creating it on first use).
void RegisterHomeWindow();

class frmHomeWindow : public SkinnedWindow
{
    Q_OBJECT
public:
    frmHomeWindow();
    ~frmHomeWindow() override;

    // The maker's web site, opened by the web item (a build setting).
    static QString MakerWebAddress();

    QRadioButton *optEnglish = nullptr;
    QRadioButton *optMalayalam = nullptr;
    ImageButton *imgEnglish = nullptr;
    ImageButton *imgMalayalam = nullptr;
    ImageButton *imgWebSite = nullptr;

    void imgMalayalamTranslation_Click();
    void imgEnglishTranslation_Click();
    void imgEnglishMalayalamComparison_Click();
    void imgArabicOnly_Click();
    void imgLearning_Click();
    void imgImagesAndVideos_Click();
    void imgVellisk_Click();
    void imgSearch_Click();
    void imgAboutUs_Click();
    void imgHelp_Click() override;
    void imgExit_Click() override;
    void imgClose_Click() override;

    void optEnglish_Click();
    void optMalayalam_Click();

    // The exit question; true when the closing goes on (the answer was Yes,
    // and the thank-you window is shown).
    bool Form_QueryUnload();

protected:
    void OnActivate() override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void OpenAt(const QString &windowName, qint16 surath, qint16 ayath, const QString &procedure);
    void Open(const QString &windowName, const QString &procedure);
    template <class W>
    void ShowThenHide();
    // A reading window at HomeStartSurath, ayah 1.
    template <class W>
    void OpenReading();
    void CloseWithQuestion();
    bool m_closing = false;
};
