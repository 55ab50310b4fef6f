// The services one subsystem offers the others (core/*Services.h): what an
// entry nobody registered does, and that the windows reach a neighbour only
// through the registered entry, so that replacing it is all a test needs.
#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HomeServices.h"
#include "core/MediaServices.h"
#include "core/ReadingServices.h"
#include "core/SearchServices.h"
#include "media/frmImagesAndVideos.h"
#include "reading/frmArabicTextOnly.h"
#include "reading/frmMenu.h"
#include "search/frmSearch.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Puts a subsystem's registered set back when the test ends.
template <class Set>
class KeptServices
{
public:
    // Copies the subsystem's set as registered now, before the test overwrites any of its entries.
    KeptServices() : m_kept(Services<Set>()) {}
    // Assigns the copy back when the guard goes out of scope, which also happens when a failed
    // QVERIFY or QCOMPARE returns from the test early, so later tests see the entries as they
    // were.
    ~KeptServices() { Services<Set>() = m_kept; }

private:
    // The whole set is held by value, so Set must be copy-assignable, as the assignments in the
    // tests also require.
    Set m_kept;
};

// Declares, before the call, the one warning an unregistered service must print; QTest then fails
// the test if that exact message never appears.
void expectNotRegistered(const char *name)
{
    // The text is built from the service name, so each call below is matched by its own expected
    // warning.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("No subsystem registered the service %1: nothing done").arg(QLatin1String(name))));
}
}

// Each test function starts with global state reset and with the log written into a temporary
// folder that lives as long as the test object.
class TestServices : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;

