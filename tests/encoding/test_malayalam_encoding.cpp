// The Malayalam text converter against the fixed texts the program holds as
// font bytes, the rules of the visual order, and the display mapping.
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Spaces are removed before decoding, so "49 0D 0A" gives three bytes; FontTextFromBytes then
// turns them into the font text that the converter takes and returns.
QString fromHex(const char *hex)
{
    return FontTextFromBytes(QByteArray::fromHex(QByteArray(hex).replace(' ', "")));
}

// Font text is compared as upper-case hex with spaces, so a failing QCOMPARE prints the bytes
// instead of unreadable characters.
QString toHex(const QString &fontText)
{
    return QString::fromLatin1(FontTextToBytes(fontText).toHex(' ').toUpper());
}

} // namespace

class TestMalayalamEncoding : public QObject {
    Q_OBJECT
    QTemporaryDir logDir;

private slots:
    // QtTest calls this before each test function, so each one starts from reset globals and logs
    // into the temporary folder, which lives as long as the test object.
    void init()
    {
        ResetGlobalState();
        LogFolder = logDir.path() + "/";
    }

    // Shared by fixedTexts and readBack through readBack_data; both columns are QString, the
    // second holding font text made by fromHex, so each row pairs a text with the exact bytes it
    // must convert to.
    void fixedTexts_data()
    {
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("bytes");
        // The program's fixed Malayalam texts, given as bytes, with what they say.
        QTest::newRow("low resolution, line 1")
            << QStringLiteral("കുറഞ്ഞ സ്ക്രീൻ റെസലൂഷൻ !!!")
            << fromHex("49 70 64 AA 20 6B 76 7B 49 6F B3 20 73 64 6B 65 71 6A B3 20 21 21 21");
        QTest::newRow("low resolution, line 2")
            << QStringLiteral("റെസലൂഷൻ ഏറ്റവും ചുരുങ്ങിയത് 800 $ 600 എങ്കിലും വേണം.")
            << fromHex("73 64 6B 65 71 6A B3 20 47 E4 68 70 77 20 4E 70 63 70 A7 6E 62 58 76 20 38 30 30 20 24 "
                       "20 36 30 30 20 46 A6 6E 65 70 77 20 74 68 57 77 2E");
        QTest::newRow("surah") << QStringLiteral("സൂറത്ത് ") << fromHex("6B 71 64 AF 76 20");
        QTest::newRow("ayah") << QStringLiteral("ആയത്ത് ") << fromHex("42 62 AF 76 20");
        QTest::newRow("clear the log?")
            << QStringLiteral("ലോഗ് ഫയൽ ക്ലിയർ ചെയ്യാൻ താങ്കൾ ആഗ്രഹിക്കുന്നുണ്ടോ...?")
            << fromHex("74 65 6D 4B 76 20 5E 62 C2 20 A2 6E 62 C0 20 73 4E BF 6D B3 20 58 6D A6 C4 20 42 7B 4B "
                       "6C 6E A1 70 B6 70 74 AD 6D 2E 2E 2E 3F");
        // Rules of the visual order, one case each.
        QTest::newRow("ai sign: two e signs before") << QStringLiteral("കൈ") << fromHex("73 73 49");
        QTest::newRow("o sign: around the consonant") << QStringLiteral("കൊ") << fromHex("73 49 6D");
        QTest::newRow("oo sign: around a conjunct") << QStringLiteral("ക്കോ") << fromHex("74 A1 6D");
        QTest::newRow("au sign") << QStringLiteral("കൌ") << fromHex("73 49 75");
        QTest::newRow("e sign before ra sign") << QStringLiteral("ക്രെ") << fromHex("73 7B 49");
        QTest::newRow("ra sign before a conjunct") << QStringLiteral("ന്ത്രം") << fromHex("7B B4 77");
        QTest::newRow("ya sign after, e sign before") << QStringLiteral("ക്യെ") << fromHex("73 49 79");
        QTest::newRow("va sign") << QStringLiteral("ത്വം") << fromHex("58 7A 77");
        // Ya, virama, ya gives a single byte, so the conjunct wins over reading the second ya as a
        // ya sign.
        QTest::newRow("yya is a conjunct, not a ya sign") << QStringLiteral("യ്യ") << fromHex("BF");
        QTest::newRow("cluster without a conjunct keeps its virama")
            << QStringLiteral("സ്കെ") << fromHex("6B 76 73 49");
        QTest::newRow("vowels in two bytes") << QStringLiteral("ഈ ഊ ഐ ഓ ഔ")
                                             << fromHex("43 75 20 44 75 20 73 46 20 48 6D 20 48 75");
        // The spelling of each chillu as consonant, virama and ZWJ gives one byte per chillu;
        // readBack skips its text comparison, since reading gives a different spelling.
        QTest::newRow("chillus written with ZWJ")
            << QString::fromUtf16(u"\u0D28\u0D4D\u200D \u0D30\u0D4D\u200D \u0D32\u0D4D\u200D "
                                  u"\u0D33\u0D4D\u200D \u0D23\u0D4D\u200D")
            << fromHex("B3 20 C0 20 C2 20 C4 20 AC");
        QTest::newRow("nta written with the chillu") << QString::fromUtf16(u"\u0D7B\u0D4D\u0D31\u0D46")
                                                     << fromHex("73 E2");
        QTest::newRow("ZWNJ keeps the virama visible")
            << QString::fromUtf16(u"\u0D15\u0D4D\u200C\u0D15") << fromHex("49 76 49");
        // A visible virama before a letter that would otherwise join it as a
        // sign (ya, va, ra) reads back with the ZWNJ that keeps it visible.
        QTest::newRow("chillu k before ya") << QString::fromUtf16(u"\u0D7F\u0D2F") << fromHex("49 76 62");
        QTest::newRow("visible virama before va")
            << QString::fromUtf16(u"\u0D15\u0D4D\u200C\u0D35") << fromHex("49 76 68");
        QTest::newRow("visible virama before ra, e sign")
            << QString::fromUtf16(u"\u0D15\u0D4D\u200C\u0D30\u0D46") << fromHex("49 76 73 63");
        // A visible virama after a letter with a ya or ra sign keeps the sign on that letter.
        QTest::newRow("ya sign, then a visible virama")
            << QString::fromUtf16(u"\u0D32\u0D4D\u0D2F\u0D4D\u200C\u0D15") << fromHex("65 79 76 49");
        QTest::newRow("ra sign, then a visible virama")
            << QString::fromUtf16(u"\u0D15\u0D4D\u0D30\u0D4D\u200C\u0D37") << fromHex("7B 49 76 6A");
        QTest::newRow("chillu n, a visible virama, rra")
            << QString::fromUtf16(u"\u0D7B\u0D4D\u200C\u0D31\u0D4D\u0D31") << fromHex("B3 76 E4");
        QTest::newRow("ee sign alone before an e sign")
            << QString::fromUtf16(u" \u0D47\u0D31\u0D46") << fromHex("20 74 73 64");
        // A sign standing alone after a consonant (a ZWNJ between them) stays apart from it.
        QTest::newRow("o sign alone after a consonant")
            << QString::fromUtf16(u"\u0D39\u200C\u0D4A") << fromHex("6C 73 6D");
        QTest::newRow("line breaks pass") << QStringLiteral("ക\r\nക") << fromHex("49 0D 0A 49");
    }

