// The companion programs run as processes on temporary program folders:
// Change puts the backed-up library back after its timer, Uninstall starts
// a stand-in uninstaller with its two arguments.
#include "core/Database.h"
#include "core/ErrorLog.h"

#include "FixtureData.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The two contents differ, so after Change runs, a comparison of the library file tells which copy
// is in the system folder: the one the reader left or the one the backup holds.
const QByteArray OwnLibrary = "the reader's own library";
const QByteArray SystemLibrary = "the system's own library";
// Read bits for owner, group and others only; the checks mask out the current user's bits first,
// so only these fixed bits are compared.
const QFileDevice::Permissions ReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// If MARVENDI_BIN_DIR is unset, the path starts at "/" and initTestCase fails on it.
QString binary(const QString &name)
{
    return qEnvironmentVariable("MARVENDI_BIN_DIR") + QLatin1Char('/') + name;
}
}

// Each test gets its own numbered root under one temporary directory. The root holds the program
// folder, a system folder, a Windows folder and a home folder; the companions find the last three
// through the variables set by environment().
class TestCompanions : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString root, program, system, windows, xdg;

    QString library() const { return system + QStringLiteral("/Riched32.dll"); }
    QString backup() const { return system + QStringLiteral("/SysBack.old"); }

    // Places the program in the program folder, beside its data folder.
    bool place(const QString &name)
    {
        // The copy takes the built file's permission bits, so the placed program stays executable;
        // init gives every test a fresh folder, so the target never exists beforehand.
        const QString target = program + QLatin1Char('/') + name;
        return QFile::copy(binary(name), target)
               && QFile::setPermissions(target, QFile::permissions(binary(name)));
    }

    // An empty platformId removes the variable, so the program answers from its own detection, as
    // the row "this platform's answer" needs. HOME and the XDG variables point at the test's home
    // folder, so the error log lands where logEntries() reads it.
    QProcessEnvironment environment(const QString &platformId) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("MARVENDI_PLATFORM_ID"));
        if (!platformId.isEmpty())
            env.insert(QStringLiteral("MARVENDI_PLATFORM_ID"), platformId);
        env.insert(QStringLiteral("MARVENDI_SYSTEM_FOLDER"), system);
        env.insert(QStringLiteral("MARVENDI_WINDOWS_FOLDER"), windows);
        // The 600 ms timer is the lower bound the tests check with took >= 600.
        env.insert(QStringLiteral("MARVENDI_CHANGE_TIMER_MS"), QStringLiteral("600"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdg + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), xdg);
        return env;
    }

    // Runs the placed program to its end; answers the time it took in ms.
    qint64 run(const QString &name, const QProcessEnvironment &env, QByteArray *errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root);
        QElapsedTimer clock;
        clock.start();
        process.start(program + QLatin1Char('/') + name, QStringList());
        // A run past Waits::Deadline is killed and answers -1; a crash or a non-zero exit answers
        // -2. Callers check for >= 0 or >= 600, so either failure fails their check.
        if (!process.waitForFinished(Waits::Deadline)) {
            process.kill();
            process.waitForFinished(Waits::Deadline);
            return -1;
        }
        if (errors)
            *errors = process.readAllStandardError();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return -2;
        return clock.elapsed();
    }

    // The entries the programs wrote to the error log, unscrambled.
    QStringList logEntries() const
    {
        QStringList entries;
        // The log lies under XDG_DATA_HOME as environment() sets it; its entries are split on
        // CRLF, and each line is unscrambled by AddSpace_Decrypt.
        const QString text = QString::fromLatin1(
            TestFiles::ReadAll(xdg + QStringLiteral("/data/Marvendi/Marvendi/Pembrik.Log")));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            entries << AddSpace_Decrypt(line);
        return entries;
    }

    // A data folder whose message 34 says whether Arabic is supported.
    void writeDataFolder(bool arabic)
    {
        const auto db = Fixture::BuildDatabase();
        QVERIFY(db);
        // With arabic set, the fixture's own message 34 is kept; otherwise it is rewritten.
        if (!arabic)
            QVERIFY(Fixture::SetMessage(*db, 34, QString::fromLatin1("a\xA1\x49\x6D")));
        QVERIFY(!Fixture::WriteDataFolder(program, db.get()).isEmpty());
        // Gives the data folder's xlri.qvd the same bytes as the reader's library copy.
        QVERIFY(TestFiles::WriteAll(program + QStringLiteral("/Data1/xlri.qvd"), OwnLibrary));
    }

    // The system folder as the reader leaves it: its copy in, the backup kept.
    void writeSystemFolder(bool withBackup)
    {
        // The library is left read-only, so Change has to clear its attributes before it can copy
        // over it.
        QVERIFY(TestFiles::WriteAll(library(), OwnLibrary));
        QVERIFY(QFile::setPermissions(library(), ReadOnly));
        // Without the backup there is nothing to put back.
        if (withBackup)
            QVERIFY(TestFiles::WriteAll(backup(), SystemLibrary));
    }

