/*
 * Checks the scrambled data files and coded file names: scrambling and restoring headers for each
 * file kind in memory and on disk, keeping file permissions across encrypt and decrypt, and the
 * three-letter codes for surah, ayah and page numbers that page image file names are built from.
 * Each test resets global state and points the log folder at the temporary directory, so the
 * missing-file test can check that no Pembrik.Log was written there.
 */
#include "core/FileNameCodes.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// A failing QVERIFY here only leaves this helper; the failure is recorded, but the calling test
// carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

class TestScrambledFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
    }

    void roundTripsAreIdempotent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("plain");
        // An explicit length keeps bytes after an embedded zero, which the char-pointer
        // constructor alone stops at.
        QTest::newRow("gif") << int(ScrambledKind::Gif) << QByteArray("GIF89a\x10\x00rest of the picture", 25);
        QTest::newRow("jpeg") << int(ScrambledKind::Jpeg) << QByteArray("\xFF\xD8\xFF\xE0jfif body");
        QTest::newRow("database") << int(ScrambledKind::Database) << QByteArray("SQLite format 3\0page data here", 30);
        QTest::newRow("wav") << int(ScrambledKind::Wav) << QByteArray("RIFF\x24\x08\x00\x00WAVEfmt \x10\x00\x00\x00samples");
        QTest::newRow("font") << int(ScrambledKind::Font) << QByteArray("\x00\x01\x00\x00\x00\x0b\x00\x80\x00\x03\x00\x30tables", 18);
    }
    void roundTripsAreIdempotent()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, plain);
        const auto k = ScrambledKind(kind);
        QByteArray once = plain;
        ScrambleHeader(once, k);
        // Scrambling changes bytes but never the length.
        QVERIFY(once != plain);
        QCOMPARE(once.size(), plain.size());
        QByteArray twice = once;
        // Scrambling data that is already scrambled leaves it as it is, and so does restoring data
        // that is already plain.
        ScrambleHeader(twice, k);
        QCOMPARE(twice, once);
        RestoreHeader(twice, k);
        QCOMPARE(twice, plain);
        RestoreHeader(twice, k);
        QCOMPARE(twice, plain);
        // A file restored in memory is untouched on disk.
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        writeAll(path, once);
        // The file is restored only in the returned bytes; the copy on disk stays scrambled.
        QCOMPARE(ReadRestoredFile(path, k), plain);
        QCOMPARE(readAll(path), once);
    }

    void readOnlyFileIsReadOnlyAgain()
    {
        const QString path = dir.filePath(QStringLiteral("page.qvd"));
        writeAll(path, QByteArray("GIF89a-picture"));
        // The file is read-only, yet EncryptGif must still rewrite it and then leave it read-only
        // again.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        EncryptGif(path);
        QVERIFY(!readAll(path).startsWith("GIF89a"));
        const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QVERIFY(!(QFile::permissions(path) & writable));
        DecryptGif(path);
        QCOMPARE(readAll(path), QByteArray("GIF89a-picture"));
        QVERIFY(!(QFile::permissions(path) & writable));
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    }

    void databaseIsLeftWritableAndMissingFileIsNoError()
    {
        const QString path = dir.filePath(QStringLiteral("xlhq.qvd"));
        writeAll(path, QByteArray("SQLite format 3\0xxxx", 20));
        // The database starts read-only and must come out of encryption writable.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        EncryptDataBase(path);
        QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);
        // Decrypting a missing file creates nothing and writes no log entry.
        DecryptDataBase(dir.filePath(QStringLiteral("missing.qvd")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.qvd"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Pembrik.Log"))));
    }

    void restoredSoundKeepsEverythingElse()
    {
        QByteArray plain = QByteArrayLiteral("RIFF\x24\x08\x00\x00WAVEfmt \x10\x00\x00\x00samples");
        QByteArray stored = plain;
        ScrambleHeader(stored, ScrambledKind::Wav);
        // Scrambling leaves bytes 4 to 7 and everything from byte 15 unchanged, so only bytes 0 to
        // 3 and 8 to 14 may differ.
        QCOMPARE(stored.mid(4, 4), plain.mid(4, 4));
        QCOMPARE(stored.mid(15), plain.mid(15));
        const QString path = dir.filePath(QStringLiteral("copy.qvs"));
        writeAll(path, stored);
        DecryptWav(path);
        const QByteArray restored = readAll(path);
        QVERIFY(restored.startsWith("RIFF"));
        QCOMPARE(restored.mid(8, 7), QByteArray("WAVEfmt"));
        QCOMPARE(restored, plain);
    }

    void codesAreThreeLettersAndDistinct_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("1") << QStringLiteral("1");
        QTest::newRow("10") << QStringLiteral("10");
        QTest::newRow("100") << QStringLiteral("100");
        QTest::newRow("114") << QStringLiteral("114");
    }
    void codesAreThreeLettersAndDistinct()
    {
        QFETCH(QString, number);
        // Both the surah and the ayah code of a number are exactly three lowercase letters.
        for (const QString &code : {EncryptSurathNumber(number), EncryptAyathNumber(number)}) {
            QCOMPARE(code.size(), 3);
            for (QChar c : code)
                QVERIFY(c >= u'a' && c <= u'z');
        }
    }

    void everyNumberHasItsOwnCode()
    {
        QSet<QString> surah, ayah, page;
        // One thousand numbers giving one thousand distinct codes in each set shows that no two
        // numbers from 0 to 999 share a code.
        for (int n = 0; n <= 999; ++n) {
            const QString digits = QString::number(n);
            surah.insert(EncryptSurathNumber(digits));
            ayah.insert(EncryptAyathNumber(digits));
            // Page codes come from EncryptString on the zero-padded three-digit form, so 7 is
            // coded as "007".
            page.insert(EncryptString(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))));
        }
        QCOMPARE(surah.size(), 1000);
        QCOMPARE(ayah.size(), 1000);
        QCOMPARE(page.size(), 1000);
        QVERIFY(EncryptSurathNumber(QStringLiteral("1")) != EncryptSurathNumber(QStringLiteral("10")));
        // Page and surah codes use different schemes even for the same number, while a leading
        // blank codes like a leading zero, so " 5" and "005" share a surah code.
        QVERIFY(EncryptString(QStringLiteral("005")) != EncryptSurathNumber(QStringLiteral("5")));
        QCOMPARE(EncryptSurathNumber(QStringLiteral(" 5")), EncryptSurathNumber(QStringLiteral("005")));
    }

    void noPageNameMeetsAFixedDataFile()
    {
        const QStringList fixed{QStringLiteral("xlhq.qvd"), QStringLiteral("xlfo.qvd"), QStringLiteral("xlri.qvd"),
                                QStringLiteral("xlen.qvd"), QStringLiteral("xlml.qvd")};
        // Checks every page from 1 to 999 with an empty folder, so a clash with one of the five
        // fixed names would show up.
        for (int page = 1; page <= 999; ++page)
            QVERIFY2(!fixed.contains(PageImageFileName(QString(), page)), qPrintable(QString::number(page)));
        // A page image name is the folder, then x, then the page's code, then .qvd.
        QCOMPARE(PageImageFileName(QStringLiteral("/d/"), 5),
                 QStringLiteral("/d/x") + EncryptString(QStringLiteral("005")) + QStringLiteral(".qvd"));
    }
};

QTEST_GUILESS_MAIN(TestScrambledFiles)
#include "test_scrambled_files.moc"
