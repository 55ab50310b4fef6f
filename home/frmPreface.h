#pragma once
// The preface window: the preface to the translation in the interface
// language, read from the data folder ("xlen.qvd", "xlml.qvd": the toolkit's
// rich text, stored unscrambled) into a rich text box over the preface page.
// A reading window opens it and hides; closing it shows that window again.
#include "home/InfoWindow.h"

class RichTextBox;

class frmPreface : public InfoWindow
{
    Q_OBJECT
public:
    frmPreface();

    RichTextBox *RT1 = nullptr;

    // The preface text of a language ("English" or "Malayalam"), read whole
    // as 8-bit text; "" when the file cannot be read (logged).
    QString GetPrefaceNew(const QString &language);

protected:
    void OnActivate() override;
    void Form_Unload() override;
};
