// The samples of a recitation: a stored WAV, its header restored in memory,
// read and converted to the recitation stream's format. Input: the WAV bytes.
#include "FuzzSupport.h"

#include "platform/SoundClip.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray wav(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const std::optional<WavLayout> layout = WavLayout::Read(wav, wav.size(), &why);
    FUZZ_CHECK(layout.has_value() == why.isEmpty(), why);
    if (!layout)
        return 0;
    // Whole frames within the bytes, of a length that can be told.
    FUZZ_CHECK(layout->BytesPerFrame() > 0 && layout->dataBytes % layout->BytesPerFrame() == 0,
               QString::number(layout->dataBytes));
    FUZZ_CHECK(layout->dataOffset + layout->dataBytes <= wav.size(), QString::number(layout->dataOffset));
    FUZZ_CHECK(layout->DurationUs() >= 0, QString::number(layout->DurationUs()));
    // Converted to two stream formats (rate changed, channels mapped): whole
    // frames, about as long as the clip.
    for (const StreamFormat to : {StreamFormat{44100, 2}, StreamFormat{8000, 1}}) {
        why.clear();
        const QByteArray samples = ConvertWav(wav, to, &why);
        const qint64 expected = layout->Frames() * to.sampleRate / layout->sampleRate;
        // Nothing only when next to nothing was due, and then said why.
        FUZZ_CHECK(samples.isEmpty() == !why.isEmpty(), why);
        FUZZ_CHECK(!samples.isEmpty() || expected <= 2, QStringLiteral("nothing of %1 frames").arg(expected));
        FUZZ_CHECK(samples.size() % to.BytesPerFrame() == 0, QString::number(samples.size()));
        const qint64 frames = samples.size() / to.BytesPerFrame();
        FUZZ_CHECK(qAbs(frames - expected) <= 2 + expected / 1000, QStringLiteral("%1 frames, not %2").arg(frames).arg(expected));
    }
    return 0;
}
