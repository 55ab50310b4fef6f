#pragma once
// The queries of the main database that the reading windows and the core
// services use: list fillers, single-value getters, the ayah record and the
// translation text. Every value goes in as a bound parameter; names that
// depend on the language or translator key come from fixed lists.
// Failures are logged under "MainModule" and the procedure's own name; the
// procedure goes on and answers an empty text or 0. Nothing is cached.
//
// Malayalam texts come back in the font encoding (core/FontText.h); the list
// fillers add Malayalam names in display form (FontBytesToDisplay), and
// GetSurathNumber takes a Malayalam name in either form.
#include <QString>
#include <optional>

class DropDownList;

// The English invocation lines put before ayah 1 of a surah (but surahs 1 and 9).
QString EnglishInvocationLine(const QString &translatorKey);

// Clears the list, adds "1" to the surah's total and selects the first item,
// which raises the list's Click. An entry wider than the closed list shrinks
// alone, down to the readable floor of the list's font. A surah without a
// row leaves the list empty (the failing selection is logged).
void FillAyathCombo(qint16 surathNumber, DropDownList &list);
// Clears the list and adds the 114 names in surah order, apostrophes restored;
// font "Arial" 10 (English) or the Malayalam font 13 (Malayalam). Nothing selected.
void FillSurathNameCombo(DropDownList &list, const QString &language);
// Clears the list and adds "1" to "114"; nothing selected.
void FillSurathNumberCombo(DropDownList &list);

// The ayah's row: null when there is no row (or no database). A column
// holding no value is an empty optional.
struct AyathRecord
{
    std::optional<QString> MalayalamTranslation;
    std::optional<QString> EnglishTranslationMerquist;
    std::optional<QString> EnglishTranslationDornavel;
    std::optional<QString> MediaDetails;
};
std::optional<AyathRecord> GetAyathRecords(qint16 surathNumber, qint16 ayathNumber);

// The translation ready for display: language "Malayalam" (no key) or
// "English" with the translator key "Merquist" or "Dornavel". Ayah 1 of a
// surah other than 1 and 9 starts with the invocation line and two CR LF.
QString GetTranslation(qint16 surathNumber, qint16 ayathNumber, const QString &language,
                       const QString &translatorKey = QString());

QString GetExplanation(qint16 topicNumber, const QString &language);
QString GetMessage(qint16 messageNumber);
qint16 GetTotalAyaths(qint16 surathNumber);
QString GetSurathName(qint16 surathNumber, const QString &language);
QString GetSurathInfo(qint16 surathNumber, const QString &language);
QString GetSurathNameMeaning(qint16 surathNumber, const QString &language);
QString GetRevelationPlace(qint16 surathNumber);
qint16 GetSurathNumber(const QString &surathName, const QString &language);
