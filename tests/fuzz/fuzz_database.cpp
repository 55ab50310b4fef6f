// The main database file: its header restored in memory, opened from memory
// read-only, and a few of the reader's queries run on it.
// Input: the file's bytes as stored (header scrambled).
#include "FuzzSupport.h"

#include "core/Database.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/ResultList.h"
#include "core/ScrambledFiles.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::Start();
    return 0;
}

// The input is taken as a stored database file: RestoreHeader undoes the header scrambling in the
// image before Database::FromImage opens it from memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray image = Fuzz::Bytes(data, size);
    RestoreHeader(image, ScrambledKind::Database);
    QString error;
    MainDatabase = Database::FromImage(image, &error);
    // A rejected image must come with an error message; an empty message stops the run.
    if (!MainDatabase) {
        FUZZ_CHECK(!error.isEmpty(), QString());
        return 0;
    }
    // For three surahs, the queries run with ayah 1 and with the total that the fuzzed database
    // itself reports, whatever that number is.
    for (const qint16 surah : {qint16(1), qint16(2), qint16(114)}) {
        const qint16 total = GetTotalAyaths(surah);
        for (const QString &language : {QStringLiteral("English"), QStringLiteral("Malayalam")}) {
            // The name read from the database is passed back to GetSurathNumber, so the reverse
            // lookup sees text that the input supplied.
            const QString name = GetSurathName(surah, language);
            GetSurathNumber(name, language);
            GetSurathInfo(surah, language);
            GetSurathNameMeaning(surah, language);
            GetExplanation(surah, language);
        }
        GetRevelationPlace(surah);
        for (const qint16 ayah : {qint16(1), total}) {
            GetAyathRecords(surah, ayah);
            GetTranslation(surah, ayah, QStringLiteral("Malayalam"));
            GetTranslation(surah, ayah, QStringLiteral("English"), QStringLiteral("Merquist"));
            GetTranslation(surah, ayah, QStringLiteral("English"), QStringLiteral("Dornavel"));
        }
    }
    GetMessage(34);
    InitialiseSurathNameArray(QStringLiteral("Malayalam"));
    InitialiseSurathNameArray(QStringLiteral("English"));
    CloseSurathNameArray();
    // Releases the database so that the next input starts with none open.
    MainDatabase.reset();
    return 0;
}
