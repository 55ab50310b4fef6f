/*
 * Builds the reader's data folder from generated sample content and checks a finished folder
 * against what the reader expects. WriteDataFolder turns the content into an in-memory SQLite main
 * database, scrambles it along with the page images, recitations, pictures and font, writes videos
 * and prefaces, and only at the end swaps the whole build folder in for any earlier data folder.
 * ValidateDataFolder reopens that database and walks its tables: each ayah row leads to a page
 * image, a coordinate string and a recitation file, and each library row leads to its files. It
 * also checks that generated file names never collide.
 */
#include "tools/datagen/DataFolder.h"

#include "core/Database.h"
#include "core/FileNameCodes.h"
#include "core/FontText.h"
#include "core/ScrambledFiles.h"
#include "platform/SoundDecoder.h"
#include "tools/datagen/MediaWriters.h"
#include "tools/datagen/RealLengthRecitations.h"
#include "tools/datagen/SampleMedia.h"
#include "tools/datagen/SpeechLikeSound.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>

namespace {
// Name of the finished folder inside the program folder; the build happens in a sibling with
// ".building" appended.
const QString DataFolderName = QStringLiteral("Data1");

// A recitation of real length has its entry's format and decodes, through
// the reader's own decoder, to its length within a frame. The answer is the
// fault, or nothing.
QString realLengthFault(const RealLengthRecitation &r, const QByteArray &wav)
{
    // The format is compared first, so a file in the wrong format is reported as such before any
    // decoding is tried.
    const QString where = QStringLiteral("recitation of %1:%2").arg(r.surah).arg(r.ayah);
    const PcmWavForm form = PcmWavFormOf(wav);
    if (form.sampleRate != r.sampleRate || form.channels != r.channels || form.bits != 16)
        return QStringLiteral("%1 is %2 Hz, %3 channels, %4-bit, not %5 Hz, %6 channels, 16-bit")
            .arg(where).arg(form.sampleRate).arg(form.channels).arg(form.bits).arg(r.sampleRate).arg(r.channels);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(wav);
    QString why;
    // At its own rate and channels, so that nothing is converted.
    const auto decoder = SoundDecoder::Open(std::move(buffer), StreamFormat{r.sampleRate, r.channels}, &why);
    if (!decoder)
        return QStringLiteral("%1 does not decode: %2").arg(where, why);
    // Expected frame count, rounded: a 2.5 s entry at 22050 Hz should give 55125 frames.
    const qint64 intended = std::llround(r.seconds * r.sampleRate);
    qint64 frames = 0;
    QByteArray piece;
    // Each call gives up to a quarter second: many more calls mean no end.
    for (qint64 calls = 0; !decoder->Finished(); ++calls) {
        // The cap allows 100 calls per whole second plus 100, far above the roughly four calls per
        // second that quarter-second pieces need; a 3 s entry may take up to 400 calls.
        if (calls > 100 * qint64(r.seconds) + 100)
            return QStringLiteral("%1 decodes without an end").arg(where);
        piece.clear();
        if (!decoder->Next(piece, r.sampleRate, &why))
            return QStringLiteral("%1 does not decode: %2").arg(where, why);
        // Output is 16-bit, so one frame is 2 bytes per channel: a 4000-byte stereo piece is 1000
        // frames.
        frames += piece.size() / (2 * r.channels);
    }
    // A difference of one frame is allowed so that rounding in the length does not count as a
    // fault.
    if (std::abs(frames - intended) > 1)
        return QStringLiteral("%1 decodes to %2 s, not %3 s")
            .arg(where).arg(double(frames) / r.sampleRate, 0, 'f', 3).arg(r.seconds);
    return {};
}

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QFile file(path);
    // Reports a failure both when the file cannot be opened and when fewer bytes are written than
    // given; the message carries the file's own error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The bytes are taken by value, so ScrambleHeader works on this function's copy and the caller's
// array keeps its plain form.
bool writeScrambled(const QString &path, QByteArray bytes, ScrambledKind kind, QString &error)
{
    ScrambleHeader(bytes, kind);
    return writeFile(path, bytes, error);
}

// Reverses the text one UTF-16 unit at a time, so "ab12" becomes "21ba". Pictures are filed under
// the reversed id in the main folder.
QString reversed(const QString &text)
{
    QString out;
    for (auto it = text.crbegin(); it != text.crend(); ++it)
        out += *it;
    return out;
}

// Writes rows into one table through a parameterised INSERT that is built once from the column
// list; the table and column names go into the SQL text as given.
class Inserter {
public:
    Inserter(Database &db, const QString &table, const QStringList &columns) : m_db(db)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // For columns {A,B} on table T the text is "INSERT INTO T (A,B) VALUES (?,?)".
        m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    // Values must come in the same order as the columns given to the constructor. Int and LongLong
    // values are bound as 64-bit integers, and every other type is bound through its string form.
    bool row(const QVariantList &values, QString &error)
    {
        // A fresh statement is prepared for each row.
        Statement st(&m_db, m_sql);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                st.Bind(i + 1, v.toLongLong());
            else
                st.Bind(i + 1, v.toString());
        }
        st.Step();
        // On failure the message holds the SQL text and the database's error, so the caller can
        // tell which table refused the row.
        if (!st.Ok()) {
            error = QStringLiteral("%1: %2").arg(m_sql, st.Error());
            return false;
        }
        return true;
    }

private:
    Database &m_db;
    QString m_sql;
};

