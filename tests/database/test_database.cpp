// Opening the main database from its scrambled file, and the statement layer.
#include "FixtureData.h"
#include "TestFiles.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using TestFiles::ReadAll;
using TestFiles::WriteAll;

// The tests share one temporary directory for the whole run. initTestCase writes dataFolder once
// and every test reads from it. init gives each test a fresh global state and log.
class TestDatabase : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // This is the folder path returned by Fixture::WriteDataFolder. Tests append file names such
    // as "xlhq.qvd" to it directly, adding no separator here.
    QString dataFolder;

private slots:
    // Runs once before all tests. A failed directory or an empty folder path stops the case before
    // any test reads a missing fixture.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dataFolder = Fixture::WriteDataFolder(dir.filePath(QStringLiteral("prog")));
        QVERIFY(!dataFolder.isEmpty());
    }

    // Runs before each test function and before each data row. Global state and log entries from
    // one case therefore cannot reach the exact LogEntries counts of the next.
    void init()
    {
        ResetGlobalState();
        TestFiles::UseFreshLog(dir.filePath(QStringLiteral("log")));
    }

    // The stored file must not begin with the plain SQLite magic text. RestoreHeader applied to a
    // copy must bring that header back. The size check of more than 100 bytes ensures there is
    // more in the file than a header.
    void storedFileHasScrambledHeader()
    {
        const QByteArray onDisk = ReadAll(dataFolder + QStringLiteral("xlhq.qvd"));
        QVERIFY(onDisk.size() > 100);
        QVERIFY(!onDisk.startsWith("SQLite format 3"));
        QByteArray restored = onDisk;
        RestoreHeader(restored, ScrambledKind::Database);
        // The explicit length of 16 includes the terminating NUL in the comparison.
        QVERIFY(restored.startsWith(QByteArray("SQLite format 3\0", 16)));
    }

    // Opening must leave the file byte-for-byte identical with an unchanged modification time, and
    // must write no log entry. The query for surah 2 must yield exactly one row.
    void opensFromMemoryWithoutTouchingTheFile()
    {
        const QString path = dataFolder + QStringLiteral("xlhq.qvd");
        const QByteArray before = ReadAll(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        auto db = OpenMainDatabase(path);
        QVERIFY(db);
        Statement st(db.get(), QStringLiteral("SELECT SurathNameEnglish FROM SurathDetailsBase WHERE SurathNumber=?"));
        st.Bind(1, 2);
        QVERIFY(st.Step());
        QCOMPARE(st.Text(0), QStringLiteral("Al-Baqarah"));
        // A second Step returning false while Ok stays true separates a normal end of rows from an
        // error.
        QVERIFY(!st.Step());
        QVERIFY(st.Ok());
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // The DELETE must fail through both Step and Ok. Afterwards the row count must still equal the
    // fixture's surah count, so no row was removed.
    void openDatabaseIsReadOnly()
    {
        auto db = OpenMainDatabase(dataFolder + QStringLiteral("xlhq.qvd"));
        QVERIFY(db);
        Statement st(db.get(), QStringLiteral("DELETE FROM SurathDetailsBase"));
        QVERIFY(!st.Step());
        QVERIFY(!st.Ok());
        Statement count(db.get(), QStringLiteral("SELECT count(*) FROM SurathDetailsBase"));
        QVERIFY(count.Step());
        QCOMPARE(count.Int(0), qint64(Fixture::Surahs().size()));
    }

    // A file whose header is already restored must still open. Opening must not rewrite it into
    // the scrambled form.
    void plainHeaderStillOpens()
    {
        QByteArray plain = ReadAll(dataFolder + QStringLiteral("xlhq.qvd"));
        RestoreHeader(plain, ScrambledKind::Database);
        const QString path = dir.filePath(QStringLiteral("plain.qvd"));
        QVERIFY(WriteAll(path, plain));
        QVERIFY(OpenMainDatabase(path));
        QCOMPARE(ReadAll(path), plain);
    }

    // Each row supplies file contents. A null QByteArray means no file is written at all. That
    // differs from the "empty" row, where an empty file exists.
    void badFilesAreLoggedAndGiveNull_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = ReadAll(dataFolder + QStringLiteral("xlhq.qvd"));
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("text file") << QByteArray("This is not a database at all, just words.\r\n").repeated(200);
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QByteArray torn = good;
        // Starting at offset 120 keeps the leading bytes intact. Every seventh byte after that is
        // flipped with XOR 0x5A, so the header still reads correctly while the pages are damaged.
        for (qsizetype i = 120; i < torn.size(); i += 7)
            torn[i] = char(torn[i] ^ 0x5A);
        QTest::newRow("overwritten pages") << torn;
    }
    // Every bad input must give a null database and exactly one log entry containing "Sub Main"
    // and "MainModule". Any file that was written must be left unchanged.
    void badFilesAreLoggedAndGiveNull()
    {
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath(QStringLiteral("bad.qvd"));
        // Removing the file first makes the "missing" row truly missing, even when an earlier row
        // created bad.qvd.
        QFile::remove(path);
        if (!bytes.isNull())
            QVERIFY(WriteAll(path, bytes));
        QVERIFY(!OpenMainDatabase(path));
        const QStringList entries = TestFiles::LogEntries();
        QCOMPARE(entries.size(), 1);
        const QString entry = entries.first();
        QVERIFY2(entry.contains(QStringLiteral("Sub Main")), qPrintable(entry));
        QVERIFY(entry.contains(QStringLiteral("MainModule")));
        if (!bytes.isNull())
            QCOMPARE(ReadAll(path), bytes);
    }

    // A Statement on a null database reports not Ok. The chained Bind calls, Step, Error, IsNull
    // and Text must all still be callable and return failure or empty values.
    void statementWithoutDatabaseFails()
    {
        Statement st(nullptr, QStringLiteral("SELECT 1"));
        QVERIFY(!st.Ok());
        st.Bind(1, 5).Bind(2, QStringLiteral("x"));
        QVERIFY(!st.Step());
        QVERIFY(!st.Error().isEmpty());
        QVERIFY(st.IsNull(0));
        QCOMPARE(st.Text(0), QString());
    }

    // Text holding code points 1 to 255 must round-trip exactly, and length() must give 255.
    // Comparing it with a copy whose first character is replaced by '~' must give 0, so bound
    // values are neither truncated nor shared between parameters.
    void boundTextKeepsEveryByte()
    {
        auto db = Database::CreateInMemory();
        QVERIFY(db);
        QString bytes;
        for (int b = 1; b < 256; ++b)
            bytes += QChar(char16_t(b));
        Statement st(db.get(), QStringLiteral("SELECT ?, length(?), ? = ?"));
        st.Bind(1, bytes).Bind(2, bytes).Bind(3, bytes).Bind(4, QString(bytes).replace(0, 1, QChar(u'~')));
        QVERIFY(st.Step());
        QCOMPARE(st.Text(0), bytes);
        QCOMPARE(st.Int(1), qint64(255));
        QCOMPARE(st.Int(2), qint64(0));
    }

    // There is one row per table name, so a missing table is reported under its own name.
    void schemaCreatesEveryTable_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t :
             {"SurathDetailsBase", "SurathDetailsMain", "MalayalamMessages", "TopicExplanationEnglish",
              "TopicExplanationMalayalam", "WordSearchEnglish", "WordSearchMalayalam", "NameSearchEnglish",
              "NameSearchMalayalam", "SubjectSearchEnglish", "SubjectSearchMalayalam", "AlphabetEnglish",
              "AlphabetMalayalam", "SpecialVerbWords", "VerbEndings", "VideoDetails", "ImageDetails"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    // Running MainDatabaseSchema on a fresh in-memory database must create each named table
    // exactly once. This is checked in sqlite_schema, with the name bound as a parameter.
    void schemaCreatesEveryTable()
    {
        QFETCH(QString, table);
        auto db = Database::CreateInMemory();
        QVERIFY(db->Execute(MainDatabaseSchema()));
        Statement st(db.get(), QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name=?"));
        st.Bind(1, table);
        QVERIFY(st.Step());
        QCOMPARE(st.Int(0), qint64(1));
    }
};

QTEST_MAIN(TestDatabase)
#include "test_database.moc"
