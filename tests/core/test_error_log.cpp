/*
 * Checks the error log end to end: the labelled text of an entry, its scrambling into one line
 * with no line end, comma or double quote that decodes back to the same text, entries appended to
 * the log file in call order, and ending the program after error 7 only once the entry is on disk.
 * Before each test, global state is reset, the log folder is pointed at a temporary directory and
 * any earlier log file is removed, so each test reads only what its own calls wrote.
 */
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestErrorLog : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Reads the whole file at LogFilePath(); a missing or unopenable file gives an empty array,
    // which the tests take as nothing written.
    QByteArray logBytes()
    {
        QFile f(LogFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Qt Test calls this before every test function, so no log file or global setting carries over
    // from the previous test.
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        // Starts each test from no log file; QFile::remove simply returns false when there is
        // none.
        QFile::remove(LogFilePath());
    }

    void entryHasExactLabelsAndContext()
    {
        // Arguments run as error number, description, source, form, procedure, surah number, surah
        // name and ayah number, matching the labels checked below and LogError's calls further
        // down.
        const QString entry = BuildErrorLogEntry(-2147221504, QStringLiteral("Boom"), QStringLiteral("Src"),
                                                 QStringLiteral("MainModule"), QStringLiteral("GetMessage"), 0,
                                                 QStringLiteral("None"), 0);
        // The date field is the current day, month and four-digit year with no separators.
        const QString date = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
        // Labels are padded to different widths, so each check spells out the exact run of spaces
        // and the CRLF line ends around it.
        QVERIFY(entry.startsWith(QStringLiteral("\r\n***************** Error Situation Start *****************\r\n\r\n\r\nDate                        : ") + date));
        QVERIFY(entry.contains(QStringLiteral("\r\nError Number           : -2147221504\r\n")));
        QVERIFY(entry.contains(QStringLiteral("\r\nProcudure Name      : GetMessage\r\n")));
        QVERIFY(entry.contains(QStringLiteral("\r\nSurath Number          : 0\r\nSurath Name             : None\r\nAyath Number          : 0")));
        QVERIFY(entry.endsWith(QStringLiteral("\r\n\r\n***************** Error Situation End   *****************\r\n")));
    }

    void scrambledEntryIsOneSafeLineAndRoundTrips()
    {
        // Every byte the entries can hold, Malayalam surah names included.
        QString text = QStringLiteral("\r\n\t a,\"'~@");
        // Adds the 201 code points from 0x21 to 0xE9 inclusive after the blanks, line ends and
        // punctuation above.
        for (int c = 0x21; c <= 0xE9; ++c)
            text += QChar(c);
        const QString scrambled = RemoveSpace_Encrypt(text);
        for (QChar c : scrambled) {
            QVERIFY(c != u'\r' && c != u'\n' && c != u',' && c != u'"');
            // One byte per character is what lets the tests read log lines back with
            // QString::fromLatin1.
            QVERIFY(c.unicode() <= 0xFF);
        }
        QCOMPARE(AddSpace_Decrypt(scrambled), text);
        // Any stretch decodes on its own, as the viewer passes pieces.
        QCOMPARE(AddSpace_Decrypt(scrambled.mid(3, 10)), text.mid(3, 10));
    }

    // Every character, of any value, stays inside its entry: nothing
    // scrambles to a line end, a comma or a double quote, and it reads
    // back as it was (Malayalam in its shown form reads back as its font bytes).
    void noCharacterBreaksAnEntry()
    {
        QString all;
        // Every BMP code unit except the surrogates, then three characters beyond that plane (each
        // stored as a surrogate pair), up to the highest code point 0x10FFFF.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (!QChar::isSurrogate(c))
                all += QChar(char16_t(c));
        for (char32_t c : {U'\U0001F600', U'\U00010348', U'\U0010FFFF'})
            all += QStringView(QChar::fromUcs4(c));
        const QString scrambled = RemoveSpace_Encrypt(all);
        for (QChar c : scrambled) {
            QVERIFY(c != u'\r' && c != u'\n' && c != u',' && c != u'"');
            QVERIFY(c.unicode() <= 0xFF);
        }
        // The expected result is the font-byte form of the input, not the input itself, because
        // characters given in their shown Malayalam form decode to their font bytes.
        QCOMPARE(AddSpace_Decrypt(scrambled), DisplayToFontBytes(all));
        // A lone surrogate, which no text should hold, is kept out of the line ends too.
        for (QChar c : RemoveSpace_Encrypt(QString(QChar(0xD800)) + QChar(0xDC00)))
            QVERIFY(c != u'\r' && c != u'\n' && c != u',' && c != u'"');
    }

    // Lines written before the entries were UTF-8 (each character below
    // 0x100 shifted as one byte) read back as they were written.
    void olderOneBytePerCharacterLinesStillRead()
    {
        // Mixes font-byte text, accented Latin-1 letters and blanks, the kinds of character an
        // older line could hold.
        const QString text = QStringLiteral("Surath Name : ") + FontTextFromBytes(QByteArray("\x42\xB5\x6D\x50\x76"))
                             + QStringLiteral(" /home/jos\u00E9/caf\u00E9 ") + QString(QChar(0xE9)) + QString(QChar(0xC4));
        QString older;
        for (QChar c : text)
            older += c == u' ' ? QChar(LogMarker) : QChar(char16_t((c.unicode() + LogShift) & 0xFF));
        QCOMPARE(AddSpace_Decrypt(older), text);
    }

    void twoFailuresGiveTwoLinesInOrder()
    {
        LogError(5, QStringLiteral("first"), QString(), QStringLiteral("F"), QStringLiteral("P1"), 2, QStringLiteral("X"), 3);
        LogError(6, QStringLiteral("second"), QString(), QStringLiteral("F"), QStringLiteral("P2"), 0, QStringLiteral("None"), 0);
        const QByteArray bytes = logBytes();
        QVERIFY(bytes.endsWith("\r\n"));
        // Dropping the final CRLF and splitting on LF gives one piece per entry; the first piece
        // still ends in the CR of its CRLF, which chopped(1) removes.
        const QList<QByteArray> lines = bytes.left(bytes.size() - 2).split('\n');
        QCOMPARE(lines.size(), 2);
        // Latin-1 maps each file byte to exactly one character, the inverse of the one-byte
        // scrambled output.
        const QString first = AddSpace_Decrypt(QString::fromLatin1(lines[0].chopped(1)));
        const QString second = AddSpace_Decrypt(QString::fromLatin1(lines[1]));
        QVERIFY(first.contains(QStringLiteral("Error Description      : first")));
        QVERIFY(first.contains(QStringLiteral("Surath Number          : 2")));
        QVERIFY(second.contains(QStringLiteral("Procudure Name      : P2")));
    }

    void malayalamNamesAreKeptInEitherForm_data()
    {
        QTest::addColumn<QString>("name");
        // The same name is passed once as stored font bytes and once converted to its shown form;
        // either way the entry must hold the font-byte form.
        const QString stored = FontTextFromBytes(QByteArray("\x42\xB5\x6D\x50\x76"));
        QTest::newRow("font bytes") << stored;
        QTest::newRow("as shown in a list") << FontBytesToDisplay(stored);
    }
    void malayalamNamesAreKeptInEitherForm()
    {
        QFETCH(QString, name);
        LogError(13, QStringLiteral("Type mismatch"), QString(), QStringLiteral("MainModule"),
                 QStringLiteral("GetSurathNumber"), 0, name, 0);
        const QByteArray bytes = logBytes();
        // With a single entry in the file, dropping its final CRLF leaves exactly its scrambled
        // line.
        const QString entry = AddSpace_Decrypt(QString::fromLatin1(bytes.left(bytes.size() - 2)));
        QVERIFY(entry.contains(QStringLiteral("Surath Name             : ")
                               + FontTextFromBytes(QByteArray("\x42\xB5\x6D\x50\x76")) + QStringLiteral("\r\n")));
    }

    // Values from the system (folder names) in any script: the entry stays
    // one line in the file and every field reads back whole.
    void valuesInAnyScriptReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("y acute") << QStringLiteral("/home/\u00FD/Data1/xlhq.qvd");
        QTest::newRow("Latin-1") << QStringLiteral("/srv/D\u00E9j\u00E0 vu/\u00C6r\u00F8/\u00FF\u00FE\u00FD\u00DF.qvd");
        QTest::newRow("Cyrillic") << QStringLiteral("/home/\u0434\u043C\u0438\u0442\u0440\u0438\u0439/\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B/Data1");
        // Includes NUL, other control codes, a comma and double quotes, each of which would break
        // a line- or comma-based file if written as it is.
        QTest::newRow("control characters") << QStringLiteral("a\u0000b\u0015c\u001Fd, \"quoted\"");
        QTest::newRow("beyond the first plane") << QStringLiteral("/tmp/\U0001F600/x");
    }
    void valuesInAnyScriptReadBack()
    {
        QFETCH(QString, value);
        LogError(53, QStringLiteral("File not found"), value, QStringLiteral("F"), QStringLiteral("P"), 0,
                 QStringLiteral("None"), 0);
        // A second entry after the odd value shows that the first one ends where it should and
        // does not run into the next.
        LogError(5, QStringLiteral("after"), QString(), QStringLiteral("F"), QStringLiteral("Q"), 0,
                 QStringLiteral("None"), 0);
        const QByteArray bytes = logBytes();
        // Two entries mean exactly two CR and two LF bytes, the CRLF after each line; any extra
        // would have come from a scrambled value.
        QCOMPARE(bytes.count('\n'), 2);
        QCOMPARE(bytes.count('\r'), 2);
        QVERIFY(!bytes.contains(',') && !bytes.contains('"'));
        const QString entry = AddSpace_Decrypt(QString::fromLatin1(bytes.left(bytes.indexOf("\r\n"))));
        QVERIFY2(entry.contains(QStringLiteral("\r\nError Source             : ") + value + QStringLiteral("\r\nForm Name")),
                 qPrintable(entry));
        // Decoding the raw bytes directly must give the same entry as the Latin-1 conversion
        // followed by AddSpace_Decrypt.
        QCOMPARE(DecryptLogBytes(bytes.left(bytes.indexOf("\r\n"))), entry);
    }

    void unwritableLogLosesTheEntryOnly()
    {
        // The folder does not exist, so the write fails; LogError must return without creating the
        // folder or the file.
        LogFolder = dir.path() + QStringLiteral("/no/such/folder/");
        LogError(5, QStringLiteral("lost"), QString(), QStringLiteral("F"), QStringLiteral("P"), 0, QStringLiteral("None"), 0);
        QVERIFY(!QFile::exists(LogFilePath()));
    }

    void errorSevenWritesThenEnds()
    {
        int endedWith = -1;
        // The handler stands in for ending the program and records the exit code; its check shows
        // the entry was written before the ending was requested.
        SetEndProgramHandler([&](int code) {
            endedWith = code;
            QVERIFY(logBytes().size() > 0); // the entry is already written
        });
        LogError(7, QStringLiteral("Out of memory"), QString(), QStringLiteral("F"), QStringLiteral("P"), 0,
                 QStringLiteral("None"), 0);
        // Clears the handler, which holds a reference to the local endedWith, so it cannot run
        // after this test returns.
        SetEndProgramHandler({});
        QCOMPARE(endedWith, 7);
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "test_error_log.moc"
