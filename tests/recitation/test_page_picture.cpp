/*
 * Tests for PagePicture, a widget that shows a page image and draws lines on it in millimetres at
 * 96 dots per inch. Each test builds its own box, gives it a page with SetPicture, and then checks
 * the pixels of Picture(), a grab of the widget, or the MouseDown and MouseUp signals. The helpers
 * build a white 200 x 300 page and draw one red line on it, which the tests then read back row by
 * row with RedRows.
 */
#include "core/PagePicture.h"
#include "recitation/RecitationFixture.h"
#include "support/Waits.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

namespace {
QImage whitePage(int w = 200, int h = 300)
{
    // An indexed page whose colour table holds white at index 0, so fill(0) makes every pixel
    // white.
    QImage page(w, h, QImage::Format_Indexed8);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    return page;
}

// A white page with one red line from (x1, y) to (x2, y), in millimetres.
QImage underlined(double x1, double y, double x2)
{
    PagePicture box;
    box.SetPicture(whitePage());
    box.Line(x1, y, x2, y, QColor(255, 0, 0));
    return box.Picture();
}
}

using RecitationFixture::RedRows;

class TestPagePicture : public QObject
{
    Q_OBJECT
private slots:
    void boxTakesThePictureSize()
    {
        PagePicture box;
        box.resize(10, 10);
        box.SetPicture(whitePage(456, 726));
        QCOMPARE(box.size(), QSize(456, 726));
        QVERIFY(box.HasPicture());
        // The scale is the pixel size in millimetres: 456 px * 25.4 / 96 = 120.65 mm wide.
        QVERIFY(qAbs(box.ScaleWidth() - 456 * 25.4 / 96) < 1e-9);
        QVERIFY(qAbs(box.ScaleHeight() - 726 * 25.4 / 96) < 1e-9);
        box.ClearPicture();
        QVERIFY(!box.HasPicture());
        // ClearPicture drops the image but keeps the widget at the size the picture gave it.
        QCOMPARE(box.size(), QSize(456, 726));
    }