// Returns the serialized database bytes, or an empty array with error set. All inserts run inside
// one BEGIN/COMMIT, and the first failing row ends the build.
QByteArray buildDatabase(const SampleContent &content, const PageSet &pages, QString &error)
{
    auto db = Database::CreateInMemory(&error);
    if (!db)
        return {};
    const QString schema = MainDatabaseSchema();
    if (schema.isEmpty()) {
        error = QStringLiteral("the program's schema is not available");
        return {};
    }
    // The schema must be applied before any Inserter runs, because each row names columns of that
    // schema.
    if (!db->Execute(schema, &error) || !db->Execute(QStringLiteral("BEGIN"), &error))
        return {};

    Inserter surahs(*db, QStringLiteral("SurathDetailsBase"),
                    {"SurathNumber", "SurathNameEnglish", "SurathNameMalayalam", "SurathInfoEnglish",
                     "SurathInfoMalayalam", "MeaningEnglish", "MeaningMalayalam", "TotalAyaths", "RevelationPlace",
                     "FolderName"});
    for (const SurahRecord &s : content.surahs)
        if (!surahs.row({s.number, s.nameEnglish, s.nameMalayalam, s.infoEnglish, s.infoMalayalam, s.meaningEnglish,
                         s.meaningMalayalam, s.totalAyahs, s.revelationPlace, s.folderName},
                        error))
            return {};

    Inserter ayahs(*db, QStringLiteral("SurathDetailsMain"),
                   {"SurathNumber", "AyathNumber", "MalayalamTranslation", "EnglishTranslationMerquist",
                    "EnglishTranslationDornavel", "MediaDetails", "ArabicTextPageNumber", "CordinateString"});
    // Placements are matched to ayahs by position. The page and coordinates stored come from
    // pages, not from the AyahRecord's own fields. at() throws if pages has fewer placements than
    // there are ayahs.
    for (size_t i = 0; i < content.ayahs.size(); ++i) {
        const AyahRecord &a = content.ayahs[i];
        const PagePlacement &place = pages.placements.at(i);
        if (!ayahs.row({a.surah, a.ayah, a.malayalam, a.merquist, a.dornavel, a.media, place.page, place.coordinates},
                       error))
            return {};
    }

    Inserter messages(*db, QStringLiteral("MalayalamMessages"), {"MessageNumber", "Message"});
    for (const NumberedText &m : content.messages)
        if (!messages.row({m.number, m.text}, error))
            return {};
    Inserter topicsEnglish(*db, QStringLiteral("TopicExplanationEnglish"), {"TopicNumber", "Explanation"});
    for (const NumberedText &t : content.topicsEnglish)
        if (!topicsEnglish.row({t.number, t.text}, error))
            return {};
    Inserter topicsMalayalam(*db, QStringLiteral("TopicExplanationMalayalam"), {"TopicNumber", "Explanation"});
    for (const NumberedText &t : content.topicsMalayalam)
        if (!topicsMalayalam.row({t.number, t.text}, error))
            return {};

    // The search tables, each with the columns it has.
    struct SearchTable {
        const char *name;
        QStringList columns;
    };
    // Each table lists only the columns it has. Word, FirstLetter and Meaning take their own
    // fields, and any other column (AppearanceString, Appearances) takes the hit list.
    const SearchTable searchTables[] = {
        {"WordSearchEnglish", {"Word", "Meaning"}},
        {"WordSearchMalayalam", {"Word", "FirstLetter", "Meaning", "AppearanceString"}},
        {"NameSearchEnglish", {"Word"}},
        {"NameSearchMalayalam", {"Word", "FirstLetter"}},
        {"SubjectSearchEnglish", {"Word", "Appearances"}},
        {"SubjectSearchMalayalam", {"Word", "FirstLetter", "Appearances"}},
    };
    for (const SearchTable &table : searchTables) {
        Inserter insert(*db, QLatin1String(table.name), table.columns);
        // A table with no rows in the content is left empty. Content tables whose names are not in
        // this list are not written.
        const auto found = content.searchTables.find(QLatin1String(table.name));
        if (found == content.searchTables.end())
            continue;
        for (const SearchWord &w : found->second) {
            QVariantList values;
            for (const QString &column : table.columns) {
                if (column == QLatin1String("Word"))
                    values << w.word;
                else if (column == QLatin1String("FirstLetter"))
                    values << w.firstLetter;
                else if (column == QLatin1String("Meaning"))
                    values << w.meaning;
                else
                    values << w.hits;
            }
            if (!insert.row(values, error))
                return {};
        }
    }
    Inserter alphabetEnglish(*db, QStringLiteral("AlphabetEnglish"), {"IndexNumber", "Alphabet"});
    for (const auto &[index, letter] : content.alphabetEnglish)
        if (!alphabetEnglish.row({index, letter}, error))
            return {};
    Inserter alphabetMalayalam(*db, QStringLiteral("AlphabetMalayalam"), {"IndexNumber", "Alphabet"});
    for (const auto &[index, letter] : content.alphabetMalayalam)
        if (!alphabetMalayalam.row({index, letter}, error))
            return {};
    Inserter verbs(*db, QStringLiteral("SpecialVerbWords"), {"Word", "LevelOfVerb"});
    for (const auto &[word, level] : content.specialVerbWords)
        if (!verbs.row({word, level}, error))
            return {};
    Inserter endings(*db, QStringLiteral("VerbEndings"), {"VerbEnd"});
    for (const QString &ending : content.verbEndings)
        if (!endings.row({ending}, error))
            return {};

    // Videos and images go to separate tables, whose column names are the kind followed by a fixed
    // suffix, such as "VideoID" or "ImageTitleEnglish"; each pass keeps only the items of its
    // kind. The scene field is not stored.
    for (const bool video : {true, false}) {
        const QString kind = video ? QStringLiteral("Video") : QStringLiteral("Image");
        Inserter library(*db, kind + QStringLiteral("Details"),
                         {kind + "ID", kind + "TitleEnglish", kind + "TitleMalayalam", kind + "DescriptionEnglish",
                          kind + "DescriptionMalayalam", "RelatedAyaths", "OrderNumber"});
        for (const LibraryItem &item : content.library)
            if (item.video == video
                && !library.row({item.id, item.titleEnglish, item.titleMalayalam, item.descriptionEnglish,
                                 item.descriptionMalayalam, item.relatedAyahs, item.orderNumber},
                                error))
                return {};
    }
    if (!db->Execute(QStringLiteral("COMMIT"), &error))
        return {};
    return db->Serialize();
}

