#pragma once
// The Arabic page window: only the ayah's Arabic page, underlined, in a
// taller page viewport, with the family's lists, buttons and recitation.
// It shows no translation and never reads the search record.
#include "reading/ReadingWindow.h"

class frmArabicTextOnly : public ReadingWindow
{
    Q_OBJECT
public:
    frmArabicTextOnly();

    static ReadingDesign ArabicDesign();

protected:
    void ShowAyathText() override {}
};
