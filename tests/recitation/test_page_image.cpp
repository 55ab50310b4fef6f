/*
 * Tests how a page picture is shown for an ayah: SetPicture reads the ayah's page number and
 * coordinate string from SurathDetailsMain, loads that page's image file, draws a red underline
 * for each dash-separated segment and sets bar 1 of the scroll bars from the top segment's row.
 * Before each case, init resets global state, installs into a fresh temporary folder, builds a
 * writable database, hooks message boxes and program ends so they are recorded, and creates a
 * scroll area with its bars and a PagePicture on its viewport; cleanup undoes this. The parsing
 * helpers GetPoints and GetTopPoint and the page file naming are also checked on their own, and
 * one case walks the generated data folder when it is given.
 */
#include "recitation/RecitationFixture.h"

#include "TestFiles.h"
#include "core/Database.h"
#include "core/MessageBox.h"
#include "core/PageImage.h"
#include "core/PagePicture.h"
#include "core/ProgramExit.h"
#include "core/ScrollBars.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace RecitationFixture;

namespace {
// Turns millimetres on the page into a pixel row at 96 dots per inch, rounded to the nearest: 30
// mm gives 2880 / 25.4 = 113.39, so row 113.
int pixelRow(double mm)
{
    return int(std::lround(mm * 96.0 / 25.4));
}
}

// Each case gets its own folder, database, widgets and recorded messages and ends, built in init
// and dropped in cleanup.
class TestPageImage : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // The tags of the message boxes the hook has seen, in order.
    QStringList messages;
    // The codes the end-program handler was called with; one entry per end of the program.
    QList<int> ends;
    std::unique_ptr<QAbstractScrollArea> area;
    std::unique_ptr<cScrollBars> bars;
    // Created on the area's viewport, so cleanup resets it before the bars and the area.
    std::unique_ptr<PagePicture> box;

    // Gives an ayah its page and coordinate string.
    void setAyah(int surah, int ayah, const QVariant &page, const QString &coordinates)
    {
        // INSERT OR REPLACE: calling again for the same surah and ayah overwrites the row, so a
        // case can change a row set by an earlier step.
        Statement st(MainDatabase.get(),
                     QStringLiteral("INSERT OR REPLACE INTO SurathDetailsMain "
                                    "(SurathNumber,AyathNumber,ArabicTextPageNumber,CordinateString) VALUES (?,?,?,?)"));
        st.Bind(1, qint64(surah)).Bind(2, qint64(ayah));
        // A QString page is bound as text, anything else as an integer through toInt.
        if (page.typeId() == QMetaType::QString)
            st.Bind(3, page.toString());
        else
            st.Bind(3, qint64(page.toInt()));
        st.Bind(4, coordinates);
        // A write returns no row, so Step must be false and Ok true; a failure here ends only this
        // helper, not the calling case.
        QVERIFY2(!st.Step() && st.Ok(), qPrintable(st.Error()));
    }

