// The samples of a recitation: a stored WAV, its header restored in memory,
// read for the recitation stream. Input: the WAV bytes.
#include "FuzzSupport.h"

#include "platform/RecitationStream.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray wav(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const std::optional<SoundClip> clip = SoundClip::FromWav(wav, &why);
    FUZZ_CHECK(clip.has_value() == why.isEmpty(), why);
    if (!clip)
        return 0;
    // Whole frames of a format the stream can play, taken from the bytes.
    const int frame = clip->format.bytesPerFrame();
    FUZZ_CHECK(clip->format.isValid() && frame > 0, QString::number(frame));
    FUZZ_CHECK(clip->samples.size() % frame == 0 && clip->samples.size() <= wav.size(),
               QString::number(clip->samples.size()));
    FUZZ_CHECK(clip->DurationUs() >= 0, QString::number(clip->DurationUs()));
    return 0;
}