private slots:
    // Runs before every test function; the earlier log file is removed so a test can show that
    // nothing was written to the log.
    void init()
    {
        ResetGlobalState();
        LogFolder = logDir.path() + QLatin1Char('/');
        QFile::remove(LogFilePath());
    }

    // Destroys every window a test opened through Forms, and clears the home-window shower, since
    // it is registered globally and the lambda set in
    // aReadingWindowReturnsToItsCallerThroughTheService refers to that test's locals.
    void cleanup()
    {
        Forms::DestroyAll();
        RegisterWindowShower(QStringLiteral("HomeWindow"), {});
    }

    void anUnregisteredServiceDoesNothingAndSaysSo()
    {
        // The guards are declared before the sets are emptied, so their destructors put back the
        // entries other tests rely on.
        const KeptServices<ReadingServices> keptReading;
        const KeptServices<SearchServices> keptSearch;
        const KeptServices<MediaServices> keptMedia;
        const KeptServices<HomeServices> keptHome;
        // Assigning an empty set leaves every entry of that subsystem unregistered, which is the
        // case under test.
        Services<ReadingServices>() = {};
        Services<SearchServices>() = {};
        Services<MediaServices>() = {};
        Services<HomeServices>() = {};

        // Stands for a status line; its text is compared afterwards to show that
        // StopLibraryRecitation and ShowHistoricLandsOver left it untouched.
        QLabel status(QStringLiteral("Now Reciting Sura 1 Aya 1"));
        // All eleven warnings are expected before any call, and the list names the same eleven
        // services called below.
        for (const char *name : {"ShowMenu", "ShowSearchWindow", "HideSearchWindow", "SearchQueryRecord",
                                 "ShowLibraryWindow", "HideLibraryWindow", "StopLibraryVideo", "ReciteOnLibraryPlayer",
                                 "StopLibraryRecitation", "ShowQuickMedia", "ShowHistoricLandsOver"})
            expectNotRegistered(name);
        ShowMenu(QStringLiteral("Al-Fatiha 1 : 1"), 1500, 6000);
        ShowSearchWindow();
        HideSearchWindow();
        // A service that returns a value gives an empty string when no entry is registered.
        QCOMPARE(SearchQueryRecord(), QString());
        ShowLibraryWindow();
        HideLibraryWindow();
        StopLibraryVideo();
        ReciteOnLibraryPlayer(1, 1);
        StopLibraryRecitation(status);
        ShowQuickMedia(QStringLiteral("VID-1001"), 0, 0);
        ShowHistoricLandsOver(&status);

        // Nothing was created, nothing touched, nothing written to the log.
        QVERIFY(!Forms::Exists<frmMenu>());
        QVERIFY(!Forms::Exists<frmSearch>());
        QVERIFY(!Forms::Exists<frmImagesAndVideos>());
        QCOMPARE(status.text(), QStringLiteral("Now Reciting Sura 1 Aya 1"));
        // init removed the log file, so its absence shows the missing entries caused warnings only
        // and nothing in the log.
        QVERIFY(!QFile::exists(LogFilePath()));
        // Without a home window the caller learns it.
        QVERIFY(!ShowHomeWindow());
    }

    // Each row sets CallingWindow and gives how often each neighbour's shower must run; a name
    // other than the search or library window falls back to the home window, as the last row
    // shows.
    void aReadingWindowReturnsToItsCallerThroughTheService_data()
    {
        QTest::addColumn<QString>("callingWindow");
        QTest::addColumn<int>("searchShown");
        QTest::addColumn<int>("libraryShown");
        QTest::addColumn<int>("homeShown");
        QTest::newRow("search") << QStringLiteral("SearchWindow") << 1 << 0 << 0;
        QTest::newRow("library") << QStringLiteral("Image-Video") << 0 << 1 << 0;
        QTest::newRow("home") << QStringLiteral("HomeWindow") << 0 << 0 << 1;
        QTest::newRow("anything else") << QStringLiteral("Learning") << 0 << 0 << 1;
    }

    void aReadingWindowReturnsToItsCallerThroughTheService()
    {
        QFETCH(QString, callingWindow);
        const KeptServices<SearchServices> keptSearch;
        const KeptServices<MediaServices> keptMedia;
        int searchShown = 0, libraryShown = 0, homeShown = 0;
        // The search and library entries are replaced by counters, so the return can be seen
        // without those windows being created.
        Services<SearchServices>().ShowWindow = [&] { ++searchShown; };
        Services<MediaServices>().ShowLibraryWindow = [&] { ++libraryShown; };
        // The home window is reached through a named shower, not a services set; cleanup clears it
        // because this lambda refers to homeShown.
        RegisterWindowShower(QStringLiteral("HomeWindow"), [&] { ++homeShown; });

        // Closing the reading window is what sends control back to the window named in
        // CallingWindow.
        frmArabicTextOnly &reading = Forms::Get<frmArabicTextOnly>();
        CallingWindow = callingWindow;
        reading.close();
        // QTEST compares each counter with the column of the same name in the current row.
        QTEST(searchShown, "searchShown");
        QTEST(libraryShown, "libraryShown");
        QTEST(homeShown, "homeShown");
        // The neighbours' own windows were never made.
        QVERIFY(!Forms::Exists<frmSearch>());
        QVERIFY(!Forms::Exists<frmImagesAndVideos>());
    }

    void theSearchAndLibraryWindowsReachTheirNeighboursThroughTheServices()
    {
        const KeptServices<ReadingServices> keptReading;
        const KeptServices<MediaServices> keptMedia;
        const KeptServices<HomeServices> keptHome;
        QStringList menus;
        QList<QLabel *> stopped;
        QList<QWidget *> owners;
        // Each stub records what it was given, the menu entry, the status label and the owner
        // widget, so the test can check that each window passed its own.
        Services<ReadingServices>().ShowMenu = [&](const QString &entry, qint16, qint16) { menus << entry; };
        Services<MediaServices>().StopLibraryRecitation = [&](QLabel &status) { stopped << &status; };
        Services<HomeServices>().ShowHistoricLandsOver = [&](QWidget *owner) { owners << owner; };

        // The search window's ayah menu, and its close stopping the library's recitation.
        frmSearch &search = Forms::Get<frmSearch>();
        // One result row made current, so imgOption_Click has an ayah entry to hand to ShowMenu.
        search.lstSearchResults->addItem(QStringLiteral("Al-Fatiha 1 : 2"));
        search.lstSearchResults->setCurrentRow(0);
        search.imgOption_Click();
        QCOMPARE(menus, QStringList{QStringLiteral("Al-Fatiha 1 : 2")});
        // Closing the search window asks the media services to stop recitation and passes its own
        // Label1 as the status; only the stub runs, so the library window is never made.
        search.close();
        QCOMPARE(stopped, QList<QLabel *>{search.Label1});
        QVERIFY(!Forms::Exists<frmImagesAndVideos>());

        // The library window's credits open over it.
        frmImagesAndVideos &library = Forms::Get<frmImagesAndVideos>();
        // The credits are asked for with the library window itself as owner, and the reading menu
        // is not created along the way.
        library.imgCourtsey_Click();
        QCOMPARE(owners, QList<QWidget *>{&library});
        QVERIFY(!Forms::Exists<frmMenu>());
    }
};

QTEST_MAIN(TestServices)
#include "test_services.moc"
