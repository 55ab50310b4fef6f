#pragma once
// Writes the sample data folder "Data1" (and "Bismi.wav" beside it) from the
// content, and checks what was written through the reader's own decoders.
#include "tools/datagen/Content.h"
#include "tools/datagen/PageBuilder.h"

#include <QString>
#include <QStringList>

// The one recitation tone that lasts over a second (the others last 0.35 s),
// so that a lesson's pause sized from the whole seconds of a clip is heard.
// The recitations of real length are listed in RealLengthRecitations.h.
struct LongTone {
    int surah;
    int ayah;
    double seconds;
};
inline constexpr LongTone LongRecitation{3, 2, 1.3};

struct WriteOptions {
    QString programFolder;  // Data1 and Bismi.wav go here
    QString dataFontFile;   // the Malayalam font (plain TrueType)
    bool speech = false;    // espeak-ng for the speech subset and Bismi.wav
};

// Writes everything into programFolder/Data1 (replacing an earlier sample
// folder) and programFolder/Bismi.wav. Answers false with the reason.
bool WriteDataFolder(const SampleContent &content, const PageSet &pages, const WriteOptions &options,
                     QString &error);

// Checks a written data folder: every (surah, ayah) up to TotalAyaths has a
// row, a page that decodes and a recitation whose restored header is PCM WAV;
// every coded name resolves; every scrambled file restores to a file that its
// decoder loads. Each fault found is one line of the answer.
QStringList ValidateDataFolder(const QString &programFolder);
