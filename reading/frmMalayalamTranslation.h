#pragma once
// The Malayalam reading window: the ayah's Arabic page in the page viewport
// above its Malayalam translation, with the family's lists, buttons,
// recitation, topic labels and media icon.
#include "reading/ReadingWindow.h"

class RichTextBox;

class frmMalayalamTranslation : public ReadingWindow
{
    Q_OBJECT
public:
    frmMalayalamTranslation();

    RichTextBox *txtMalayalamTranslation = nullptr;

    // The window's design: places, names and background.
    static ReadingDesign MalayalamDesign();

protected:
    void ShowAyathText() override;
    void OnEveryActivation() override;
};

