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
