#pragma once
// The English-and-Malayalam reading window: the ayah's Malayalam
// translation in the upper pane and its English translation, in the chosen
// translator, in the lower pane, both highlighted. It has no page. Topic
// labels stand beside the Malayalam pane only.
#include "reading/ReadingWindow.h"
#include "reading/TranslatorChoice.h"

#include <memory>

class RichTextBox;

class frmEnglishMalayalam : public ReadingWindow
{
    Q_OBJECT
public:
    frmEnglishMalayalam();
    ~frmEnglishMalayalam() override;

    RichTextBox *txtMalayalamTranslation = nullptr;
    RichTextBox *txtEnglishTranslation = nullptr;
    QRadioButton *optMerquist = nullptr;
    QRadioButton *optDornavel = nullptr;
    // The Malayalam labels are the family's lblTopicNumbers; these never show.
    std::array<QLabel *, 7> lblTopicNumbersEnglish{};

    static ReadingDesign EnglishMalayalamDesign();

    void optMerquist_Click();
    void optDornavel_Click();
    void FillTopicLabelEnglish(const QString &text);

protected:
    void ShowAyathText() override;
    void OnStartPosition() override;
    void OnEveryActivation() override;

private:
    void TranslatorChosen(const QString &key);
    void HighlightEnglish();
    std::unique_ptr<TranslatorChoice> m_translator;
};