    // The second argument collects the characters the converter could not write; it must stay
    // empty for every row here, and its content is printed if not.
    void fixedTexts()
    {
        QFETCH(QString, unicode);
        QFETCH(QString, bytes);
        QString left;
        QCOMPARE(toHex(MalayalamToFontText(unicode, &left)), toHex(bytes));
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void readBack_data() { fixedTexts_data(); }

    // Reading the expected bytes and converting the result again must give those bytes exactly.
    void readBack()
    {
        QFETCH(QString, unicode);
        QFETCH(QString, bytes);
        // Reading the bytes gives the text back in its one normal spelling.
        const QString again = FontTextToMalayalam(bytes);
        QCOMPARE(MalayalamToFontText(again), bytes);
        // The text itself is compared only for rows without ZWJ, ZWNJ, chillu n (U+0D7B) or chillu
        // k (U+0D7F), because those rows are written in a spelling other than the one reading
        // produces.
        if (!unicode.contains(QChar(0x200D)) && !unicode.contains(QChar(0x200C))
            && !unicode.contains(QChar(0x0D7B)) && !unicode.contains(QChar(0x0D7F)))
            QCOMPARE(again, unicode);
    }

    // Each table row is converted on its own and read back; alias rows are skipped, and every
    // other row must read back to its own text in NFC form.
    void everyRowRoundTrips()
    {
        for (const MalayalamEncodingRow &row : MalayalamEncodingTable()) {
            if (row.kind == QLatin1String("alias"))
                continue;
            // A sign needs a consonant to stand on.
            const bool isSign = row.kind != QLatin1String("vowel") && row.kind != QLatin1String("cons")
                                && row.kind != QLatin1String("chillu") && row.kind != QLatin1String("ascii");
            const QString text = isSign ? QStringLiteral("മ") + row.unicode : row.unicode;
            const QString bytes = MalayalamToFontText(text);
            // Only the row's first byte must appear in the output, because a sign may be written
            // before its consonant or split around it, so the row's bytes need not appear together
            // or in order.
            QVERIFY2(bytes.contains(FontTextFromBytes(row.bytes.left(1))), qPrintable(row.unicode));
            // The NFC form is compared, so a row stored in decomposed form still matches what
            // reading returns.
            QCOMPARE(FontTextToMalayalam(bytes), text.normalized(QString::NormalizationForm_C));
        }
    }

    void generatedWordsRoundTrip()
    {
        // Words put together from the table's own letters and signs, in
        // every combination the rules distinguish, survive both directions.
        QStringList bases, vowelSigns{QString()}, tails{QString()};
        // Table rows are sorted into the parts of a syllable; vowelSigns and tails start with an
        // empty string, so a syllable may lack a vowel sign and a word may lack a tail, while
        // anusvara and visarga stay out of the vowel signs.
        for (const MalayalamEncodingRow &row : MalayalamEncodingTable()) {
            if (row.kind == QLatin1String("cons"))
                bases << row.unicode;
            else if (row.kind == QLatin1String("pre") || row.kind == QLatin1String("split")
                     || (row.kind == QLatin1String("sign") && row.unicode != QStringLiteral("ം")
                         && row.unicode != QStringLiteral("ഃ")))
                vowelSigns << row.unicode;
            else if (row.kind == QLatin1String("chillu") || row.kind == QLatin1String("vowel"))
                tails << row.unicode;
        }
        // Either nothing, or the ya, ra or va sign written as a virama plus the letter, joined
        // after the consonant or cluster.
        const QStringList joins{QString(), QStringLiteral("്യ"), QStringLiteral("്ര"), QStringLiteral("്വ")};
        // A fixed seed makes the 5000 words the same on every run, so a failure names a word that
        // can be reproduced.
        QRandomGenerator random(20261213);
        for (int w = 0; w < 5000; ++w) {
            QString word;
            const int syllables = 1 + int(random.bounded(4));
            for (int k = 0; k < syllables; ++k) {
                word += bases[random.bounded(bases.size())];
                // One syllable in four becomes a cluster of two consonants joined by a virama.
                if (random.bounded(4) == 0)
                    word += QStringLiteral("്") + bases[random.bounded(bases.size())];
                word += joins[random.bounded(joins.size())];
                // One syllable in six ends in a bare virama instead of a vowel sign; the vowel
                // sign chosen may itself be the empty string.
                word += random.bounded(6) == 0 ? QStringLiteral("്") : vowelSigns[random.bounded(vowelSigns.size())];
                if (random.bounded(5) == 0)
                    word += QStringLiteral("ം");
            }
            word += tails[random.bounded(tails.size())];
            QString left;
            const QString bytes = MalayalamToFontText(word, &left);
            // Every character used comes from the table, so nothing may be left unconverted; the
            // message shows the word and what was left.
            QVERIFY2(left.isEmpty(), qPrintable(word + " " + left));
            for (QChar c : bytes)
                QVERIFY2(c.unicode() <= 0xFF, qPrintable(word));
            // Only the bytes must survive a second pass; the word is not compared, because random
            // combinations need not be in the spelling that reading produces.
            QCOMPARE(MalayalamToFontText(FontTextToMalayalam(bytes)), bytes);
        }
    }

    // MalayalamEncodingBytes gives the table's bytes together; the checks require the printable
    // range and the conjunct range to be covered, and 0x80 and 0xFF to be absent.
    void tableCoversTheEncoding()
    {
        const QByteArray bytes = MalayalamEncodingBytes();
        // Every byte from 0x20 to 0x7D and every conjunct or chillu byte 0xA1..0xE9.
        for (int b = 0x20; b <= 0x7D; ++b)
            QVERIFY2(bytes.contains(char(b)), qPrintable(QString::number(b, 16)));
        for (int b = 0xA1; b <= 0xE9; ++b)
            QVERIFY2(bytes.contains(char(b)), qPrintable(QString::number(b, 16)));
        QVERIFY(!bytes.contains(char(0x80)));
        QVERIFY(!bytes.contains(char(0xFF)));
        // The stored form of dha reads as dha.
        QCOMPARE(FontTextToMalayalam(fromHex("7E")), FontTextToMalayalam(fromHex("5B")));
    }

    void unconvertibleCharactersAreReported_data()
    {
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("left");
        // Latin letters and brackets are dropped and reported in order with no spaces, while the
        // spaces and the digit 1 convert to 20 and 31, so the output ends in 20 20 31.
        QTest::newRow("Latin letters and brackets")
            << QStringLiteral("കടൽ Sea [1]") << fromHex("49 53 C2 20 20 31") << QStringLiteral("Sea[]");
        // A letter the encoding lacks takes no sign with it: the ra or ya
        // that followed it is written as a letter, not as a sign of nothing.
        QTest::newRow("lacking letter before a ra")
            << QString::fromUtf16(u"\u0D29\u0D4D\u0D30") << fromHex("63") << QString::fromUtf16(u"\u0D29");
        QTest::newRow("lacking letter before a ya")
            << QString::fromUtf16(u"\u0D29\u0D4D\u0D2F") << fromHex("62") << QString::fromUtf16(u"\u0D29");
    }
    void unconvertibleCharactersAreReported()
    {
        QFETCH(QString, unicode);
        QFETCH(QString, bytes);
        QFETCH(QString, left);
        QString leftOut;
        QCOMPARE(toHex(MalayalamToFontText(unicode, &leftOut)), toHex(bytes));
        QCOMPARE(leftOut, left);
        QCOMPARE(toHex(MalayalamToFontText(FontTextToMalayalam(bytes))), toHex(bytes));
    }

    void displayRoundTrip()
    {
        // All 256 values, one per character, pass through the display mapping: values below 0x80
        // stay as they are, and each other value b becomes U+F000 + b in the Private Use Area, so
        // 0xAD becomes U+F0AD; DisplayToFontBytes must undo this exactly.
        QString all;
        for (int b = 0; b < 256; ++b)
            all += QChar(char16_t(b));
        const QString shown = FontBytesToDisplay(all);
        QCOMPARE(shown.size(), all.size());
        for (int b = 0; b < 256; ++b)
            QCOMPARE(shown[b].unicode(), char16_t(b < 0x80 ? b : 0xF000 + b));
        QCOMPARE(DisplayToFontBytes(shown), all);
        // The conjunct byte 0xAD is not left where a soft hyphen would vanish.
        QCOMPARE(FontBytesToDisplay(fromHex("74 AD 6D")), QString::fromUtf16(u"t\uF0ADm"));
    }
};

QTEST_MAIN(TestMalayalamEncoding)
#include "test_malayalam_encoding.moc"
