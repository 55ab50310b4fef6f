#pragma once
// The reader's own copy of the rich-edit library, swapped in for the run on
// the Windows 95 family and put back by the companion program Change.
#include <QString>

// Who runs the swap. The reader first places its own copy in the program
// folder (from the data folder, when missing) and tells the user of a
// failure before it ends; Change does neither and logs under its own name.
enum class RichEditSwapCaller { Reader, Change };

// Mode "Starting": back up the system library once, then put the program's
// copy over it. Mode "Ending": put the backup back (the backup stays).
// Outside the Windows 95 family nothing is touched, neither the program
// folder nor the system folder.
// A failure is logged, the system library gets its attributes back, the
// reader shows "Error", and the program ends.
void ChangeRiched32Dll(const QString &mode, RichEditSwapCaller caller = RichEditSwapCaller::Reader);

// False only when message 34 begins with "a" and the inverted exclamation
// mark (font bytes 61 A1); an unreadable message answers true.
bool IsArabicEnabled();
