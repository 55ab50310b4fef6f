/*
 * Builds an in-memory database from the main schema, fills its verse, word, name, subject,
 * alphabet, verb and message tables with fixed rows, and publishes it as MainDatabase for search
 * tests. Every row goes through the one insert helper, which binds values by position and runs a
 * single step. Open returns false if the database or schema cannot be created; otherwise it
 * returns true only when every insert succeeded.
 */
#include "SearchFixture.h"

#include "core/Database.h"
#include "core/GlobalState.h"

#include <QVariant>

namespace SearchFixture {

// fromLatin1 maps each byte to the character of the same code, 0 to 255, so byte strings used as
// stored Malayalam text come through one character per byte.
QString Bytes(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

namespace {
// Parameters are bound by position starting at 1. A null QVariant becomes SQL NULL, and only
// Int-typed values are bound as integers; anything else is bound as its toString text. The
// statement is stepped once, and Ok reports whether that succeeded.
bool insert(Database &db, const QString &sql, const QVariantList &values)
{
    Statement s(&db, sql);
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].isNull())
            s.BindNull(i + 1);
        else if (values[i].typeId() == QMetaType::Int)
            s.Bind(i + 1, values[i].toLongLong());
        else
            s.Bind(i + 1, values[i].toString());
    }
    s.Step();
    return s.Ok();
}
} // namespace

