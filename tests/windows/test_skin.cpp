/*
 * Checks the skin's pictures and fonts: button pictures in three states for two languages, window
 * backgrounds, small pictures and the pointer, the Malayalam font, and captures of a window and a
 * message box. InkPixels measures the visible marks on a picture by counting pixels far from its
 * mean colour. Save writes a capture only when the shots folder variable is set. initTestCase
 * registers the data font and clears the skin cache once; init resets globals, the log folder and
 * the end-program handler before each test.
 */
#include "TestWindow.h"

#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/Skin.h"
#include "Waits.h"

#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// The skin's pictures: present at their sizes, different where their roles
// differ, and carrying visible words. With MARVENDI_SKIN_SHOTS set to a folder
// the test also saves pictures of a window and a message box there.
class TestSkin : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Makes two passes over the rectangle, edges included: the first averages each channel, and
    // the second counts pixels whose summed channel distance from that mean exceeds 180. Against a
    // mean of (100,100,100), a white pixel scores 465 and counts, while (150,150,150) scores 150
    // and does not.
    static int InkPixels(const QImage &image, const QRect &area)
    {
        // Pixels far from the button's mean colour: the drawn words and symbols.
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                r += c.red(), g += c.green(), b += c.blue(), ++n;
            }
        const QColor mean(int(r / n), int(g / n), int(b / n));
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - mean.red()) + qAbs(c.green() - mean.green()) + qAbs(c.blue() - mean.blue()) > 180)
                    ++ink;
            }
        return ink;
    }

    static void Save(QWidget &w, const QString &name)
    {
        // Nothing is saved unless the variable names a folder; mkpath creates that folder, parents
        // included, when it is missing.
        const QString folder = qEnvironmentVariable("MARVENDI_SKIN_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }

private slots:
    void initTestCase()
    {
        const QString font = qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf");
        // addApplicationFont returns -1 on failure, so this confirms the font file loaded.
        QVERIFY(QFontDatabase::addApplicationFont(font) >= 0);
        // Clearing the cache after the font is added keeps no picture cached from before it.
        Skin::ClearCache();
    }
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        SetEndProgramHandler([](int) {});
    }

    void buttonPicturesHaveTheirSizeAndFaces_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("malayalam");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QSize>("size");
        // The rows cover words only, a symbol only, and words with a symbol, each with its own
        // shape and size; only the first row has Malayalam words.
        QTest::newRow("worded") << "Exit" << QStringLiteral("\x50\x70\x64\x58") << int(Skin::Glyph::None)
                                << int(Skin::Shape::Pill) << QSize(70, 28);
        QTest::newRow("symbol") << "" << "" << int(Skin::Glyph::Close) << int(Skin::Shape::Round) << QSize(24, 24);
        QTest::newRow("both") << "Recite" << "" << int(Skin::Glyph::Play) << int(Skin::Shape::Tab) << QSize(100, 28);
    }
    void buttonPicturesHaveTheirSizeAndFaces()
    {
        QFETCH(QString, english);
        QFETCH(QString, malayalam);
        QFETCH(int, glyph);
        QFETCH(int, shape);
        QFETCH(QSize, size);
        const Skin::ButtonArt art{.english = english, .malayalam = malayalam, .glyph = Skin::Glyph(glyph),
                                  .shape = Skin::Shape(shape), .held = true};
        // Each state holds one picture per language index. Each must have the full size and more
        // than 8 ink pixels inside a 3 px inset, so the button's edge is not counted as marks.
        const Skin::ButtonPictures &p = Skin::Button(art, size);
        for (int l = 0; l < 2; ++l) {
            for (const QPixmap *pm : {&p.before[l], &p.after[l], &p.down[l]}) {
                QCOMPARE(pm->size(), size);
                QVERIFY(InkPixels(pm->toImage(), QRect(QPoint(0, 0), size).adjusted(3, 3, -3, -3)) > 8);
            }
            // The hovered and pressed pictures must differ from the resting one.
            QVERIFY(p.before[l].toImage() != p.after[l].toImage());
            QVERIFY(p.before[l].toImage() != p.down[l].toImage());
        }
        // The two languages' pictures differ exactly when Malayalam words are given.
        QCOMPARE(p.before[0].toImage() != p.before[1].toImage(), !malayalam.isEmpty());
        // Held once: the same pictures come back from the cache.
        QCOMPARE(Skin::Button(art, size).before[0].cacheKey(), p.before[0].cacheKey());
    }

    void backgroundsAndSmallPictures()
    {
        frmTestWindow w;
        // Both backgrounds fill the 800x600 window and differ by language.
        QCOMPARE(w.Picture("picBackEnglish").size(), QSize(800, 600));
        QCOMPARE(w.Picture("picBackMalayalam").size(), QSize(800, 600));
        QVERIFY(w.Picture("picBackEnglish").toImage() != w.Picture("picBackMalayalam").toImage());
        QCOMPARE(w.Picture("picRedButton").size(), QSize(13, 13));
        QCOMPARE(Skin::PointerPicture().size(), QSize(32, 32));
        QCOMPARE(Skin::PointerCursor().hotSpot(), QPoint(2, 1));
        // Every button picture at its control's size.
        for (ImageButton *b : w.findChildren<ImageButton *>()) {
            if (b->HasPicture())
                QCOMPARE(b->Picture().size(), b->size());
        }
    }

    void malayalamWordsUseTheDataFont()
    {
        QFontInfo info(Skin::MalayalamFont(16, false));
        QCOMPARE(info.family(), QString::fromLatin1(MalayalamFontName));
        // Every byte of a caption is drawn by the font (none falls back to another face).
        const QString text = FontBytesToDisplay(QString::fromLatin1("thWw \xAD\xA1\xB3"));
        QFontMetrics m(Skin::MalayalamFont(16, false));
        // Spaces are skipped; a failure message shows the missing character's code in hex.
        for (QChar c : text)
            QVERIFY2(c == QLatin1Char(' ') || m.inFontUcs4(c.unicode()), qPrintable(QString::number(c.unicode(), 16)));
    }

    void screenshots()
    {
        for (const QString language : {QStringLiteral("English"), QStringLiteral("Malayalam")}) {
            // InterfaceLanguage is set before each window is built, so each language gets its own
            // window.
            InterfaceLanguage = language;
            frmTestWindow w;
            w.show();
            QVERIFY(Waits::Active(&w));
            // The background and two buttons are hovered before the capture.
            w.BackgroundMouseMove();
            w.ButtonMouseMove(QStringLiteral("imgExit"));
            w.ButtonMouseMove(QStringLiteral("imgClose"));
            Save(w, QStringLiteral("window-") + language);
            QCOMPARE(w.grab().size(), QSize(800, 600));
            // The hook runs once the box is shown: it hovers Yes, saves a capture and clicks No,
            // after which ShowMessageForm must return 4.
            SetMessageBoxHook([language](frmMessageBox &box) {
                box.ButtonMouseMove(QStringLiteral("imgYes"));
                Save(box, QStringLiteral("message-") + language);
                box.ClickButton(QStringLiteral("imgNo"));
            });
            const QString text = language == QLatin1String("English")
                                     ? QStringLiteral("Do you  want to exit ...? ")
                                     : QString::fromLatin1("\x73\x64\x6B\x65\x71\x6A\xB3 \x47\xE4\x68\x70\x77");
            QCOMPARE(ShowMessageForm(text, 2, 0, true), qint16(4));
            // Removing the hook keeps later message boxes from being captured and answered with
            // this language's lambda.
            SetMessageBoxHook(nullptr);
        }
    }
};

QTEST_MAIN(TestSkin)
#include "test_skin.moc"
