// The tiny sample data folder, read through the reader's own code: the main
// database, the pages with their underlines, the recitations, the library
// media, the font and the preface texts.
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"
#include "platform/MediaBackend.h"
#include "recitation/ToneWav.h"
#include "tools/datagen/DataFolder.h"
#include "tools/datagen/RealLengthRecitations.h"
#include "HeardSound.h"
#include "Waits.h"

#include <QAudioOutput>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {
// The file's whole contents, or an empty array when it cannot be opened, so a missing file fails
// the startsWith or size checks that follow.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reverses a string by QChar: "PH01" becomes "10HP", the name under which the library stores that
// picture.
QString reversed(const QString &text)
{
    QString out;
    for (auto it = text.crbegin(); it != text.crend(); ++it)
        out += *it;
    return out;
}

// One underline from x1 to x2 at height y, all in millimetres.
struct Segment {
    double x1, y, x2;
};

// Parses "x1,y,x2-x1,y,x2" into segments, dropping any piece without exactly three fields:
// "1,2,3-4,5" gives one segment.
QList<Segment> segmentsOf(const QString &coordinates)
{
    QList<Segment> out;
    for (const QString &segment : coordinates.split(QLatin1Char('-'))) {
        const QStringList f = segment.split(QLatin1Char(','));
        if (f.size() == 3)
            out.append({f[0].toDouble(), f[1].toDouble(), f[2].toDouble()});
    }
    return out;
}

// 96 pixels an inch over 25.4 mm an inch, about 3.78 pixels a millimetre, so 200 mm is about 756
// pixels.
constexpr double PixelsPerMillimetre = 96.0 / 25.4;

// Recitations are judged by their loudness as mono samples at one rate.
constexpr int JudgedRate = 8000;

// Converts a WAV of any rate and channel count to mono samples at 8000 a second, read below as
// 16-bit little-endian values.
QByteArray judgedSamples(const QByteArray &wav)
{
    return ConvertedSamples(wav, StreamFormat{JudgedRate, 1});
}

// Why the sound is not speech-like, or nothing when it is: syllables (runs
// of sound between short silences) of 2.5-6 a second over the whole clip,
// none longer than a drawn-out syllable, a breath (a silence of 0.3 s or
// more) at least every 8 s, and not one pitch throughout.
QString notSpeechLike(const QByteArray &samples)
{
    // Two bytes a sample: 52,800 bytes give 26,400 samples, 3.3 s.
    const double seconds = double(samples.size() / 2) / JudgedRate;
    const QList<SoundRun> runs = FindSoundRuns(samples, JudgedRate, 1000, 15, 20);
    // With fewer than two runs there is no silence between runs to measure.
    if (runs.size() < 2)
        return QStringLiteral("%1 runs of sound").arg(runs.size());
    // For example 20 runs in 5 s is 4 a second, inside the 2.5 to 6 range.
    const double perSecond = runs.size() / seconds;
    if (perSecond < 2.5 || perSecond > 6)
        return QStringLiteral("%1 syllables a second").arg(perSecond);
    double longest = 0;
    QList<double> frequencies;
    for (const SoundRun &run : runs) {
        longest = std::max(longest, run.LengthMs());
        frequencies << run.frequency;
    }
    if (longest > 600)
        return QStringLiteral("a syllable of %1 ms").arg(longest);
    const QList<double> silences = SilencesBetween(runs);
    // Silences of 300 ms or more count as breaths; a 20 s clip needs at least 20 / 8 = 2.5, so
    // three.
    const auto breaths = std::count_if(silences.begin(), silences.end(), [](double ms) { return ms >= 300; });
    if (breaths < seconds / 8)
        return QStringLiteral("%1 breaths in %2 s").arg(breaths).arg(seconds);
    std::sort(frequencies.begin(), frequencies.end());
    // The 10th and 90th percentile pitches by index, so one stray run cannot decide; with 25 runs
    // they are entries 2 and 22.
    const double low = frequencies[frequencies.size() / 10], high = frequencies[frequencies.size() * 9 / 10];
    // The spread must reach 30%: a low of 200 Hz needs a high of at least 260 Hz.
    if (high < 1.3 * low)
        return QStringLiteral("one pitch throughout (%1-%2 Hz)").arg(low).arg(high);
    return {};
}