private slots:
    void initTestCase()
    {
        // Stops the whole run at once if either companion is missing from the bin folder.
        QVERIFY(QFile::exists(binary(QStringLiteral("Change"))));
        QVERIFY(QFile::exists(binary(QStringLiteral("Uninstall"))));
    }

    void init()
    {
        // The static counter gives each test function and each data row its own root; nothing is
        // removed until dir goes away at the end of the run.
        static int n = 0;
        root = dir.filePath(QString::number(++n));
        program = root + QStringLiteral("/My \"Quran\" 'Reader' folder");
        system = root + QStringLiteral("/system");
        windows = root + QStringLiteral("/windows");
        xdg = root + QStringLiteral("/home");
        for (const QString &folder : {program, system, windows, xdg})
            QVERIFY(QDir().mkpath(folder));
    }

    void changeOnWindows95RestoresTheBackupAfterItsTimer()
    {
        writeDataFolder(true);
        writeSystemFolder(true);
        QVERIFY(place(QStringLiteral("Change")));
        const QByteArray database = TestFiles::ReadAll(program + QStringLiteral("/Data1/xlhq.qvd"));
        const qint64 took = run(QStringLiteral("Change"), environment(QStringLiteral("1")));
        // took also counts the process start-up, so a value of at least 600 shows the restore came
        // after the timer.
        QVERIFY2(took >= 600, qPrintable(QString::number(took))); // after the timer, not before
        QCOMPARE(TestFiles::ReadAll(library()), SystemLibrary);
        QCOMPARE(TestFiles::ReadAll(backup()), SystemLibrary);   // the backup stays
        // The library is set back read-only after the restore.
        QCOMPARE(QFile::permissions(library()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), ReadOnly);
        QVERIFY(!QFile::exists(program + QStringLiteral("/Riched32.dll"))); // Change never places it
        // A byte comparison of the database shows Change left it as it was.
        QCOMPARE(TestFiles::ReadAll(program + QStringLiteral("/Data1/xlhq.qvd")), database);
        QVERIFY(logEntries().isEmpty());
    }

    void changeLeavesEveryFileUnchanged_data()
    {
        QTest::addColumn<QString>("platformId");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("withBackup");
        QTest::newRow("this platform's answer") << QString() << true << true;
        QTest::newRow("NT family") << QStringLiteral("2") << true << true;
        QTest::newRow("Windows 95 without Arabic support") << QStringLiteral("1") << false << true;
        QTest::newRow("Windows 95 without a backup") << QStringLiteral("1") << true << false;
    }
    void changeLeavesEveryFileUnchanged()
    {
        QFETCH(QString, platformId);
        QFETCH(bool, arabic);
        QFETCH(bool, withBackup);
        writeDataFolder(arabic);
        writeSystemFolder(withBackup);
        QVERIFY(place(QStringLiteral("Change")));
        const auto before = TestFiles::Snapshot(root);
        // Snapshot covers the whole root, including the log under the home folder, so any copy,
        // attribute change or log entry makes the comparison fail.
        QVERIFY(run(QStringLiteral("Change"), environment(platformId)) >= 600);
        QCOMPARE(TestFiles::Snapshot(root), before); // nothing copied, nothing logged
    }

    void changeWithoutDataFolderEndsAtOnce()
    {
        // There is no data folder. With an hour's timer, a run that waited would pass
        // Waits::Deadline and answer -1, so took >= 0 shows Change ended without waiting.
        writeSystemFolder(true);
        QVERIFY(place(QStringLiteral("Change")));
        const auto before = TestFiles::Snapshot(root);
        // A timer of an hour: a run that waited for it would not end at all.
        QProcessEnvironment env = environment(QStringLiteral("1"));
        env.insert(QStringLiteral("MARVENDI_CHANGE_TIMER_MS"), QString::number(60 * 60 * 1000));
        const qint64 took = run(QStringLiteral("Change"), env);
        QVERIFY2(took >= 0, qPrintable(QString::number(took)));
        QCOMPARE(TestFiles::Snapshot(root), before);
        QVERIFY(logEntries().isEmpty());
    }

    void changeWithoutDatabaseLogsUnderItsNameAndStillRestores()
    {
        // Data1 exists but holds no database, so opening it fails.
        QVERIFY(QDir().mkpath(program + QStringLiteral("/Data1")));
        writeSystemFolder(true);
        QVERIFY(place(QStringLiteral("Change")));
        QVERIFY(run(QStringLiteral("Change"), environment(QStringLiteral("1"))) >= 600);
        QCOMPARE(TestFiles::ReadAll(library()), SystemLibrary); // no message 34: Arabic taken as supported
        // The failed opening, then the failed lookup of message 34: every
        // entry of Change carries its name where the reader's carry "None".
        const QStringList log = logEntries();
        // Exactly two entries: the failed opening and the failed lookup.
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].contains(QStringLiteral("Form Name              : MainModule\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : Sub Main\r\n")));
        QVERIFY(log[1].contains(QStringLiteral("Procudure Name      : GetMessage\r\n")));
        for (const QString &entry : log)
            QVERIFY(entry.contains(QStringLiteral("Surath Number          : 0\r\nSurath Name             : ChangeRiched32Dll Project\r\nAyath Number          : 0")));
    }

    void changeLogsAFailedCopyAndEnds()
    {
        writeDataFolder(true);
        QVERIFY(TestFiles::WriteAll(backup(), SystemLibrary));
        // A folder with a child at the library path makes the copy over it fail.
        QVERIFY(QDir().mkpath(library() + QStringLiteral("/in use"))); // cannot be replaced
        const auto fixedBits = ReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(library(), fixedBits));
        QVERIFY(place(QStringLiteral("Change")));
        QVERIFY(run(QStringLiteral("Change"), environment(QStringLiteral("1"))) >= 600);
        QVERIFY(QFileInfo(library()).isDir());
        // The attributes cleared for the copy are set back after its failure.
        QCOMPARE(QFile::permissions(library()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 fixedBits);
        // Gives the owner write access again so the folder's content can be removed along with
        // dir.
        QFile::setPermissions(library(), fixedBits | QFileDevice::WriteOwner); // so the folder can go
        QCOMPARE(TestFiles::ReadAll(backup()), SystemLibrary);
        const QStringList log = logEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : ChangeRiched32Dll\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Surath Name             : ChangeRiched32Dll Project\r\n")));
    }

    void uninstallStartsTheUninstallerWithItsTwoArguments()
    {
        const QString received = root + QStringLiteral("/arguments");
        const QString release = root + QStringLiteral("/release");
        const QString finished = root + QStringLiteral("/finished");
        // The stand-in writes each argument followed by a NUL, then lingers
        // until the test lets it go (two minutes at the most).
        const QByteArray script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + received.toUtf8()
                                  + ".part'\nmv '" + received.toUtf8() + ".part' '" + received.toUtf8()
                                  + "'\ni=0\nwhile [ ! -e '" + release.toUtf8() + "' ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done\n"
                                  + ": > '" + finished.toUtf8() + "'\n";
        const QString uninstaller = windows + QStringLiteral("/st6unst.exe");
        QVERIFY(TestFiles::WriteAll(uninstaller, script));
        QVERIFY(QFile::setPermissions(uninstaller, QFile::permissions(uninstaller) | QFileDevice::ExeOwner));
        QVERIFY(place(QStringLiteral("Uninstall")));
        const qint64 took = run(QStringLiteral("Uninstall"), environment(QString()));
        QVERIFY(took >= 0);
        QVERIFY(!QFile::exists(finished)); // it did not wait for the uninstaller
        QVERIFY(TestFiles::WriteAll(release, QByteArray()));
        // WAIT_VERIFY keeps checking until the script sees the release file and writes finished.
        WAIT_VERIFY(QFile::exists(finished));
        QVERIFY(QFile::exists(received));
        // For example, "-n\0path\0" splits into "-n", the path and an empty last part, which is
        // why three parts mean two arguments.
        const QList<QByteArray> arguments = TestFiles::ReadAll(received).split('\0');
        QCOMPARE(arguments.size(), 3); // two arguments, each closed by a NUL
        QCOMPARE(arguments[0], QByteArray("-n"));
        QCOMPARE(QString::fromUtf8(arguments[1]), program + QStringLiteral("/St6unst.log"));
        QVERIFY(arguments[2].isEmpty());
        // The test expects Uninstall to write no error log on a normal start.
        QVERIFY(!QFile::exists(xdg + QStringLiteral("/data/Marvendi/Marvendi/Pembrik.Log")));
    }

    void uninstallWithoutTheUninstallerStartsNothingAndSaysSo_data()
    {
        QTest::addColumn<bool>("windowsFolder");
        QTest::newRow("no uninstaller in the Windows folder") << true;
        QTest::newRow("no Windows folder at all") << false;
    }
    void uninstallWithoutTheUninstallerStartsNothingAndSaysSo()
    {
        QFETCH(bool, windowsFolder);
        QVERIFY(place(QStringLiteral("Uninstall")));
        QProcessEnvironment env = environment(QString());
        // Sets the Windows folder variable to an empty value instead of removing it.
        if (!windowsFolder)
            env.insert(QStringLiteral("MARVENDI_WINDOWS_FOLDER"), QString());
        const auto before = TestFiles::Snapshot(root);
        QByteArray errors;
        QVERIFY(run(QStringLiteral("Uninstall"), env, &errors) >= 0);
        // The message goes to standard error, yet the exit code is still 0, since run() answered
        // at least 0.
        QVERIFY2(errors.contains("uninstaller was not found"), errors.constData());
        QCOMPARE(TestFiles::Snapshot(root), before); // no log, nothing else either
    }
};

// The tests only start processes and read files, so no window system is needed.
QTEST_GUILESS_MAIN(TestCompanions)
#include "test_companions.moc"
