// The Malayalam converter, both ways. Font text comes from the database and
// Unicode from the search window and the builder; the converter promises that
// reading font text it produced and converting again gives the same bytes.
// Input: byte 0 picks the direction (even: the rest is Unicode text, UTF-8;
// odd: the rest is font text, one character per byte).
#include "FuzzSupport.h"

#include "core/FontText.h"
#include "core/MalayalamEncoding.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    return 0;
}

namespace {
QString hex(const QString &fontText)
{
    return QString::fromLatin1(FontTextToBytes(fontText).toHex(' '));
}

void checkRoundTrip(const QString &fontText, const QString &from)
{
    const QString unicode = FontTextToMalayalam(fontText);
    const QString again = MalayalamToFontText(unicode);
    FUZZ_CHECK(again == fontText, QStringLiteral("from ") + from + QStringLiteral("\n  bytes ") + hex(fontText)
                                      + QStringLiteral("\n  read ") + Fuzz::Codes(unicode)
                                      + QStringLiteral("\n  again ") + hex(again));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        const QString unicode = Fuzz::Utf8(data + 1, size - 1);
        QString left;
        const QString fontText = MalayalamToFontText(unicode, &left);
        for (QChar c : fontText)
            FUZZ_CHECK(c.unicode() <= 0xFF, Fuzz::Codes(unicode));
        checkRoundTrip(fontText, Fuzz::Codes(unicode));
    } else {
        // Any bytes read as text; what that text converts to must then hold.
        const QString stored = Fuzz::Latin1(data + 1, size - 1);
        const QString unicode = FontTextToMalayalam(stored);
        checkRoundTrip(MalayalamToFontText(unicode), hex(stored));
        FontBytesToDisplay(stored);
    }
    return 0;
}
