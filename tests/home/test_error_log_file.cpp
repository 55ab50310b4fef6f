/*
 * Tests how the error log file is read for the viewer and cleared. A missing log or one without
 * text shows as empty, and entries written by LogError read back in order under the viewer's
 * heading. Items split at commas and line ends are decoded one by one and joined. A large log is
 * read only from its newest part, starting at a whole entry, with a size note. Reading lets events
 * through by the clock and can be abandoned, and Clear empties or creates the log, or reports why
 * it could not. init removes whatever occupies the log path before each test.
 */
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "home/ErrorLogFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestErrorLogFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Replaces the file with exactly these bytes, so a test can lay down raw log contents,
    // including layouts LogError itself would not write.
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        // LogFilePath depends on LogFolder, so that is set first. Both a file and a folder may sit
        // at the log path (a folder test creates one), and both are removed.
        QFile::remove(LogFilePath());
        QDir(LogFilePath()).removeRecursively();
    }

    void missingLogReadsAsEmpty()
    {
        const auto result = ErrorLogFile::Read(LogFilePath());
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Missing);
        // A missing log has its own outcome, but the viewer shows it the same way as an empty one.
        QCOMPARE(ErrorLogFile::ViewerText(result), QStringLiteral("Log File is Empty"));
    }

    void entriesWrittenByTheLogReadBackInOrder()
    {
        // The first description holds a comma, and commas end items when reading. The check below
        // looks for the description whole, so the comma must survive the write and the read.
        LogError(5, QStringLiteral("first, with a comma"), QStringLiteral("Src"), QStringLiteral("frmA"),
                 QStringLiteral("P1"), 2, QStringLiteral("None"), 3);
        LogError(91, QStringLiteral("second"), QString(), QStringLiteral("frmB"),
                 QStringLiteral("P2"), 0, QStringLiteral("None"), 0);
        const auto result = ErrorLogFile::Read(LogFilePath());
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Read);
        QCOMPARE(result.skippedBytes, 0);
        const QString shown = ErrorLogFile::ViewerText(result);
        // The shown text starts with the heading line and a blank line, and the entries appear in
        // the order they were written.
        QVERIFY(shown.startsWith(QStringLiteral("Pembrik Error Log\r\n\r\n***************** Error Situation Start")));
        const qsizetype first = shown.indexOf(QStringLiteral("Error Description      : first, with a comma\r\n"));
        const qsizetype second = shown.indexOf(QStringLiteral("Error Description      : second\r\n"));
        QVERIFY(first > 0);
        QVERIFY(second > first);
        QCOMPARE(shown.count(QStringLiteral("Error Situation End")), 2);
        // The 2 passed to the first LogError call appears as the surah number field.
        QVERIFY(shown.contains(QStringLiteral("Surath Number          : 2\r\n")));
    }

    // Items end at commas and at line ends, which are dropped; each piece
    // decodes on its own and the pieces join without anything between them.
    void itemsJoinWithoutSeparators_data()
    {
        QTest::addColumn<QByteArray>("separator");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("comma") << QByteArray(",");
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n\n");
    }
    void itemsJoinWithoutSeparators()
    {
        QFETCH(QByteArray, separator);
        // Each piece is stored in the log's encoded form. The expected text shows each piece
        // decoded on its own and joined with no space, comma or line end between them, whatever
        // separator the row uses.
        const QByteArray a = RemoveSpace_Encrypt(QStringLiteral("alpha one")).toLatin1();
        const QByteArray b = RemoveSpace_Encrypt(QStringLiteral("beta two")).toLatin1();
        writeBytes(LogFilePath(), a + separator + b + separator);
        QCOMPARE(ErrorLogFile::ViewerText(ErrorLogFile::Read(LogFilePath())),
                 QStringLiteral("Pembrik Error Log\r\nalpha onebeta two"));
    }

    // The log only grows: of a large one the newest part is read, from the
    // start of a whole entry, and the viewer's text says so.
    void aLargeLogReadsItsNewestPart()
    {
        QByteArray log;
        int count = 0;
        // Entries are added until the log is at least three times the part that is read, so most
        // of it is skipped.
        while (log.size() < 3 * ErrorLogFile::NewestPartBytes)
            log += RemoveSpace_Encrypt(BuildErrorLogEntry(5, QStringLiteral("entry %1").arg(count++), QString(),
                                                          QStringLiteral("frmA"), QStringLiteral("P"), 0,
                                                          QStringLiteral("None"), 0))
                       .toLatin1()
                   + "\r\n";
        writeBytes(LogFilePath(), log);
        const auto result = ErrorLogFile::Read(LogFilePath());
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Read);
        QCOMPARE(result.fileBytes, log.size());
        // At least everything before the newest part is skipped, and fewer than 2000 bytes beyond
        // that, as the read moves forward to the start of a whole entry.
        QVERIFY(result.skippedBytes >= log.size() - ErrorLogFile::NewestPartBytes);
        QVERIFY(result.skippedBytes < log.size() - ErrorLogFile::NewestPartBytes + 2000);
        QVERIFY(result.text.startsWith(QStringLiteral("\r\n***************** Error Situation Start")));
        QVERIFY(result.text.contains(QStringLiteral("Error Description      : entry %1\r\n").arg(count - 1)));
        QVERIFY(!result.text.contains(QStringLiteral("Error Description      : entry 0\r\n")));
        const QStringList lines = ErrorLogFile::ViewerText(result).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("Pembrik Error Log"));
        // Sizes are rounded up to whole KB: 1025 bytes count as 2 KB. The second figure counts
        // only the bytes actually read.
        QCOMPARE(lines[1], QStringLiteral("(The log holds %1 KB; only its newest %2 KB are shown.)")
                               .arg((log.size() + 1023) / 1024)
                               .arg((log.size() - result.skippedBytes + 1023) / 1024));
        QCOMPARE(lines[2], QString());
        QVERIFY(lines[3].startsWith(QStringLiteral("***************** Error Situation Start")));
    }

    // The newest entry alone is larger than the part that is read: the part
    // holds no whole entry, so it shows the newest entry's end under the note.
    void newestEntryLargerThanThePartShowsItsEnd_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("one entry of 600 KB") << 1;
        QTest::newRow("five entries of 600 KB") << 5;
    }
    void newestEntryLargerThanThePartShowsItsEnd()
    {
        QFETCH(int, entries);
        QByteArray log;
        QString newest;
        // Each entry carries 600 KB of x, so the part read holds no entry start.
        for (int i = 0; i < entries; ++i) {
            newest = BuildErrorLogEntry(5, QStringLiteral("entry %1 ").arg(i) + QString(600 * 1024, u'x'), QString(),
                                        QStringLiteral("frmA"), QStringLiteral("P"), 0, QStringLiteral("None"), 0);
            log += RemoveSpace_Encrypt(newest).toLatin1() + "\r\n";
        }
        writeBytes(LogFilePath(), log);
        const auto result = ErrorLogFile::Read(LogFilePath());
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Read);
        QVERIFY(result.skippedBytes >= log.size() - ErrorLogFile::NewestPartBytes);
        // The text kept is more than half the part and is the tail of the newest entry as built
        // before encoding. So the read keeps the end of that entry rather than dropping the part
        // for lacking an entry start.
        QVERIFY(result.text.size() > ErrorLogFile::NewestPartBytes / 2);
        QVERIFY(newest.endsWith(result.text));
        const QStringList lines = ErrorLogFile::ViewerText(result).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("Pembrik Error Log"));
        QVERIFY(lines[1].startsWith(QStringLiteral("(The log holds %1 KB;").arg((log.size() + 1023) / 1024)));
        QCOMPARE(lines.last(), QString());
        // The text ends with the entry's end marker line and a line end, which leaves an empty
        // last piece after the split.
        QVERIFY(lines.at(lines.size() - 2).startsWith(QStringLiteral("***************** Error Situation End")));
    }

    // Pending events run by the clock while a long log is read, not once per
    // item; the read stops when they answer that the window has gone.
    void eventsRunByTheClockAndCanStopTheRead()
    {
        // The two-byte item repeated 2^20 times makes 3 MB. With the commas dropped, the joined
        // text is 2^21 characters, which is the value 2 << 20.
        writeBytes(LogFilePath(), QByteArray("ab,").repeated(1 << 20)); // a million tiny items
        int calls = 0;
        QElapsedTimer timer;
        timer.start();
        ErrorLogFile::ReadOptions options;
        options.newestBytes = 0; // the whole log
        // The callback counts its calls and returns true to go on. The check allows at most one
        // call per eventsEveryMs of elapsed time, plus one.
        options.letEventsThrough = [&calls] { return ++calls > 0; };
        const auto result = ErrorLogFile::Read(LogFilePath(), options);
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Read);
        QCOMPARE(result.text.size(), 2 << 20);
        QVERIFY2(calls <= timer.elapsed() / options.eventsEveryMs + 1, qPrintable(QString::number(calls)));

        // With no interval the callback is reached at once. Returning false on the first call
        // abandons the read with no text.
        options.eventsEveryMs = 0;
        options.letEventsThrough = [&calls] { return ++calls < 0; };
        calls = 0;
        const auto stopped = ErrorLogFile::Read(LogFilePath(), options);
        QCOMPARE(stopped.outcome, ErrorLogFile::ReadOutcome::Abandoned);
        QCOMPARE(calls, 1);
        QVERIFY(stopped.text.isEmpty());
    }

    void fileWithoutTextReadsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero bytes") << QByteArray();
        // Commas and line ends alone make no items, so the read succeeds yet shows the empty
        // message.
        QTest::newRow("only line ends") << QByteArray("\r\n\r\n,\n");
    }
    void fileWithoutTextReadsAsEmpty()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(LogFilePath(), bytes);
        const auto result = ErrorLogFile::Read(LogFilePath());
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Read);
        QCOMPARE(ErrorLogFile::ViewerText(result), QStringLiteral("Log File is Empty"));
    }

    void clearEmptiesAnExistingLogAndCreatesAMissingOne_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing") << true;
        QTest::newRow("missing") << false;
    }
    void clearEmptiesAnExistingLogAndCreatesAMissingOne()
    {
        QFETCH(bool, exists);
        // The existing row writes one entry through LogError first. The missing row starts with no
        // file, which init ensured.
        if (exists)
            LogError(5, QStringLiteral("x"), QString(), QStringLiteral("F"), QStringLiteral("P"), 0,
                     QStringLiteral("None"), 0);
        QCOMPARE(QFile::exists(LogFilePath()), exists);
        // In both cases Clear leaves a zero-byte file, which then reads as empty.
        const auto result = ErrorLogFile::Clear(LogFilePath());
        QVERIFY2(result.cleared, qPrintable(result.error));
        QVERIFY(QFile::exists(LogFilePath()));
        QCOMPARE(QFileInfo(LogFilePath()).size(), 0);
        QCOMPARE(ErrorLogFile::ViewerText(ErrorLogFile::Read(LogFilePath())),
                 QStringLiteral("Log File is Empty"));
    }

    // A log that cannot be emptied is reported as such, never as cleared.
    void logThatCannotBeClearedReportsFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a folder in the log's place") << QStringLiteral("folder");
        QTest::newRow("log folder missing") << QStringLiteral("missing");
    }
    void logThatCannotBeClearedReportsFailure()
    {
        QFETCH(QString, path);
        QString logPath;
        // Neither a folder with content at the log path nor a path under folders that do not exist
        // can become an empty file.
        if (path == QLatin1String("folder")) {
            logPath = LogFilePath();
            QVERIFY(QDir().mkpath(logPath + QStringLiteral("/inside")));
        } else {
            logPath = dir.path() + QStringLiteral("/no/such/folder/Pembrik.Log");
        }
        const auto result = ErrorLogFile::Clear(logPath);
        QVERIFY(!result.cleared);
        QVERIFY(!result.error.isEmpty());
        // A failed Clear leaves the folder and its contents in place, and creates neither the
        // missing folders nor the file.
        if (path == QLatin1String("folder"))
            QVERIFY(QFileInfo(logPath + QStringLiteral("/inside")).isDir());
        else
            QVERIFY(!QFileInfo::exists(logPath));
    }
};

// Runs the tests without widgets. The moc include provides the Q_OBJECT code for the class.
QTEST_GUILESS_MAIN(TestErrorLogFile)
#include "test_error_log_file.moc"
