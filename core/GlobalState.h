#pragma once
// core/: shared state (here), log, data, database, recitation, skinned windows, window registry, services.
//
// The state that the windows and modules share. There is no settings file:
// every run starts from these values, and the start-up gives the folders theirs.
#include <QString>
#include <array>
#include <memory>

class Database;

inline std::shared_ptr<Database> MainDatabase;      // open for the whole run; null when it could not be opened
inline QString DataFolder;                         // program folder + "/Data1/"
inline QString ImageFolder;                        // folder of the page images
inline QString SoundFolder;                        // folder of the stored recitations
inline QString LogFolder;                          // prefix of the log file name; see LogFilePath()
inline QString SourcePath;                         // never assigned: nothing is copied in from outside
inline QString InterfaceLanguage = QStringLiteral("English");
inline bool WindowMovable = false;
inline qint16 StartSurathNumber = 0;
inline qint16 StartAyathNumber = 0;                // > 0: a start position is pending
inline QString CallingWindow;                      // "HomeWindow", "SearchWindow", "Image-Video"
inline QString ActiveWindow;                       // the last main window activated
inline bool InfoFormOpen = false;
inline qint16 MessageResult = 0;
inline qint16 MessageButtons = 0;
inline std::array<QString, 114> SurathNameArray;   // index = surah number - 1

// The folder of the running executable, without a closing separator.
QString ProgramFolder();
// Lets tests and the companion programs place the program folder elsewhere.
void SetProgramFolder(const QString &folder);

// Back to the start values (tests start every case from here).
void ResetGlobalState();
