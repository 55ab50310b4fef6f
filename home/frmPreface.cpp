/*
 * Shows the preface over a background page in the interface language. The constructor holds one
 * picture per language and places a read-only rich text box over the preface field, converted from
 * twips to pixels. It adds frame buttons and keys and the Malayalam place of Exit. OnActivate
 * reloads the text through GetPrefaceNew each time the window is activated. An unknown language, a
 * missing or unopenable file and a read error each log an error and return "". Form_Unload returns
 * to the window named by ActiveWindow.
 */
#include "home/frmPreface.h"

#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "home/InfoPictures.h"
#include "platform/RichTextBox.h"

#include <QFile>

namespace {
const QString PrefaceFormName = QStringLiteral("frmPreface");
constexpr int TwipsPerPixel = 15;
}

frmPreface::frmPreface() : InfoWindow(PrefaceFormName)
{
    HoldPicture(QStringLiteral("picBackEnglish"), InfoPictures::PrefacePicture(false));
    HoldPicture(QStringLiteral("picBackMalayalam"), InfoPictures::PrefacePicture(true));

    RT1 = new RichTextBox(this);
    RT1->setObjectName(QStringLiteral("RT1"));
    const QRect field = InfoPictures::PrefaceFieldTwips;
    // Twips are divided by 15 and truncated to get the pixel geometry.
    RT1->setGeometry(field.left() / TwipsPerPixel, field.top() / TwipsPerPixel, field.width() / TwipsPerPixel,
                     field.height() / TwipsPerPixel);
    RT1->setFrameShape(QFrame::NoFrame);
    RT1->setReadOnly(true);
    QFont font(QString::fromLatin1(MalayalamFontName));
    font.setPointSizeF(12.75);
    RT1->setFont(font);
    // The reader only reads: every selection collapses at once, so no text
    // can be marked.
    connect(RT1, &QTextEdit::selectionChanged, this, [this] {
        QTextCursor cursor = RT1->textCursor();
        // Clearing the selection emits selectionChanged again, but then nothing is selected, so
        // the handler stops there.
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            RT1->setTextCursor(cursor);
        }
    });

    SetButtons(FrameButtons(this, {5625, 7725, 885, 525}, true));
    SetKeys(FrameKeys(true));
    // Each opening creates the window afresh, so the English place is the
    // one it was created with.
    SetLanguageTable({{.control = QStringLiteral("imgExit"), .malayalamAt = {5520, 7710}}});
    ShowPage(QStringLiteral("picBackEnglish"));
}

QString frmPreface::GetPrefaceNew(const QString &language)
{
    QString name;
    if (language == QLatin1String("English"))
        name = QStringLiteral("xlen.qvd");
    else if (language == QLatin1String("Malayalam"))
        name = QStringLiteral("xlml.qvd");
    else {
        LogError(5, QStringLiteral("No preface for the language \"") + language + QStringLiteral("\""), PrefaceFormName,
                 PrefaceFormName, QStringLiteral("GetPrefaceNew"), 0, QStringLiteral("None"), 0);
        return QString();
    }
    // Nothing is ever copied into the data folder: without its file the
    // preface stays empty.
    const QString path = DataFolder + name;
    QFile file(path);
    // A missing file and a file that will not open are logged the same way, as error 53 with the
    // path as source.
    if (!IsFile(path) || !file.open(QIODevice::ReadOnly)) {
        LogError(53, QStringLiteral("File not found"), path, PrefaceFormName, QStringLiteral("GetPrefaceNew"), 0,
                 QStringLiteral("None"), 0);
        return QString();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        LogError(62, QStringLiteral("The preface could not be read: ") + file.errorString(), path, PrefaceFormName,
                 QStringLiteral("GetPrefaceNew"), 0, QStringLiteral("None"), 0);
        return QString();
    }
    // Each byte becomes one character; setHtml then reads the result as rich text.
    return QString::fromLatin1(bytes);
}

void frmPreface::OnActivate()
{
    // Every activation reads the text again, then applies the language.
    RT1->setHtml(GetPrefaceNew(InterfaceLanguage));
    ApplyInterfaceLanguage();
}

void frmPreface::Form_Unload()
{
    // Whichever window is named in ActiveWindow is shown again when the preface unloads.
    ReturnToWindowNamed(ActiveWindow, QStringLiteral("Form_QueryUnload"));
}
