// Writes the starting inputs of the fuzz targets from a data folder:
//   make_fuzz_seeds <program folder holding Data1> <output folder>
// Each target gets a folder of its own (<output>/<target>/) of small files
// in the target's input form: coordinate strings, hit lists, search words and
// Malayalam texts of the database, log entries and a log file written by the
// log itself, and a cut-down copy of the database, stored as the reader finds it.
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"
#include "core/ScrambledFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {
QString outputFolder;
int written = 0;

void seed(const char *target, const QByteArray &bytes)
{
    const QString folder = outputFolder + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/seed-%1").arg(++written, 4, 10, QLatin1Char('0')));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QStringList column(const Database &db, const QString &sql)
{
    QStringList values;
    Statement st(&db, sql);
    while (st.Step())
        values << st.Text(0);
    return values;
}

// The tables the reader reads, a few rows each, on small pages.
QByteArray smallImage(const QByteArray &image, QString &error)
{
    auto db = Database::CreateInMemory(&error);
    if (!db || !db->Execute(QStringLiteral("PRAGMA page_size=512;") + MainDatabaseSchema(), &error)
        || !db->Execute(QStringLiteral("ATTACH DATABASE ':memory:' AS source"), &error))
        return {};
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(image.size())));
    if (!buffer)
        return {};
    memcpy(buffer, image.constData(), size_t(image.size()));
    if (sqlite3_deserialize(db->Handle(), "source", buffer, image.size(), image.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK) {
        error = db->LastError();
        return {};
    }
    QString copy;
    for (const QString &table : column(*db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table'"))) {
        // Every surah's row (the name lists read all of them), a few ayahs, a few rows of the rest.
        QString rows = QStringLiteral(" LIMIT 3");
        if (table == QLatin1String("SurathDetailsBase"))
            rows.clear();
        else if (table == QLatin1String("SurathDetailsMain"))
            rows = QStringLiteral(" WHERE SurathNumber IN (1, 2, 114) AND AyathNumber <= 2");
        copy += QStringLiteral("INSERT INTO main.%1 SELECT * FROM source.%1%2;").arg(table, rows);
    }
    if (!db->Execute(copy + QStringLiteral("DETACH DATABASE source; VACUUM;"), &error))
        return {};
    return db->Serialize();
}
// A short WAV of noise-free ramps in the given form (tag 1 PCM, 3 float),
// with the given chunks between its format and its samples.
QByteArray smallWav(quint16 tag, int bits, int channels, bool extensible, const QByteArray &chunks = {})
{
    const int rate = 11025, frames = 64;
    QByteArray data(frames * channels * bits / 8, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char(v >> (8 * i))); };
    auto u16 = [&wav](quint16 v) { wav.append(char(v)).append(char(v >> 8)); };
    const int fmtSize = extensible ? 40 : 16;
    wav.append("RIFF");
    u32(quint32(4 + 8 + fmtSize + chunks.size() + 8 + data.size()));
    wav.append("WAVEfmt ");
    u32(quint32(fmtSize));
    u16(extensible ? 0xFFFE : tag);
    u16(quint16(channels));
    u32(rate);
    u32(quint32(rate * channels * bits / 8));
    u16(quint16(channels * bits / 8));
    u16(quint16(bits));
    if (extensible) {
        u16(22);
        u16(quint16(bits));
        u32(channels == 1 ? 4 : 3);
        u16(tag);
        wav.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    wav.append(chunks).append("data");
    u32(quint32(data.size()));
    return wav + data;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <program folder holding Data1> <output folder>\n");
        return 2;
    }
    const QString dataFolder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Data1/");
    outputFolder = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir logDir;
    LogFolder = logDir.path() + QLatin1Char('/');

    const QByteArray image = ReadRestoredFile(dataFolder + QStringLiteral("xlhq.qvd"), ScrambledKind::Database);
    QString error;
    const auto db = Database::FromImage(image, &error);
    if (!db) {
        std::fprintf(stderr, "make_fuzz_seeds: %s: %s\n", qPrintable(dataFolder), qPrintable(error));
        return 1;
    }

    for (const QString &c : column(*db, QStringLiteral("SELECT CordinateString FROM SurathDetailsMain "
                                                        "WHERE AyathNumber <= 2 LIMIT 24")))
        seed("page_coordinates", c.toUtf8());

    // A few recitations, restored as the reader reads them, and each of the
    // other forms a recitation may take: 8, 24 and 32-bit PCM, 32-bit float,
    // and the extensible header holding PCM or float.
    for (int ayah = 1; ayah <= 3; ++ayah)
        seed("sound_decoder", ReadRestoredFile(StoredRecitationFileName(dataFolder, 2, ayah), ScrambledKind::Wav));
    struct Form { quint16 tag; int bits; int channels; bool extensible; };
    for (const Form f : {Form{1, 8, 1, false}, Form{1, 24, 1, false}, Form{1, 32, 2, false}, Form{3, 32, 1, false},
                         Form{1, 16, 2, true}, Form{1, 24, 1, true}, Form{3, 32, 2, true}})
        seed("sound_decoder", smallWav(f.tag, f.bits, f.channels, f.extensible));
    // Chunks a recorder writes before the samples: a list of notes, padding.
    auto chunk = [](const char *id, const QByteArray &body) {
        QByteArray c(id);
        for (int i = 0; i < 4; ++i)
            c.append(char(quint32(body.size()) >> (8 * i)));
        return c + body + QByteArray(body.size() % 2, '\0');
    };
    const QByteArray notes = "INFO" + chunk("INAM", QByteArray("ayah", 5)) + chunk("ICMT", QByteArray("tone", 5));
    seed("sound_decoder", smallWav(1, 16, 1, false, chunk("LIST", notes) + chunk("JUNK", QByteArray(6, '\0'))));
    // The sound far into the file, past a long comment: 64 KiB in all, the
    // longest input, which sets how long libFuzzer lets its inputs grow.
    const QByteArray shortWav = smallWav(1, 16, 1, false);
    const qsizetype commentBytes = 65536 - shortWav.size() - 8 - 4 - 8;
    seed("sound_decoder", smallWav(1, 16, 1, false, chunk("LIST", "INFO" + chunk("ICMT", QByteArray(commentBytes, 'c')))));

    const QStringList hitLists =
        column(*db, QStringLiteral("SELECT AppearanceString FROM WordSearchMalayalam WHERE AppearanceString <> '***' LIMIT 8"))
        + column(*db, QStringLiteral("SELECT Appearances FROM SubjectSearchEnglish LIMIT 4"))
        + column(*db, QStringLiteral("SELECT RelatedAyaths FROM ImageDetails UNION SELECT RelatedAyaths FROM VideoDetails"));
    for (const QString &list : hitLists)
        for (const char language : {'\0', '\1'})
            seed("result_list", QByteArray(1, language) + FontTextToBytes(list.left(400)));

    for (const QString &word : column(*db, QStringLiteral("SELECT Word FROM WordSearchMalayalam LIMIT 16"))
                                   + column(*db, QStringLiteral("SELECT Word FROM NameSearchMalayalam LIMIT 6")))
        for (const char mode : {'\0', '\1', '\2'})
            seed("search_criteria", QByteArray(1, mode) + FontTextToBytes(word));

    for (const QString &text : column(*db, QStringLiteral("SELECT MalayalamTranslation FROM SurathDetailsMain LIMIT 12"))
                                   + column(*db, QStringLiteral("SELECT Message FROM MalayalamMessages LIMIT 6"))) {
        const QString part = text.left(120);
        seed("malayalam_encoding", '\1' + FontTextToBytes(part));
        seed("malayalam_encoding", '\0' + FontTextToMalayalam(part).toUtf8());
    }

    // Entries as the reader writes them, with names of both languages.
    const QStringList names = column(*db, QStringLiteral("SELECT SurathNameEnglish FROM SurathDetailsBase LIMIT 3"))
                              + column(*db, QStringLiteral("SELECT SurathNameMalayalam FROM SurathDetailsBase LIMIT 3"));
    for (const QString &name : names) {
        const QString shown = FontBytesToDisplay(name);
        const QStringList values{QStringLiteral("Invalid picture"), dataFolder + QStringLiteral("xabc.qvd"),
                                 QStringLiteral("MainModule"), QStringLiteral("SetPicture"), shown};
        seed("error_log_entry", values.join(QChar(0)).toUtf8());
        LogError(481, values[0], values[1], values[2], values[3], 2, shown, 5);
    }
    QFile log(LogFilePath());
    if (log.open(QIODevice::ReadOnly))
        seed("error_log_file", log.readAll());

    QByteArray small = smallImage(image, error);
    if (small.isEmpty()) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot cut the database down: %s\n", qPrintable(error));
        return 1;
    }
    ScrambleHeader(small, ScrambledKind::Database);
    seed("database", small);

    std::printf("make_fuzz_seeds: %d seeds in %s\n", written, qPrintable(outputFolder));
    return 0;
}
