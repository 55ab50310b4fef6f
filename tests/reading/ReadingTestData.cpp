/*
 * Builds a fresh in-memory database with the main schema, fills four search tables from the given
 * rows (one prepared statement per row), and installs it as MainDatabase.
 */
#include "ReadingTestData.h"

#include "core/Database.h"
#include "core/GlobalState.h"

namespace ReadingTestData {

bool InstallSearchTables(const SearchRows &rows)
{
    auto db = Database::CreateInMemory();
    // If the database cannot be created or the schema fails, this returns false and MainDatabase
    // is left unchanged.
    if (!db || !db->Execute(MainDatabaseSchema()))
        return false;
    // The second value of each pair is bound by its type. An int LevelOfVerb is widened to qint64,
    // and any other type is bound as it is.
    auto insertPairs = [&db](const char *sql, const auto &pairs) {
        for (const auto &[a, b] : pairs) {
            Statement st(db.get(), QString::fromLatin1(sql));
            st.Bind(1, a);
            if constexpr (std::is_same_v<std::decay_t<decltype(b)>, int>)
                st.Bind(2, qint64(b));
            else
                st.Bind(2, b);
            st.Step();
            if (!st.Ok())
                return false;
        }
        return true;
    };
    // The && chain stops at the first pair table that fails, so any later pair tables stay empty.
    bool ok = insertPairs("INSERT INTO WordSearchEnglish (Word, Meaning) VALUES (?1, ?2)", rows.wordSearchEnglish)
              && insertPairs("INSERT INTO WordSearchMalayalam (Word, Meaning) VALUES (?1, ?2)",
                             rows.wordSearchMalayalam)
              && insertPairs("INSERT INTO SpecialVerbWords (Word, LevelOfVerb) VALUES (?1, ?2)",
                             rows.specialVerbWords);
    for (const QString &end : rows.verbEndings) {
        Statement st(db.get(), QStringLiteral("INSERT INTO VerbEndings (VerbEnd) VALUES (?1)"));
        st.Bind(1, end);
        st.Step();
        // Verb endings are still inserted after an earlier failure, because ok only records the
        // failure.
        ok = ok && st.Ok();
    }
    // The database is installed even when an insert failed, so a false result leaves the partly
    // filled database in place.
    MainDatabase = db;
    return ok;
}

} // namespace ReadingTestData
