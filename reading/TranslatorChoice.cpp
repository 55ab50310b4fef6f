/*
 * Decides which English translator a reading window uses, Merquist Vane or Dornavel. A
 * TranslatorChoice owns two radio buttons in one exclusive group. Every way of choosing ends by
 * checking one button, and its toggled signal passes that button's Tag key to the window's choose
 * callback. These ways are the caption rows, the T key toggle, Select and FollowSearchRecord. The
 * free functions derive a translator from a search record and build the English pane text and the
 * panel's background captions.
 */
#include "reading/TranslatorChoice.h"

#include "core/MainQueries.h"
#include "core/MalayalamEncoding.h"
#include "core/SearchServices.h"
#include "core/Skin.h"

#include <QButtonGroup>

// Returns a null string unless the record has highlight text and the language letter E; any
// English key other than Dornavel's maps to Merquist.
QString SearchRecordTranslator(const QString &record)
{
    if (SearchHighlightText(record).isEmpty() || SearchLanguageLetter(record) != QLatin1String("E"))
        return QString();
    return SearchTranslatorKey(record) == DornavelKey ? DornavelKey : MerquistKey;
}

QString EnglishPaneText(qint16 surath, qint16 ayath, const QString &translatorKey)
{
    // Each pane text starts with a line break; only ayah 1 is left without the eight-space indent.
    const QString indent = ayath == 1 ? QString() : QStringLiteral("        ");
    return QStringLiteral("\r\n") + indent + GetTranslation(surath, ayath, QStringLiteral("English"), translatorKey);
}

QVector<Skin::Caption> TranslatorBackgroundCaptions(const TranslatorPlaces &places)
{
    const QRect &m = places.merquistCaption;
    constexpr int Height = 240;
    constexpr int Gap = 45;
    // The heading sits level with the Merquist option's left, Gap twips above the panel: a
    // panelTop of 3000 gives a top of 3000 - 45 - 240 = 2715.
    const QRect heading(places.merquist.x(), places.panelTop - Gap - Height, 1650, Height);
    // The Malayalam names as the data spells them for the pop-up text
    // window and the search window (messages 25 and 26).
    return {{heading, QStringLiteral("Translation by"), MalayalamWords(u"പരിഭാഷ"), 12},
            {m, QStringLiteral("Merquist Vane"), GetMessage(25).trimmed(), 12},
            {places.dornavelCaption, QStringLiteral("Dornavel"), GetMessage(26).trimmed(), 12}};
}

TranslatorChoice::TranslatorChoice(QWidget *window, const TranslatorPlaces &places,
                                   std::function<void(const QString &key)> choose)
    : m_places(places)
{
    optMerquist = new QRadioButton(window);
    optMerquist->setObjectName(QStringLiteral("optMerquist"));
    optMerquist->setProperty("Tag", MerquistKey);
    // Places are divided by 15 to turn twips into pixels, so a left of 900 lands at 60.
    optMerquist->setGeometry(places.merquist.x() / 15, places.merquist.y() / 15, places.merquist.width() / 15,
                             places.merquist.height() / 15);
    optDornavel = new QRadioButton(window);
    optDornavel->setObjectName(QStringLiteral("optDornavel"));
    optDornavel->setProperty("Tag", DornavelKey);
    optDornavel->setGeometry(places.dornavel.x() / 15, places.dornavel.y() / 15, places.dornavel.width() / 15,
                             places.dornavel.height() / 15);
    // The shared group makes the options exclusive: checking one unchecks the other, and only the
    // newly checked one calls choose.
    auto *group = new QButtonGroup(window);
    for (QRadioButton *option : {optMerquist, optDornavel}) {
        option->setToolTip(QStringLiteral("Shortcut : Alt-T"));
        option->setCursor(Skin::PointerCursor());
        option->setFocusPolicy(Qt::NoFocus);
        group->addButton(option);
        // The option's click runs whenever it becomes selected, by the user or by code.
        QObject::connect(option, &QRadioButton::toggled, window, [option, choose](bool on) {
            if (on)
                choose(option->property("Tag").toString());
        });
    }
    // This already fires choose with Merquist's key, because the handlers are connected before it
    // runs.
    optMerquist->setChecked(true);
}

QString TranslatorChoice::Key() const
{
    return optDornavel->isChecked() ? DornavelKey : MerquistKey;
}

// Any key other than Dornavel's selects Merquist; checking the option that is already checked
// emits no toggled, so choose does not run again.
void TranslatorChoice::Select(const QString &key)
{
    (key == DornavelKey ? optDornavel : optMerquist)->setChecked(true);
}

void TranslatorChoice::Toggle()
{
    Select(optMerquist->isChecked() ? DornavelKey : MerquistKey);
}

void TranslatorChoice::FollowSearchRecord(const QString &record)
{
    const QString key = SearchRecordTranslator(record);
    // A null key means the record names no English translator, and the current choice stays.
    if (!key.isNull())
        Select(key);
}

std::vector<ButtonRow> TranslatorChoice::CaptionRows()
{
    // The rows' clicks hold this pointer, so they call Select on this choice for as long as the
    // rows live.
    return {
        {.control = QStringLiteral("imgMerquist"), .place = m_places.merquistCaption,
         .click = [this] { Select(MerquistKey); }, .tooltip = QStringLiteral("Shortcut : Alt-T"), .pictureless = true},
        {.control = QStringLiteral("imgDornavel"), .place = m_places.dornavelCaption,
         .click = [this] { Select(DornavelKey); }, .tooltip = QStringLiteral("Shortcut : Alt-T"), .pictureless = true},
    };
}

KeyRow TranslatorChoice::ToggleKey()
{
    // T with ShiftAlt flips between the two translators through Toggle.
    return {'T', ShiftAlt, [this] { Toggle(); }};
}