// Speech-like sound of a real recitation's length, in the entry's format;
// each channel of a stereo one holds the same voice.
QByteArray realLengthRecitation(const RealLengthRecitation &r)
{
    // The seed is made from the ayah's place, so 2:255 gives 2255 and each real-length recitation
    // has its own sound.
    const QList<qint16> mono = SpeechLikeSamples(quint64(r.surah * 1000 + r.ayah), r.seconds, r.sampleRate);
    if (r.channels == 1)
        return EncodeWav(mono, r.sampleRate);
    // Stereo is built by repeating each mono sample once per channel, so left and right alternate
    // with equal values.
    QList<qint16> interleaved;
    interleaved.reserve(mono.size() * r.channels);
    for (qint16 sample : mono)
        for (int c = 0; c < r.channels; ++c)
            interleaved.append(sample);
    return EncodeWav(interleaved, r.sampleRate, r.channels);
}

// Chooses the sound in a fixed order: a real-length entry for the ayah, then speech, then a tone.
// Speech is used only when the option and the ayah's own flag are both set and the synthesis
// returns bytes.
QByteArray recitation(const AyahRecord &ayah, bool speech)
{
    if (const RealLengthRecitation *real = FindRealLengthRecitation(ayah.surah, ayah.ayah))
        return realLengthRecitation(*real);
    if (speech && ayah.speech) {
        const QByteArray spoken = SpeechWav(ayah.recitationText, QStringLiteral("ar"));
        if (!spoken.isEmpty())
            return spoken;
    }
    // Tones are short, so tests run quickly; one lasts over a second, so a
    // lesson's pause, sized from the whole seconds of a clip, can be heard.
    const bool longer = ayah.surah == LongRecitation.surah && ayah.ayah == LongRecitation.ayah;
    // The tone's seed is surah*7+ayah, so 2:5 gives 19. Every ayah but the one long recitation
    // lasts 0.35 s.
    return ToneWav(ayah.surah * 7 + ayah.ayah, longer ? LongRecitation.seconds : 0.35);
}
}

