#pragma once
// Opens a sample data folder for the window tests: the tiny profile built
// by the data builder (MARVENDI_TEST_DATA, or testdata beside bin/).
#include <QString>

namespace ReadingTestData {

// The program folder holding Data1, or empty when no sample folder exists.
QString TinyProgramFolder();
// Points the folders at programFolder/Data1/ and opens the main database.
bool OpenDataFolder(const QString &programFolder);

} // namespace ReadingTestData