// The loudness in 20 ms steps over the first 20 s.
QList<double> loudnessOf(const QByteArray &samples)
{
    // Fifty steps a second, so 160 samples make one 20 ms step at 8000 a second.
    constexpr int Step = JudgedRate / 50;
    QList<double> loudness;
    // At most 20 s, 160,000 samples, even from a longer clip; a tail shorter than a step is
    // dropped.
    const qsizetype count = std::min<qsizetype>(samples.size() / 2, 20 * JudgedRate);
    for (qsizetype from = 0; from + Step <= count; from += Step) {
        double sum = 0;
        for (qsizetype i = from; i < from + Step; ++i) {
            const double v = qFromLittleEndian<qint16>(samples.constData() + 2 * i);
            sum += v * v;
        }
        // The root mean square of the step's samples.
        loudness << std::sqrt(sum / Step);
    }
    return loudness;
}

// Pearson correlation over the common prefix of both lists; it returns 0 when either is constant
// or empty, which the check below takes as unlike.
double correlation(const QList<double> &a, const QList<double> &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    double meanA = 0, meanB = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Each term is divided by n as it is added; with n = 0 the loop does not run.
        meanA += a[i] / n;
        meanB += b[i] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}
}

// Reads the tiny sample folder as the reader does; every test reopens the main database after a
// reset of global state.
class TestSampleData : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;
    QString programFolder;
    QString dataFolder;
    std::shared_ptr<Database> db;

    // Runs a query with up to two integer parameters, bound only when the SQL has that many '?'
    // marks, and returns the first column of the first row, or an empty string when there is no
    // row.
    QString text(const QString &sql, qint64 a = 0, qint64 b = 0)
    {
        Statement st(db.get(), sql);
        if (sql.count(QLatin1Char('?')) >= 1)
            st.Bind(1, a);
        if (sql.count(QLatin1Char('?')) >= 2)
            st.Bind(2, b);
        return st.Step() ? st.Text(0) : QString();
    }