private slots:
    void init()
    {
        // Global settings from earlier cases are cleared first, before the folders below are set.
        ResetGlobalState();
        dir = std::make_unique<QTemporaryDir>();
        // Log entries are written under this case's temporary folder, so each case starts with
        // none.
        LogFolder = dir->path() + QStringLiteral("/log-");
        QVERIFY(Install(dir->path()));
        MainDatabase = Fixture::BuildDatabase(); // writable, so cases can set their rows
        QVERIFY(MainDatabase);
        messages.clear();
        ends.clear();
        // Every message box is recorded by its tag, must offer exactly one button, and is closed
        // with Return so the case does not block.
        SetMessageBoxHook([this](frmMessageBox &box) {
            messages << box.Tag;
            QCOMPARE(MessageButtons, qint16(1));
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        SetEndProgramHandler([this](int code) { ends << code; });
        area = std::make_unique<QAbstractScrollArea>();
        bars = std::make_unique<cScrollBars>();
        bars->Create(area.get());
        // Bar 1 runs up to 1000, which leaves room for every scroll value the tables expect (at
        // most 550) and for the sentinels 777 and 999.
        bars->SetMax(1, 1000);
        box = std::make_unique<PagePicture>(area->viewport());
        // Pages 1 and 2 exist as stored files before any case runs; other pages are stored by the
        // cases that need them.
        StorePage(1);
        StorePage(2);
    }
    void cleanup()
    {
        // The hooks capture this object and are cleared before the widgets go.
        SetMessageBoxHook(nullptr);
        SetEndProgramHandler(nullptr);
        box.reset();
        bars.reset();
        area.reset();
        MainDatabase.reset();
    }

    // The scroll value comes in bands of the top row in millimetres: below 15 gives 0, 15 up to 30
    // gives 35, 30 gives 80, and so on up to 150 and beyond giving 550; at 200 or more the bar is
    // left as it was.
    void scrollTable_data()
    {
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<int>("expected"); // -1: the value stays
        QTest::newRow("14.9") << "20,14.9,100" << 0;
        QTest::newRow("15") << "20,15,100" << 35;
        QTest::newRow("29.9") << "20,29.9,100" << 35;
        QTest::newRow("30") << "20,30,100" << 80;
        QTest::newRow("45") << "20,45,100" << 120;
        QTest::newRow("60") << "20,60,100" << 180;
        QTest::newRow("75") << "20,75,100" << 235;
        QTest::newRow("90") << "20,90,100" << 300;
        QTest::newRow("105") << "20,105,100" << 350;
        QTest::newRow("120") << "20,120,100" << 410;
        QTest::newRow("135") << "20,135,100" << 460;
        QTest::newRow("149.9") << "20,149.9,100" << 460;
        QTest::newRow("150") << "20,150,100" << 550;
        QTest::newRow("199.9") << "20,199.9,100" << 550;
        QTest::newRow("200") << "20,200,100" << -1;
        QTest::newRow("250") << "20,250,100" << -1;
        // Only the first segment's row counts: 100 lies in the band from 90, so 300, though the
        // second segment's row is 10.
        QTest::newRow("first row decides") << "20,100,100-20,10,100" << 300;
        QTest::newRow("empty string scrolls to the top") << "" << 0;
    }
    void scrollTable()
    {
        QFETCH(QString, coordinates);
        QFETCH(int, expected);
        setAyah(1, 1, 1, coordinates);
        // 777 is in no band, so an unchanged bar shows plainly.
        bars->SetValue(1, 777);
        QList<qint32> changes;
        // Every Change signal records the bar's value, so the case proves the value was set
        // exactly once and not set when it should stay.
        connect(bars.get(), &cScrollBars::Change, this, [&](qint32 bar) { changes << bars->Value(bar); });
        SetPicture(1, 1, *box, *bars);
        if (expected < 0) {
            QCOMPARE(bars->Value(1), 777);
            QVERIFY(changes.isEmpty());
        } else {
            QCOMPARE(bars->Value(1), expected);
            QCOMPARE(changes, QList<qint32>{expected});
        }
        QVERIFY(ends.isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // The columns are the x values in millimetres converted like rows: 20 mm gives 75.59, so 76,
    // and 100 mm gives 377.95, so 378; with fractions 20.5 gives 77 and 100.75 gives 381.
    void segments_data()
    {
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("one segment") << "20,30,100" << QList<int>{pixelRow(30)} << 76 << 378;
        QTest::newRow("three segments")
            << "20,30,100-20,40,100-20,50,60" << QList<int>{pixelRow(30), pixelRow(40), pixelRow(50)} << 76 << 378;
        QTest::newRow("blanks after commas") << "20, 30, 100" << QList<int>{pixelRow(30)} << 76 << 378;
        // Blanks anywhere in a field are dropped before it is read, even inside a number.
        QTest::newRow("blanks everywhere") << " 2 0 ,3 0 , 10 0 " << QList<int>{pixelRow(30)} << 76 << 378;
        QTest::newRow("fractions") << "20.5,30.25,100.75" << QList<int>{pixelRow(30.25)} << 77 << 381;
    }
    void segments()
    {
        QFETCH(QString, coordinates);
        QFETCH(QList<int>, rows);
        QFETCH(int, left);
        QFETCH(int, right);
        setAyah(1, 1, 1, coordinates);
        SetPicture(1, 1, *box, *bars);
        const QImage &picture = box->Picture();
        // Pages 1 and 2, stored in init without explicit content, are 456 by 740 pixels.
        QCOMPARE(picture.size(), QSize(456, 740));
        QCOMPARE(RedRows(picture), rows);
        QCOMPARE(picture.pixel(left, rows.first()), qRgb(255, 0, 0));
        QCOMPARE(picture.pixel(right, rows.first()), qRgb(255, 0, 0));
        // Two pixels past each end are not red, so the line stops at the converted x values.
        QVERIFY(picture.pixel(left - 2, rows.first()) != qRgb(255, 0, 0));
        QVERIFY(picture.pixel(right + 2, rows.first()) != qRgb(255, 0, 0));
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // The next ayah's page carries its own underline only.
    void underlineOfTheNextAyahOnly()
    {
        setAyah(1, 1, 1, QStringLiteral("20,30,100"));
        setAyah(1, 2, 1, QStringLiteral("20,60,100"));
        SetPicture(1, 1, *box, *bars);
        SetPicture(1, 2, *box, *bars);
        // Only the second ayah's row is red: the first ayah's underline is not kept when the next
        // ayah is shown on the same page.
        QCOMPARE(RedRows(box->Picture()), QList<int>{pixelRow(60)});
    }

    // Steps that stay on their page decode it once: each ayah gets its own
    // underline on the page as first decoded. A page file changed behind
    // the reader with the same size and time is not read again (that is how
    // the test sees it was not); a page file replaced at another time is
    // read anew.
    void samePageIsDecodedOnce()
    {
        setAyah(1, 1, 1, QStringLiteral("20,30,100"));
        setAyah(1, 2, 1, QStringLiteral("20,60,100-20,70,100"));
        setAyah(1, 3, 1, QStringLiteral("20,45,100"));
        setAyah(1, 4, 2, QStringLiteral("20,90,100"));
        SetPicture(1, 1, *box, *bars);
        QCOMPARE(RedRows(box->Picture()), QList<int>{pixelRow(30)});
        QCOMPARE(box->Picture().pixel(0, 0), qRgb(255, 255, 255));

        // Page 1 rewritten in place as a black page of the same size and time.
        const QString file = PageImageFileName(ImageFolder, 1);
        // The original time is taken before the rewrite so it can be put back afterwards.
        const QDateTime time = QFileInfo(file).lastModified();
        QImage black(456, 740, QImage::Format_Indexed8);
        // Index 0 is white and index 1 black; filling with 1 makes the whole page black.
        black.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        black.fill(1);
        const QByteArray blackGif = StorePage(1, EncodeGif(black));
        // Same size and, once setTime runs, same time: the page then differs only in content.
        QCOMPARE(blackGif.size(), QFileInfo(file).size());
        auto setTime = [&file](const QDateTime &when) {
            QFile touched(file);
            // The file is opened before its modification time is set.
            return touched.open(QIODevice::ReadWrite) && touched.setFileTime(when, QFileDevice::FileModificationTime);
        };
        QVERIFY(setTime(time));

        SetPicture(1, 2, *box, *bars);
        // Still a white page with both of ayah 2's segments underlined: the page decoded first was
        // reused, and the top row 60 gives the scroll value 180.
        QCOMPARE(RedRows(box->Picture()), (QList<int>{pixelRow(60), pixelRow(70)}));
        QCOMPARE(box->Picture().pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(bars->Value(1), 180);

        // The same black page at another time: read anew.
        QVERIFY(setTime(time.addSecs(5)));
        SetPicture(1, 3, *box, *bars);
        // A black corner shows the page file was read again once its time moved by five seconds.
        QCOMPARE(box->Picture().pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(RedRows(box->Picture()), QList<int>{pixelRow(45)});
        // Another page, and back: each with its own underline only.
        SetPicture(1, 4, *box, *bars);
        QCOMPARE(RedRows(box->Picture()), QList<int>{pixelRow(90)});
        SetPicture(1, 1, *box, *bars);
        QCOMPARE(RedRows(box->Picture()), QList<int>{pixelRow(30)});
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void emptyCoordinateString()
    {
        setAyah(1, 1, 1, QString());
        bars->SetValue(1, 300);
        SetPicture(1, 1, *box, *bars);
        // An empty coordinate string gives the top row 0, which scrolls to 0 from 300.
        QCOMPARE(bars->Value(1), 0);
        // The one empty segment is read as 0, 0, 0: at most the corner.
        const QList<int> rows = RedRows(box->Picture());
        QVERIFY(rows.isEmpty() || rows == QList<int>{0});
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void getPoints_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<float>("x1");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("x2");
        QTest::addColumn<bool>("logged");
        QTest::newRow("plain") << "20,30,150" << 20.f << 30.f << 150.f << false;
        QTest::newRow("blanks after commas") << "20, 30, 150" << 20.f << 30.f << 150.f << false;
        // Blanks inside numbers are removed, so "1 50" reads as 150.
        QTest::newRow("blanks inside numbers") << "2 0,3 0,1 50" << 20.f << 30.f << 150.f << false;
        QTest::newRow("text after the number") << "20mm,30.5x,7q" << 20.f << 30.5f << 7.f << false;
        // A field with no leading number reads as 0; text after a number is ignored.
        QTest::newRow("field without a number") << "abc,,9" << 0.f << 0.f << 9.f << false;
        QTest::newRow("empty") << "" << 0.f << 0.f << 0.f << false;
        QTest::newRow("two fields") << "4,5" << 4.f << 5.f << 0.f << false;
        QTest::newRow("closing comma") << "4,5,6," << 4.f << 5.f << 6.f << false;
        QTest::newRow("four fields") << "4,5,6,7" << 4.f << 5.f << 6.f << false;
        // Up to four fields are accepted quietly, only the first three being used; a fifth field
        // writes one log entry naming GetPoints.
        QTest::newRow("five fields") << "4,5,6,7,8" << 4.f << 5.f << 6.f << true;
        QTest::newRow("exponent") << "1e1,2.5E1,3" << 10.f << 25.f << 3.f << false;
    }
    void getPoints()
    {
        QFETCH(QString, segment);
        QFETCH(float, x1);
        QFETCH(float, y);
        QFETCH(float, x2);
        QFETCH(bool, logged);
        // Starting at -1 shows whether GetPoints writes 0 to fields that are missing.
        float a = -1, b = -1, c = -1;
        // The outputs come in the order first x, second x, row, while the string holds first x,
        // row, second x.
        GetPoints(segment, a, b, c);
        QCOMPARE(a, x1);
        QCOMPARE(b, x2);
        QCOMPARE(c, y);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY(log.first().contains(QStringLiteral("GetPoints")));
    }

    void getTopPoint_data()
    {
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<float>("expected");
        // The top point is the row field of the first segment.
        QTest::newRow("one segment") << "20,30,150" << 30.f;
        QTest::newRow("three segments") << "20,14.9,150-20,40,150-20,50,90" << 14.9f;
        QTest::newRow("blank after comma") << "20, 150 ,100" << 150.f;
        QTest::newRow("empty") << "" << 0.f;
        // A closing dash adds nothing: the first segment still gives 45.
        QTest::newRow("closing dash") << "20,45,100-" << 45.f;
    }
    void getTopPoint()
    {
        QFETCH(QString, coordinates);
        QFETCH(float, expected);
        QCOMPARE(GetTopPoint(coordinates), expected);
    }

    void pageFileNames_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("number");
        // Page numbers are padded to three digits before being encoded into the file name.
        QTest::newRow("5") << "5" << "005" << 5;
        QTest::newRow("42") << "42" << "042" << 42;
        QTest::newRow("604") << "604" << "604" << 604;
    }
    void pageFileNames()
    {
        QFETCH(QString, page);
        QFETCH(QString, digits);
        QFETCH(int, number);
        // A fixed folder: only names are built here, no file is opened.
        ImageFolder = QStringLiteral("/data/Data1/");
        const QString name = GetImageFileName(page);
        QCOMPARE(name, QStringLiteral("/data/Data1/x") + EncryptString(digits) + QStringLiteral(".qvd"));
        // The data builder names its pages with the same code.
        QCOMPARE(name, PageImageFileName(ImageFolder, number));
        // The page name uses EncryptString of the padded digits, which differs from
        // EncryptSurathNumber of the same page text.
        QVERIFY(EncryptString(digits) != EncryptSurathNumber(page));
    }

    // Pages 5 and 604 are found under their codes and shown.
    void pagesFiveAndSixHundredFour_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("width");
        QTest::newRow("page 5") << 5 << 300;
        QTest::newRow("page 604") << 604 << 320;
    }
    void pagesFiveAndSixHundredFour()
    {
        QFETCH(int, page);
        QFETCH(int, width);
        // These pages get their own widths, so the picture and the box are seen to take the page
        // file's size rather than that of pages 1 and 2.
        StorePage(page, PageGif(width, 500));
        setAyah(114, 1, page, QStringLiteral("10,30,50"));
        SetPicture(114, 1, *box, *bars);
        QCOMPARE(box->Picture().size(), QSize(width, 500));
        QCOMPARE(box->size(), QSize(width, 500));
        QVERIFY(messages.isEmpty());
        QVERIFY(ends.isEmpty());
    }

    // The page file on disk stays as stored, whether the picture loaded or not.
    void pageFileIsNeverWritten_data()
    {
        QTest::addColumn<bool>("decodable");
        QTest::newRow("a page") << true;
        QTest::newRow("a damaged page") << false;
    }
    void pageFileIsNeverWritten()
    {
        QFETCH(bool, decodable);
        const QByteArray stored = decodable ? StorePage(7) : StorePage(7, QByteArray("GIF89a not a picture"));
        // The file is made read-only for its owner, and the case then checks that its bytes and
        // permissions are still as stored.
        QFile::setPermissions(PageImageFileName(ImageFolder, 7), QFileDevice::ReadOwner);
        setAyah(2, 1, 7, QStringLiteral("30,30,160"));
        SetPicture(2, 1, *box, *bars);
        QCOMPARE(TestFiles::ReadAll(PageImageFileName(ImageFolder, 7)), stored);
        QVERIFY(!(QFile::permissions(PageImageFileName(ImageFolder, 7)) & QFileDevice::WriteOwner));
        // HasPicture follows whether the stored bytes could be decoded.
        QCOMPARE(box->HasPicture(), decodable);
    }

    // A page that exists but cannot be decoded: logged, the box emptied, no
    // underline on the page shown before, the program goes on.
    void undecodablePageClearsThePicture()
    {
        setAyah(1, 1, 1, QStringLiteral("20,30,100"));
        SetPicture(1, 1, *box, *bars);
        QVERIFY(box->HasPicture());
        // The length is given because the bytes hold a zero byte, which would end a plain C string
        // early.
        StorePage(8, QByteArray("GIF89a\x01\x00garbage", 14));
        setAyah(1, 2, 8, QStringLiteral("20,60,100"));
        SetPicture(1, 2, *box, *bars);
        QVERIFY(!box->HasPicture());
        const QStringList log = TestFiles::LogEntries();
        // One log entry, from SetPicture, and neither a message box nor an end of the program.
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QStringLiteral("SetPicture")));
        QVERIFY(messages.isEmpty());
        QVERIFY(ends.isEmpty());
        QCOMPARE(bars->Value(1), 180); // the scroll value is set as for any page
    }

    // The pages of the generated data folder: each ayah's rows are
    // underlined, the scroll value follows its first row, and the page file
    // stays as stored.
    void pagesOfTheDataFolder()
    {
        const QString data = qEnvironmentVariable("MARVENDI_TEST_DATA");
        // Without the generated data this case is skipped, not failed.
        if (data.isEmpty())
            QSKIP("MARVENDI_TEST_DATA is not set");
        ImageFolder = QDir(data).absoluteFilePath(QStringLiteral("Data1")) + QLatin1Char('/');
        // The generated database replaces the one built in init for this case only.
        MainDatabase = OpenMainDatabase(ImageFolder + QStringLiteral("xlhq.qvd"));
        QVERIFY(MainDatabase);
        Statement rows(MainDatabase.get(), QStringLiteral("SELECT SurathNumber,AyathNumber,ArabicTextPageNumber,"
                                                          "CordinateString FROM SurathDetailsMain "
                                                          "ORDER BY SurathNumber,AyathNumber LIMIT 60"));
        int shown = 0;
        while (rows.Step()) {
            const auto surah = qint16(rows.Int(0));
            const auto ayah = qint16(rows.Int(1));
            const QString coordinates = rows.Text(3);
            const QString file = GetImageFileName(rows.Text(2));
            const QByteArray stored = TestFiles::ReadAll(file);
            QVERIFY2(!stored.isEmpty(), qPrintable(file));
            // 999 lies in no band, so a row that gives no scroll value leaves it visible.
            bars->SetValue(1, 999);
            SetPicture(surah, ayah, *box, *bars);
            QVERIFY(box->HasPicture());
            // One red row per dash-separated segment of the ayah's coordinate string.
            QCOMPARE(RedRows(box->Picture()).size(), coordinates.split(QLatin1Char('-')).size());
            const auto value = PageScrollValue(GetTopPoint(coordinates));
            QCOMPARE(bars->Value(1), value ? *value : 999);
            QCOMPARE(TestFiles::ReadAll(file), stored);
            ++shown;
        }
        QVERIFY(shown > 0);
        QVERIFY(messages.isEmpty());
        QVERIFY(ends.isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void missingPageEndsTheProgram_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("hasRow");
        // Both interface languages show the message box under the same tag.
        QTest::newRow("English, no page file") << "English" << true;
        QTest::newRow("Malayalam, no page file") << "Malayalam" << true;
        QTest::newRow("no row for the ayah") << "English" << false;
    }
    void missingPageEndsTheProgram()
    {
        QFETCH(QString, language);
        QFETCH(bool, hasRow);
        InterfaceLanguage = language;
        setAyah(1, 1, 1, QStringLiteral("20,30,100"));
        // Ayah 1 is shown first so the picture and scroll value before the missing page can be
        // compared afterwards.
        SetPicture(1, 1, *box, *bars);
        const QImage before = box->Picture();
        bars->SetValue(1, 500);
        // Page 99 is never stored, so the row points to a file that does not exist; without the
        // row the ayah has no page at all.
        if (hasRow)
            setAyah(2, 7, 99, QStringLiteral("20,30,100"));
        SetPicture(2, 7, *box, *bars);
        // Exactly one message box, closed by the hook, then exactly one end of the program.
        QCOMPARE(messages, QStringList{QStringLiteral("Unexpected Error...!!!")});
        QCOMPARE(ends.size(), 1);
        // Nothing more happens after the end.
        QCOMPARE(box->Picture(), before);
        QCOMPARE(bars->Value(1), 500);
        // The missing file, with its surah and ayah, is logged before the end.
        const QStringList log = TestFiles::LogEntries();
        // Without a row there is one more entry before the last; the last names the missing page
        // file.
        QCOMPARE(log.size(), hasRow ? 1 : 2);
        const QString &entry = log.last();
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Error Number")), QStringLiteral("53"));
        // The file name is built from the page text: "99" with the row, empty text without it.
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Error Source")), GetImageFileName(hasRow ? QStringLiteral("99") : QString()));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Procudure Name")), QStringLiteral("SetPicture"));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Surath Number")), QStringLiteral("2"));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Ayath Number")), QStringLiteral("7"));
    }
};

// Each private slot runs as one case, with init before it and cleanup after it.
QTEST_MAIN(TestPageImage)
#include "test_page_image.moc"
