/*
 * Builds the on-screen Malayalam keyboard from one table of key cells. The constructor turns each
 * cell into a push button placed on a twip grid, labels it with its glyph and wires it to
 * cmdMalayalamAlphabet_Click with the cell's member number. A click looks that number up again
 * through KeyByte, which searches the same table, so one table decides both where a key sits and
 * what it types. Each key rewrites SearchBox's whole text. Clear empties the box, and
 * OnChangeInterface only relabels Clear for a Malayalam interface.
 */
#include "search/frmCharacterMap.h"

#include "core/FontText.h"
#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"

#include <QEvent>

namespace {
struct KeyCell
{
    int column;
    int row;
    int byte;     // -1: the backspace key
    // The number handed to cmdMalayalamAlphabet_Click and used as the key of cmdMalayalamAlphabet;
    // the backspace cell uses frmCharacterMap::BackspaceKey, 150.
    int member;
};

// The key grid: 6 rows by 19 columns, each key with its glyph byte and
// member number.
const KeyCell Keys[] = {
    {0, 0, 65, 0},
    {0, 1, 84, 13},
    {0, 2, 103, 38},
    {0, 3, 169, 96},
    {0, 4, 195, 74},
    {1, 0, 66, 1},
    {1, 1, 85, 14},
    {1, 2, 104, 39},
    {1, 3, 170, 95},
    {1, 4, 198, 73},
    {2, 0, 67, 2},
    {2, 1, 86, 15},
    {2, 2, 105, 44},
    {2, 3, 171, 94},
    {2, 4, 199, 72},
    {2, 5, 115, 112},
    {3, 0, 68, 3},
    {3, 1, 87, 16},
    {3, 2, 106, 45},
    {3, 3, 233, 93},
    {3, 4, 200, 71},
    {3, 5, 116, 111},
    {4, 0, 69, 4},
    {4, 1, 88, 21},
    {4, 2, 107, 46},
    {4, 3, 174, 92},
    {4, 4, 201, 70},
    {4, 5, 117, 110},
    {5, 0, 70, 5},
    {5, 1, 89, 22},
    {5, 2, 108, 47},
    {5, 3, 175, 91},
    {5, 4, 202, 69},
    {5, 5, 118, 109},
    {6, 0, 71, 24},
    {6, 1, 90, 23},
    {6, 2, 192, 49},
    {6, 3, 177, 89},
    {6, 4, 203, 68},
    {6, 5, 119, 108},
    {7, 0, 72, 25},
    {7, 1, 91, 30},
    {7, 2, 179, 50},
    {7, 3, 178, 88},
    {7, 4, 212, 66},
    {7, 5, 120, 107},
    {8, 0, 73, 26},
    {8, 1, 92, 31},
    {8, 2, 196, 33},
    {8, 3, 180, 87},
    {8, 4, 214, 64},
    {8, 5, 121, 106},
    {9, 0, 74, 27},
    {9, 1, 93, 32},
    {9, 2, 172, 40},
    {9, 3, 181, 86},
    {9, 4, 217, 61},
    {9, 5, 122, 105},
    {10, 0, 75, 28},
    {10, 1, 94, 10},
    {10, 2, 194, 41},
    {10, 3, 182, 84},
    {10, 4, 222, 57},
    {10, 5, 123, 104},
    {11, 0, 76, 29},
    {11, 1, 95, 17},
    {11, 2, 161, 42},
    {11, 3, 184, 82},
    {11, 4, 226, 53},
    {11, 5, 32, 103},
    {12, 0, 77, 48},
    {12, 1, 96, 18},
    {12, 2, 162, 43},
    {12, 3, 185, 81},
    {12, 4, 228, 51},
    {12, 5, -1, 150},
    {13, 0, 78, 6},
    {13, 1, 97, 19},
    {13, 2, 163, 102},
    {13, 3, 186, 80},
    {13, 4, 109, 118},
    {14, 0, 79, 7},
    {14, 1, 98, 20},
    {14, 2, 164, 101},
    {14, 3, 197, 79},
    {14, 4, 110, 117},
    {15, 0, 80, 8},
    {15, 1, 99, 34},
    {15, 2, 165, 100},
    {15, 3, 188, 78},
    {15, 4, 111, 116},
    {16, 0, 81, 9},
    {16, 1, 100, 35},
    {16, 2, 166, 99},
    {16, 3, 189, 77},
    {16, 4, 112, 115},
    {17, 0, 82, 11},
    {17, 1, 101, 36},
    {17, 2, 167, 98},
    {17, 3, 190, 76},
    {17, 4, 113, 114},
    {18, 0, 83, 12},
    {18, 1, 102, 37},
    {18, 2, 168, 97},
    {18, 3, 191, 75},
    {18, 4, 114, 113},
};

// A linear search of Keys that returns the first cell with the member number, or nullptr when no
// cell has it, so an unknown number types nothing.
const KeyCell *findKey(int member)
{
    for (const KeyCell &k : Keys)
        if (k.member == member)
            return &k;
    return nullptr;
}
} // namespace

