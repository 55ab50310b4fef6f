// The quick-media window on the tiny sample data folder: a picture or a
// video of an ayah's media reference with its title, modal and placed from
// the caller, its keys, and a missing file.
#include "CaptionCheck.h"
#include "core/GlobalState.h"
#include "media/MediaLibrary.h"
#include "media/frmImagesAndVideos.h"
#include "media/frmQuickMedia.h"
#include "platform/ImageButton.h"
#include "platform/MediaPlayer.h"
#include "support/WindowTestSupport.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Opens the window for the reference and runs the check inside it, then closes it.
void showAndCheck(const QString &reference, const std::function<void(frmQuickMedia &)> &check, int x = 0,
                  int y = 0, QWidget *opener = nullptr)
{
    bool ran = false;
    const auto answer = Waits::WhenReady(
        [] { return frmQuickMedia::Current() && frmQuickMedia::Current()->Opened(); }, [&](bool opened) {
            if (opened) {
                check(*frmQuickMedia::Current());
                ran = true;
            }
            if (frmQuickMedia::Current())
                frmQuickMedia::Current()->close();
        });
    ShowQuickMedia(reference, x, y, opener);
    QVERIFY2(ran, "the window never opened");
    QVERIFY(!frmQuickMedia::Current() || !frmQuickMedia::Current()->isVisible());
}

// Holds back the window system's first activation of the quick-media window
// until the opening queued for a missing activation has run, as a slow
// window manager does, and then delivers it.
class LateActivation : public QObject
{
public:
    bool delivered = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<frmQuickMedia *>(watched);
        if (!window || event->type() != QEvent::WindowActivate || m_held)
            return false;
        m_held = true;
        auto *wait = new QTimer(this);
        connect(wait, &QTimer::timeout, this, [this, wait, window = QPointer<frmQuickMedia>(window)] {
            if (window && !window->Opened())
                return;
            wait->deleteLater();
            if (window) {
                QEvent activate(QEvent::WindowActivate);
                QCoreApplication::sendEvent(window, &activate);
            }
            delivered = true;
        });
        wait->start(0);
        return true;
    }

private:
    bool m_held = false;
};

QString title(const QString &type, const QString &id)
{
    return GetMediaTitle({}, type, QStringLiteral("English"), id);
}

} // namespace

class TestQuickMedia : public WindowTestCase
{
    Q_OBJECT

