/*
 * Builds an in-memory database from fixed tables: surahs, ayahs, messages, topic explanations, and
 * the search, alphabet, verb and media tables. WriteDataFolder serializes it, runs ScrambleHeader
 * on the bytes and writes them as the database file under a Data1 folder. Install chains these and
 * then sets the program folder, DataFolder and MainDatabase globals, opening the database from the
 * written file. Texts are kept as byte strings and reach the database through Stored, one
 * character per byte.
 */
#include "FixtureData.h"

#include "core/Database.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"

#include <QDir>
#include <QFile>

namespace Fixture {

// A function-local static, built on first call and kept for the process, so FindSurah's pointers
// stay valid. Surah 2's English info is null and stored as NULL. Some revelation places carry
// spaces, stored as given.
const QList<Surah> &Surahs()
{
    static const QList<Surah> rows = {
        {1, "Al-Fatihah", "\x49\xDD\x45\xAF\x76", "The opening of the Book, recited in every prayer.",
         "\x49\x6D\x76 \xAF\x76\x6E\x6B\x76", "The Opening", "\x49\xDD\x45\x76", 7, "MAK   "},
        {2, "Al-Baqarah", "\x42\xB5\x6D\x50\x76", nullptr, "\x42\xB5\x6D \x6B\x76\x6A\x76",
         "The Cow", "\x5C\x75\x76", 286, "MAD"},
        {9, "At-Tawbah", "\x58\x74\x50\x76", "The only surah without the invocation line.",
         "\x58\x74\x50\x76 \x6B\x76", "The Repentance", "\x58\x74\x50\x76\x6A", 129, " MAD "},
        {20, "Ta@ha", "\x58\x6D\x5A\x6D", "Named after its opening letters.", "\x58\x6D\x5A\x6D \x6B\x76",
         "Ta@ha (the letters)", "\x58\x6D\x5A\x6D", 135, "MAK"},
        {114, "An-Nas", "\x55\x6D\x6B\x76", "The last surah of the Book.", "\x55\x6D\x6B\x76 \x6B\x76",
         "Mankind", "\x55\x6D\x6B\x76\xC0", 6, "MAK"},
    };
    return rows;
}

// Holds 7 rows for surah 1, 5 for surah 2, 2 each for surahs 9 and 20, and 6 for surah 114, fewer
// than some totals in Surahs(). Rows 2:3 and 2:4 each hold one null text, bound as NULL. The
// coordinates of 1:7 and 2:2 are two comma triples joined by a dash.
const QList<Ayah> &Ayahs()
{
    static const QList<Ayah> rows = {
        {1, 1, "\x49\x6D\x76 ~\x58\x6D\x5A~ \xAF\x76 (1)", "In the name of God, the Lord@s mercy (1)",
         "In the name of God, the Beneficent (1)", "****", 1, "20,30,150"},
        {1, 2, "\x50\x6E\xC0 \x58\x6D (2)", "Praise be to God", "All praise is God@s", "****", 1, "20,40,150"},
        {1, 3, "\x58\x6D\xB6 \x6E", "The Gracious, the Merciful", "The Beneficent, the Merciful", "****", 1,
         "20,50,150"},
        {1, 4, "\x58\x6D\xB6 \x6E\x6E", "Master of the Day", "Owner of the Day", "****", 1, "20,60,150"},
        {1, 5, "\x6E\x58\x6D\xB6", "You alone we worship", "Thee alone we worship", "VID-1001", 1, "20,70,150"},
        {1, 6, "\x6E\x58\x6D\xB6\x6E", "Guide us", "Show us the path", "****", 1, "20,80,150"},
        {1, 7, "\x6E\x58\x6D\xB6\x6E\x6E", "The path of those", "The path of those", "****", 1,
         "20,90,150-20,100,120"},
        {2, 1, "\x42 \x45 \x50 ~\x58~", "Alif Lam Mim", "Alif. Lam. Mim.", "****", 2, "30,30,160"},
        {2, 2, "\x58\x6D ~\x6E~ \x58 (12)", "This is the Book (12)", "This is the Scripture@s truth (12)",
         "IMG-2002", 2, "30,40,160-30,50,100"},
        {2, 3, "\x6E\x6E \x58\x6D", "Who believe in the unseen", nullptr, "****", 2, "30,60,160"},
        {2, 4, nullptr, "And who believe in what was sent down", "And who believe", "****", 2, "30,70,160"},
        {2, 5, "\x58\x6D\xB6 \xC0", "Those are on guidance", "These depend on guidance", "****", 2,
         "30,80,160"},
        {9, 1, "\x58\x74\x50\x76 ~1~", "Freedom from obligation", "Freedom from obligation (5)", "****", 187,
         "25,30,140"},
        {9, 2, "\x58\x74\x50\x76 2", "So travel freely", "Travel freely", "****", 187, "25,40,140"},
        {20, 1, "\x58\x6D\x5A\x6D", "Ta@ Ha@", "Ta. Ha.", "****", 312, "40,30,170"},
        {20, 2, "\x58\x6D\x5A\x6D 2", "We did not send down", "We have not revealed", "****", 312, "40,40,170"},
        {114, 1, "\x55\x6D\x6B\x76 1", "Say: I seek refuge", "Say: I seek refuge", "****", 604, "50,30,180"},
        {114, 2, "\x55\x6D\x6B\x76 2", "The King of mankind", "The King of mankind", "****", 604, "50,40,180"},
        {114, 3, "\x55\x6D\x6B\x76 3", "The God of mankind", "The God of mankind", "****", 604, "50,50,180"},
        {114, 4, "\x55\x6D\x6B\x76 4", "From the evil", "From the evil", "****", 604, "50,60,180"},
        {114, 5, "\x55\x6D\x6B\x76 5", "Who whispers", "Who whispers", "****", 604, "50,70,180"},
        {114, 6, "\x55\x6D\x6B\x76 6", "Of jinn and men", "Of the jinn and of mankind", "****", 604,
         "50,80,180"},
    };
    return rows;
}

// Numbers have gaps, and message 40 has no text. Some texts begin or end with a space.
const QList<NumberedText> &Messages()
{
    static const QList<NumberedText> rows = {
        {3, "\x58\x6D\xB6 \x6E\x6E \x58\x6D"},
        {4, "\x6E\x58\x6D\xB6 \x58\x6D"},
        {5, "\x50\x6E\xC0 \x6B\x71\x64\xAF\x76 "},
        {6, " \x42\x62\xAF\x76 "},
        {10, "\x6B\x71\x64\xAF\x76"},
        {25, "\x49\xDD\x45"},
        {26, "\x42\xB5\x6D"},
        {31, "\xB0\x6E\x6B\x76\x6E\x6A\x76 \x58\x6D\xB6"},
        {32, "\x50\x6E\xC0 \x58\x6D"},
        {34, "\x49\x6D\x76\xB6 \x49\xDD"},
        {35, "\x49\x6D\x76\xB6 \x42\xB5"},
        {38, "\x6E\x58 \x6E\x6E"},
        {40, nullptr},
    };
    return rows;
}

// Topics 1, 5 and 12, the same numbers as the Malayalam table.
const QList<NumberedText> &TopicsEnglish()
{
    static const QList<NumberedText> rows = {
        {1, "Explanation of topic 1: God@s names."},
        {5, "Explanation of topic 5."},
        {12, "Explanation of topic 12: the Book."},
    };
    return rows;
}

const QList<NumberedText> &TopicsMalayalam()
{
    static const QList<NumberedText> rows = {
        {1, "\x49\x6D\x76 ~1~"},
        {5, "\x58\x6D\xB6 5"},
        {12, "\x42\xB5\x6D ~12~"},
    };
    return rows;
}

// A linear search; nullptr when the number is absent.
const Surah *FindSurah(int number)
{
    for (const Surah &s : Surahs())
        if (s.number == number)
            return &s;
    return nullptr;
}

const Ayah *FindAyah(int surah, int ayah)
{
    for (const Ayah &a : Ayahs())
        if (a.surah == surah && a.ayah == ayah)
            return &a;
    return nullptr;
}

// Returns the first match. A missing number and a null text both give a null QString: 40 and 7
// alike.
QString MessageText(int number)
{
    for (const NumberedText &m : Messages())
        if (m.number == number)
            return Stored(m.text);
    return {};
}

// Latin-1 turns each byte into the character of the same value, so every stored byte survives as
// exactly one character.
QString Stored(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

namespace {
// Binds a stored text, or no value for a null pointer.
void bindText(Statement &st, int index, const char *text)
{
    if (text)
        st.Bind(index, Stored(text));
    else
        st.BindNull(index);
}

// Steps once, enough for an INSERT or UPDATE, and logs the statement's error on failure.
bool run(Statement &st)
{
    st.Step();
    if (!st.Ok())
        qWarning("fixture: %s", qPrintable(st.Error()));
    return st.Ok();
}

// Rows of the search and library tables: (table, columns, values per row).
struct PlainRows
{
    const char *insert;
    QList<QList<const char *>> rows;
};

// Each row needs as many values as its statement has placeholders, bound from index 1. Appearance
// lists end with a comma, while "***", "Nill" and "1-1" fill other rows as given.
const QList<PlainRows> &otherTables()
{
    static const QList<PlainRows> tables = {
        {"INSERT INTO WordSearchEnglish (Word, Meaning) VALUES (?, ?)",
         {{"mercy", "\x6E\x58\x6D\xB6"}, {"book", "\x42\xB5\x6D"}, {"God@s", "\x49\x6D\x76"}}},
        {"INSERT INTO WordSearchMalayalam (Word, FirstLetter, Meaning, AppearanceString) VALUES (?, ?, ?, ?)",
         {{"\x6E\x58\x6D\xB6", "\x6E", "mercy", "1-3,1-5,"}, {"\x42\xB5\x6D", "\x42", "book", "***"},
          {"~\x58~", "\x58", "letters", "***"}}},
        {"INSERT INTO NameSearchEnglish (Word) VALUES (?)", {{"Moses"}, {"Pharaoh"}}},
        {"INSERT INTO NameSearchMalayalam (Word, FirstLetter) VALUES (?, ?)", {{"\x55\x6D\x6B\x76", "\x55"}}},
        {"INSERT INTO SubjectSearchEnglish (Word, Appearances) VALUES (?, ?)",
         {{"Prayer", "1-1,2-3,"}, {"Charity", "2-3,9-2,"}, {"Nothing yet", "***"}}},
        {"INSERT INTO SubjectSearchMalayalam (Word, FirstLetter, Appearances) VALUES (?, ?, ?)",
         {{"\x50\x6E\xC0", "\x50", "1-1,2-3,"}}},
        {"INSERT INTO AlphabetEnglish (IndexNumber, Alphabet) VALUES (?, ?)",
         {{"1", "A"}, {"2", "B"}, {"13", "M"}, {"16", "P"}}},
        {"INSERT INTO AlphabetMalayalam (IndexNumber, Alphabet) VALUES (?, ?)",
         {{"1", "\x42"}, {"2", "\x49"}, {"3", "\x58"}}},
        {"INSERT INTO SpecialVerbWords (Word, LevelOfVerb) VALUES (?, ?)",
         {{"\x50\x6E\x49", "1"}, {"\x58\x6D\x5A\x49", "2"}}},
        {"INSERT INTO VerbEndings (VerbEnd) VALUES (?)", {{"\x6E\x58"}, {"\x6D\xB6"}}},
        {"INSERT INTO VideoDetails (VideoID, VideoTitleEnglish, VideoTitleMalayalam, VideoDescriptionEnglish, "
         "VideoDescriptionMalayalam, RelatedAyaths, OrderNumber) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{"1001", "The Opening", "\x49\xDD\x45", "A film on the first surah.", "\x49\xDD\x45 \x6B\x76",
           "1-1,1-5,", "1"},
          {"1002", "Historic lands", "\x58\x6D\xB6", "No related ayahs.", "\x58\x6D", "Nill", "2"}}},
        {"INSERT INTO ImageDetails (ImageID, ImageTitleEnglish, ImageTitleMalayalam, ImageDescriptionEnglish, "
         "ImageDescriptionMalayalam, RelatedAyaths, OrderNumber) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{"2002", "The Book", "\x42\xB5\x6D", "A picture of a book.", "\x42\xB5\x6D \x6B\x76", "2-2,2-5,", "1"},
          {"2003", "A mountain", "\x50\x6E\xC0", "Nothing related.", "\x50\x6E", "1-1", "2"}}},
    };
    return tables;
}

