// What the reading windows use of the search window, the images-and-videos
// window and the quick-media window: the search record, the library's video
// and recitation players and its hidden label, activation as the calling
// window, and closing, which stops them (the recitation plays on the sound
// server the suite runs, PULSE_SERVER).
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/Recitation.h"
#include "core/WindowHooks.h"
#include "home/frmHomeWindow.h"
#include "media/frmImagesAndVideos.h"
#include "media/frmQuickMedia.h"
#include "core/ScrambledFiles.h"
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "reading/ReadingWindows.h"
#include "search/frmSearch.h"

#include "MediaThreadsCase.h"
#include "Waits.h"
#include "recitation/ToneWav.h"
#include "support/WindowTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot starts from reset global state, with the log in this object's own temporary folder.
// Cleanup destroys every form and empties the home shower, so no slot finds the windows of the one
// before it.
class TestNeighbourWindows : public MediaThreadsCase
{
    Q_OBJECT
    QTemporaryDir logDir;
    // Counts calls of the HomeWindow shower that init registers; the closing test expects one more
    // for each window it closes.
    int homeShown = 0;

private slots:
    void init()
    {
        ResetGlobalState();
        // The log path is built from this folder plus a trailing slash. Removing the file means
        // each slot starts with no log lines.
        LogFolder = logDir.path() + QLatin1Char('/');
        QFile::remove(LogFilePath());
        homeShown = 0;
        // The lambda captures this, so cleanup registers an empty shower under the same name.
        RegisterWindowShower(QStringLiteral("HomeWindow"), [this] { ++homeShown; });
    }

    void cleanup()
    {
        // The first slot's check that no search window exists depends on this teardown.
        Forms::DestroyAll();
        RegisterWindowShower(QStringLiteral("HomeWindow"), {});
        SetPlatform(nullptr);
    }

    // Reading the record creates the search form without showing it. A record splits as translator
    // key, then one language letter, then the highlight text: "DornavelE god " gives "Dornavel",
    // "E" and " god ". An empty record gives empty parts.
    void recordPartsAndReadingCreatesTheWindowHidden()
    {
        QVERIFY(!Forms::Exists<frmSearch>());
        QCOMPARE(SearchQueryRecord(), QString());
        QVERIFY(Forms::Exists<frmSearch>());
        QVERIFY(!Forms::Get<frmSearch>().isVisible());
        const QString record = QStringLiteral("DornavelE god ");
        QCOMPARE(SearchTranslatorKey(record), QStringLiteral("Dornavel"));
        QCOMPARE(SearchLanguageLetter(record), QStringLiteral("E"));
        QCOMPARE(SearchHighlightText(record), QStringLiteral(" god "));
        QCOMPARE(SearchHighlightText(QString()), QString());
        QCOMPARE(SearchLanguageLetter(QString()), QString());
    }

    void homeEmptiesTheRecordAndNamesOpenWindows()
    {
        RegisterSearchWindow();
        RegisterReadingWindows();
        RegisterImagesAndVideosWindow();
        // The record is stored in the search form's Tag, and showing home empties it, as the next
        // compare checks.
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistEgod");
        frmHomeWindow &home = Forms::Get<frmHomeWindow>();
        home.show();
        home.activateWindow();
        QVERIFY(Waits::Active(&home));
        QCOMPARE(SearchQueryRecord(), QString());
        // ShowWindowNamed reaches the windows through the Register calls above.
        QVERIFY(ShowWindowNamed(QStringLiteral("frmSearch")));
        QVERIFY(Forms::Get<frmSearch>().isVisible());
        QVERIFY(ShowWindowNamed(QStringLiteral("frmImagesAndVideos")));
        QVERIFY(Forms::Get<frmImagesAndVideos>().isVisible());
        // These three names get empty showers again before the next slot.
        RegisterWindowShower(QStringLiteral("frmSearch"), {});
        RegisterWindowShower(QStringLiteral("frmImagesAndVideos"), {});
        RegisterWindowShower(QStringLiteral("frmMalayalamTranslation"), {});
    }