private slots:
    // Fails the whole run at once when the sample folder is not set or holds no database.
    void initTestCase()
    {
        programFolder = qEnvironmentVariable("MARVENDI_TEST_DATA");
        QVERIFY2(!programFolder.isEmpty(), "MARVENDI_TEST_DATA is not set");
        dataFolder = programFolder + QStringLiteral("/Data1/");
        QVERIFY2(QFile::exists(dataFolder + QStringLiteral("xlhq.qvd")), qPrintable(dataFolder));
        // The players below are Qt's own, set up as the reader sets up its
        // players: no device monitor left running (and leaking) at the exit.
        PrepareMediaBackend();
    }

    // The database is opened anew for each test, after the global reset, so nothing from an
    // earlier test carries over.
    void init()
    {
        ResetGlobalState();
        LogFolder = logDir.path() + QLatin1Char('/');
        db = OpenMainDatabase(dataFolder + QStringLiteral("xlhq.qvd"));
        QVERIFY(db);
    }

    void databaseIsStoredScrambledAndOpens()
    {
        // The file on disk does not begin with the SQLite header, yet the open in init succeeded
        // and the query below works.
        QVERIFY(!readAll(dataFolder + QStringLiteral("xlhq.qvd")).startsWith("SQLite format 3"));
        Statement count(db.get(), QStringLiteral("SELECT COUNT(*), MIN(SurathNumber), MAX(SurathNumber) FROM SurathDetailsBase"));
        QVERIFY(count.Step());
        QCOMPARE(count.Int(0), 114);
        QCOMPARE(count.Int(1), 1);
        QCOMPARE(count.Int(2), 114);
        // Opening and querying wrote nothing to the log.
        QVERIFY(!QFile::exists(LogFilePath()));
    }

    // The tiny profile cuts every surah to what it generates.
    void totalAyahsMatchTheRows_data()
    {
        // The tiny profile gives the surahs shown here 5 ayahs; Al-Kawthar has only 3, so it keeps
        // all of them.
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("total");
        QTest::newRow("Al-Fatihah, cut") << 1 << 5;
        QTest::newRow("Al-Baqarah, cut") << 2 << 5;
        QTest::newRow("Al-Kawthar, 3 ayahs") << 108 << 3;
        QTest::newRow("An-Nas, cut") << 114 << 5;
    }
    void totalAyahsMatchTheRows()
    {
        QFETCH(int, surah);
        QFETCH(int, total);
        // TotalAyaths must equal both the row count and the highest ayah number.
        QCOMPARE(text(QStringLiteral("SELECT TotalAyaths FROM SurathDetailsBase WHERE SurathNumber=?"), surah).toInt(), total);
        Statement rows(db.get(), QStringLiteral("SELECT COUNT(*), MAX(AyathNumber) FROM SurathDetailsMain WHERE SurathNumber=?"));
        rows.Bind(1, surah);
        QVERIFY(rows.Step());
        QCOMPARE(int(rows.Int(0)), total);
        QCOMPARE(int(rows.Int(1)), total);
    }

    void everyAyahHasItsPageAndRecitation()
    {
        // The join keeps only ayahs within each surah's total.
        Statement st(db.get(), QStringLiteral("SELECT b.SurathNumber, m.AyathNumber, m.ArabicTextPageNumber FROM "
                                              "SurathDetailsBase b JOIN SurathDetailsMain m ON m.SurathNumber = "
                                              "b.SurathNumber AND m.AyathNumber <= b.TotalAyaths"));
        int count = 0;
        while (st.Step()) {
            ++count;
            const int surah = int(st.Int(0));
            const int ayah = int(st.Int(1));
            QVERIFY2(QFile::exists(PageImageFileName(dataFolder, int(st.Int(2)))), qPrintable(QStringLiteral("%1:%2").arg(surah).arg(ayah)));
            QVERIFY2(QFile::exists(StoredRecitationFileName(dataFolder, surah, ayah)), qPrintable(QStringLiteral("%1:%2").arg(surah).arg(ayah)));
        }
        // More than two ayahs a surah on average over all 114, so over 228.
        QVERIFY(count > 114 * 2);
    }

    // The page loads from the restored bytes, and each underline segment lies
    // just below ink of its own row, within the page and above 200 mm.
    void pageLoadsAndUnderlinesSitUnderTheirRows_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::newRow("1:1") << 1 << 1;
        QTest::newRow("2:3") << 2 << 3;
        QTest::newRow("2:5") << 2 << 5;
        QTest::newRow("114:4") << 114 << 4;
    }
    void pageLoadsAndUnderlinesSitUnderTheirRows()
    {
        QFETCH(int, surah);
        QFETCH(int, ayah);
        const int page = text(QStringLiteral("SELECT ArabicTextPageNumber FROM SurathDetailsMain WHERE SurathNumber=? AND AyathNumber=?"), surah, ayah).toInt();
        const QString coordinates = text(QStringLiteral("SELECT CordinateString FROM SurathDetailsMain WHERE SurathNumber=? AND AyathNumber=?"), surah, ayah);
        const QString path = PageImageFileName(dataFolder, page);
        // The page on disk must not start with the GIF header, while its restored bytes must.
        QVERIFY(!readAll(path).startsWith("GIF89a"));
        const QByteArray restored = ReadRestoredFile(path, ScrambledKind::Gif);
        QVERIFY(restored.startsWith("GIF89a"));
        QImage image;
        QVERIFY(image.loadFromData(restored, "GIF"));
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        const QList<Segment> segments = segmentsOf(coordinates);
        QVERIFY(!segments.isEmpty());
        QVERIFY(segments.first().y < 200.0);
        for (const Segment &s : segments) {
            // Millimetres to pixels: 50 mm becomes int(50 × 3.78) = 188 pixels.
            const int y = int(s.y * PixelsPerMillimetre);
            const int x1 = int(s.x1 * PixelsPerMillimetre);
            const int x2 = int(s.x2 * PixelsPerMillimetre);
            QVERIFY(x1 >= 0 && x2 <= image.width() && x1 < x2);
            QVERIFY(y > 0 && y < image.height());
            // Dark pixels in the band of the row above the line, none on the line's own ends.
            int ink = 0;
            // The band is the 20 pixel rows just above the line, clipped at the image's top, and
            // more than 20 pixels darker than grey 100 there count as text.
            for (int yy = qMax(0, y - 20); yy < y; ++yy)
                for (int xx = x1; xx < x2; ++xx)
                    if (qGray(gray.pixel(xx, yy)) < 100)
                        ++ink;
            QVERIFY2(ink > 20, qPrintable(QStringLiteral("no text above segment at %1 mm").arg(s.y)));
        }
    }

    void recitationRestoresToPcmWav()
    {
        const QString path = StoredRecitationFileName(dataFolder, 2, 5);
        const QByteArray stored = readAll(path);
        QVERIFY(stored.size() > 44);
        QVERIFY(!stored.startsWith("RIFF"));
        const QByteArray restored = ReadRestoredFile(path, ScrambledKind::Wav);
        QVERIFY(restored.startsWith("RIFF"));
        QCOMPARE(restored.mid(8, 7), QByteArray("WAVEfmt"));
        // Stored and restored bytes may differ only at 0 to 3 and 8 to 14, where the RIFF, WAVE
        // and fmt tags lie; the size at 4 and everything from 15 on must match.
        QCOMPARE(restored.mid(4, 4), stored.mid(4, 4));
        QCOMPARE(restored.mid(15), stored.mid(15));
        QCOMPARE(int(uchar(restored.at(20))), 1); // PCM
    }

    // Recitations are short tones, but one lasts over a second (the lessons'
    // pause counts whole seconds of a clip).
    void recitationLengths_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<bool>("overASecond");
        QTest::newRow("1:1") << 1 << 1 << false;
        // The long recitation and its next ayah show that the length check tells them apart.
        QTest::newRow("the long one") << LongRecitation.surah << LongRecitation.ayah << true;
        QTest::newRow("its neighbour") << LongRecitation.surah << LongRecitation.ayah + 1 << false;
    }
    void recitationLengths()
    {
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(bool, overASecond);
        const QByteArray wav = ReadRestoredFile(StoredRecitationFileName(dataFolder, surah, ayah), ScrambledKind::Wav);
        QVERIFY(wav.size() > 44);
        // Reads the byte rate at 28 and the data size at 40, so the data chunk must follow a
        // 16-byte fmt chunk in a 44-byte header.
        const quint32 bytesPerSecond = qFromLittleEndian<quint32>(wav.constData() + 28);
        const quint32 dataBytes = qFromLittleEndian<quint32>(wav.constData() + 40);
        QVERIFY(bytesPerSecond > 0);
        // For example 12,000 data bytes at 8000 bytes a second last 1.5 s, over a second.
        QCOMPARE(double(dataBytes) / bytesPerSecond >= 1.0, overASecond);
    }

    // A few ayahs have recitations of real length, each in its own format,
    // of its length, and speech-like by its loudness.
    void realLengthRecitations_data()
    {
        QTest::addColumn<int>("index");
        // One row per table entry, named after its ayah, length and format.
        for (int i = 0; i < int(RealLengthRecitations.size()); ++i) {
            const RealLengthRecitation &r = RealLengthRecitations[size_t(i)];
            QTest::addRow("%d:%d, %g s, %d Hz, %d channels", r.surah, r.ayah, r.seconds, r.sampleRate, r.channels) << i;
        }
    }
    void realLengthRecitations()
    {
        QFETCH(int, index);
        const RealLengthRecitation &r = RealLengthRecitations[size_t(index)];
        const QByteArray wav = ReadRestoredFile(StoredRecitationFileName(dataFolder, r.surah, r.ayah), ScrambledKind::Wav);
        QVERIFY(wav.size() > 44);
        // In a 44-byte header bytes 20, 22, 24 and 34 hold the format tag, channels, sample rate
        // and bits per sample.
        QCOMPARE(int(qFromLittleEndian<quint16>(wav.constData() + 20)), 1); // PCM
        QCOMPARE(int(qFromLittleEndian<quint16>(wav.constData() + 22)), r.channels);
        QCOMPARE(int(qFromLittleEndian<quint32>(wav.constData() + 24)), r.sampleRate);
        QCOMPARE(int(qFromLittleEndian<quint16>(wav.constData() + 34)), 16);
        // Decoded as the player decodes it, at the judged rate: its length within a frame.
        const QByteArray samples = judgedSamples(wav);
        // Within one sample of seconds × 8000: a 12.5 s clip must give 99,999 to 100,001 samples.
        QVERIFY(std::abs(samples.size() / 2 - qint64(r.seconds * JudgedRate)) <= 1);
        const QString fault = notSpeechLike(samples);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The check above tells a steady tone, and a tone cut into syllables,
    // from speech.
    void steadyToneIsNotSpeechLike_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::newRow("steady") << MakeWav(20000, 220, 11025, 1, WavForm::Pcm16, false, 0.35, 20);
        // Every quarter second, 60 ms of silence.
        QByteArray syllables = MakeWav(20000, 220, 11025, 1, WavForm::Pcm16, false, 0.35, 20);
        // 60 ms at 11025 samples a second, two bytes each: 2 × 11025 × 60 / 1000 = 1323 bytes.
        constexpr qsizetype Gap = 2 * 11025 * 60 / 1000;
        // Starting just after the 44-byte header, one gap every 2 × 11025 / 4 = 5512 bytes, a
        // quarter second.
        for (qsizetype at = 44; at + Gap <= syllables.size(); at += 2 * 11025 / 4)
            syllables.replace(at, Gap, QByteArray(Gap, '\0'));
        QTest::newRow("cut into syllables") << syllables;
    }
    void steadyToneIsNotSpeechLike()
    {
        QFETCH(QByteArray, wav);
        // Both tones must be reported as not speech-like.
        QVERIFY(!notSpeechLike(judgedSamples(wav)).isEmpty());
    }

    // No two sound the same: their loudness over the first 20 s differs.
    void realLengthRecitationsDiffer()
    {
        QList<QList<double>> loudness;
        for (const RealLengthRecitation &r : RealLengthRecitations)
            loudness << loudnessOf(judgedSamples(
                ReadRestoredFile(StoredRecitationFileName(dataFolder, r.surah, r.ayah), ScrambledKind::Wav)));
        for (qsizetype a = 0; a < loudness.size(); ++a) {
            // 999 steps of 20 ms is 19.98 s, so each clip must last nearly 20 s or more.
            QVERIFY(loudness[a].size() >= 999);
            for (qsizetype b = a + 1; b < loudness.size(); ++b)
                QVERIFY2(correlation(loudness[a], loudness[b]) < 0.5,
                         qPrintable(QStringLiteral("%1 and %2: %3").arg(a).arg(b).arg(correlation(loudness[a], loudness[b]))));
        }
    }

    // A restored copy plays to its end on the real player.
    void recitationPlaysToItsEnd()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.wav"));
        // DecryptWav works on a copy in a temporary folder, leaving the stored file as it is.
        QVERIFY(QFile::copy(StoredRecitationFileName(dataFolder, 1, 1), copy));
        DecryptWav(copy);
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
        QSignalSpy status(&player, &QMediaPlayer::mediaStatusChanged);
        player.setSource(QUrl::fromLocalFile(copy));
        player.play();
        WAIT_VERIFY(player.mediaStatus() == QMediaPlayer::EndOfMedia);
        // Duration is in milliseconds, so over 100 ms.
        QVERIFY(player.duration() > 100);
    }

    void libraryPicturesLoad()
    {
        Statement st(db.get(), QStringLiteral("SELECT ImageID FROM ImageDetails ORDER BY OrderNumber"));
        int count = 0;
        while (st.Step()) {
            ++count;
            const QString id = st.Text(0);
            const QString path = dataFolder + reversed(id) + QStringLiteral(".qvp");
            // A JPEG begins with the byte 0xFF, so a first byte that differs shows the picture is
            // not stored plain.
            QVERIFY2(uchar(readAll(path).at(0)) != 0xFF, qPrintable(path));
            QImage image;
            QVERIFY2(image.loadFromData(ReadRestoredFile(path, ScrambledKind::Jpeg), "JPG"), qPrintable(path));
            QVERIFY(image.width() > 100);
            // Each picture also has a file under pph/ named by its id as it stands, not reversed.
            QVERIFY(QFile::exists(dataFolder + QStringLiteral("pph/") + id + QStringLiteral(".qvp")));
        }
        QVERIFY(count >= 3);
    }

    void videosLoadInThePlayer()
    {
        Statement st(db.get(), QStringLiteral("SELECT VideoID FROM VideoDetails ORDER BY OrderNumber"));
        QVERIFY(st.Step());
        const QString id = st.Text(0);
        // Videos are stored under their id as it stands, with the .qvx suffix.
        const QString path = dataFolder + id + QStringLiteral(".qvx");
        // Never a name of a stored recitation: three small letters, "b", three small letters.
        QVERIFY(!QRegularExpression(QStringLiteral("^[a-z]{3}b[a-z]{3}$")).match(id).hasMatch());
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
        player.setSource(QUrl::fromLocalFile(path));
        // Waits for either outcome, so an undecodable file fails at the comparison below rather
        // than by timing out.
        WAIT_VERIFY(player.mediaStatus() == QMediaPlayer::LoadedMedia
                    || player.mediaStatus() == QMediaPlayer::InvalidMedia);
        QCOMPARE(player.mediaStatus(), QMediaPlayer::LoadedMedia);
        QVERIFY(player.hasVideo());
        // At least 1500 ms, one and a half seconds.
        QVERIFY(player.duration() >= 1500);
    }

    void mediaReferencesNameLibraryItems()
    {
        // '****' marks an ayah with no media.
        Statement st(db.get(), QStringLiteral("SELECT MediaDetails FROM SurathDetailsMain WHERE MediaDetails <> '****'"));
        int count = 0;
        while (st.Step()) {
            ++count;
            const QString reference = st.Text(0);
            const QString kind = reference.left(3);
            // A reference is three letters, one separator and the id: "VID-1001" gives kind VID
            // and id 1001.
            const QString id = reference.mid(4);
            QVERIFY(kind == QLatin1String("VID") || kind == QLatin1String("IMG"));
            const QString sql = kind == QLatin1String("VID") ? QStringLiteral("SELECT COUNT(*) FROM VideoDetails WHERE VideoID=?")
                                                              : QStringLiteral("SELECT COUNT(*) FROM ImageDetails WHERE ImageID=?");
            Statement item(db.get(), sql);
            item.Bind(1, id);
            QVERIFY(item.Step());
            // Each reference must name exactly one library item.
            QCOMPARE(item.Int(0), 1);
        }
        QVERIFY(count > 0);
    }

    void fontLoadsFromTheRestoredFile()
    {
        const QString path = dataFolder + QStringLiteral("xlfo.qvd");
        const QByteArray stored = readAll(path);
        QVERIFY(stored.size() > 1000);
        QCOMPARE(stored.at(0), '\x4D'); // scrambled on disk
        const int id = QFontDatabase::addApplicationFontFromData(ReadRestoredFile(path, ScrambledKind::Font));
        QVERIFY(id >= 0);
        QVERIFY(QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(MalayalamFontName)));
        // The font is removed again so it does not stay registered for later tests.
        QFontDatabase::removeApplicationFont(id);
    }

    void messageThirtyFourCarriesTheMarker()
    {
        const QString message = text(QStringLiteral("SELECT Message FROM MalayalamMessages WHERE MessageNumber=?"), 34);
        QVERIFY(message.size() > 2);
        QCOMPARE(message.at(0), QChar(0x61));
        QCOMPARE(message.at(1), QChar(0xA1));
    }

    void everyReferencedTopicIsExplained()
    {
        Statement st(db.get(), QStringLiteral("SELECT MalayalamTranslation FROM SurathDetailsMain"));
        // Captures the digits of each parenthesised number, such as "(12)", in a translation.
        static const QRegularExpression ref(QStringLiteral("\\((\\d+)\\)"));
        QSet<int> topics;
        while (st.Step()) {
            auto it = ref.globalMatch(st.Text(0));
            while (it.hasNext())
                topics.insert(it.next().captured(1).toInt());
        }
        // More than five distinct topics must be referenced, and each needs a non-empty
        // explanation in both languages.
        QVERIFY(topics.size() > 5);
        for (int topic : topics) {
            QVERIFY(!text(QStringLiteral("SELECT Explanation FROM TopicExplanationEnglish WHERE TopicNumber=?"), topic).isEmpty());
            QVERIFY(!text(QStringLiteral("SELECT Explanation FROM TopicExplanationMalayalam WHERE TopicNumber=?"), topic).isEmpty());
        }
    }

    // A stored hit list names only ayahs whose text holds the word at its
    // start or after a blank, comma or opening parenthesis.
    void storedHitListsHoldTheirWord()
    {
        // '***' marks a word with no hits; only the first 40 words are checked.
        Statement st(db.get(), QStringLiteral("SELECT Word, AppearanceString FROM WordSearchMalayalam WHERE AppearanceString <> '***' LIMIT 40"));
        int checked = 0;
        while (st.Step()) {
            const QString word = st.Text(0);
            // A hit list is "surah-ayah," pairs, so "2-5,114-1," splits into 2-5 and 114-1, with
            // the empty tail dropped.
            for (const QString &hit : st.Text(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList parts = hit.split(QLatin1Char('-'));
                const QString translation = text(QStringLiteral("SELECT MalayalamTranslation FROM SurathDetailsMain WHERE SurathNumber=? AND AyathNumber=?"),
                                                 parts[0].toInt(), parts[1].toInt());
                QVERIFY2(translation.startsWith(word, Qt::CaseInsensitive)
                             || translation.contains(QLatin1Char(' ') + word, Qt::CaseInsensitive)
                             || translation.contains(QLatin1Char(',') + word, Qt::CaseInsensitive)
                             || translation.contains(QLatin1Char('(') + word, Qt::CaseInsensitive),
                         qPrintable(hit));
                ++checked;
            }
        }
        QVERIFY(checked > 0);
    }

    void prefaceTextsAreRichText()
    {
        // Both preface files are read as stored, without restoring, and must already look like
        // rich text.
        const QByteArray english = readAll(dataFolder + QStringLiteral("xlen.qvd"));
        const QByteArray malayalam = readAll(dataFolder + QStringLiteral("xlml.qvd"));
        QVERIFY(Qt::mightBeRichText(QString::fromLatin1(english)));
        QVERIFY(Qt::mightBeRichText(QString::fromLatin1(malayalam)));
        QTextDocument doc;
        doc.setHtml(QString::fromLatin1(malayalam));
        QVERIFY(doc.toPlainText().size() > 40);
        QVERIFY(malayalam.contains(MalayalamFontName));
        QVERIFY(QFile::exists(dataFolder + QStringLiteral("xlri.qvd")));
    }

    void bismiLiesBesideTheDataFolder()
    {
        // Bismi.wav lies in the program folder, not in Data1, and is stored as a plain WAV.
        const QByteArray wav = readAll(programFolder + QStringLiteral("/Bismi.wav"));
        QVERIFY(wav.startsWith("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    }
};

QTEST_MAIN(TestSampleData)
#include "test_sample_data.moc"