// Table and column names are pasted into the SQL text and only the values are bound. It stops at
// the first failing row and returns false.
bool insertNumbered(Database &db, const QString &table, const QString &numberColumn, const QString &textColumn,
                    const QList<NumberedText> &rows)
{
    for (const NumberedText &r : rows) {
        Statement st(&db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, numberColumn, textColumn));
        st.Bind(1, r.number);
        bindText(st, 2, r.text);
        if (!run(st))
            return false;
    }
    return true;
}
}

// An empty schema counts as failure. The inserts run inside one transaction; on any failure the
// database is returned as nullptr with no COMMIT.
std::shared_ptr<Database> BuildDatabase()
{
    QString error;
    auto db = Database::CreateInMemory(&error);
    const QString schema = MainDatabaseSchema();
    if (!db || schema.isEmpty() || !db->Execute(schema, &error)) {
        qWarning("fixture: cannot create the schema: %s", qPrintable(error));
        return nullptr;
    }
    db->Execute(QStringLiteral("BEGIN"));
    for (const Surah &s : Surahs()) {
        Statement st(db.get(), QStringLiteral(
            "INSERT INTO SurathDetailsBase (SurathNumber, SurathNameEnglish, SurathNameMalayalam, "
            "SurathInfoEnglish, SurathInfoMalayalam, MeaningEnglish, MeaningMalayalam, TotalAyaths, "
            "RevelationPlace, FolderName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        st.Bind(1, s.number);
        const char *texts[] = {s.nameEnglish, s.nameMalayalam, s.infoEnglish, s.infoMalayalam,
                               s.meaningEnglish, s.meaningMalayalam};
        // The six texts take placeholders 2 to 7, in the order of the column list.
        for (int i = 0; i < 6; ++i)
            bindText(st, i + 2, texts[i]);
        st.Bind(8, s.totalAyaths);
        bindText(st, 9, s.revelationPlace);
        // Pads the number to three digits: 9 gives Surah009 and 114 gives Surah114.
        st.Bind(10, QStringLiteral("Surah%1").arg(s.number, 3, 10, QLatin1Char('0')));
        if (!run(st))
            return nullptr;
    }
    for (const Ayah &a : Ayahs()) {
        Statement st(db.get(), QStringLiteral(
            "INSERT INTO SurathDetailsMain (SurathNumber, AyathNumber, MalayalamTranslation, "
            "EnglishTranslationMerquist, EnglishTranslationDornavel, MediaDetails, ArabicTextPageNumber, "
            "CordinateString) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        st.Bind(1, a.surah).Bind(2, a.ayah);
        bindText(st, 3, a.malayalam);
        bindText(st, 4, a.merquist);
        bindText(st, 5, a.dornavel);
        bindText(st, 6, a.mediaDetails);
        st.Bind(7, a.page);
        bindText(st, 8, a.coordinates);
        if (!run(st))
            return nullptr;
    }
    // Both topic tables share these two column names.
    const QString number = QStringLiteral("TopicNumber"), explanation = QStringLiteral("Explanation");
    if (!insertNumbered(*db, QStringLiteral("MalayalamMessages"), QStringLiteral("MessageNumber"),
                        QStringLiteral("Message"), Messages())
        || !insertNumbered(*db, QStringLiteral("TopicExplanationEnglish"), number, explanation, TopicsEnglish())
        || !insertNumbered(*db, QStringLiteral("TopicExplanationMalayalam"), number, explanation,
                           TopicsMalayalam()))
        return nullptr;
    for (const PlainRows &table : otherTables()) {
        for (const QList<const char *> &row : table.rows) {
            Statement st(db.get(), QString::fromLatin1(table.insert));
            for (int i = 0; i < row.size(); ++i)
                bindText(st, i + 1, row[i]);
            if (!run(st))
                return nullptr;
        }
    }
    db->Execute(QStringLiteral("COMMIT"));
    return db;
}

// Expects text already in stored form, as Stored returns it.
bool SetMessage(Database &db, int number, const QString &storedText)
{
    Statement update(&db, QStringLiteral("UPDATE MalayalamMessages SET Message=? WHERE MessageNumber=?"));
    update.Bind(1, storedText).Bind(2, number);
    update.Step();
    return update.Ok();
}

// With no database given it builds one, and holds it in built until serialized. It returns the
// folder path ending in a slash, or an empty string when building, creating the folder or writing
// the whole image fails.
QString WriteDataFolder(const QString &programFolder, const Database *database)
{
    const auto built = database ? nullptr : BuildDatabase();
    if (!database)
        database = built.get();
    if (!database)
        return {};
    QByteArray image = database->Serialize();
    ScrambleHeader(image, ScrambledKind::Database);
    const QString folder = QDir(programFolder).filePath(QStringLiteral("Data1")) + QLatin1Char('/');
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return {};
    QFile file(folder + QStringLiteral("xlhq.qvd"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        return {};
    return folder;
}

// The globals are set only after the file is written. MainDatabase is opened from that file, not
// from the in-memory database, and the result tells whether that opening succeeded.
bool Install(const QString &programFolder)
{
    const QString folder = WriteDataFolder(programFolder);
    if (folder.isEmpty())
        return false;
    SetProgramFolder(programFolder);
    DataFolder = folder;
    MainDatabase = OpenMainDatabase(folder + QStringLiteral("xlhq.qvd"));
    return MainDatabase != nullptr;
}

} // namespace Fixture
