#pragma once
// Every text of the sample main database, made from the source text: the
// surah and ayah tables, messages, topics, search and library tables.
#include "tools/datagen/QuranSource.h"

#include <QString>
#include <map>
#include <vector>

struct SurahRecord {
    int number = 0;
    QString nameEnglish;   // stored form ("@" for apostrophes)
    QString nameMalayalam; // font encoding
    QString infoEnglish;
    QString infoMalayalam;
    QString meaningEnglish;
    QString meaningMalayalam;
    QString revelationPlace; // "MAK" / "MAD"
    int totalAyahs = 0;      // as generated
    QString folderName;
    QString arabicName;
};

struct AyahRecord {
    int surah = 0;
    int ayah = 0;
    QString arabic;
    QString malayalam; // font encoding, "[" stored "~"
    QString merquist;  // "@" for apostrophes
    QString dornavel;
    QString media;     // "****" or "VID-<id>" / "IMG-<id>"
    int page = 0;      // filled by the page builder
    QString coordinates;
    bool speech = false; // recited by speech rather than a tone
    QString recitationText;
};

struct NumberedText {
    int number = 0;
    QString text;
};

struct SearchWord {
    QString word;        // stored form
    QString firstLetter; // Malayalam tables only
    QString hits;        // hit list, "***" when none is stored, empty when the table has no such column
    QString meaning;     // the equivalent in the other language (word lists only)
};

struct LibraryItem {
    bool video = false;
    QString id;
    QString titleEnglish;
    QString titleMalayalam;
    QString descriptionEnglish;
    QString descriptionMalayalam;
    QString relatedAyahs; // hit list, or "Nill"
    int orderNumber = 0;
    int scene = 0; // what the picture or clip shows
};

struct SampleContent {
    std::vector<SurahRecord> surahs;
    std::vector<AyahRecord> ayahs; // in surah, ayah order
    std::vector<NumberedText> messages;
    std::vector<NumberedText> topicsEnglish;
    std::vector<NumberedText> topicsMalayalam;
    std::map<QString, std::vector<SearchWord>> searchTables; // table name -> rows
    std::vector<std::pair<int, QString>> alphabetEnglish;
    std::vector<std::pair<int, QString>> alphabetMalayalam;
    std::vector<std::pair<QString, int>> specialVerbWords;
    std::vector<QString> verbEndings;
    std::vector<LibraryItem> library;
    QString prefaceEnglish;   // rich text (HTML)
    QString prefaceMalayalam; // rich text (HTML), font-encoded text in private-use form
};

struct ProfileOptions {
    int ayahsPerSurah = 0;         // 0: every ayah
    bool speech = false;           // speech for the short surahs
};

// Fills error when a fixed Malayalam text of the builder cannot be encoded.
SampleContent BuildContent(const std::vector<SourceSurah> &source, const ProfileOptions &options, QString &error);

// Stored-form helpers shared with the validator and tests.
QString ToStoredEnglish(const QString &text);       // apostrophes -> "@"
QString ToStoredMalayalam(const QString &fontText); // "[" -> "~"
QString HitList(const std::vector<std::pair<int, int>> &hits);
// The letter under which the word list files a Malayalam word.
QString MalayalamFilingLetter(const QString &fontWord);
