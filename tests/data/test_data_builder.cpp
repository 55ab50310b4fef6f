// The pieces of the data builder: the GIF, WAV and AVI writers, the page
// layout with its coordinate strings, and the stored-text helpers.
#include "core/MalayalamEncoding.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "tools/datagen/Content.h"
#include "tools/datagen/DataFolder.h"
#include "tools/datagen/GifWriter.h"
#include "tools/datagen/MalayalamText.h"
#include "tools/datagen/MediaWriters.h"
#include "tools/datagen/PageBuilder.h"
#include "tools/datagen/RealLengthRecitations.h"
#include "tools/datagen/SpeechLikeSound.h"

#include <QFontDatabase>
#include <QImage>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Copies every file and folder under from into to, keeping relative paths, and returns false at
// the first folder it cannot make or file it cannot copy; QFile::copy does not overwrite, so a
// target that already holds the file also fails.
bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The iterator's paths begin with from as given, so cutting that length leaves the
        // relative part: from "/a" and path "/a/Data1/x" give to + "/Data1/x".
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            // mkpath also succeeds when the folder is already there.
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}
}

// Tests of the builder's pieces; copy holds one copy of the tiny sample folder for the whole run,
// shared by the rows of validationFindsDamage.
class TestDataBuilder : public QObject
{
    Q_OBJECT

    QTemporaryDir logDir;
    QTemporaryDir copy;

private slots:
    // Each test starts from reset global state, with the log in the temporary folder.
    void init()
    {
        ResetGlobalState();
        LogFolder = logDir.path() + QLatin1Char('/');
    }