bool Open()
{
    auto db = Database::CreateInMemory();
    // If creation or the schema fails, nothing is inserted and MainDatabase is left as it was.
    if (!db || !db->Execute(MainDatabaseSchema()))
        return false;
    // Each result is folded in with &=, so one failed insert makes Open return false while the
    // remaining inserts still run.
    bool ok = true;
    for (int s = 1; s <= 114; ++s)
        ok &= insert(*db, QStringLiteral("INSERT INTO SurathDetailsBase (SurathNumber, SurathNameEnglish, SurathNameMalayalam, TotalAyaths) VALUES (?,?,?,?)"),
                     {s, QStringLiteral("Name%1").arg(s), Bytes("Ikm"), 7});
    // A null pointer in any text field is passed as QVariant(), so that column is stored as NULL;
    // the (3, 2) row has all three translations NULL.
    struct Ayah { int s, a; const char *ml, *merquist, *dornavel; };
    const Ayah ayahs[] = {
        {1, 1, " Ikmen Xkz", "God is great, and merciful.", "God is great."},
        {1, 2, "(Ikme Ikmen\xC4 zz", "Praise (god) the Lord of the worlds", "Praise (god) the Lord"},
        {2, 1, " ikmen Xkzt", "godly people fear God.", "godly people fear God."},
        {2, 2, " IcXkzv and Ikmenf", "the 100% sure_thing; it@s \"quoted\" here", "the 100% sure_thing"},
        {2, 3, " IcXtkz, Ikmensf", "the godless ones, surexthing and 1000 more", "the godless ones"},
        {3, 1, " Ikme, (IcXskz", "The believers are brothers", "The god of believers."},
        {3, 2, nullptr, nullptr, nullptr},
        // Malayalam words that open or end a translation.
        {4, 1, "Ohbmk Pq Ohbm", nullptr, nullptr},
        {4, 2, "Rhq, Pq sRhq", nullptr, nullptr},
        {4, 3, " Pq Tkbmo", nullptr, nullptr},
        {4, 4, "Rkqsm Pq", nullptr, nullptr},
    };
    // MediaDetails gets the same "****" value on every row.
    for (const Ayah &a : ayahs)
        ok &= insert(*db, QStringLiteral("INSERT INTO SurathDetailsMain (SurathNumber, AyathNumber, MalayalamTranslation, EnglishTranslationMerquist, EnglishTranslationDornavel, MediaDetails) VALUES (?,?,?,?,?,?)"),
                     {a.s, a.a, a.ml ? QVariant(Bytes(a.ml)) : QVariant(), a.merquist ? QVariant(QString::fromLatin1(a.merquist)) : QVariant(),
                      a.dornavel ? QVariant(QString::fromLatin1(a.dornavel)) : QVariant(), QStringLiteral("****")});

    for (const char *w : {"god", "Godly", "believers", "100%", "sure_thing", "it@s", "\"quoted\"", "apple"})
        ok &= insert(*db, QStringLiteral("INSERT INTO WordSearchEnglish (Word, Meaning) VALUES (?,?)"), {QString::fromLatin1(w), QString()});
    struct MlWord { const char *word, *letter, *hits; };
    const MlWord mlWords[] = {
        {"Ikmen", "I", "***"},          // searched by query
        {"Ikm", "I", "5-5,"},          // a stored list, returned unchanged
        {"Ikx", "I", ""},              // a stored empty list: no hits, no query
        {"Xkzw", "X", "***"},
        {"tIkm", "I", "***"},          // leading sign: filed under its second byte
        {"tsBkm", "B", "***"},         // filed under the third byte
        {"Bkm", "A", "***"},           // "B" is listed under "A"
        {"\xA3kx", "I", "***"},
        {"~km", "~", "***"},           // stored "~" for "["
    };
    for (const MlWord &w : mlWords)
        ok &= insert(*db, QStringLiteral("INSERT INTO WordSearchMalayalam (Word, FirstLetter, Meaning, AppearanceString) VALUES (?,?,?,?)"),
                     {Bytes(w.word), Bytes(w.letter), QString(), Bytes(w.hits)});
    for (const char *w : {"Moses", "Noah"})
        ok &= insert(*db, QStringLiteral("INSERT INTO NameSearchEnglish (Word) VALUES (?)"), {QString::fromLatin1(w)});
    ok &= insert(*db, QStringLiteral("INSERT INTO NameSearchMalayalam (Word, FirstLetter) VALUES (?,?)"), {Bytes("Ikmen"), Bytes("I")});
    ok &= insert(*db, QStringLiteral("INSERT INTO SubjectSearchEnglish (Word, Appearances) VALUES (?,?)"), {QStringLiteral("Prayer"), QStringLiteral("2-3,1-1,")});
    ok &= insert(*db, QStringLiteral("INSERT INTO SubjectSearchEnglish (Word, Appearances) VALUES (?,?)"), {QStringLiteral("Nothing"), QStringLiteral("***")});
    ok &= insert(*db, QStringLiteral("INSERT INTO SubjectSearchMalayalam (Word, FirstLetter, Appearances) VALUES (?,?,?)"), {Bytes("Ikm~"), Bytes("I"), QStringLiteral("3-1,")});
    // Index 0 through 25 get 'A' through 'Z', one row each.
    for (int i = 0; i < 26; ++i)
        ok &= insert(*db, QStringLiteral("INSERT INTO AlphabetEnglish (IndexNumber, Alphabet) VALUES (?,?)"), {i, QString(QChar('A' + i))});
    const int first[] = {0x41, 0x43, 0x44, 0x45, 0x46, 0x48};
    // Indexes 0 to 5 take their code from first; from 6 on, the code is 0x49 + i - 6, so index 6
    // gets 0x49 and index 41 gets 0x6C.
    for (int i = 0; i < 42; ++i)
        ok &= insert(*db, QStringLiteral("INSERT INTO AlphabetMalayalam (IndexNumber, Alphabet) VALUES (?,?)"),
                     {i, QString(QChar(i < 6 ? first[i] : 0x49 + i - 6))});
    ok &= insert(*db, QStringLiteral("INSERT INTO VerbEndings (VerbEnd) VALUES (?)"), {Bytes("Sp")});
    ok &= insert(*db, QStringLiteral("INSERT INTO SpecialVerbWords (Word, LevelOfVerb) VALUES (?,?)"), {Bytes("PmSpI"), 1});
    ok &= insert(*db, QStringLiteral("INSERT INTO SpecialVerbWords (Word, LevelOfVerb) VALUES (?,?)"), {Bytes("QmSpI"), 2});
    // Message numbers 17 through 33 inclusive, seventeen rows, each with the text "M" followed by
    // its number, for example "M17".
    for (int m = 17; m <= 33; ++m)
        ok &= insert(*db, QStringLiteral("INSERT INTO MalayalamMessages (MessageNumber, Message) VALUES (?,?)"), {m, QStringLiteral("M%1").arg(m)});
    // MainDatabase is assigned even when some insert failed, so a caller that ignores the return
    // value can search a partly filled database.
    MainDatabase = db;
    return ok;
}
} // namespace SearchFixture
