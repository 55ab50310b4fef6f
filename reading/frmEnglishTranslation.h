#pragma once
// The English reading window: the ayah's Arabic page in the page viewport
// above its English translation, in the translator chosen with the two
// options (or by the last English search). Otherwise a reading window like
// the Malayalam one; it shows no topic labels.
#include "reading/ReadingWindow.h"
#include "reading/TranslatorChoice.h"

#include <memory>

class RichTextBox;

class frmEnglishTranslation : public ReadingWindow
{
    Q_OBJECT
public:
    frmEnglishTranslation();
    ~frmEnglishTranslation() override;

    RichTextBox *txtEnglishTranslation = nullptr;
    QRadioButton *optMerquist = nullptr;
    QRadioButton *optDornavel = nullptr;

    static ReadingDesign EnglishDesign();

    // The translator choice: the text of the ayah in the lists, again, with
    // the option's key, highlighted.
    void optMerquist_Click();
    void optDornavel_Click();

protected:
    void ShowAyathText() override;
    void OnStartPosition() override;

private:
    void TranslatorChosen(const QString &key);
    std::unique_ptr<TranslatorChoice> m_translator;
};