// Returns false with error set at the first step that fails. The earlier data folder is only
// touched after every file has been written to the build folder.
bool WriteDataFolder(const SampleContent &content, const PageSet &pages, const WriteOptions &options,
                     QString &error)
{
    const QDir program(options.programFolder);
    if (!program.exists() && !QDir().mkpath(options.programFolder)) {
        error = QStringLiteral("cannot create %1").arg(options.programFolder);
        return false;
    }
    // Build beside the old folder, then put the new one in its place.
    const QString building = program.filePath(DataFolderName + QStringLiteral(".building"));
    // Clears whatever a failed earlier run left behind. The pph subfolder is made at the same
    // time, since picture copies are written into it.
    QDir(building).removeRecursively();
    if (!QDir().mkpath(building + QStringLiteral("/pph"))) {
        error = QStringLiteral("cannot create %1").arg(building);
        return false;
    }
    const QString folder = building + QLatin1Char('/');

    const QByteArray database = buildDatabase(content, pages, error);
    if (database.isEmpty()) {
        // Gives a general message for the case where the build returns no bytes without setting
        // error.
        if (error.isEmpty())
            error = QStringLiteral("the main database could not be built");
        return false;
    }
    if (!writeScrambled(folder + QStringLiteral("xlhq.qvd"), database, ScrambledKind::Database, error))
        return false;

    // Page images are numbered from 1, in the order of pages.gifs.
    for (size_t p = 0; p < pages.gifs.size(); ++p)
        if (!writeScrambled(PageImageFileName(folder, int(p) + 1), pages.gifs[p], ScrambledKind::Gif, error))
            return false;

    // Each ayah gets exactly one scrambled recitation file, named from its surah and ayah.
    for (const AyahRecord &ayah : content.ayahs)
        if (!writeScrambled(StoredRecitationFileName(folder, ayah.surah, ayah.ayah), recitation(ayah, options.speech),
                            ScrambledKind::Wav, error))
            return false;

    for (const LibraryItem &item : content.library) {
        if (item.video) {
            // Videos are written as Motion-JPEG AVI without scrambling, under their plain id.
            if (!writeFile(folder + item.id + QStringLiteral(".qvx"), EncodeMjpegAvi(LibraryClipFrames(item), 10), error))
                return false;
        } else {
            const QByteArray jpeg = LibraryPictureJpeg(item);
            // Each picture is stored twice, scrambled both times: under its reversed id in the
            // folder, and under its plain id in pph.
            if (!writeScrambled(folder + reversed(item.id) + QStringLiteral(".qvp"), jpeg, ScrambledKind::Jpeg, error)
                || !writeScrambled(folder + QStringLiteral("pph/") + item.id + QStringLiteral(".qvp"), jpeg,
                                   ScrambledKind::Jpeg, error))
                return false;
        }
    }

    if (!writeFile(folder + QStringLiteral("xlen.qvd"), PrefaceEnglish(content), error))
        return false;
    // PrefaceMalayalam reports an encoding fault through error, so the check for a non-empty error
    // comes before any write.
    const QByteArray malayalamPreface = PrefaceMalayalam(content, error);
    if (!error.isEmpty() || !writeFile(folder + QStringLiteral("xlml.qvd"), malayalamPreface, error))
        return false;
    // The reader's own copy of the rich-edit library has no role on this
    // platform; a small stand-in keeps the file where the reader looks for it.
    if (!writeFile(folder + QStringLiteral("xlri.qvd"),
                   QByteArrayLiteral("Stand-in for the rich-edit library copy; not used on this platform.\n"), error))
        return false;

    QFile font(options.dataFontFile);
    if (!font.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the data font %1: %2").arg(options.dataFontFile, font.errorString());
        return false;
    }
    // The data font file is copied whole and scrambled as a font.
    if (!writeScrambled(folder + QStringLiteral("xlfo.qvd"), font.readAll(), ScrambledKind::Font, error))
        return false;

    // Bismi.wav goes straight into the program folder, outside the data folder, and is not
    // scrambled. If speech is off or gives nothing, a 0.6 s tone with seed 0 is used. It is
    // written before the folder swap, so it stays even when the swap is refused.
    QByteArray bismi;
    if (options.speech)
        bismi = SpeechWav(QStringLiteral("بسم الله الرحمن الرحيم"), QStringLiteral("ar"));
    if (bismi.isEmpty())
        bismi = ToneWav(0, 0.6);
    if (!writeFile(program.filePath(QStringLiteral("Bismi.wav")), bismi, error))
        return false;

    // An earlier folder is replaced only when it is a data folder (or empty).
    const QString target = program.filePath(DataFolderName);
    const QDir old(target);
    // A folder counts as a data folder when it holds xlhq.qvd; an empty folder may also be
    // replaced. Any other existing folder is kept, and the build folder is deleted.
    if (old.exists() && !old.isEmpty() && !old.exists(QStringLiteral("xlhq.qvd"))) {
        error = QStringLiteral("%1 exists and is not a data folder; it is left as it is").arg(target);
        QDir(building).removeRecursively();
        return false;
    }
    QDir(target).removeRecursively();
    // If the rename fails, the build folder stays where it is until the next run clears it.
    if (!QDir().rename(building, target)) {
        error = QStringLiteral("cannot move %1 to %2").arg(building, target);
        return false;
    }
    return true;
}

