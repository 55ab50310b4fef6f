#pragma once
// The Quran text, translation and transliteration read from the pinned
// quran-json package (its dist/ folder).
#include <QString>
#include <vector>

struct SourceAyah {
    int number = 0;
    QString arabic;
    QString english;
    QString transliteration;
};

struct SourceSurah {
    int number = 0;
    QString arabicName;
    QString transliteratedName; // "Al-Fatihah"
    QString meaning;            // "The Opener"
    bool meccan = true;
    int totalAyahs = 0;
    std::vector<SourceAyah> ayahs;
};

// Reads quran_en.json and quran_transliteration.json from the folder.
// Fills error and answers false when the files are missing or not as expected
// (114 surahs, each with its full count of ayahs in both files).
bool ReadQuranSource(const QString &distFolder, std::vector<SourceSurah> &surahs, QString &error);
