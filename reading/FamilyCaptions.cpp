#include "reading/FamilyCaptions.h"

#include "reading/ReadingWindow.h"

QVector<Skin::Caption> FamilyCaptions(const ReadingDesign &d, int marginLeft, const QString &surathNameWords)
{
    const auto heading = [](const QRect &list) { return QRect(list.x(), list.y() - 270, 1500, 240); };
    // The Malayalam words are longer: they reach to where the Malayalam
    // interface moves the total.
    const int totalRight = std::max(d.totalAyaths.x(), d.totalAyathsLeftMalayalam) - 15;
    return {{{marginLeft, d.totalAyaths.y(), totalRight - marginLeft, 225}, QStringLiteral("Total Ayas:"),
             MalayalamWords(u"ആകെ ആയത്തുകൾ:"), 12},
            {heading(d.surathNumber), QStringLiteral("Surah No"), MalayalamWords(u"സൂറ നമ്പർ"), 12},
            {heading(d.surathName), QStringLiteral("Surah Name"), MalayalamWords(u"സൂറയുടെ പേര്"), 12},
            {heading(d.ayathNumber), QStringLiteral("Aya No"), MalayalamWords(u"ആയത്ത് നമ്പർ"), 12},
            {d.reciteArea, QStringLiteral("Continuous Recitation"), MalayalamWords(u"തുടർച്ചയായ പാരായണം"), 11},
            {{marginLeft, d.surathNameLabel.y(), d.surathNameLabel.x() - marginLeft - 30, 255}, surathNameWords,
             MalayalamWords(u"സൂറ:"), 14}};
}

QVector<Skin::Panel> CountGrounds(const ReadingDesign &d)
{
    // From 3 px left of the count to past its widest (three digits), 3 px
    // above and below its line.
    const auto ground = [](int left, int top, Skin::Language language) {
        return Skin::Panel{{left - 45, top - 45, 480, 315}, Skin::PanelKind::Paper, language};
    };
    return {ground(d.totalAyaths.x(), d.totalAyaths.y(), Skin::Language::English),
            ground(d.totalAyathsLeftMalayalam, d.totalAyathsTopMalayalam, Skin::Language::Malayalam)};
}
