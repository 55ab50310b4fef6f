#pragma once
// A sound folder of a benchmark's own: recitations of its own making (tones
// of any sample format, samples taken from elsewhere), and the data
// folder's own linked where it needs them, each stored as the data folder
// stores them (the header scrambled). In force for a scope with
// SoundFolderFor.
#include "BenchAyahs.h"

#include <QTemporaryDir>

class OwnSounds
{
public:
    OwnSounds();
    bool Valid() const { return m_dir.isValid(); }
    QString Folder() const { return m_folder; }
    QString PathOf(Ayah a) const;
    // The ayah's recitation is that of the data folder.
    bool Link(Ayah a, const QString &dataFolder);
    // The ayah's recitation is the file at target.
    bool LinkFile(Ayah a, const QString &target);
    // A 440 Hz tone, 8 or 16-bit PCM.
    bool Tone(Ayah a, int rate, int channels, int bits, double seconds);
    // 16-bit samples of that rate and channels.
    bool Samples(Ayah a, const QByteArray &samples, int rate, int channels);

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

// Puts a sound folder in force for a scope.
class SoundFolderFor
{
public:
    explicit SoundFolderFor(const QString &folder);
    ~SoundFolderFor();
    SoundFolderFor(const SoundFolderFor &) = delete;
    SoundFolderFor &operator=(const SoundFolderFor &) = delete;

private:
    QString m_saved;
};
