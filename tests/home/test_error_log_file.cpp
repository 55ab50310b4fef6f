#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "home/ErrorLogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestErrorLogFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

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
        QFile::remove(LogFilePath());
        QDir(LogFilePath()).removeRecursively();
    }

    void missingLogReadsAsEmpty()
    {
        const auto result = ErrorLogFile::Read(LogFilePath());
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Missing);
        QCOMPARE(ErrorLogFile::ViewerText(result), QStringLiteral("Log File is Empty"));
    }

    void entriesWrittenByTheLogReadBackInOrder()
    {
        LogError(5, QStringLiteral("first, with a comma"), QStringLiteral("Src"), QStringLiteral("frmA"),
                 QStringLiteral("P1"), 2, QStringLiteral("None"), 3);
        LogError(91, QStringLiteral("second"), QString(), QStringLiteral("frmB"),
                 QStringLiteral("P2"), 0, QStringLiteral("None"), 0);
        int items = 0;
        const auto result = ErrorLogFile::Read(LogFilePath(), [&] { ++items; });
        QCOMPARE(result.outcome, ErrorLogFile::ReadOutcome::Read);
        QCOMPARE(items, 2);
        const QString shown = ErrorLogFile::ViewerText(result);
        QVERIFY(shown.startsWith(QStringLiteral("Pembrik Error Log\r\n\r\n***************** Error Situation Start")));
        const qsizetype first = shown.indexOf(QStringLiteral("Error Description      : first, with a comma\r\n"));
        const qsizetype second = shown.indexOf(QStringLiteral("Error Description      : second\r\n"));
        QVERIFY(first > 0);
        QVERIFY(second > first);
        QCOMPARE(shown.count(QStringLiteral("Error Situation End")), 2);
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
        const QByteArray a = RemoveSpace_Encrypt(QStringLiteral("alpha one")).toLatin1();
        const QByteArray b = RemoveSpace_Encrypt(QStringLiteral("beta two")).toLatin1();
        writeBytes(LogFilePath(), a + separator + b + separator);
        QCOMPARE(ErrorLogFile::ViewerText(ErrorLogFile::Read(LogFilePath())),
                 QStringLiteral("Pembrik Error Log\r\nalpha onebeta two"));
    }

    void fileWithoutTextReadsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero bytes") << QByteArray();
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
        if (exists)
            LogError(5, QStringLiteral("x"), QString(), QStringLiteral("F"), QStringLiteral("P"), 0,
                     QStringLiteral("None"), 0);
        QCOMPARE(QFile::exists(LogFilePath()), exists);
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
        if (path == QLatin1String("folder")) {
            logPath = LogFilePath();
            QVERIFY(QDir().mkpath(logPath + QStringLiteral("/inside")));
        } else {
            logPath = dir.path() + QStringLiteral("/no/such/folder/Pembrik.Log");
        }
        const auto result = ErrorLogFile::Clear(logPath);
        QVERIFY(!result.cleared);
        QVERIFY(!result.error.isEmpty());
        if (path == QLatin1String("folder"))
            QVERIFY(QFileInfo(logPath + QStringLiteral("/inside")).isDir());
        else
            QVERIFY(!QFileInfo::exists(logPath));
    }
};

QTEST_GUILESS_MAIN(TestErrorLogFile)
#include "test_error_log_file.moc"
