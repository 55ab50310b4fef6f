// The drawn pictures of the information windows: sizes, one page per kind of
// window and language, every Malayalam word in the data font's encoding.
#include "core/GlobalState.h"
#include "core/ReadableLetters.h"
#include "home/HelpBadges.h"
#include "home/InfoPictures.h"
#include "DrawnWords.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSet>
#include "InfoTestSupport.h"

#include <QtTest>

using namespace InfoPictures;

namespace {
// Every help page; the data-driven tests make their rows from this list.
const HelpPage AllPages[] = {HelpPage::Home, HelpPage::Translation, HelpPage::Learning, HelpPage::Search,
                             HelpPage::ImagesAndVideos};

// How many different colours a picture uses (a blank or flat picture has few).
int ColourCount(const QPixmap &picture)
{
    // Samples every third pixel in both directions, so an 800 by 600 picture gives 267 by 200,
    // 53400 samples.
    const QImage image = picture.toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size();
}
}

class TestInfoPictures : public QObject
{
    Q_OBJECT

private slots:
    // Loads the data font before any picture is drawn, then empties the picture cache so no
    // picture drawn earlier is reused.
    void initTestCase()
    {
        QVERIFY(InfoTest::LoadDataFont());
        ClearCache();
    }

    // The rows that say what each control does are one list: drawn at one
    // size, none shrunk under the others, none under the readable floor.
    void helpRowsShareOneSize_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("malayalam");
        for (HelpPage page : AllPages)
            for (bool malayalam : {false, true})
                QTest::addRow("%s, %s", qPrintable(HelpPictureBox(page, malayalam)), malayalam ? "Malayalam" : "English")
                    << int(page) << malayalam;
    }
    // Runs of drawn words are matched to the descriptions of entries that have a place (non-empty
    // twips); each kept run must reach the readable letter floor and share the first run's pixel
    // size.
    void helpRowsShareOneSize()
    {
        QFETCH(int, page);
        QFETCH(bool, malayalam);
        const HelpPage shown = HelpPage(page);
        QStringList descriptions;
        for (const HelpEntry &entry : HelpContentOf(shown).entries)
            if (!entry.twips.isEmpty())
                descriptions << (malayalam ? MalayalamDisplay(entry.malayalam) : entry.english);
        const QPixmap picture = HelpPicture(shown, malayalam);
        const QVector<DrawnWords> drawn
            = WordsDrawnOn(picture.size(), [&picture](QPainter &p) { p.drawPixmap(0, 0, picture); });
        QVector<int> sizes;
        QStringList rows;
        for (const DrawnWords &words : drawn) {
            const QString text = words.text.trimmed();
            // Runs under 3 characters or found in no description, such as badge numbers and key
            // names, are not description rows.
            if (text.size() < 3
                || !std::any_of(descriptions.begin(), descriptions.end(), [&](const QString &d) { return d.contains(text); }))
                continue;
            sizes << QFontInfo(words.font).pixelSize();
            rows << QStringLiteral("%1 px: %2").arg(sizes.last()).arg(text);
            QVERIFY2(LetterInkHeight(words.font, malayalam) >= LetterFloor(malayalam), qPrintable(rows.last()));
        }
        // There must be at least as many matched runs as descriptions.
        QVERIFY(sizes.size() >= descriptions.size());
        QVERIFY2(std::all_of(sizes.begin(), sizes.end(), [&](int size) { return size == sizes.first(); }),
                 qPrintable(rows.join(u'\n')));
    }

    // The badges that number the controls on a page's small picture of its
    // window stand each on the control it numbers (or, where the control is
    // too small to carry it beside a neighbour's, beside it with a leader
    // line that ends on it), hide no other small control, and keep 4 pixels
    // clear of one another and of the picture's frame line, so that each
    // number reads whole and names one control.
    void badgesStandOnWhatTheyNameClearOfOneAnotherAndTheFrame_data()
    {
        QTest::addColumn<int>("page");
        for (HelpPage page : AllPages)
            QTest::addRow("%s", qPrintable(HelpContentOf(page).titleEnglish)) << int(page);
    }
    void badgesStandOnWhatTheyNameClearOfOneAnotherAndTheFrame()
    {
        QFETCH(int, page);
        constexpr double Clearance = 4;
        const HelpContent &content = HelpContentOf(HelpPage(page));
        QVector<QRect> numbered;
        QVector<QRectF> controls;
        for (const HelpEntry &entry : content.entries)
            if (!entry.twips.isEmpty()) {
                numbered << entry.twips;
                controls << MiniaturePlace(entry.twips);
            }
        const QVector<HelpBadge> badges = HelpBadges(numbered);
        QCOMPARE(badges.size(), controls.size());
        // The rim is stroked centred on the circle, so the badge's outer edge lies half the rim
        // line beyond its radius.
        const double outer = BadgeRadius + BadgeRimLine / 2;
        // The frame line is stroked centred too: its inner edge lies half its width inside
        // HelpMiniature, and 4 more pixels bound where a badge's square may stand.
        const double line = MiniatureFrameLine / 2 + Clearance;
        const QRectF clear = HelpMiniature.adjusted(line, line, -line, -line);
        // A badge covers a box when the box point nearest its centre is closer than the outer
        // radius: centre (10, 10), box starting at x 14, outer 5 gives nearest (14, 10), 4 away,
        // covered.
        const auto covers = [outer](const QPointF &centre, const QRectF &box) {
            const QPointF nearest(std::clamp(centre.x(), box.left(), box.right()),
                                  std::clamp(centre.y(), box.top(), box.bottom()));
            return QLineF(centre, nearest).length() < outer;
        };
        QStringList problems;
        for (qsizetype i = 0; i < badges.size(); ++i) {
            const QPointF centre = badges[i].centre;
            const QString said = QStringLiteral("badge %1 at %2, %3").arg(i + 1).arg(centre.x()).arg(centre.y());
            const QRectF badge(centre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer));
            if (!clear.contains(badge))
                problems << said + QStringLiteral(" stands within 4 px of the frame line");
            const QLineF leader = badges[i].leader;
            // A badge off its control needs a leader starting on its rim (within half a pixel of
            // the outer radius) and ending inside that control.
            if (!covers(centre, controls[i])
                && (leader.isNull() || !controls[i].contains(leader.p2())
                    || std::abs(QLineF(centre, leader.p1()).length() - outer) > 0.5))
                problems << said + QStringLiteral(" stands off its control with no leader from its rim to it");
            // Only small controls count here: a badge may stand on a control whose area exceeds
            // LargeControlArea.
            for (qsizetype j = 0; j < controls.size(); ++j)
                if (j != i && controls[j].width() * controls[j].height() <= LargeControlArea
                    && covers(centre, controls[j]))
                    problems << said + QStringLiteral(" hides a part of control %1").arg(j + 1);
            // Each pair is checked once, j below i; the gap between two badges is their centre
            // distance less both outer radii.
            for (qsizetype j = 0; j < i; ++j)
                if (QLineF(centre, badges[j].centre).length() - 2 * outer < Clearance)
                    problems << said + QStringLiteral(" stands within 4 px of badge %1").arg(j + 1);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // As drawn: between every badge's ink and the frame line's ink lie 4
    // clean pixels across and down (a pixel the smoothing of either edge
    // touches at all is not clean).
    void badgesKeepFourCleanPixelsFromTheFrameLine_data()
    {
        badgesStandOnWhatTheyNameClearOfOneAnotherAndTheFrame_data();
    }
    void badgesKeepFourCleanPixelsFromTheFrameLine()
    {
        QFETCH(int, page);
        // Frame and badges are drawn on separate transparent 800 by 600 layers with smoothing on,
        // so any pixel with alpha above 0 is that layer's ink.
        const auto layer = [](const std::function<void(QPainter &)> &draw) {
            QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            draw(p);
            return image;
        };
        const QImage frame = layer([](QPainter &p) { DrawMiniatureFrame(p); });
        const QImage badges = layer([page](QPainter &p) { DrawMiniatureBadges(p, HelpContentOf(HelpPage(page))); });
        const auto ink = [](const QImage &image, int x, int y) {
            return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) > 0;
        };
        QStringList problems;
        for (int y = 0; y < badges.height(); ++y)
            for (int x = 0; x < badges.width(); ++x) {
                if (!ink(badges, x, y))
                    continue;
                // Looks 1 to 4 pixels left, right, up and down; frame ink at distance d leaves d -
                // 1 clean pixels, and the first hit is reported.
                for (int d = 1; d <= 4; ++d)
                    if (ink(frame, x - d, y) || ink(frame, x + d, y) || ink(frame, x, y - d) || ink(frame, x, y + d)) {
                        problems << QStringLiteral("badge ink at %1, %2 has %3 clean pixels to the frame line's")
                                        .arg(x)
                                        .arg(y)
                                        .arg(d - 1);
                        break;
                    }
            }
        // Only the first 8 problems are printed, as one badge edge can give hundreds.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 8).join(QStringLiteral("; "))));
    }

    // Window names must match exactly: other letter case, the empty name and the Image-Video name
    // find no page.
    void pageOfWindowName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::newRow("home") << "HomeWindow" << int(HelpPage::Home);
        QTest::newRow("malayalam") << "MalayalamTranslation" << int(HelpPage::Translation);
        QTest::newRow("english") << "EnglishTranslation" << int(HelpPage::Translation);
        QTest::newRow("both") << "EnglishMalayalam" << int(HelpPage::Translation);
        QTest::newRow("arabic") << "ArabicTextOnly" << int(HelpPage::Translation);
        QTest::newRow("learning") << "Learning" << int(HelpPage::Learning);
        QTest::newRow("search") << "SearchWindow" << int(HelpPage::Search);
        QTest::newRow("library") << "ImagesAndVideos" << int(HelpPage::ImagesAndVideos);
        QTest::newRow("calling name of the library") << "Image-Video" << -1;
        QTest::newRow("other case") << "homewindow" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void pageOfWindowName()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        const std::optional<HelpPage> found = HelpPageOf(name);
        // -1 stands for no page, so both sides compare as plain ints.
        QCOMPARE(found ? int(*found) : -1, page);
    }

    void pictureBoxNames()
    {
        QCOMPARE(HelpPictureBox(HelpPage::Home, false), QStringLiteral("picHelpHomeEnglish"));
        QCOMPARE(HelpPictureBox(HelpPage::Translation, true), QStringLiteral("picHelpTranslationMalayalam"));
        QCOMPARE(HelpPictureBox(HelpPage::ImagesAndVideos, false), QStringLiteral("picHelpImagesAndVideosEnglish"));
    }

    // Every Malayalam word of the pages converts whole into the font encoding.
    void malayalamTextsConvertWhole()
    {
        for (HelpPage page : AllPages) {
            const HelpContent &c = HelpContentOf(page);
            QStringList texts{c.titleMalayalam, c.introMalayalam};
            for (const HelpEntry &e : c.entries) {
                texts << e.malayalam;
                QVERIFY2(!e.english.isEmpty() && !e.malayalam.isEmpty(), qPrintable(e.english));
            }
            for (const QString &text : texts) {
                QString unconverted;
                // MalayalamDisplay puts any characters it could not map into unconverted; empty
                // means the whole text converted.
                const QString shown = MalayalamDisplay(text, &unconverted);
                QVERIFY2(unconverted.isEmpty(), qPrintable(text + QStringLiteral(" -> ") + unconverted));
                QVERIFY(!shown.isEmpty());
            }
        }
    }

    // Each window's page lists its Help and Exit keys and the frame buttons.
    void everyPageExplainsTheStandardKeys()
    {
        // Each page lists F1, Esc and Ctrl-Shift-M.
        for (HelpPage page : AllPages) {
            QStringList keys;
            for (const HelpEntry &e : HelpContentOf(page).entries)
                keys << e.key;
            QVERIFY(keys.contains(QStringLiteral("F1")));
            QVERIFY(keys.contains(QStringLiteral("Esc")));
            QVERIFY(keys.contains(QStringLiteral("Ctrl-Shift-M")));
        }
        QStringList readingKeys;
        for (const HelpEntry &e : HelpContentOf(HelpPage::Translation).entries)
            readingKeys << e.key;
        // The Translation page also lists its eight reading keys.
        for (const char *key : {"Alt-N", "Alt-P", "Alt-R", "Alt-C", "Alt-S", "Alt-M", "Ctrl-P", "Alt-T"})
            QVERIFY2(readingKeys.contains(QLatin1String(key)), key);
    }

    void picturesHaveTheirSizesAndDiffer()
    {
        QSet<qint64> seen;
        QList<QPixmap> all;
        for (HelpPage page : AllPages)
            for (bool malayalam : {false, true}) {
                const QPixmap &picture = HelpPicture(page, malayalam);
                QCOMPARE(picture.size(), QSize(800, 600));
                all << picture;
                Save(HelpPictureBox(page, malayalam), picture);
            }
        for (bool malayalam : {false, true}) {
            QCOMPARE(AboutPicture(malayalam).size(), QSize(800, 600));
            QCOMPARE(PrefacePicture(malayalam).size(), QSize(800, 600));
            QCOMPARE(CreditsPicture(malayalam).size(), QSize(541, 235));
            all << AboutPicture(malayalam) << PrefacePicture(malayalam) << CreditsPicture(malayalam);
            const QString lang = malayalam ? QStringLiteral("Malayalam") : QStringLiteral("English");
            Save(QStringLiteral("about") + lang, AboutPicture(malayalam));
            Save(QStringLiteral("preface") + lang, PrefacePicture(malayalam));
            Save(QStringLiteral("credits") + lang, CreditsPicture(malayalam));
        }
        for (int i = 0; i < all.size(); ++i) {
            // More than 50 sampled colours rules out a blank or flat picture.
            QVERIFY2(ColourCount(all[i]) > 50, qPrintable(QString::number(i)));
            // Pictures of one size are compared pairwise, so no two pages, languages or kinds come
            // out identical.
            for (int j = i + 1; j < all.size(); ++j)
                if (all[i].size() == all[j].size())
                    QVERIFY2(all[i].toImage() != all[j].toImage(), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
        // Drawn once: the same picture comes back.
        QCOMPARE(HelpPicture(HelpPage::Search, true).cacheKey(), HelpPicture(HelpPage::Search, true).cacheKey());
    }

    // The Malayalam pages draw their words in the data font: without it the
    // page looks different.
    void malayalamPageUsesTheDataFont()
    {
        const QImage withFont = HelpPicture(HelpPage::Home, true).toImage();
        // The family resolves to the data font itself, so the font loaded in initTestCase is the
        // one in use.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Duvode Rizeda"))).family(), QStringLiteral("Duvode Rizeda"));
        QVERIFY(withFont != HelpPicture(HelpPage::Home, false).toImage());
    }

private:
    // Writes the picture as a PNG only when MARVENDI_SAVE_PICTURES names a folder that exists or
    // can be made; otherwise does nothing.
    static void Save(const QString &name, const QPixmap &picture)
    {
        const QString folder = qEnvironmentVariable("MARVENDI_SAVE_PICTURES");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

QTEST_MAIN(TestInfoPictures)
#include "test_info_pictures.moc"