    // The check of a written folder finds each kind of damage, and nothing in
    // the folder as the builder left it.
    void validationFindsDamage_data()
    {
        // damage picks which file is harmed and how; fault is text that one reported fault must
        // contain, empty meaning the check must report nothing.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("fault");
        QTest::newRow("as written") << QString() << QString();
        QTest::newRow("page file missing") << QStringLiteral("page") << QStringLiteral("page 1 of 1:1 does not load");
        QTest::newRow("recitation not a WAV") << QStringLiteral("sound") << QStringLiteral("recitation of 2:5 does not restore");
        QTest::newRow("recitation stored plain") << QStringLiteral("plain sound") << QStringLiteral("recitation of 2:5 is stored unscrambled");
        QTest::newRow("picture missing") << QStringLiteral("picture") << QStringLiteral("picture PH01 does not load");
        QTest::newRow("font damaged") << QStringLiteral("font") << QStringLiteral("xlfo.qvd does not restore");
        QTest::newRow("database missing") << QStringLiteral("database") << QStringLiteral("xlhq.qvd does not open");
        QTest::newRow("Bismi.wav missing") << QStringLiteral("bismi") << QStringLiteral("Bismi.wav");
        // The expected texts of the real-length rows are built from the table itself, so they name
        // whatever ayahs it lists third and second.
        const RealLengthRecitation &third = RealLengthRecitations[2];
        // The third real-length recitation is overwritten with the recitation of 3:3, a short
        // tone, so the check must report the 0.350 s it decodes to.
        QTest::newRow("recitation of real length cut short")
            << QStringLiteral("short") << QStringLiteral("recitation of %1:%2 decodes to 0.350 s").arg(third.surah).arg(third.ayah);
        const RealLengthRecitation &second = RealLengthRecitations[1];
        // The second real-length recitation is overwritten with the first, which is stereo at 44.1
        // kHz, so the check must report that format.
        QTest::newRow("recitation of real length in another format")
            << QStringLiteral("format") << QStringLiteral("recitation of %1:%2 is 44100 Hz, 2 channels").arg(second.surah).arg(second.ayah);
    }
    void validationFindsDamage()
    {
        QFETCH(QString, damage);
        QFETCH(QString, fault);
        // One copy of the tiny folder serves every row: each row damages one
        // file and puts it back afterwards.
        if (!copy.isValid() || !QFile::exists(copy.path() + QStringLiteral("/Data1/xlhq.qvd"))) {
            const QString source = qEnvironmentVariable("MARVENDI_TEST_DATA");
            // The source folder comes from the environment, and the test fails here when it is
            // unset or has no database.
            QVERIFY(QFile::exists(source + QStringLiteral("/Data1/xlhq.qvd")));
            QVERIFY(copyFolder(source, copy.path()));
        }
        const QString data = copy.path() + QStringLiteral("/Data1/");
        QString damaged;
        // Each simple damage maps to the one file it harms; the undamaged row leaves damaged
        // empty, so nothing is read, changed or written back.
        if (damage == QLatin1String("page"))
            damaged = PageImageFileName(data, 1);
        else if (damage == QLatin1String("sound") || damage == QLatin1String("plain sound"))
            damaged = StoredRecitationFileName(data, 2, 5);
        else if (damage == QLatin1String("picture"))
            damaged = data + QStringLiteral("10HP.qvp");
        else if (damage == QLatin1String("font"))
            damaged = data + QStringLiteral("xlfo.qvd");
        else if (damage == QLatin1String("database"))
            damaged = data + QStringLiteral("xlhq.qvd");
        else if (damage == QLatin1String("bismi"))
            damaged = copy.path() + QStringLiteral("/Bismi.wav");
        // Another ayah's recitation in place of one of real length: a short
        // tone of the same format, or the first long one (stereo, 44.1 kHz).
        QString replacement;
        // For these two rows damaged is a real-length recitation, and replacement is the file
        // whose bytes are written over it.
        if (damage == QLatin1String("short")) {
            damaged = StoredRecitationFileName(data, RealLengthRecitations[2].surah, RealLengthRecitations[2].ayah);
            replacement = StoredRecitationFileName(data, 3, 3);
        } else if (damage == QLatin1String("format")) {
            damaged = StoredRecitationFileName(data, RealLengthRecitations[1].surah, RealLengthRecitations[1].ayah);
            replacement = StoredRecitationFileName(data, RealLengthRecitations[0].surah, RealLengthRecitations[0].ayah);
        }
        // The whole file is kept before it is harmed, so it can be written back after the check.
        QByteArray original;
        if (!damaged.isEmpty()) {
            QFile file(damaged);
            // One ReadWrite open serves both to keep the old bytes and to write the damage.
            QVERIFY(file.open(QIODevice::ReadWrite));
            original = file.readAll();
            file.seek(0);
            // Cut to 20 bytes, the recitation or font has no complete header left; writing RIFF
            // over the start makes the stored recitation begin as a plain WAV does.
            if (damage == QLatin1String("sound") || damage == QLatin1String("font"))
                QVERIFY(file.resize(20));
            else if (damage == QLatin1String("plain sound"))
                file.write("RIFF");
            else if (!replacement.isEmpty()) {
                QFile other(replacement);
                QVERIFY(other.open(QIODevice::ReadOnly));
                // Truncating first makes the file exactly the other recitation, with no tail of
                // the longer original left behind.
                QVERIFY(file.resize(0));
                file.write(other.readAll());
            }
            file.close();
            // The files of the missing-file rows are deleted only after their bytes were read, so
            // original can recreate them.
            if (damage == QLatin1String("page") || damage == QLatin1String("picture") || damage == QLatin1String("database")
                || damage == QLatin1String("bismi"))
                QVERIFY(QFile::remove(damaged));
        }
        // The check is given the folder that holds Data1 and Bismi.wav, not Data1 itself.
        const QStringList faults = ValidateDataFolder(copy.path());
        if (!damaged.isEmpty()) {
            QFile file(damaged);
            // Opening with Truncate also recreates a deleted file, so each row leaves the shared
            // copy as it found it for the next.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(original);
        }
        // With no expected fault the undamaged folder must pass cleanly; otherwise one finding
        // must contain the text, and all findings are printed when none does.
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!faults.isEmpty());
            QVERIFY2(!faults.filter(fault).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
    }

