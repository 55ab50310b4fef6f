#pragma once
// Letter codes of surah, ayah and page numbers in data file names.
#include <QString>

// The number as text, padded to three digits, coded one letter per digit.
QString EncryptSurathNumber(const QString &digits);
QString EncryptAyathNumber(const QString &digits);
// A digit string coded as it is (the caller pads page numbers).
QString EncryptString(const QString &digits);

// Full names built with the codes; folders end with a separator.
QString PageImageFileName(const QString &imageFolder, int pageNumber);      // x<code>.qvd
QString StoredRecitationFileName(const QString &soundFolder, int surath, int ayath); // <s>b<a>.qvx
