// The full sample data folder beside the programs (bin/Data1, made by the
// target sample_data_full, which scripts/run.sh and CI build), when it is
// there: all 114 surahs and 6,236 ayahs, each with its row, its page among
// the 604 and its recitation, speech for the short surahs the builder
// recites, and Bismi.wav beside the folder.
#include "core/Database.h"
#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"
#include "tools/datagen/RealLengthRecitations.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
quint32 u32(const QByteArray &bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return 0;
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8 | quint32(uchar(bytes[at + 2])) << 16
           | quint32(uchar(bytes[at + 3])) << 24;
}

// Seconds of sound in a PCM WAV, or -1 when it is no such file.
double wavSeconds(const QByteArray &wav)
{
    if (!wav.startsWith("RIFF") || wav.mid(8, 8) != "WAVEfmt " || (u32(wav, 20) & 0xFFFF) != 1)
        return -1;
    const quint32 bytesPerSecond = u32(wav, 28);
    for (qsizetype at = 12; at + 8 <= wav.size() && bytesPerSecond > 0;) {
        const quint32 size = u32(wav, at + 4);
        if (wav.mid(at, 4) == "data")
            return at + 8 + qsizetype(size) <= wav.size() ? double(size) / bytesPerSecond : -1;
        at += 8 + qsizetype(size) + (size % 2);
    }
    return -1;
}

// The surahs the builder recites by speech rather than a tone, and the tone's length.
const QList<int> SpokenSurahs{1, 103, 108, 112, 113, 114};
constexpr double ToneSeconds = 0.35;
} // namespace

class TestFullData : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;
    QString programFolder;
    QString dataFolder;
    std::shared_ptr<Database> db;

    qint64 number(const QString &sql)
    {
        Statement st(db.get(), sql);
        return st.Step() ? st.Int(0) : -1;
    }

private slots:
    void initTestCase()
    {
        programFolder = qEnvironmentVariable("MARVENDI_BIN_DIR");
        dataFolder = programFolder + QStringLiteral("/Data1/");
        if (programFolder.isEmpty() || !QFile::exists(dataFolder + QStringLiteral("xlhq.qvd")))
            QSKIP("no full data folder beside the programs (build the target sample_data_full)");
        ResetGlobalState();
        LogFolder = logDir.path() + QLatin1Char('/');
        db = OpenMainDatabase(dataFolder + QStringLiteral("xlhq.qvd"));
        QVERIFY(db);
    }

    void everySurahAndAyahHasItsRow()
    {
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SurathDetailsBase")), 114);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT SurathNumber) FROM SurathDetailsBase "
                                       "WHERE SurathNumber BETWEEN 1 AND 114")),
                 114);
        QCOMPARE(number(QStringLiteral("SELECT SUM(TotalAyaths) FROM SurathDetailsBase")), 6236);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SurathDetailsMain")), 6236);
        // Each surah's rows are its ayahs 1 to TotalAyaths, no more and none missing.
        QCOMPARE(number(QStringLiteral(
                     "SELECT COUNT(*) FROM SurathDetailsBase b WHERE b.TotalAyaths <> "
                     "(SELECT COUNT(*) FROM SurathDetailsMain m WHERE m.SurathNumber = b.SurathNumber "
                     "AND m.AyathNumber BETWEEN 1 AND b.TotalAyaths)")),
                 0);
    }

    void totalsOfSomeSurahs_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("total");
        QTest::newRow("Al-Fatihah") << 1 << 7;
        QTest::newRow("Al-Baqarah") << 2 << 286;
        QTest::newRow("At-Tawbah") << 9 << 129;
        QTest::newRow("Al-Kawthar") << 108 << 3;
        QTest::newRow("An-Nas") << 114 << 6;
    }
    void totalsOfSomeSurahs()
    {
        QFETCH(int, surah);
        QFETCH(int, total);
        QCOMPARE(number(QStringLiteral("SELECT TotalAyaths FROM SurathDetailsBase WHERE SurathNumber = %1").arg(surah)),
                 total);
    }

    // The 604 pages, each named by its code and decoding from its restored bytes.
    void everyPageIsThereAndDecodes()
    {
        Statement pages(db.get(), QStringLiteral("SELECT DISTINCT ArabicTextPageNumber FROM SurathDetailsMain "
                                                 "ORDER BY ArabicTextPageNumber"));
        QList<int> numbers;
        while (pages.Step())
            numbers << int(pages.Int(0));
        QCOMPARE(numbers.size(), 604);
        QCOMPARE(numbers.first(), 1);
        QCOMPARE(numbers.last(), 604);
        for (int page : numbers) {
            const QString path = PageImageFileName(dataFolder, page);
            QImage image;
            QVERIFY2(image.loadFromData(ReadRestoredFile(path, ScrambledKind::Gif), "GIF"),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(path)));
        }
    }

    // Every ayah's recitation restores to a PCM WAV; the short surahs are spoken.
    void everyAyahHasItsRecitation()
    {
        Statement ayahs(db.get(), QStringLiteral("SELECT SurathNumber, AyathNumber FROM SurathDetailsMain"));
        int count = 0;
        int spoken = 0;
        while (ayahs.Step()) {
            ++count;
            const int surah = int(ayahs.Int(0));
            const int ayah = int(ayahs.Int(1));
            const QString where = QStringLiteral("%1:%2").arg(surah).arg(ayah);
            const double seconds = wavSeconds(ReadRestoredFile(StoredRecitationFileName(dataFolder, surah, ayah),
                                                               ScrambledKind::Wav));
            QVERIFY2(seconds > 0, qPrintable(where));
            if (SpokenSurahs.contains(surah)) {
                QVERIFY2(seconds > ToneSeconds + 0.1, qPrintable(where + QStringLiteral(" is no speech")));
                ++spoken;
            }
        }
        QCOMPARE(count, 6236);
        QCOMPARE(spoken, 7 + 3 + 3 + 4 + 5 + 6);
    }

    // The recitations of real length are here too, each of its length.
    void realLengthRecitationsLastTheirLength()
    {
        for (const RealLengthRecitation &r : RealLengthRecitations) {
            const double seconds = wavSeconds(
                ReadRestoredFile(StoredRecitationFileName(dataFolder, r.surah, r.ayah), ScrambledKind::Wav));
            QVERIFY2(std::abs(seconds - r.seconds) <= 1.0 / r.sampleRate,
                     qPrintable(QStringLiteral("%1:%2 lasts %3 s").arg(r.surah).arg(r.ayah).arg(seconds)));
        }
    }

    void bismiIsSpokenBesideTheFolder()
    {
        QFile file(programFolder + QStringLiteral("/Bismi.wav"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(wavSeconds(file.readAll()) > 1.0);
    }
};

QTEST_MAIN(TestFullData)
#include "test_full_data.moc"
