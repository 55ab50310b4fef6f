#pragma once
// A small data folder for tests: the main database built from the program's
// schema with a handful of surahs (1, 2, 9, 20 and 114), their ayahs, the
// messages, topics, search and library rows the windows read. It is written
// with its header scrambled, exactly as the data folder keeps it.
//
// Texts are the stored forms: Malayalam in the font encoding (one character
// per byte) with "~" for "[", English with "@" for an apostrophe.
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class Database;

namespace Fixture {

struct Surah
{
    int number;
    const char *nameEnglish;
    const char *nameMalayalam;
    const char *infoEnglish;      // null pointer: the column holds no value
    const char *infoMalayalam;
    const char *meaningEnglish;
    const char *meaningMalayalam;
    int totalAyaths;              // the real count; only some ayahs have rows
    const char *revelationPlace;  // as stored, blanks included
};

struct Ayah
{
    int surah;
    int ayah;
    const char *malayalam;        // null pointer: no value
    const char *merquist;
    const char *dornavel;
    const char *mediaDetails;
    int page;
    const char *coordinates;
};

struct NumberedText
{
    int number;
    const char *text;
};

const QList<Surah> &Surahs();
const QList<Ayah> &Ayahs();
const QList<NumberedText> &Messages();
const QList<NumberedText> &TopicsEnglish();
const QList<NumberedText> &TopicsMalayalam();

const Surah *FindSurah(int number);
const Ayah *FindAyah(int surah, int ayah);
QString MessageText(int number);     // empty when the fixture has no such message

// A stored text of the tables above as a QString (Latin-1: one char per byte).
QString Stored(const char *text);

// The fixture database, in memory and writable.
std::shared_ptr<Database> BuildDatabase();
// Replaces the stored text of one message of a database built above.
bool SetMessage(Database &db, int number, const QString &storedText);

// Writes programFolder/Data1/xlhq.qvd (scrambled header) from the given
// database, or from the fixture database when none is given, and answers the
// data folder ("…/Data1/"), or an empty text when it could not be written.
QString WriteDataFolder(const QString &programFolder, const Database *database = nullptr);

// Test convenience: writes the data folder, points the program folder and
// DataFolder at it and opens MainDatabase from the written file.
bool Install(const QString &programFolder);

} // namespace Fixture