QString frmCharacterMap::KeyByte(int member)
{
    const KeyCell *key = findKey(member);
    // The backspace cell (byte -1) and an unknown member both give an empty string, which
    // cmdMalayalamAlphabet_Click reads as nothing to append; otherwise the byte value becomes the
    // code of a single QChar.
    return key && key->byte >= 0 ? QString(QChar(key->byte)) : QString();
}

frmCharacterMap::frmCharacterMap() : SkinnedWindow(QStringLiteral("frmCharacterMap"), false)
{
    setWindowFlag(Qt::FramelessWindowHint);
    // Design sizes are in twips and 15 twips make a pixel, so 10635 by 3525 twips becomes 709 by
    // 235 pixels.
    setFixedSize(10635 / 15, 3525 / 15);
    SetBackground({.key = QStringLiteral("frmCharacterMap"), .twips = {10635, 3525},
                   .titleEnglish = QStringLiteral("Malayalam Keyboard"),
                   .titleMalayalam = MalayalamToFontText(QStringLiteral(u"മലയാളം കീബോർഡ്"))});
    SetBackgroundDragsAlways(true);
    const QString keyStyle = QStringLiteral("QPushButton { background-color: #E2E6EF; }");
    for (const KeyCell &k : Keys) {
        auto *key = new QPushButton(this);
        key->setObjectName(k.byte < 0 ? QStringLiteral("BackspaceKey") : QStringLiteral("cmdMalayalamAlphabet%1").arg(k.member));
        // Keys sit on a 510 by 390 twip pitch from an origin of 435, 780 and are 530 by 400 twips,
        // so neighbours overlap by 20 and 10 twips; column 2, row 1 lands at (435+1020)/15 = 97,
        // (780+390)/15 = 78 pixels.
        key->setGeometry((435 + 510 * k.column) / 15, (780 + 390 * k.row) / 15, 530 / 15, 400 / 15);
        key->setStyleSheet(keyStyle);
        if (k.byte >= 0) {
            // The label goes through FontBytesToDisplay, the same conversion applied when the key
            // types, so what the button shows and what it adds to the box agree.
            key->setText(FontBytesToDisplay(QString(QChar(k.byte))));
            key->setFont(QFont(QString::fromLatin1(MalayalamFontName), 14));
        } else {
            key->setText(QStringLiteral("\u232B"));
        }
        // The member is copied out of the loop variable so that each lambda keeps its own number.
        const int member = k.member;
        connect(key, &QPushButton::clicked, this, [this, member] { cmdMalayalamAlphabet_Click(member); });
        // The map gets one entry per cell, with the backspace key under 150.
        cmdMalayalamAlphabet.insert(member, key);
    }
    cmdClear = new QPushButton(QStringLiteral("Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setGeometry(7065 / 15, 2730 / 15, 1530 / 15, 405 / 15);
    cmdClear->setFont(QFont(QStringLiteral("Times New Roman"), 13));
    cmdClear->setStyleSheet(keyStyle);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    SetKeys({{VbKey::Escape, AnyShift, [this] { Unload(); }}});
}

void frmCharacterMap::cmdMalayalamAlphabet_Click(int index)
{
    // SearchBox is a QPointer, so it reads null once the text box is destroyed or when no search
    // window has set it; the click then does nothing.
    QLineEdit *box = SearchBox;
    if (!box)
        return;
    const QString text = box->text();
    if (index == BackspaceKey) {
        // Backspace drops the last QChar of the displayed text; an empty box is left as it is.
        if (!text.isEmpty())
            box->setText(text.left(text.size() - 1));
        return;
    }
    const QString byte = KeyByte(index);
    // The whole text is set anew rather than inserted at the caret, so a key always appends at the
    // end, and each change fires the box's textChanged.
    if (!byte.isEmpty())
        box->setText(text + FontBytesToDisplay(byte));
}

void frmCharacterMap::cmdClear_Click()
{
    if (SearchBox)
        SearchBox->setText(QString());
}

void frmCharacterMap::OnChangeInterface(const QString &language)
{
    if (language != QLatin1String("Malayalam"))
        return;
    cmdClear->setFont(QFont(QString::fromLatin1(MalayalamFontName), 13));
    // Clear's Malayalam caption is message 33 in font encoding; an English interface keeps the
    // constructor's caption and font.
    cmdClear->setText(FontBytesToDisplay(GetMessage(33)));
}

bool frmCharacterMap::event(QEvent *event)
{
    // Losing activation (or the focus) closes the keyboard.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        // The base class handles the event first and its result is kept, then the keyboard
        // unloads; the isVisible test leaves a hidden keyboard alone.
        const bool handled = SkinnedWindow::event(event);
        Unload();
        return handled;
    }
    return SkinnedWindow::event(event);
}