    void prepareTest() override
    {
        frmQuickMedia::MediaType.clear();
    }

private slots:
    void pictureReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::newRow("dash") << "IMG-PH01";
        QTest::newRow("any fourth character") << "IMGxPH01";
    }
    void pictureReference()
    {
        QFETCH(QString, reference);
        const QString file = MediaFileName(DataFolder, ImageType, QStringLiteral("PH01"));
        const QByteArray stored = TestFiles::ReadAll(file);
        const QString before = CallingWindow + ActiveWindow;
        showAndCheck(reference, [&](frmQuickMedia &q) {
            QVERIFY(q.isModal());
            QCOMPARE(q.MediaType, QStringLiteral("Image"));
            QVERIFY(q.picImage->isVisible());
            QVERIFY(!q.MP1->isVisible());
            QCOMPARE(q.picImage->pos(), q.MP1->pos());
            QCOMPARE(q.picImage->pixmap().toImage(), LoadStoredPicture({}, file).toImage());
            QCOMPARE(q.lblTitle->text(), title(ImageType, QStringLiteral("PH01")));
            // Full screen and pause do nothing to a picture.
            q.PreviewKey('F', ShiftAlt);
            q.PreviewKey('R', ShiftAlt);
            QCOMPARE(q.MP1->DisplaySize(), 0);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
        });
        QCOMPARE(TestFiles::ReadAll(file), stored);
        QCOMPARE(CallingWindow + ActiveWindow, before);
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    void captionsAreReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reference");
        for (const char *language : {"English", "Malayalam"})
            for (const char *reference : {"IMG-PH01", "VID-VD01"})
                QTest::addRow("%s, %s", reference, language) << QString::fromLatin1(language) << QString::fromLatin1(reference);
    }
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QFETCH(QString, reference);
        QVERIFY(UseInterfaceLanguage(language));
        QStringList problems;
        showAndCheck(reference, [&](frmQuickMedia &q) { problems = CaptionProblems(q, language); });
        VERIFY_NO_CAPTION_PROBLEMS(problems);
    }

    void videoReferencePlaysToItsEnd()
    {
        bool ended = false;
        showAndCheck(QStringLiteral("VID-VD01"), [&](frmQuickMedia &q) {
            QCOMPARE(q.MediaType, QStringLiteral("Video"));
            QVERIFY(q.MP1->isVisible());
            QVERIFY(!q.picImage->isVisible());
            QCOMPARE(q.MP1->FileName(), DataFolder + QStringLiteral("VD01.qvx"));
            QCOMPARE(q.lblTitle->text(), title(VideoType, QStringLiteral("VD01")));
            QVERIFY(q.MP1->Mute());
            QSignalSpy end(q.MP1, &MediaPlayer::EndOfStream);
            QVERIFY(WindowTest::WaitUntilPlaying(*q.MP1));
            q.PreviewKey('R', ShiftAlt);
            WAIT_COMPARE(q.MP1->PlayState(), 1);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseDown"));
            // Alt+R with Ctrl added does nothing.
            q.PreviewKey('R', ShiftAlt | ShiftCtrl);
            QCOMPARE(q.MP1->PlayState(), 1);
            q.PreviewKey('F', ShiftAlt);
            QCOMPARE(q.MP1->DisplaySize(), 3);
            // Resumed, the clip plays to its end, which leaves full screen. The
            // end may come at any moment from here on, however slow the machine.
            q.PreviewKey('R', ShiftAlt);
            WAIT_VERIFY(!end.isEmpty());
            ended = true;
            QCOMPARE(q.MP1->DisplaySize(), 0);
        });
        QVERIFY(ended);
    }

    void pauseWhileTheVideoOpensIsKept()
    {
        showAndCheck(QStringLiteral("VID-VD02"), [&](frmQuickMedia &q) {
            // A fresh opening of the same video: pause at once, while it opens.
            q.MP1->SetFileName(DataFolder + QStringLiteral("VD02.qvx"));
            q.MP1->Play();
            QVERIFY(q.MP1->Opening());
            q.PreviewKey('R', ShiftAlt);
            QCOMPARE(q.MP1->PlayState(), 1);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseDown"));
            WAIT_VERIFY(!q.MP1->Opening());
            Waits::Pause(200);
            QCOMPARE(q.MP1->PlayState(), 1);
            // Resume plays it.
            q.PreviewKey('R', ShiftAlt);
            WAIT_VERIFY(!q.MP1->Opening() && q.MP1->PlayState() == 2);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
        });
    }

    void hoverStateCarriesFromOneOpeningToTheNext()
    {
        showAndCheck(QStringLiteral("IMG-PH01"), [&](frmQuickMedia &q) {
            // Not lit, but NoButtonLit starts False: nothing lights before the background.
            q.NoButtonLit = false;
            emit q.Button(QStringLiteral("imgExit"))->MouseMove(0, 0, 10, 10);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBeforeEnglish"));
            q.BackgroundMouseMove();
            emit q.Button(QStringLiteral("imgExit"))->MouseMove(0, 0, 10, 10);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitAfterEnglish"));
            QCOMPARE(q.LitButton, QStringLiteral("Exit"));
            // The full-screen button lights in any case; the stopped pause button never.
            emit q.Button(QStringLiteral("imgFullScreen"))->MouseMove(0, 0, 10, 10);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgFullScreen")), QStringLiteral("picFullScreenAfter"));
            emit q.Button(QStringLiteral("imgPause"))->MouseMove(0, 0, 10, 10);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgPause")), QStringLiteral("picPauseBefore"));
            QCOMPARE(q.ShownPicture(QStringLiteral("imgFullScreen")), QStringLiteral("picFullScreenBefore"));
        });
        // Closed with a button lit: the next opening lights nothing until the background.
        showAndCheck(QStringLiteral("IMG-PH01"), [&](frmQuickMedia &q) {
            QVERIFY(!q.NoButtonLit);
            QCOMPARE(q.LitButton, QStringLiteral("Exit"));
            emit q.Button(QStringLiteral("imgExit"))->MouseMove(0, 0, 10, 10);
            QCOMPARE(q.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBeforeEnglish"));
        });
    }

    void missingFiles_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("stored"); // the picture file PH09's bytes; empty: no file
        QTest::newRow("video") << "VID-NOPE" << "Video" << QByteArray();
        QTest::newRow("picture") << "IMG-NOPE" << "Image" << QByteArray();
        QTest::newRow("short reference") << "IMG" << "Image" << QByteArray();
        QTest::newRow("unreadable picture") << "IMG-PH09" << "Image" << QByteArray("not a picture");
    }
    // Each opening reads its media once and logs what it cannot show once,
    // though it may be opened from the queue before the window system's
    // activation arrives.
    void missingFiles()
    {
        QFETCH(QString, reference);
        QFETCH(QString, type);
        QFETCH(QByteArray, stored);
        QTemporaryDir data;
        if (!stored.isEmpty()) {
            DataFolder = data.path() + QLatin1Char('/');
            QVERIFY(TestFiles::WriteAll(MediaFileName(DataFolder, ImageType, QStringLiteral("PH09")), stored));
        }
        // The first opening gets its activation late, the second at once.
        for (int opening = 1; opening <= 2; ++opening) {
            LateActivation late;
            if (opening == 1)
                qApp->installEventFilter(&late);
            showAndCheck(reference, [&](frmQuickMedia &q) {
                WAIT_VERIFY(opening == 1 ? late.delivered : q.isActiveWindow());
                QCOMPARE(q.MediaType, type);
                QCOMPARE(q.lblTitle->text(), QString());
                QVERIFY(q.MP1->FileName().isEmpty());
                if (type == VideoType) {
                    QVERIFY(q.MP1->isVisible());
                } else {
                    QVERIFY(q.picImage->isVisible());
                    QVERIFY(q.picImage->pixmap().isNull());
                }
            });
            qApp->removeEventFilter(&late);
            QCOMPARE(TestFiles::LogEntries().size(), opening);
        }
    }

    void otherKindsShowNothing()
    {
        showAndCheck(QStringLiteral("img-PH01"), [&](frmQuickMedia &q) {
            QVERIFY(!q.MP1->isVisible());
            QVERIFY(!q.picImage->isVisible());
            QCOMPARE(q.lblTitle->text(), QString()); // no media kind yet: the lookup fails
        });
        // The kind of the previous opening names the title's table.
        showAndCheck(QStringLiteral("IMG-PH02"), [](frmQuickMedia &) {});
        showAndCheck(QStringLiteral("XXX-PH01"), [&](frmQuickMedia &q) {
            QCOMPARE(q.lblTitle->text(), title(ImageType, QStringLiteral("PH01")));
        });
    }

    // The window stands over its opener, whatever the opener's place (beyond
    // 2184 pixels its place in twips no longer fits 16 bits), and never
    // leaves the available part of the opener's screen: it is modal, and
    // out of sight it would leave the reader seemingly frozen.
    void placedOverTheOpenerWithinItsScreen_data()
    {
        QTest::addColumn<QPoint>("opener"); // pixels
        QTest::addColumn<QString>("across"); // "over", "left edge" or "right edge" of the screen
        QTest::addColumn<QString>("down");   // "over", "top edge" or "bottom edge"
        QTest::newRow("on the screen") << QPoint(100, 50) << "over" << "over";
        QTest::newRow("x beyond 2184 px") << QPoint(2300, 50) << "right edge" << "over";
        QTest::newRow("y beyond 2184 px") << QPoint(100, 2300) << "over" << "bottom edge";
        QTest::newRow("both beyond 2184 px") << QPoint(5000, 70000) << "right edge" << "bottom edge";
        QTest::newRow("just past the right edge") << QPoint(600, 50) << "right edge" << "over";
        QTest::newRow("left of and above the screen") << QPoint(-3000, -50000) << "left edge" << "top edge";
    }
    void placedOverTheOpenerWithinItsScreen()
    {
        QFETCH(QPoint, opener);
        QFETCH(QString, across);
        QFETCH(QString, down);
        QWidget caller;
        const QRect area = caller.screen()->availableGeometry();
        const QPoint designed = frmQuickMedia().pos();
        QRect placed;
        showAndCheck(QStringLiteral("IMG-PH01"), [&](frmQuickMedia &q) { placed = q.geometry(); },
                     opener.x() * 15, opener.y() * 15, &caller);
        const QPoint over = designed + opener;
        QCOMPARE(placed.x(), across == QLatin1String("over")        ? over.x()
                             : across == QLatin1String("left edge") ? area.left()
                                                                    : area.right() + 1 - placed.width());
        QCOMPARE(placed.y(), down == QLatin1String("over")       ? over.y()
                             : down == QLatin1String("top edge") ? area.top()
                                                                 : area.bottom() + 1 - placed.height());
        QVERIFY(area.contains(placed));
    }

    void placedFromTheCallerAndClosedByEsc()
    {
        QPoint at;
        frmQuickMedia designed;
        const QPoint designedAt = designed.pos();
        QCOMPARE(designedAt, QPoint(450 / 15, 1725 / 15));
        bool closed = false;
        const auto answer = Waits::WhenReady(
            [] { return frmQuickMedia::Current() && frmQuickMedia::Current()->Opened(); }, [&](bool opened) {
                if (!opened) {
                    if (frmQuickMedia::Current())
                        frmQuickMedia::Current()->close();
                    return;
                }
                at = frmQuickMedia::Current()->pos();
                QTest::keyClick(frmQuickMedia::Current(), Qt::Key_Escape, Qt::ShiftModifier);
                closed = !frmQuickMedia::Current() || !frmQuickMedia::Current()->isVisible();
            });
        ShowQuickMedia(QStringLiteral("IMG-PH01"), 2625, 1500);
        QVERIFY(closed);
        QCOMPARE(at, designedAt + QPoint(175, 100));
    }
};

QTEST_MAIN(TestQuickMedia)
#include "test_quick_media.moc"