// Returns every fault found as a message, or an empty list for a sound folder. Only a database
// that fails to open stops the checks early.
QStringList ValidateDataFolder(const QString &programFolder)
{
    QStringList faults;
    const QString folder = QDir(programFolder).filePath(DataFolderName) + QLatin1Char('/');
    auto db = OpenMainDatabase(folder + QStringLiteral("xlhq.qvd"));
    if (!db)
        return {QStringLiteral("xlhq.qvd does not open as the main database")};

    // Names that the codes make must all differ, and differ from fixed names.
    QSet<QString> names{QStringLiteral("xlhq.qvd"), QStringLiteral("xlen.qvd"), QStringLiteral("xlml.qvd"),
                        QStringLiteral("xlri.qvd"), QStringLiteral("xlfo.qvd")};
    // Records the file name, without its folder, and reports it when the name is already taken.
    auto claim = [&](const QString &path) {
        const QString name = QFileInfo(path).fileName();
        if (names.contains(name))
            faults << QStringLiteral("two files would be named %1").arg(name);
        names.insert(name);
    };

    // Maps each ayah that has a row to its media reference. The later library and media checks
    // rely on it.
    std::map<std::pair<int, int>, QString> mediaOf;
    QSet<int> checkedPages;
    Statement surahs(db.get(), QStringLiteral("SELECT SurathNumber, TotalAyaths FROM SurathDetailsBase ORDER BY SurathNumber"));
    int surahCount = 0;
    qsizetype realLengthSeen = 0;
    // Ayahs are looked up from 1 to the surah's TotalAyaths, so rows past that count are never
    // read.
    while (surahs.Step()) {
        ++surahCount;
        const int surah = int(surahs.Int(0));
        const int total = int(surahs.Int(1));
        if (total < 1)
            faults << QStringLiteral("surah %1 has no ayahs").arg(surah);
        for (int ayah = 1; ayah <= total; ++ayah) {
            Statement row(db.get(), QStringLiteral("SELECT ArabicTextPageNumber, CordinateString, MediaDetails, "
                                                   "MalayalamTranslation FROM SurathDetailsMain WHERE SurathNumber=? "
                                                   "AND AyathNumber=?"));
            row.Bind(1, surah).Bind(2, ayah);
            if (!row.Step()) {
                faults << QStringLiteral("no row for %1:%2").arg(surah).arg(ayah);
                continue;
            }
            const int page = int(row.Int(0));
            const QString coordinates = row.Text(1);
            mediaOf[{surah, ayah}] = row.Text(2);
            const QString pageFile = PageImageFileName(folder, page);
            // Each page is checked and claimed only once, because many ayahs share a page.
            if (!checkedPages.contains(page)) {
                checkedPages.insert(page);
                claim(pageFile);
                QImage image;
                if (!image.loadFromData(ReadRestoredFile(pageFile, ScrambledKind::Gif), "GIF"))
                    faults << QStringLiteral("page %1 of %2:%3 does not load").arg(page).arg(surah).arg(ayah);
            }
            // Segments are separated by "-" and each must have exactly three numbers split by
            // commas, so "10,20,5-10,30,5" passes. An empty string fails.
            const QStringList segments = coordinates.split(QLatin1Char('-'));
            bool segmentsOk = !coordinates.isEmpty();
            for (const QString &segment : segments) {
                const QStringList fields = segment.split(QLatin1Char(','));
                bool a = false, b = false, c = false;
                if (fields.size() != 3)
                    segmentsOk = false;
                else if (fields[0].toFloat(&a), fields[1].toFloat(&b), fields[2].toFloat(&c), !(a && b && c))
                    segmentsOk = false;
            }
            if (!segmentsOk)
                faults << QStringLiteral("bad coordinate string for %1:%2: %3").arg(surah).arg(ayah).arg(coordinates);
            else if (segments.first().split(QLatin1Char(',')).at(1).toDouble() >= 200.0)
                faults << QStringLiteral("top row of %1:%2 lies at 200 mm or below").arg(surah).arg(ayah);
            const QString sound = StoredRecitationFileName(folder, surah, ayah);
            claim(sound);
            // Only the first 16 bytes are read. A stored file that still begins with "RIFF" was
            // written without scrambling.
            const QByteArray stored = [&] {
                QFile f(sound);
                return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
            }();
            if (stored.startsWith("RIFF"))
                faults << QStringLiteral("recitation of %1:%2 is stored unscrambled").arg(surah).arg(ayah);
            const QByteArray wav = ReadRestoredFile(sound, ScrambledKind::Wav);
            if (!IsPcmWav(wav))
                faults << QStringLiteral("recitation of %1:%2 does not restore to a PCM WAV").arg(surah).arg(ayah);
            else if (const RealLengthRecitation *real = FindRealLengthRecitation(surah, ayah)) {
                ++realLengthSeen;
                const QString fault = realLengthFault(*real, wav);
                if (!fault.isEmpty())
                    faults << fault;
            }
        }
    }
    if (surahCount != 114)
        faults << QStringLiteral("%1 surahs instead of 114").arg(surahCount);
    if (realLengthSeen != qsizetype(RealLengthRecitations.size()))
        faults << QStringLiteral("%1 of the %2 recitations of real length are there")
                      .arg(realLengthSeen).arg(RealLengthRecitations.size());

    // Library items, their files and their related ayahs.
    QSet<QString> libraryIds;
    for (const bool video : {true, false}) {
        const QString sql = video ? QStringLiteral("SELECT VideoID, RelatedAyaths FROM VideoDetails")
                                  : QStringLiteral("SELECT ImageID, RelatedAyaths FROM ImageDetails");
        Statement items(db.get(), sql);
        while (items.Step()) {
            const QString id = items.Text(0);
            // Ids are filed with a "VID" or "IMG" prefix so that a video and a picture with the
            // same id stay distinct.
            libraryIds.insert((video ? QStringLiteral("VID") : QStringLiteral("IMG")) + id);
            if (video) {
                const QString file = folder + id + QStringLiteral(".qvx");
                claim(file);
                QFile f(file);
                if (!f.open(QIODevice::ReadOnly) || !IsPlayableMjpegAvi(f.readAll()))
                    faults << QStringLiteral("video %1 is missing or not a Motion-JPEG AVI").arg(id);
            } else {
                const QString file = folder + reversed(id) + QStringLiteral(".qvp");
                claim(file);
                QImage image;
                if (!image.loadFromData(ReadRestoredFile(file, ScrambledKind::Jpeg), "JPG"))
                    faults << QStringLiteral("picture %1 does not load").arg(id);
                if (!QFileInfo::exists(folder + QStringLiteral("pph/") + id + QStringLiteral(".qvp")))
                    faults << QStringLiteral("picture %1 has no copy in pph").arg(id);
            }
            const QString related = items.Text(1);
            // "Nill" and "1-1" are not checked. Any other value is a comma-separated list of
            // "surah-ayah" pairs such as "2-255,3-1", and each pair must be an ayah whose row was
            // found.
            if (related != QLatin1String("Nill") && related != QLatin1String("1-1")) {
                for (const QString &pair : related.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QStringList parts = pair.split(QLatin1Char('-'));
                    if (parts.size() != 2 || !mediaOf.count({parts[0].toInt(), parts[1].toInt()}))
                        faults << QStringLiteral("%1 names ayah %2, which has no row").arg(id, pair);
                }
            }
        }
    }
    for (const auto &[where, media] : mediaOf) {
        if (media == QLatin1String("****"))
            continue;
        // A reference like "VID-12" becomes "VID12" by dropping its fourth character, to match the
        // ids filed above. Anything shorter than five characters is a fault.
        if (media.size() < 5 || !libraryIds.contains(media.left(3) + media.mid(4)))
            faults << QStringLiteral("media reference %1 of %2:%3 names no library item").arg(media).arg(where.first).arg(where.second);
    }

    // Messages, with the Arabic-support marker at the start of message 34.
    const int used[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                        21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38};
    // Only the message numbers in the list must exist and be non-empty; numbers such as 1, 36 and
    // 37 are not checked.
    for (int number : used) {
        Statement m(db.get(), QStringLiteral("SELECT Message FROM MalayalamMessages WHERE MessageNumber=?"));
        m.Bind(1, number);
        if (!m.Step() || m.Text(0).isEmpty())
            faults << QStringLiteral("message %1 is missing").arg(number);
        else if (number == 34 && !m.Text(0).startsWith(QStringLiteral("a") + QChar(0xA1)))
            faults << QStringLiteral("message 34 does not begin with the bytes 61 A1");
    }

    // Every topic referenced has its explanation in both languages.
    Statement texts(db.get(), QStringLiteral("SELECT MalayalamTranslation FROM SurathDetailsMain"));
    // Topics are referenced in the Malayalam translations by a number in parentheses, so "(12)"
    // refers to topic 12.
    static const QRegularExpression topicRef(QStringLiteral("\\((\\d+)\\)"));
    QSet<int> topics;
    while (texts.Step()) {
        auto it = topicRef.globalMatch(texts.Text(0));
        while (it.hasNext())
            topics.insert(it.next().captured(1).toInt());
    }
    // Each referenced topic is looked up once in each language's table; a missing row and an empty
    // explanation both count as faults.
    for (int topic : topics) {
        for (const QString &table : {QStringLiteral("TopicExplanationEnglish"), QStringLiteral("TopicExplanationMalayalam")}) {
            Statement t(db.get(), QStringLiteral("SELECT Explanation FROM %1 WHERE TopicNumber=?").arg(table));
            t.Bind(1, topic);
            if (!t.Step() || t.Text(0).isEmpty())
                faults << QStringLiteral("topic %1 has no row in %2").arg(topic).arg(table);
        }
    }

    // QFileInfo gives size 0 for a missing file, so one test covers both a missing and an empty
    // file.
    for (const char *name : {"xlen.qvd", "xlml.qvd", "xlri.qvd"})
        if (QFileInfo(folder + QLatin1String(name)).size() <= 0)
            faults << QStringLiteral("%1 is missing or empty").arg(QLatin1String(name));
    QFile bismi(QDir(programFolder).filePath(QStringLiteral("Bismi.wav")));
    if (!bismi.open(QIODevice::ReadOnly) || !IsPcmWav(bismi.readAll()))
        faults << QStringLiteral("Bismi.wav is missing or not a PCM WAV");
    // The font restores to a TrueType font of the right family.
    const QByteArray font = ReadRestoredFile(folder + QStringLiteral("xlfo.qvd"), ScrambledKind::Font);
    // The font is registered only to read its families. It is removed again afterwards, so
    // validation leaves no application font behind.
    const int fontId = QFontDatabase::addApplicationFontFromData(font);
    if (fontId < 0)
        faults << QStringLiteral("xlfo.qvd does not restore to a font that loads");
    else {
        if (!QFontDatabase::applicationFontFamilies(fontId).contains(QLatin1String(MalayalamFontName)))
            faults << QStringLiteral("xlfo.qvd holds the families %1, not %2")
                          .arg(QFontDatabase::applicationFontFamilies(fontId).join(QStringLiteral(", ")),
                               QLatin1String(MalayalamFontName));
        QFontDatabase::removeApplicationFont(fontId);
    }

    return faults;
}
