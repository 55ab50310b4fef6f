#pragma once
// A small main database for the search tests: a few ayahs whose English and
// Malayalam texts hold the words the cases search for, the search tables,
// the alphabets, the verb tables and the messages of the search window.
// Malayalam texts are font bytes (one character per byte).
#include <QString>

namespace SearchFixture {
// Builds the database in memory and makes it MainDatabase; false on failure.
bool Open();
// Font-byte text from a Latin-1 literal that may hold \xNN bytes.
QString Bytes(const char *latin1);
}
