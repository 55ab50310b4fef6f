/*
 * Ayah sequences become recitation items for the RecitationPlayer base. Each item names the ayah's
 * stored file and opens it restored, with the pause that follows it, and carries the ayah packed
 * into its key. Reports coming back by key, or by index through AyahAt, are turned back into ayahs
 * by AyahOf.
 */
#include "core/AyahReciter.h"

#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "core/RestoredFile.h"

#include <QFileInfo>

AyahReciter::AyahReciter(QObject *parent) : RecitationPlayer(parent) {}

QString AyahReciter::NameOf(RecitedAyah ayah)
{
    return StoredRecitationFileName(SoundFolder, ayah.surath, ayah.ayath);
}

quint64 AyahReciter::KeyOf(RecitedAyah ayah)
{
    // Surath goes in bits 16 to 31 and ayath in the low 16: surath 2, ayath 255 gives 131072 + 255
    // = 131327.
    return quint64(quint16(ayah.surath)) << 16 | quint16(ayah.ayath);
}

RecitedAyah AyahReciter::AyahOf(quint64 key)
{
    // Going through quint16 brings a negative value back whole: -1 packs as 0xFFFF and returns as
    // -1.
    return {qint16(quint16(key >> 16)), qint16(quint16(key))};
}

RecitationSequence AyahReciter::sequenceOf(const AyahSequence &ayahs, RecitationPause pause) const
{
    // The sound folder as it is now: the sequence is read on other threads.
    const QString folder = SoundFolder;
    return [ayahs, pause, folder](qint64 index) -> std::optional<RecitationItem> {
        // An empty sequence function counts as a run with no ayahs.
        const std::optional<RecitedAyah> ayah = ayahs ? ayahs(index) : std::nullopt;
        if (!ayah)
            return std::nullopt;
        const QString path = StoredRecitationFileName(folder, ayah->surath, ayah->ayath);
        return RecitationItem{.name = path,
                              .open = [path](QString *why) -> std::unique_ptr<QIODevice> {
                                  // The missing file is reported with its own reason before any
                                  // restore is tried.
                                  if (!QFileInfo(path).isFile()) {
                                      *why = QStringLiteral("File not found");
                                      return nullptr;
                                  }
                                  return OpenRestoredFile(path, ScrambledKind::Wav, why);
                              },
                              .pauseFactor = pause.factor,
                              .pauseExtraSeconds = double(pause.extraSeconds),
                              .key = KeyOf(*ayah)};
    };
}

void AyahReciter::ReciteAyahs(const AyahSequence &ayahs, RecitationPause pause)
{
    // Kept so that ReplaceFollowingAyahs gives the new ayahs the same pause.
    m_pause = pause;
    Recite(sequenceOf(ayahs, pause));
}

void AyahReciter::ReplaceFollowingAyahs(const AyahSequence &ayahs)
{
    ReplaceFollowing(sequenceOf(ayahs, m_pause));
}

bool AyahReciter::MovedOnTo(RecitedAyah ayah) const
{
    return MovedOnToName(NameOf(ayah));
}

std::optional<RecitedAyah> AyahReciter::CurrentAyah() const
{
    return AyahAt(CurrentIndex());
}

std::optional<RecitedAyah> AyahReciter::AyahAt(qint64 index) const
{
    const std::optional<RecitationItem> item = ItemAt(index);
    return item ? std::optional(AyahOf(item->key)) : std::nullopt;
}