    void activationMakesThemTheCallingWindow()
    {
        // Form_Activate is called directly, without showing the window. The images window sets
        // CallingWindow and ActiveWindow to different strings.
        Forms::Get<frmSearch>().Form_Activate();
        QCOMPARE(CallingWindow, QStringLiteral("SearchWindow"));
        QCOMPARE(ActiveWindow, QStringLiteral("SearchWindow"));
        Forms::Get<frmImagesAndVideos>().Form_Activate();
        QCOMPARE(CallingWindow, QStringLiteral("Image-Video"));
        QCOMPARE(ActiveWindow, QStringLiteral("ImagesAndVideos"));
    }

    void closingGoesHomeAndStopsThePlayers()
    {
        // Recitations of some seconds: still under way when the windows close.
        QTemporaryDir sounds;
        // Both ayah files are written under this folder with a scrambled WAV header, so
        // StartRecite can find and play them.
        SoundFolder = sounds.path() + QLatin1Char('/');
        for (qint16 ayath : {1, 2}) {
            QByteArray wav = MakeToneWav(5000);
            ScrambleHeader(wav, ScrambledKind::Wav);
            QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, 1, ayath), wav));
        }
        SetPlatform(nullptr);
        frmImagesAndVideos &media = Forms::Get<frmImagesAndVideos>();
        QVERIFY(!media.Label1->isVisible());
        // StartRecite returns the text for the hidden label that the window owns.
        media.Label1->setText(StartRecite(*media.MP2, 1, 1, true));
        QCOMPARE(media.Label1->text(), QStringLiteral("Now Reciting Sura 1 Aya 1"));
        QVERIFY(media.MP2->Reciting());
        media.MP1->SetFileName(QStringLiteral("/no/such/video.qvx"));
        media.show();
        // Closing shows home, clears the video file name, stops the recitation and empties the
        // label.
        media.close();
        QCOMPARE(homeShown, 1);
        QVERIFY(media.MP1->FileName().isEmpty());
        QVERIFY(!media.MP2->Reciting());
        QCOMPARE(media.Label1->text(), QString());

        // Closing unloaded the window; the search window stops the next
        // instance's player with its own hidden label.
        QVERIFY(!Forms::Exists<frmImagesAndVideos>());
        // Get builds a fresh instance here, because close unloaded the last one.
        frmImagesAndVideos &again = Forms::Get<frmImagesAndVideos>();
        frmSearch &search = Forms::Get<frmSearch>();
        search.Label1->setText(StartRecite(*again.MP2, 1, 2, true));
        QCOMPARE(search.Label1->text(), QStringLiteral("Now Reciting Sura 1 Aya 2"));
        QVERIFY(again.MP2->Reciting());
        search.show();
        // Closing the search window stops the player of the new images window and empties the
        // search window's own label.
        search.close();
        QCOMPARE(homeShown, 2);
        QVERIFY(!again.MP2->Reciting());
        QCOMPARE(search.Label1->text(), QString());
        // Nothing of either recitation stays at the sound server.
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
    }

    void quickMediaIsModalAndPlacedFromTheCaller()
    {
        QString tag;
        QPoint at;
        bool modal = false;
        frmQuickMedia designed;
        // The wait is set up before the modal show, because ShowQuickMedia returns only after the
        // dialog closes. The condition waits for a visible instance other than designed. The
        // action reads the tag, position and modality, then closes the dialog. If it never shows,
        // the values stay at their defaults and the compares fail.
        const auto answer = Waits::WhenReady(
            [&designed] { return frmQuickMedia::Current() != &designed && frmQuickMedia::Current()->isVisible(); },
            [&](bool shown) {
                if (!shown)
                    return;
                frmQuickMedia *q = frmQuickMedia::Current();
                tag = q->Tag;
                at = q->pos();
                modal = q->isModal();
                q->close();
            });
        // A freshly built instance gives the designed position. The caller's 1500 and 300 move it
        // by 100 and 20, each a fifteenth.
        const QPoint designedAt = designed.pos();
        ShowQuickMedia(QStringLiteral("VID-1001"), 1500, 300);
        QCOMPARE(tag, QStringLiteral("VID-1001"));
        QVERIFY(modal);
        QCOMPARE(at, designedAt + QPoint(100, 20));
    }
};

// QTEST_MAIN builds the application and runs the private slots in their declared order.
QTEST_MAIN(TestNeighbourWindows)
#include "test_neighbour_windows.moc"
