// The rich-edit library swap on temporary program and system folders, with
// the platform family and the Arabic-support message injected.
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/RichEditSwap.h"
#include "platform/PlatformFacts.h"

#include "FakePlatformFacts.h"
#include "FixtureData.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Four different contents, so each read shows where a file's bytes came from: the data folder's
// stored copy, the system's own library, a backup already present, or a library already in the
// program folder.
const QByteArray StoredCopy = "stored copy of the library";
const QByteArray SystemCopy = "the system's own library";
const QByteArray OldBackup = "an older backup";
const QByteArray OwnCopy = "a copy already in the program folder";
// Read bits for owner, group and others with no write bit. init gives the system library these
// bits, and the tests check that every swap leaves them in place.
const QFileDevice::Permissions ReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Message 34 of a fixture database replaced by the given stored text.
std::shared_ptr<Database> databaseWithMessage34(const QString &text)
{
    // BuildDatabase may give null; the null is handed back so that the callers' QVERIFY reports
    // it, and SetMessage is never called on it.
    auto db = Fixture::BuildDatabase();
    if (db)
        Fixture::SetMessage(*db, 34, text);
    return db;
}
}

// Each test works in its own numbered subfolder of one temporary directory. A fake platform points
// at that subfolder's system folder, and the tests read file contents back to see what went where.
class TestRichEditSwap : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // init resets both to the current test's folders, and the path helpers below are built from
    // them at call time.
    QString program, system;
    // Each box shown is recorded as tag, slash and MessageButtons, e.g. "Error/1", in the order
    // the boxes appear.
    QStringList messages;
    // Calls of the end-program handler; it stays 0 on every success path and is 1 after each
    // failure below.
    int ends = 0;

    // The four swap paths: own is the program folder's library, stored the data folder's copy,
    // library the system folder's library, and backup where the system's own library is kept.
    QString own() const { return program + QStringLiteral("/Riched32.dll"); }
    QString stored() const { return program + QStringLiteral("/Data1/xlri.qvd"); }
    QString library() const { return system + QStringLiteral("/Riched32.dll"); }
    QString backup() const { return system + QStringLiteral("/SysBack.old"); }
    QByteArray read(const QString &path) const { return TestFiles::ReadAll(path); }
    // Masks out the current-user bits so only owner, group and other bits are compared, e.g.
    // ReadOnly matches whether or not the user read bit is also reported.
    QFileDevice::Permissions bits(const QString &path) const
    {
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
    // Installs a fake platform with the given family id and this test's system folder. With id 1
    // the swap acts on the system folder; with 0 or 2 the rows below show it leaves both folders
    // alone.
    void facts(quint32 id) { SetPlatform(std::make_unique<FakePlatformFacts>(id, system)); }
    // Every swap-related file and its permissions, to show that nothing moved.
    QString snapshot() const
    {
        QString s;
        // For each path, appends the path, the hex of its contents and its bits, with -1 for a
        // missing file, so a created, removed or rewritten file or a changed attribute alters the
        // string.
        for (const QString &f : {own(), stored(), library(), backup()})
            s += f + QLatin1Char('=') + QString::fromLatin1(read(f).toHex()) + QLatin1Char('/')
                 + QString::number(QFile::exists(f) ? int(bits(f)) : -1) + QLatin1Char(';');
        return s;
    }

private slots:
    void init()
    {
        // Reset first, so no global from the test before leaks into this one.
        ResetGlobalState();
        QVERIFY(dir.isValid());
        // The temporary directory lives as long as the test object, across all tests and data
        // rows, so each run takes a new number and never meets an earlier run's files.
        static int n = 0;
        const QString root = dir.filePath(QString::number(++n));
        program = root + QStringLiteral("/program folder");
        system = root + QStringLiteral("/system");
        QVERIFY(QDir().mkpath(program + QStringLiteral("/Data1")));
        QVERIFY(QDir().mkpath(system));
        LogFolder = root + QLatin1Char('/');
        SetProgramFolder(program);
        DataFolder = program + QStringLiteral("/Data1/");
        // Every test starts from this state: the stored copy in the data folder, a read-only
        // system library, no backup and no library in the program folder.
        QVERIFY(TestFiles::WriteAll(stored(), StoredCopy));
        QVERIFY(TestFiles::WriteAll(library(), SystemCopy));
        QVERIFY(QFile::setPermissions(library(), ReadOnly));
        messages.clear();
        ends = 0;
        // Clicks OK right after recording, so the box does not wait and ChangeRiched32Dll returns
        // to the test.
        SetMessageBoxHook([this](frmMessageBox &box) {
            messages << box.Tag + QLatin1Char('/') + QString::number(MessageButtons);
            emit box.imgOK->Click();
        });
        // The handler only counts, so the test goes on after an end and can inspect the files it
        // left.
        SetEndProgramHandler([this](int) { ++ends; });
        facts(1);
        // IsArabicEnabled reads message 34 from this database; the fixture's own text counts as
        // enabled, as the isArabicEnabled rows show.
        MainDatabase = Fixture::BuildDatabase(); // message 34 of a system with Arabic support
        QVERIFY(MainDatabase);
    }
    void cleanup()
    {
        // Clears every hook and global that init set, so the next test starts from none of them.
        SetPlatform(nullptr);
        SetMessageBoxHook({});
        SetEndProgramHandler({});
        SetProgramFolder(QString());
        MainDatabase.reset();
    }

    void startingMakesTheBackupOnceAndPutsTheProgramCopyOver()
    {
        // With no backup yet, Starting places the stored copy in the program folder, copies the
        // system library to the backup, then copies the program folder's copy over the system
        // library.
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(read(own()), StoredCopy);       // placed from the data folder
        QCOMPARE(read(backup()), SystemCopy);    // the system's own library kept
        QCOMPARE(read(library()), StoredCopy);   // the program's copy in its place
        QCOMPARE(bits(library()), ReadOnly);     // attributes set back
        QCOMPARE(read(stored()), StoredCopy);
        // A successful swap calls no end, shows no box and writes no log entry.
        QCOMPARE(ends, 0);
        QVERIFY(messages.isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void startingKeepsAnExistingBackup()
    {
        // A backup already present is kept, so a second start cannot overwrite the system's own
        // library in the backup with the program's copy.
        QVERIFY(TestFiles::WriteAll(backup(), OldBackup));
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(read(backup()), OldBackup);
        QCOMPARE(read(library()), StoredCopy);
        QCOMPARE(bits(library()), ReadOnly);
    }

    void startingWithoutAnyProgramCopyOnlyBacksUp()
    {
        // With no stored copy there is nothing to place: the backup is still made, the system
        // library keeps its own contents, and this is no failure.
        QVERIFY(QFile::remove(stored()));
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QVERIFY(!QFile::exists(own()));
        QCOMPARE(read(backup()), SystemCopy);
        QCOMPARE(read(library()), SystemCopy);
        QCOMPARE(ends, 0);
    }

    void endingPutsTheBackupBackAndKeepsIt()
    {
        QVERIFY(TestFiles::WriteAll(backup(), OldBackup));
        // Ending copies the backup over the system library and leaves the backup in place; here
        // that is the older backup.
        ChangeRiched32Dll(QStringLiteral("Ending"));
        QCOMPARE(read(library()), OldBackup);
        QCOMPARE(read(backup()), OldBackup);
        QCOMPARE(bits(library()), ReadOnly);
        QCOMPARE(ends, 0);
    }

    void endingWithoutBackupChangesNothingInTheSystemFolder()
    {
        // Without a backup, Ending has nothing to restore and does not treat that as a failure: no
        // end and no log.
        ChangeRiched32Dll(QStringLiteral("Ending"));
        QCOMPARE(read(library()), SystemCopy);
        QVERIFY(!QFile::exists(backup()));
        QCOMPARE(bits(library()), ReadOnly);
        QVERIFY(TestFiles::LogEntries().isEmpty());
        QCOMPARE(ends, 0);
    }

    void aStartThenAnEndGivesTheSystemItsOwnLibraryBack()
    {
        // The backup made by this start holds the system's own library, so the Change caller's
        // Ending puts exactly those bytes back.
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(read(library()), StoredCopy);
        ChangeRiched32Dll(QStringLiteral("Ending"), RichEditSwapCaller::Change);
        QCOMPARE(read(library()), SystemCopy);
        QCOMPARE(read(backup()), SystemCopy);
        QCOMPARE(bits(library()), ReadOnly);
    }

    void otherModesCopyNothing_data()
    {
        QTest::addColumn<QString>("mode");
        // Modes match exactly and case-sensitively: lower case, capitals, empty and a trailing
        // blank each take neither branch.
        QTest::newRow("small letters") << "starting";
        QTest::newRow("capitals") << "ENDING";
        QTest::newRow("empty") << "";
        QTest::newRow("blank after") << "Ending ";
    }
    void otherModesCopyNothing()
    {
        QFETCH(QString, mode);
        QVERIFY(TestFiles::WriteAll(backup(), OldBackup));
        // Any other mode still places the program folder's copy, but the system library and the
        // backup stay as they were.
        ChangeRiched32Dll(mode);
        QCOMPARE(read(library()), SystemCopy);
        QCOMPARE(read(backup()), OldBackup);
        QCOMPARE(bits(library()), ReadOnly);
        QCOMPARE(read(own()), StoredCopy); // the program folder's copy is placed in any mode
    }

    void outsideTheWindows95FamilyTheSystemFolderIsUntouched_data()
    {
        QTest::addColumn<quint32>("platform");
        QTest::addColumn<QString>("mode");
        // Rows for families 2 and 0 with both modes: neither folder is written.
        QTest::newRow("NT, Starting") << 2u << "Starting";
        QTest::newRow("NT, Ending") << 2u << "Ending";
        QTest::newRow("Win32s, Starting") << 0u << "Starting";
        QTest::newRow("Win32s, Ending") << 0u << "Ending";
    }
    void outsideTheWindows95FamilyTheSystemFolderIsUntouched()
    {
        QFETCH(quint32, platform);
        QFETCH(QString, mode);
        facts(platform);
        QVERIFY(TestFiles::WriteAll(backup(), OldBackup));
        const QByteArray before = read(library());
        ChangeRiched32Dll(mode);
        QVERIFY(!QFile::exists(own())); // the program folder is not written either
        QCOMPARE(read(library()), before);
        QCOMPARE(read(backup()), OldBackup);
        QCOMPARE(bits(library()), ReadOnly);
        QCOMPARE(ends, 0);
    }

    void theDefaultFactsOfThisPlatformTouchNothingEvenWithoutASystemFolder()
    {
        // With no fake platform the real platform facts are used, and the environment variable is
        // set empty. Both modes must then leave this test's files alone, call no end and log
        // nothing.
        SetPlatform(nullptr);
        qputenv("MARVENDI_SYSTEM_FOLDER", QByteArray());
        ChangeRiched32Dll(QStringLiteral("Starting"));
        ChangeRiched32Dll(QStringLiteral("Ending"));
        QCOMPARE(read(library()), SystemCopy);
        QVERIFY(!QFile::exists(backup()));
        QCOMPARE(ends, 0);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void withoutArabicSupportOnlyTheProgramCopyIsPlaced()
    {
        // Message 34 becomes a text beginning with lower-case a and the inverted mark, which
        // IsArabicEnabled reads as no Arabic support, so only the program folder is written.
        MainDatabase = databaseWithMessage34(QString::fromLatin1("a\xA1 \x49\x6D"));
        QVERIFY(MainDatabase);
        // Once the placed copy is removed, the snapshot matches again, which shows that the placed
        // copy was the only change.
        const QString before = snapshot();
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(read(own()), StoredCopy);
        QCOMPARE(read(library()), SystemCopy);
        QVERIFY(!QFile::exists(backup()));
        QVERIFY(snapshot() != before); // only by the placed copy
        QVERIFY(QFile::remove(own()));
        QCOMPARE(snapshot(), before);
    }

    void aProgramFolderCopyIsLeftAsItIsAndUsed()
    {
        // A library already in the program folder is not replaced by the stored copy, and it is
        // what goes over the system library.
        QVERIFY(TestFiles::WriteAll(own(), OwnCopy));
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(read(own()), OwnCopy);
        QCOMPARE(read(library()), OwnCopy);
        QCOMPARE(read(backup()), SystemCopy);
    }

    void isArabicEnabled_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("enabled");
        // Only texts beginning with lower-case a followed by the inverted mark give false. A
        // capital A, the two swapped, a leading blank, a lone a, an empty text and having no
        // database all give true.
        QTest::newRow("no database") << false << QString() << true;
        QTest::newRow("fixture message") << true << Fixture::MessageText(34) << true;
        QTest::newRow("a and inverted mark") << true << QString::fromLatin1("a\xA1") << false;
        QTest::newRow("a and inverted mark, more") << true << QString::fromLatin1("a\xA1\x49\x6D") << false;
        QTest::newRow("capital A") << true << QString::fromLatin1("A\xA1") << true;
        QTest::newRow("the two swapped") << true << QString::fromLatin1("\xA1" "a") << true;
        QTest::newRow("a alone") << true << QStringLiteral("a") << true;
        QTest::newRow("blank first") << true << QString::fromLatin1(" a\xA1") << true;
        QTest::newRow("empty message") << true << QString() << true;
    }
    void isArabicEnabled()
    {
        QFETCH(bool, withDatabase);
        QFETCH(QString, message);
        QFETCH(bool, enabled);
        MainDatabase = withDatabase ? databaseWithMessage34(message) : nullptr;
        QCOMPARE(IsArabicEnabled(), enabled);
        // Without a database the message lookup logs its failure.
        QCOMPARE(TestFiles::LogEntries().size(), withDatabase ? 0 : 1);
    }

    // A failure: the backup's name is taken by a folder, so the backup
    // copy fails. Logged, "Error" shown, the end; attributes set back.
    void aFailedCopyLogsShowsErrorEndsAndSetsTheAttributesBack()
    {
        // A non-empty folder under the backup's name makes the backup copy fail. The system
        // library must still hold its own bytes and be read-only again.
        QVERIFY(QDir().mkpath(backup() + QStringLiteral("/inside")));
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(ends, 1);
        // One box, tagged Error with button code 1, is shown before the single end.
        QCOMPARE(messages, QStringList{QStringLiteral("Error/1")});
        QCOMPARE(read(library()), SystemCopy);
        QCOMPARE(bits(library()), ReadOnly);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        // With the default caller the entry names MainModule and ChangeRiched32Dll with Surath
        // Name None; the Change caller logs a different name below.
        QVERIFY(log[0].contains(QStringLiteral("Form Name              : MainModule\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : ChangeRiched32Dll\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Surath Name             : None\r\n")));
    }

    void aFailedCopyOverTheSystemLibraryLeavesItWhole()
    {
        // The system library's name is taken by a folder: the copy over it fails.
        QVERIFY(QFile::remove(library()));
        // The library's name is now a non-empty folder, so copying the backup over it fails; the
        // folder's bits are kept to show they are left as found.
        QVERIFY(QDir().mkpath(library() + QStringLiteral("/inside")));
        QVERIFY(TestFiles::WriteAll(backup(), OldBackup));
        const QFileDevice::Permissions folderBits = bits(library());
        ChangeRiched32Dll(QStringLiteral("Ending"));
        QCOMPARE(ends, 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Error/1")});
        QVERIFY(QFileInfo(library()).isDir());
        QCOMPARE(bits(library()), folderBits);
        QCOMPARE(read(backup()), OldBackup);
    }

    void aMissingSystemLibraryIsAFailure()
    {
        // With no system library at start there is nothing to back up: this is a failure, no
        // backup appears, and one entry is logged.
        QVERIFY(QFile::remove(library()));
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(ends, 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Error/1")});
        QVERIFY(!QFile::exists(library()));
        QVERIFY(!QFile::exists(backup()));
        QCOMPARE(TestFiles::LogEntries().size(), 1);
    }

    void aMissingSystemFolderIsAFailure()
    {
        // A fake platform with an empty system folder is also a failure, even for Ending.
        SetPlatform(std::make_unique<FakePlatformFacts>(1, QString()));
        ChangeRiched32Dll(QStringLiteral("Ending"));
        QCOMPARE(ends, 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Error/1")});
    }

    void aFailedPlacementOfTheProgramCopyEndsBeforeTheSystemFolder()
    {
        // The program copy's name is taken by a folder that holds something.
        QVERIFY(QDir().mkpath(own() + QStringLiteral("/inside")));
        ChangeRiched32Dll(QStringLiteral("Starting"));
        QCOMPARE(ends, 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Error/1")});
        QCOMPARE(read(library()), SystemCopy);
        QVERIFY(!QFile::exists(backup()));
    }

    // Change's own variant.
    void changeNeverPlacesTheProgramCopyNorStarts()
    {
        // With the Change caller, Starting neither places the program copy nor backs up or
        // replaces the system library.
        ChangeRiched32Dll(QStringLiteral("Starting"), RichEditSwapCaller::Change);
        QVERIFY(!QFile::exists(own()));
        QVERIFY(!QFile::exists(backup()));
        QCOMPARE(read(library()), SystemCopy);
        QCOMPARE(bits(library()), ReadOnly);
    }

    void changeEndsWithoutAMessageAndLogsUnderItsName()
    {
        QVERIFY(QFile::remove(library()));
        QVERIFY(QDir().mkpath(library() + QStringLiteral("/inside")));
        QVERIFY(TestFiles::WriteAll(backup(), OldBackup));
        // For Change, the failure still ends the run but shows no box, and the log's Surath Name
        // names the Change project instead of None.
        ChangeRiched32Dll(QStringLiteral("Ending"), RichEditSwapCaller::Change);
        QCOMPARE(ends, 1);
        QVERIFY(messages.isEmpty());
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : ChangeRiched32Dll\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Surath Name             : ChangeRiched32Dll Project\r\n")));
    }
};

QTEST_MAIN(TestRichEditSwap)
#include "test_rich_edit_swap.moc"
