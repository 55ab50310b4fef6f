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

RecitationSequence AyahReciter::sequenceOf(const AyahSequence &ayahs, RecitationPause pause) const
{
    // The sound folder as it is now: the sequence is read on other threads.
    const QString folder = SoundFolder;
    return [ayahs, pause, folder](qint64 index) -> std::optional<RecitationItem> {
        const std::optional<RecitedAyah> ayah = ayahs ? ayahs(index) : std::nullopt;
        if (!ayah)
            return std::nullopt;
        const QString path = StoredRecitationFileName(folder, ayah->surath, ayah->ayath);
        return RecitationItem{.name = path,
                              .open = [path](QString *why) -> std::unique_ptr<QIODevice> {
                                  if (!QFileInfo(path).isFile()) {
                                      *why = QStringLiteral("File not found");
                                      return nullptr;
                                  }
                                  return OpenRestoredFile(path, ScrambledKind::Wav, why);
                              },
                              .pauseFactor = pause.factor,
                              .pauseExtraSeconds = double(pause.extraSeconds)};
    };
}

void AyahReciter::handedOver(qint64 at, const AyahSequence &ayahs)
{
    if (at < 0)
        return;
    if (at == 0)
        m_ayahs.clear(); // a fresh run (or the same first item again)
    m_ayahs.push_back({at, ayahs});
}

void AyahReciter::ReciteAyahs(const AyahSequence &ayahs, RecitationPause pause)
{
    m_pause = pause;
    handedOver(Recite(sequenceOf(ayahs, pause)), ayahs);
}

void AyahReciter::ReplaceFollowingAyahs(const AyahSequence &ayahs)
{
    handedOver(ReplaceFollowing(sequenceOf(ayahs, m_pause)), ayahs);
}

bool AyahReciter::MovedOnTo(RecitedAyah ayah) const
{
    return MovedOnToName(NameOf(ayah));
}

std::optional<RecitedAyah> AyahReciter::AyahAt(qint64 index) const
{
    for (auto it = m_ayahs.rbegin(); it != m_ayahs.rend(); ++it)
        if (it->first <= index)
            return it->second ? it->second(index - it->first) : std::nullopt;
    return std::nullopt;
}
