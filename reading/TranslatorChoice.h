#pragma once
// The choice between the two English translators in the windows that show
// an English translation: two grouped option buttons whose tags are the
// translator keys, their picture captions (transparent click areas over the
// names painted on the background), Alt+T, and the translator that an
// English search record chooses.
#include "core/Skin.h"
#include "core/SkinnedWindow.h"

#include <QRadioButton>
#include <functional>

inline const QString MerquistKey = QStringLiteral("Merquist");
inline const QString DornavelKey = QStringLiteral("Dornavel");

// The translator an English search with a highlight text chooses:
// "Dornavel" for the key "Dornavel", "Merquist" for any other key; a null
// text when the record chooses none (no search, a Malayalam or a subject
// search).
QString SearchRecordTranslator(const QString &record);

// An English translation as a reading pane shows it: a line break, then
// eight blanks unless it is ayah 1.
QString EnglishPaneText(qint16 surath, qint16 ayath, const QString &translatorKey);

// Places in twips.
struct TranslatorPlaces
{
    QRect merquist, dornavel;                  // the option buttons
    QRect merquistCaption, dornavelCaption;    // imgMerquist, imgDornavel
    int panelTop = 0;                          // the top edge of the panel the options lie on
};

// The words the background paints for the choice: "Translation by" just
// above the panel of the options (clear of its edge line), and the two
// translators' names, which lie under the picture captions.
QVector<Skin::Caption> TranslatorBackgroundCaptions(const TranslatorPlaces &places);

class TranslatorChoice
{
public:
    // Makes the two options in the window (Merquist selected); choose runs
    // with the option's key each time an option becomes selected.
    TranslatorChoice(QWidget *window, const TranslatorPlaces &places, std::function<void(const QString &key)> choose);

    QRadioButton *optMerquist = nullptr;
    QRadioButton *optDornavel = nullptr;

    // "Merquist" or "Dornavel": the selected option's key.
    QString Key() const;
    // Selects the option of the key; selecting the selected one raises nothing.
    void Select(const QString &key);
    // Alt+T: the other translator.
    void Toggle();
    // Selects the translator an English search record chooses, if any.
    void FollowSearchRecord(const QString &record);

    // The picture captions and the key, for the window's tables.
    std::vector<ButtonRow> CaptionRows();
    KeyRow ToggleKey();

private:
    TranslatorPlaces m_places;
};