    // Lines are given in millimetres at 96 dots per inch.
    void linesInMillimetres_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("x2");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // Millimetres become pixels at 96 / 25.4 and are rounded to the nearest pixel: 10 mm gives
        // 37.8, so pixel 38, and 20 mm gives 75.6, so pixel 76. The 25.4 mm row is exactly 96, and
        // 50 mm gives 188.98, so pixel 189.
        QTest::newRow("one inch down") << 10.0 << 25.4 << 20.0 << 96 << 38 << 76;
        QTest::newRow("ten millimetres") << 0.0 << 10.0 << 50.0 << 38 << 0 << 189;
        QTest::newRow("right to left") << 20.0 << 5.0 << 10.0 << 19 << 38 << 76;
    }
    void linesInMillimetres()
    {
        QFETCH(double, x1);
        QFETCH(double, y);
        QFETCH(double, x2);
        QFETCH(int, row);
        QFETCH(int, left);
        QFETCH(int, right);
        const QImage pic = underlined(x1, y, x2);
        QCOMPARE(RedRows(pic), QList<int>{row});
        QCOMPARE(pic.pixel(left, row), qRgb(255, 0, 0));
        QCOMPARE(pic.pixel(right, row), qRgb(255, 0, 0));
        // When the line starts at pixel 0 there is no pixel to its left, so the check looks two
        // pixels past the right end instead.
        QCOMPARE(pic.pixel(left - 1 < 0 ? right + 2 : left - 1, row), qRgb(255, 255, 255));
        // One pixel wide.
        QCOMPARE(pic.pixel((left + right) / 2, row - 1), qRgb(255, 255, 255));
        QCOMPARE(pic.pixel((left + right) / 2, row + 1), qRgb(255, 255, 255));
    }

    // Coordinates from a damaged database: the line keeps to the page, the
    // part of it beyond the page is not drawn, and a coordinate that is no
    // number draws nothing. The page is 200 x 300 pixels; 10 mm is pixel 38.
    void coordinatesBeyondThePage_data()
    {
        // 5.7e8 mm is about 2.15e9 pixels, which is past the largest int (2,147,483,647).
        const double huge = 5.7e8, inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("x2");
        QTest::addColumn<int>("left");  // the red span on row 38; -1: no red anywhere
        QTest::addColumn<int>("right");
        QTest::newRow("huge right end") << 10.0 << 10.0 << huge << 38 << 199;
        QTest::newRow("huge left end") << -1e12 << 10.0 << 10.0 << 0 << 38;
        QTest::newRow("huge at both ends") << -huge << 10.0 << huge << 0 << 199;
        QTest::newRow("infinite right end") << 10.0 << 10.0 << inf << 38 << 199;
        QTest::newRow("infinite left end") << -inf << 10.0 << 10.0 << 0 << 38;
        QTest::newRow("left of the page") << -20.0 << 10.0 << -5.0 << -1 << -1;
        QTest::newRow("right of the page") << 60.0 << 10.0 << huge << -1 << -1;
        QTest::newRow("huge row") << 10.0 << huge << 20.0 << -1 << -1;
        QTest::newRow("negative row") << 10.0 << -huge << 20.0 << -1 << -1;
        QTest::newRow("infinite row") << 10.0 << inf << 20.0 << -1 << -1;
        QTest::newRow("minus infinite row") << 10.0 << -inf << 20.0 << -1 << -1;
        QTest::newRow("no number as row") << 10.0 << nan << 20.0 << -1 << -1;
        QTest::newRow("no number as end") << 10.0 << 10.0 << nan << -1 << -1;
    }
    void coordinatesBeyondThePage()
    {
        QFETCH(double, x1);
        QFETCH(double, y);
        QFETCH(double, x2);
        QFETCH(int, left);
        QFETCH(int, right);
        const QImage pic = underlined(x1, y, x2);
        QCOMPARE(pic.size(), QSize(200, 300));
        // A left of -1 means that no row of the page may hold any red.
        if (left < 0) {
            QCOMPARE(RedRows(pic), QList<int>());
            return;
        }
        QCOMPARE(RedRows(pic), QList<int>{38});
        // Across row 38, a pixel is red exactly when it lies within the span from left to right.
        for (int x = 0; x < pic.width(); ++x)
            QCOMPARE(pic.pixel(x, 38) == qRgb(255, 0, 0), x >= left && x <= right);
    }

    // Lines stay on the picture until SetPicture replaces it. Once the picture is cleared, Line
    // has nothing to draw on, and Picture stays null.
    void linesStayUntilAnotherPicture()
    {
        PagePicture box;
        box.SetPicture(whitePage());
        box.Line(1, 10, 30, 10, Qt::red);
        box.Line(1, 20, 30, 20, Qt::red);
        QCOMPARE(RedRows(box.Picture()).size(), 2);
        box.SetPicture(whitePage());
        QVERIFY(RedRows(box.Picture()).isEmpty());
        box.ClearPicture();
        box.Line(1, 10, 30, 10, Qt::red);
        QVERIFY(box.Picture().isNull());
    }

    void drawnOnScreen()
    {
        PagePicture box;
        box.SetPicture(whitePage());
        box.Line(1, 10, 30, 10, Qt::red);
        // The grab checks that the line is painted on the widget too. Pixel 20 lies inside the
        // span of 1 to 30 mm, and row 40 is two rows below the line at row 38.
        const QImage shot = box.grab().toImage();
        QCOMPARE(shot.pixel(20, 38), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(20, 40), qRgb(255, 255, 255));
    }

    void mouseInMillimetres()
    {
        PagePicture box;
        box.SetPicture(whitePage());
        box.show();
        // The widget must be exposed before the mouse events can reach it.
        QVERIFY(Waits::Exposed(&box));
        QSignalSpy down(&box, &PagePicture::MouseDown);
        QSignalSpy up(&box, &PagePicture::MouseUp);
        // Argument 0 of the signal is the button, and arguments 2 and 3 are x and y in
        // millimetres. Pressing at (96, 192) px gives (25.4, 50.8) mm.
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(96, 192));
        QCOMPARE(down.count(), 1);
        QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QVERIFY(qAbs(down.at(0).at(2).toDouble() - 25.4) < 1e-6);
        QVERIFY(qAbs(down.at(0).at(3).toDouble() - 50.8) < 1e-6);
        // The release reports its own button, and 48 px gives 12.7 mm.
        QTest::mouseRelease(&box, Qt::RightButton, {}, QPoint(48, 48));
        QCOMPARE(up.count(), 1);
        QCOMPARE(up.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QVERIFY(qAbs(up.at(0).at(3).toDouble() - 12.7) < 1e-6);
    }
};

QTEST_MAIN(TestPagePicture)
#include "test_page_picture.moc"
