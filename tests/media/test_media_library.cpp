// The library without a window: titles in display order, an item's
// description, title and related ayahs, the media file names, the media
// reference, the stored pictures restored in memory, and the copy that
// never brings anything into the data folder.
#include "core/Database.h"
#include "core/GlobalState.h"
#include "media/MediaLibrary.h"
#include "support/WindowTestSupport.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A stored Malayalam title: the font byte 0xB5 before the identifier.
QString ml(const char *id)
{
    // Builds the Malayalam title that installLibrary stores for a row, the same byte followed by
    // the row's id, so ml("PH01") is the title expected for PH01.
    return QString(QChar(0xB5)) + QLatin1String(id);
}

// Passed to every library call, and its first field is what failingLookupsAreLoggedAndEmpty
// expects in each log entry's Form Name.
const LogContext context{QStringLiteral("frmImagesAndVideos"), QStringLiteral("Test")};

// A small library: the rows out of their display order, a row without
// related ayahs in each of the two forms, and one whose related list is empty.
bool installLibrary()
{
    // The database starts empty and in memory with the main schema, and returns false if either
    // step fails, so a test stops at its QVERIFY instead of querying a half-built library.
    auto db = Database::CreateInMemory();
    if (!db || !db->Execute(MainDatabaseSchema()))
        return false;
    // The table name serves as the prefix of the table and every column name, related is stored
    // verbatim, and order becomes OrderNumber.
    struct Row { const char *table; const char *id; const char *title; const char *related; int order; };
    // Rows go in against their OrderNumber (VD02 with order 2 before VD01 with 1, PH02 with 20
    // before PH01 with 10), so the expected order only comes out if the library sorts by
    // OrderNumber rather than by insertion.
    const Row rows[] = {
        {"Video", "VD02", "Second video", "2-5,2-6,", 2},
        {"Video", "VD01", "First video", "Nill", 1},
        {"Video", "VD03", "Third video", "1-1", 3},
        {"Image", "PH02", "Second picture", "", 20},
        {"Image", "PH01", "First picture", "114-1,", 10},
    };
    for (const Row &r : rows) {
        const QString t = QString::fromLatin1(r.table);
        // The table name fills each %1: "Video" gives VideoDetails with VideoID, VideoTitleEnglish
        // and so on.
        Statement insert(db.get(), QStringLiteral("INSERT INTO %1Details (%1ID, %1TitleEnglish, %1TitleMalayalam, "
                                                  "%1DescriptionEnglish, %1DescriptionMalayalam, RelatedAyaths, "
                                                  "OrderNumber) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(t));
        const QString id = QString::fromLatin1(r.id);
        // Every other column is derived from the id, such as "About VD02" for the English
        // description of VD02, so the tests can rebuild each expected value from the id alone.
        insert.Bind(1, id).Bind(2, QString::fromLatin1(r.title)).Bind(3, QString(QChar(0xB5)) + id)
            .Bind(4, QStringLiteral("About ") + id).Bind(5, QString(QChar(0xC2)) + id)
            .Bind(6, QString::fromLatin1(r.related)).Bind(7, qint64(r.order));
        insert.Step();
        // Any failed insert abandons the whole library.
        if (!insert.Ok())
            return false;
    }
    // The database is published only after all five rows went in, and the lookups below take no
    // database argument, so they read it from here.
    MainDatabase = db;
    return true;
}

} // namespace

// Each test function installs its own library. logDir lives for the whole run and holds the log
// that init renews.
class TestMediaLibrary : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;

private slots:
    // Runs before each test function and each data row, so the log counts that the tests compare
    // start from zero every time.
    void init()
    {
        ResetGlobalState();
        TestFiles::UseFreshLog(logDir.path());
    }

    // Both the unknown type and the unknown language give an empty list, and the test then expects
    // exactly one log entry.
    void titlesInDisplayOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("videos English") << "Video" << "English"
                                        << QStringList{"First video", "Second video", "Third video"}
                                        << QStringList{"VD01", "VD02", "VD03"};
        QTest::newRow("pictures Malayalam") << "Image" << "Malayalam"
                                            << QStringList{ml("PH01"), ml("PH02")} << QStringList{"PH01", "PH02"};
        QTest::newRow("unknown type") << "Audio" << "English" << QStringList{} << QStringList{};
        QTest::newRow("unknown language") << "Video" << "Arabic" << QStringList{} << QStringList{};
    }
    void titlesInDisplayOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, language);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, ids);
        QVERIFY(installLibrary());
        QStringList gotTitles, gotIds;
        // Titles and ids are collected in the order returned, so comparing the lists also checks
        // that order.
        for (const MediaTitle &t : GetMediaTitles(context, type, language)) {
            gotTitles << t.title;
            gotIds << t.id;
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotIds, ids);
        // A name outside the fixed lists is logged, never put into a query.
        QCOMPARE(TestFiles::LogEntries().size(), titles.isEmpty() ? 1 : 0);
    }

    // "Nill" must come back as stored, not as empty. VD02 exists only in VideoDetails, so looking
    // it up as an Image finds nothing. The quoted id would match rows if it were pasted into the
    // query text, so an empty result shows it is bound as a value.
    void itemValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("related");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("malayalamTitle");
        QTest::newRow("video with ayahs") << "Video" << "VD02" << "2-5,2-6," << "About VD02" << ml("VD02");
        QTest::newRow("Nill") << "Video" << "VD01" << "Nill" << "About VD01" << ml("VD01");
        QTest::newRow("picture") << "Image" << "PH01" << "114-1," << "About PH01" << ml("PH01");
        QTest::newRow("no such row") << "Image" << "PH09" << "" << "" << "";
        QTest::newRow("type mismatch") << "Image" << "VD02" << "" << "" << "";
        QTest::newRow("quote in the id") << "Video" << "VD01' OR '1'='1" << "" << "" << "";
    }
    void itemValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, id);
        QFETCH(QString, related);
        QFETCH(QString, description);
        QFETCH(QString, malayalamTitle);
        QVERIFY(installLibrary());
        QCOMPARE(GetRelatedAyaths(context, type, id), related);
        QCOMPARE(GetDescription(context, type, QStringLiteral("English"), id), description);
        QCOMPARE(GetMediaTitle(context, type, QStringLiteral("Malayalam"), id), malayalamTitle);
        // A row that is not found gives empty strings without a log entry, unlike the failures in
        // the next test.
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    // Three different failures: an empty type, a language outside the list, and no database at
    // all.
    void failingLookupsAreLoggedAndEmpty()
    {
        QVERIFY(installLibrary());
        QCOMPARE(GetMediaTitle(context, QString(), QStringLiteral("English"), QStringLiteral("VD01")), QString());
        QCOMPARE(GetDescription(context, QStringLiteral("Video"), QStringLiteral("Tamil"), QStringLiteral("VD01")), QString());
        // With the database gone, even a well-formed lookup must return empty and log instead of
        // crashing.
        MainDatabase.reset();
        QCOMPARE(GetRelatedAyaths(context, QStringLiteral("Video"), QStringLiteral("VD01")), QString());
        const QStringList entries = TestFiles::LogEntries();
        // Exactly one entry per failure, each carrying the context's form name.
        QCOMPARE(entries.size(), 3);
        for (const QString &entry : entries)
            QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Form Name")), QStringLiteral("frmImagesAndVideos"));
    }

    // Video names keep the id, while picture names reverse it ("PH01" becomes "10HP"). The folder
    // is prepended as given, the type must match exactly in case, and any other type gives an
    // empty name.
    void fileNames_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("video as it stands") << "Video" << "VD01" << "/p/Data1/VD01.qvx";
        QTest::newRow("picture reversed") << "Image" << "PH01" << "/p/Data1/10HP.qvp";
        QTest::newRow("picture, last character first") << "Image" << "AB7" << "/p/Data1/7BA.qvp";
        QTest::newRow("empty id") << "Image" << "" << "/p/Data1/.qvp";
        QTest::newRow("other type") << "Audio" << "VD01" << "";
        QTest::newRow("no type") << "" << "VD01" << "";
        QTest::newRow("lower case type") << "video" << "VD01" << "";
    }
    void fileNames()
    {
        QFETCH(QString, type);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // Pure string work: no database or file is touched.
        QCOMPARE(MediaFileName(QStringLiteral("/p/Data1/"), type, id), expected);
    }

    // The first three characters are the kind, kept in their case. The fourth character is skipped
    // whatever it is, and the rest is the id, so up to four characters give an empty id.
    void references_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::newRow("video") << "VID-VD01" << "VID" << "VD01";
        QTest::newRow("picture") << "IMG-PH02" << "IMG" << "PH02";
        QTest::newRow("any separator") << "IMGxPH02" << "IMG" << "PH02";
        QTest::newRow("lower case kind") << "img-PH02" << "img" << "PH02";
        QTest::newRow("four characters") << "VID-" << "VID" << "";
        QTest::newRow("three characters") << "VID" << "VID" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void references()
    {
        QFETCH(QString, reference);
        QFETCH(QString, kind);
        QFETCH(QString, id);
        const MediaReference r = ReadMediaReference(reference);
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.id, id);
    }

    // Needs the built sample folder; without it the test is skipped rather than failed.
    void storedPictureIsRestoredInMemoryOnly()
    {
        const QString folder = WindowTest::TinyProgramFolder();
        if (folder.isEmpty())
            QSKIP("The tiny sample data folder has not been built");
        const QString path = MediaFileName(folder + QStringLiteral("/Data1/"), ImageType, QStringLiteral("PH01"));
        const QByteArray before = TestFiles::ReadAll(path);
        QVERIFY(before.size() > 4);
        QVERIFY(uchar(before.at(0)) != 0xFF); // stored scrambled
        // The picture must load, yet the file's bytes must stay as they were, so restoring happens
        // only in memory.
        const QPixmap picture = LoadStoredPicture(context, path);
        QVERIFY(!picture.isNull());
        QCOMPARE(TestFiles::ReadAll(path), before);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    // Both a missing file and a file of junk bytes give a null pixmap with one log entry each, and
    // the junk file is left as written.
    void missingOrDamagedPictureIsLogged()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("10HP.qvp"));
        QVERIFY(LoadStoredPicture(context, missing).isNull());
        const QString damaged = dir.filePath(QStringLiteral("20HP.qvp"));
        QVERIFY(TestFiles::WriteAll(damaged, QByteArray(64, 'x')));
        QVERIFY(LoadStoredPicture(context, damaged).isNull());
        QCOMPARE(TestFiles::LogEntries().size(), 2);
        QCOMPARE(TestFiles::ReadAll(damaged), QByteArray(64, 'x'));
    }

    void copyBringsNothingIntoTheDataFolder()
    {
        // A temporary program folder with an empty Data1, so anything the copy created would show
        // up in the listing.
        QTemporaryDir program;
        SetProgramFolder(program.path());
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("Data1"))));
        // The copy must create neither the pph entry nor anything else in Data1, and must log
        // exactly one entry from MainModule naming CopyMediaFile.
        CopyMediaFile(QStringLiteral("PH01.qvp"));
        QVERIFY(!QFileInfo::exists(program.filePath(QStringLiteral("Data1/pph"))));
        QCOMPARE(QDir(program.filePath(QStringLiteral("Data1"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        const QStringList entries = TestFiles::LogEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(TestFiles::LogField(entries.first(), QStringLiteral("Form Name")), QStringLiteral("MainModule"));
        QVERIFY(TestFiles::LogField(entries.first(), QStringLiteral("Procudure Name")).contains(QStringLiteral("CopyMediaFile")));
    }
};

// Creates the application and runs each private slot in turn, with init before each. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMediaLibrary)
#include "test_media_library.moc"