    // A folder named Data1 that holds something else is never replaced.
    void foreignDataFolderIsLeftAlone()
    {
        // A Data1 that holds only a notes file stands for a folder the builder did not write.
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Data1"))));
        QFile keep(dir.filePath(QStringLiteral("Data1/notes.txt")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("mine");
        keep.close();
        // Empty content and pages are enough here, since the refusal expected concerns the folder
        // already there.
        SampleContent content;
        PageSet pages;
        WriteOptions options;
        options.programFolder = dir.path();
        options.dataFontFile = qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf");
        QString error;
        QVERIFY(!WriteDataFolder(content, pages, options, error));
        QVERIFY2(error.contains(QLatin1String("not a data folder")), qPrintable(error));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Data1/notes.txt"))));
        // The refusal must leave the foreign file in place and no Data1.building folder beside it.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Data1.building"))));
    }

    // Decoding what the encoder wrote gives back every pixel, also for noise
    // that fills the code table many times over.
    void gifRoundTrip_data()
    {
        // The rows cover two colours, a page-sized image, seeded noise over 256 colours that keeps
        // filling the code table, and a single pixel.
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("two colours") << 2 << 31 << 17;
        QTest::newRow("sixteen colours, page size") << 16 << 456 << 740;
        QTest::newRow("256 colours of noise") << 256 << 300 << 200;
        QTest::newRow("one pixel") << 4 << 1 << 1;
    }
    void gifRoundTrip()
    {
        QFETCH(int, colours);
        QFETCH(int, width);
        QFETCH(int, height);
        QImage image(width, height, QImage::Format_Indexed8);
        QList<QRgb> table;
        // Red is i, so each entry below 256 is a distinct colour and a decoded pixel can be
        // matched by colour alone.
        for (int i = 0; i < colours; ++i)
            table.append(qRgb(i, 255 - i, (i * 37) % 256));
        image.setColorTable(table);
        // A fixed seed gives the same noise on every run, so a failure can be repeated.
        QRandomGenerator random(42);
        // Other images get diagonal bands of index (x / 7 + y / 5) % colours; at (14, 10) with 16
        // colours that is 2 + 2 = 4.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, colours == 256 ? random.bounded(256) : (x / 7 + y / 5) % colours);
        const QByteArray gif = EncodeGif(image);
        QVERIFY(gif.startsWith("GIF89a"));
        QImage decoded;
        // Qt's own GIF reader decodes the result, so the encoder is checked against a separate
        // decoder.
        QVERIFY(decoded.loadFromData(gif, "GIF"));
        QCOMPARE(decoded.size(), image.size());
        // Alpha is forced opaque on both sides, so only the colours are compared.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(decoded.pixel(x, y) | 0xFF000000u, image.pixel(x, y) | 0xFF000000u);
    }

    void gifRefusesImagesItCannotHold_data()
    {
        QTest::addColumn<QImage>("image");
        // An RGB32 image has no colour table, so it cannot become an indexed GIF.
        QTest::newRow("no palette") << QImage(4, 4, QImage::Format_RGB32);
        QImage wide(65536, 1, QImage::Format_Indexed8); // a GIF side has 16 bits
        wide.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        // Every pixel set to index 0, so the width is the only thing wrong with the image.
        wide.fill(0);
        QTest::newRow("wider than a GIF side") << wide;
    }
    void gifRefusesImagesItCannotHold()
    {
        QFETCH(QImage, image);
        // An empty result is how EncodeGif refuses.
        QVERIFY(EncodeGif(image).isEmpty());
    }

    void pagePaletteKeepsAccentsAndGreys()
    {
        QImage drawn(3, 1, QImage::Format_RGB32);
        drawn.setPixel(0, 0, qRgb(255, 255, 255));
        drawn.setPixel(1, 0, qRgb(0, 102, 68));
        drawn.setPixel(2, 0, qRgb(10, 10, 10));
        // Only the listed accent colour is kept exactly; white stays white, while the dark grey
        // (10, 10, 10) comes back as (17, 17, 17), so greys are snapped to the palette's own
        // levels.
        const QImage indexed = ToIndexedPage(drawn, {qRgb(0, 102, 68)});
        QCOMPARE(indexed.pixel(0, 0) | 0xFF000000u, qRgb(255, 255, 255));
        QCOMPARE(indexed.pixel(1, 0) | 0xFF000000u, qRgb(0, 102, 68));
        QCOMPARE(indexed.pixel(2, 0) | 0xFF000000u, qRgb(17, 17, 17));
    }

    void toneIsPcmWavOfItsLength()
    {
        // Half a second at 8000 samples a second, two bytes each, is 4000 × 2 = 8000 bytes of data
        // after the 44-byte header.
        const QByteArray wav = ToneWav(3, 0.5, 8000);
        QVERIFY(IsPcmWav(wav));
        QCOMPARE(wav.size(), 44 + 8000); // half a second of 16-bit mono
        // Cut to 40 bytes the header is incomplete and must be refused.
        QVERIFY(!IsPcmWav(wav.left(40)));
        QByteArray notPcm = wav;
        // Byte 20 is the low byte of the WAV format tag, 1 for PCM; any other value must be
        // refused.
        notPcm[20] = 2;
        QVERIFY(!IsPcmWav(notPcm));
    }

    // The same seed gives the same sound, of exactly its length, silent at
    // both ends; another seed another sound.
    void speechLikeSoundIsRepeatable()
    {
        // Seed 7 for 3.3 s at 8000 samples a second: 3.3 × 8000 = 26,400 samples.
        const QList<qint16> first = SpeechLikeSamples(7, 3.3, 8000);
        QCOMPARE(first.size(), 26400);
        QCOMPARE(SpeechLikeSamples(7, 3.3, 8000), first);
        QVERIFY(SpeechLikeSamples(8, 3.3, 8000) != first);
        // The first and last samples are exactly zero, the silence at both ends.
        QCOMPARE(first.first(), qint16(0));
        QCOMPARE(first.last(), qint16(0));
        // A peak above 8000 of the 32,767 a 16-bit sample can reach shows the sound is not faint
        // throughout.
        QVERIFY(*std::max_element(first.begin(), first.end()) > 8000);
    }

    void aviHoldsEveryFrameAsJpeg()
    {
        QList<QImage> frames;
        // Five 32 by 24 frames in different shades of red, so no two are alike.
        for (int i = 0; i < 5; ++i) {
            QImage frame(32, 24, QImage::Format_RGB32);
            frame.fill(QColor(i * 50, 0, 0));
            frames.append(frame);
        }
        const QByteArray avi = EncodeMjpegAvi(frames, 10);
        int count = 0;
        // The check also reports how many frames it found, through count.
        QVERIFY(IsPlayableMjpegAvi(avi, &count));
        QCOMPARE(count, 5);
        // A file cut to half its length must not count as playable.
        QVERIFY(!IsPlayableMjpegAvi(avi.left(avi.size() / 2)));
    }

    // Each ayah gets the page it lies on and one segment per row, all above
    // 200 mm; a page count asked for is met exactly.
    void pagesAndCoordinates()
    {
        // The Quran font is loaded from its system path, and the test fails here when it is not
        // installed.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuran.ttf"));
        QVERIFY(id >= 0);
        const QString family = QFontDatabase::applicationFontFamilies(id).first();
        std::vector<PageAyah> ayahs;
        // Twelve ayahs of surah 1 with the text repeated a % 4 + 1 times, so lengths cycle through
        // one to four copies: a = 3 gives 4, a = 4 gives 1.
        for (int a = 1; a <= 12; ++a)
            ayahs.push_back({1, a, QStringLiteral("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ ٱلۡحَمۡدُ لِلَّهِ رَبِّ ٱلۡعَٰلَمِينَ").repeated(a % 4 + 1), QStringLiteral("الفاتحة")});
        PageSet pages;
        QString error;
        // Twelve ayahs are spread over exactly five pages.
        QVERIFY2(BuildPages(ayahs, family, 5, pages, error), qPrintable(error));
        QCOMPARE(int(pages.gifs.size()), 5);
        QCOMPARE(pages.placements.size(), ayahs.size());
        int lastPage = 1;
        // Pages must never go back and must stay within 1 to 5.
        for (const PagePlacement &p : pages.placements) {
            QVERIFY(p.page >= lastPage && p.page <= 5);
            lastPage = p.page;
            QVERIFY(p.topRowMillimetres > 0 && p.topRowMillimetres < 200);
            // A coordinate string is segments joined by '-', each "x1,y,x2" in millimetres.
            const QStringList segments = p.coordinates.split(QLatin1Char('-'));
            for (const QString &segment : segments) {
                const QStringList f = segment.split(QLatin1Char(','));
                QCOMPARE(f.size(), 3);
                QVERIFY(f[0].toDouble() < f[2].toDouble());
                QVERIFY(f[2].toDouble() <= PixelsToMillimetres(PageWidthPixels));
            }
            // The first segment's y is the top row rounded to two decimals: 41.236 mm becomes
            // 41.24.
            QCOMPARE(segments.first().split(QLatin1Char(',')).at(1).toDouble(), std::round(p.topRowMillimetres * 100) / 100);
        }
        // The last ayah lands on page 5, so all five pages are used.
        QCOMPARE(lastPage, 5);
        QImage first;
        QVERIFY(first.loadFromData(pages.gifs.front(), "GIF"));
        QCOMPARE(first.size(), QSize(PageWidthPixels, PageHeightPixels));
        // Twelve ayahs cannot fill forty pages, so the build must fail.
        QVERIFY(!BuildPages(ayahs, family, 40, pages, error)); // more pages than ayahs
    }

    void storedForms()
    {
        // Plain and typographic apostrophes are both stored as @, the Malayalam form stores [ as
        // ~, and a hit list is surah-ayah pairs each followed by a comma, empty when there are
        // none.
        QCOMPARE(ToStoredEnglish(QStringLiteral("Ali 'Imran")), QStringLiteral("Ali @Imran"));
        QCOMPARE(ToStoredEnglish(QString::fromUtf8("people’s")), QStringLiteral("people@s"));
        QCOMPARE(ToStoredMalayalam(QStringLiteral("a[b[")), QStringLiteral("a~b~"));
        QCOMPARE(HitList({{2, 5}, {114, 1}}), QStringLiteral("2-5,114-1,"));
        QCOMPARE(HitList({}), QString());
    }

    // The letter under which the search word list files a word.
    void filingLetter_data()
    {
        // The rows show letters filed under another (B under A, G under F, 0xA2 under I) and one
        // or two leading signs passed over before the letter is chosen.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << QStringLiteral("IcWw") << QStringLiteral("I");
        QTest::newRow("B under A") << QStringLiteral("Bbc") << QStringLiteral("A");
        QTest::newRow("G under F") << QStringLiteral("Gc") << QStringLiteral("F");
        QTest::newRow("A2 under I") << (QString(QChar(0xA2)) + QStringLiteral("m")) << QStringLiteral("I");
        QTest::newRow("leading sign") << QStringLiteral("sNm") << QStringLiteral("N");
        QTest::newRow("leading sign, A3") << (QStringLiteral("t") + QChar(0xA3)) << QStringLiteral("I");
        QTest::newRow("two leading signs") << QStringLiteral("ssIm") << QStringLiteral("I");
        QTest::newRow("ra sign") << QStringLiteral("{Xm") << QStringLiteral("X");
    }
    void filingLetter()
    {
        QFETCH(QString, word);
        QFETCH(QString, letter);
        QCOMPARE(MalayalamFilingLetter(word), letter);
    }

    void transliterationWritesMalayalamScript_data()
    {
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QString>("malayalam");
        QTest::newRow("inherent a and chillu") << QStringLiteral("Maryam") << QString::fromUtf8("മറ്യം");
        QTest::newRow("long vowels") << QStringLiteral("Nooh") << QString::fromUtf8("നൂഹ്");
        QTest::newRow("final n") << QStringLiteral("mubeen") << QString::fromUtf8("മുബീൻ");
        QTest::newRow("doubled final") << QStringLiteral("aljinn") << QString::fromUtf8("അല്ജിന്ന്");
        QTest::newRow("ayn before a vowel") << QStringLiteral("alAAalameena") << QString::fromUtf8("അൽഅലമീന");
        QTest::newRow("two words") << QStringLiteral("Bismi Allahi") << QString::fromUtf8("ബിസ്മി അല്ലഹി");
    }
    void transliterationWritesMalayalamScript()
    {
        QFETCH(QString, latin);
        QFETCH(QString, malayalam);
        // The result must match exactly; then the Malayalam text goes through the font encoding,
        // which collects into unconverted any character it cannot encode.
        QCOMPARE(TransliterateToMalayalam(latin), malayalam);
        // The encoding holds every letter the transliteration writes.
        QString unconverted;
        MalayalamToFontText(malayalam, &unconverted);
        QVERIFY2(unconverted.isEmpty(), qPrintable(unconverted));
    }
};

QTEST_MAIN(TestDataBuilder)
#include "test_data_builder.moc"
