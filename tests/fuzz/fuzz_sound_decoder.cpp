// The samples of a recitation: a stored WAV, its header restored, decoded
// piece by piece and converted to the recitation stream's format. Input: the
// WAV bytes.
#include "FuzzSupport.h"

#include "platform/SoundDecoder.h"

#include <QBuffer>

namespace {
// The pieces decoded of an input for each format, at the most: a tiny file
// at an odd rate may hold minutes of sound at the stream's rate, and an
// input's time stays bounded whatever its header says. An input decoded to
// its end within them (a clip of a second or so) has its length checked.
constexpr qint64 MostPieces = 12;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two stream formats (rate raised and lowered, channels spread and mixed),
    // asked for pieces of two sizes.
    struct Case { StreamFormat to; qint64 maxFrames; };
    for (const Case c : {Case{StreamFormat{44100, 2}, 4096}, Case{StreamFormat{8000, 1}, 333}}) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(Fuzz::Bytes(data, size));
        QString why;
        const std::unique_ptr<SoundDecoder> decoder = SoundDecoder::Open(std::move(buffer), c.to, &why);
        // Refused, and said why; or taken, with a length within the bound.
        FUZZ_CHECK(bool(decoder) == why.isEmpty(), why);
        if (!decoder)
            continue;
        const double seconds = decoder->Seconds();
        FUZZ_CHECK(seconds > 0 && seconds <= SoundDecoder::MaxSeconds, QString::number(seconds));
        // Whole frames, a bounded piece a call, until the end, an error said
        // or the most pieces.
        const qint64 mostPerCall = std::min<qint64>(c.maxFrames, c.to.sampleRate / 4);
        qint64 frames = 0;
        qint64 pieces = 0;
        bool failed = false;
        QByteArray piece;
        while (!decoder->Finished() && pieces++ < MostPieces) {
            piece.clear();
            if (!decoder->Next(piece, c.maxFrames, &why)) {
                FUZZ_CHECK(!why.isEmpty(), QStringLiteral("a failed call said nothing"));
                failed = true;
                break;
            }
            FUZZ_CHECK(piece.size() % c.to.BytesPerFrame() == 0, QString::number(piece.size()));
            FUZZ_CHECK(piece.size() / c.to.BytesPerFrame() <= mostPerCall, QString::number(piece.size()));
            frames += piece.size() / c.to.BytesPerFrame();
        }
        if (failed || !decoder->Finished())
            continue;
        // As long as its header says, at the stream's rate.
        const qint64 expected = qRound64(seconds * c.to.sampleRate);
        FUZZ_CHECK(qAbs(frames - expected) <= 2 + expected / 1000,
                   QStringLiteral("%1 frames, not %2").arg(frames).arg(expected));
    }
    return 0;
}
