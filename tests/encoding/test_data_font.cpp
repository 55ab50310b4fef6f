// The committed data font: its file header survives the font restore, and
// every byte of the encoding, shown as FontBytesToDisplay shows it, is drawn
// by the font itself with a width of its own.
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"
#include "core/ScrambledFiles.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

class TestDataFont : public QObject {
    Q_OBJECT
    QTemporaryDir logDir;
    QByteArray fontData;
    int fontId = -1;

    QFont dataFont() const
    {
        QFont font(QString::fromLatin1(MalayalamFontName));
        font.setPixelSize(24);
        return font;
    }

private slots:
    void initTestCase()
    {
        const QString path = qEnvironmentVariable("MARVENDI_SOURCE_DIR") + "/data/fonts/DuvodeRizeda.ttf";
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        fontData = file.readAll();
        fontId = QFontDatabase::addApplicationFontFromData(fontData);
        QVERIFY(fontId >= 0);
    }

    void init()
    {
        ResetGlobalState();
        LogFolder = logDir.path() + "/";
    }

    void familyName()
    {
        QCOMPARE(QFontDatabase::applicationFontFamilies(fontId), QStringList{MalayalamFontName});
    }

    void headerBytesTheRestoreWritesAreZero()
    {
        QVERIFY(fontData.size() > 12);
        const int numTables = (uchar(fontData[4]) << 8) | uchar(fontData[5]);
        QVERIFY2(numTables >= 1 && numTables <= 15, qPrintable(QString::number(numTables)));
        for (int position : {1, 3, 4, 5, 7, 9, 11})
            QVERIFY2(fontData[position - 1] == 0, qPrintable(QString::number(position)));
        // Stored scrambled and restored in memory, the file is the same file.
        QByteArray scrambled = fontData;
        ScrambleHeader(scrambled, ScrambledKind::Font);
        QVERIFY(scrambled != fontData);
        RestoreHeader(scrambled, ScrambledKind::Font);
        QCOMPARE(scrambled, fontData);
    }

    void everyByteHasItsOwnGlyphAndWidth_data()
    {
        QTest::addColumn<int>("byte");
        for (char b : MalayalamEncodingBytes())
            QTest::addRow("%02X", uchar(b)) << int(uchar(b));
    }

    void everyByteHasItsOwnGlyphAndWidth()
    {
        QFETCH(int, byte);
        const QString shown = FontBytesToDisplay(QString(QChar(char16_t(byte))));
        QCOMPARE(shown.size(), 1);
        // The font itself has the glyph: no fallback font draws it.
        const QRawFont raw(fontData, 24);
        QVERIFY(raw.isValid());
        QVERIFY(raw.supportsCharacter(shown[0]));
        // Laid out as the windows lay it out, the byte takes room.
        QTextLayout layout(shown, dataFont());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        QVERIFY(line.isValid());
        QVERIFY2(line.naturalTextWidth() > 0, qPrintable(shown));
        QVERIFY(QFontMetricsF(dataFont()).horizontalAdvance(shown) > 0);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.front().rawFont().familyName(), QString::fromLatin1(MalayalamFontName));
        QVERIFY(runs.front().glyphIndexes().front() != 0);
    }

    void fixedTextKeepsOneGlyphPerByte()
    {
        // "ആഗ്രഹിക്കുന്നുണ്ടോ" in font bytes, 0xAD among them: one glyph a byte, none lost.
        const QString text = FontBytesToDisplay(
            FontTextFromBytes(QByteArray::fromHex("427B4B6C6EA170B67074AD6D")));
        QTextLayout layout(text, dataFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.front().glyphIndexes().size(), text.size());
        QVERIFY(!runs.front().glyphIndexes().contains(0));
    }
};

QTEST_MAIN(TestDataFont)
#include "test_data_font.moc"
