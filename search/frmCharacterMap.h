#pragma once
// The on-screen Malayalam keyboard of the search window: 105 glyph keys (a
// blank among them), a backspace key and Clear. Each click sets the whole
// text of the search window's text box (SearchBox, given by the search
// window as it shows the keyboard) anew: old text plus the key's glyph, or
// the old text less its last character, which runs the search window's
// incremental find. The keyboard exists only while it is shown: it unloads
// itself when it loses activation or on Esc, and its background drags it.
#include "core/SkinnedWindow.h"

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>

class frmCharacterMap : public SkinnedWindow
{
    Q_OBJECT
public:
    frmCharacterMap();

    static constexpr int BackspaceKey = 150;

    // The keys by member number (0 to 118 with gaps, and BackspaceKey).
    QMap<int, QPushButton *> cmdMalayalamAlphabet;
    QPushButton *cmdClear = nullptr;
    // The text box the keys type into; without one the keys do nothing.
    QPointer<QLineEdit> SearchBox;

    void cmdMalayalamAlphabet_Click(int index);
    void cmdClear_Click();

    // The glyph byte a key types (font encoding); empty for the backspace key.
    static QString KeyByte(int member);

protected:
    void OnChangeInterface(const QString &language) override;
    bool event(QEvent *event) override;
};
