// The splash window: its activation (font check, rich-edit swap, font
// installation) and its timer's sequence, driven by a short interval.
#include "CaptionCheck.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScrambledFiles.h"
#include "core/WindowHooks.h"
#include "home/frmHomeWindow.h"
#include "home/frmSplash.h"
#include "platform/PlatformFacts.h"

#include "FakePlatformFacts.h"
#include "FixtureData.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Each test gets a numbered folder with a program folder holding the stored library and a system
// folder holding a system library, plus family 1 and the fixture database, so the splash's
// activation can run the full swap.
class TestSplash : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString program, system;
    // Boxes and ends in order, e.g. "message Unexpected Error...!!!/1" then "end".
    QStringList events;
    int ends = 0;

    // Reads DataFolder at call time, so it follows the folder init sets.
    QString fontFile() const { return DataFolder + QStringLiteral("xlfo.qvd"); }

    // The font file as the data folder keeps it: scrambled on disk.
    void writeFont(const QByteArray &font = TestFiles::DataFont())
    {
        // Written plain and then scrambled in place by EncryptFont, which is the form activation
        // reads from disk.
        QVERIFY(TestFiles::WriteAll(fontFile(), font));
        EncryptFont(fontFile());
    }

    frmSplash &showSplash()
    {
        frmSplash::ShowSplash();
        return Forms::Get<frmSplash>();
    }

private slots:
    // The real data font must be there and over 1000 bytes, so a missing test resource fails once
    // here and not as font errors in every test.
    void initTestCase() { QVERIFY(TestFiles::DataFont().size() > 1000); }

    void init()
    {
        ResetGlobalState();
        static int n = 0;
        const QString root = dir.filePath(QString::number(++n));
        program = root + QStringLiteral("/program");
        system = root + QStringLiteral("/system");
        QVERIFY(QDir().mkpath(program + QStringLiteral("/Data1")));
        QVERIFY(QDir().mkpath(system));
        QVERIFY(TestFiles::WriteAll(system + QStringLiteral("/Riched32.dll"), "system library"));
        QVERIFY(TestFiles::WriteAll(program + QStringLiteral("/Data1/xlri.qvd"), "own library"));
        LogFolder = root + QLatin1Char('/');
        SetProgramFolder(program);
        DataFolder = program + QStringLiteral("/Data1/");
        SetPlatform(std::make_unique<FakePlatformFacts>(1, system));
        MainDatabase = Fixture::BuildDatabase(); // Arabic support taken as present
        QVERIFY(MainDatabase);
        events.clear();
        ends = 0;
        // TickCount is static and outlives each splash, so it is zeroed before every test.
        frmSplash::TickCount = 0;
        frmSplash::SetTimerInterval(60 * 60 * 1000); // no tick unless a test wants them
        SetMessageBoxHook([this](frmMessageBox &box) {
            events << QStringLiteral("message ") + box.Tag + QLatin1Char('/') + QString::number(MessageButtons);
            emit box.imgOK->Click();
        });
        // The end of the program takes its windows with it (no activation follows).
        SetEndProgramHandler([this](int) {
            events << QStringLiteral("end");
            ++ends;
            if (Forms::Exists<frmSplash>())
                Forms::Get<frmSplash>().hide();
        });
    }
    void cleanup()
    {
        Forms::Destroy<frmSplash>();
        // Each activation installs the font once more, so uninstalling repeats until UninstallFont
        // reports none left.
        while (UninstallFont(fontFile())) {
        }
        RegisterWindowShower(QStringLiteral("HomeWindow"), nullptr);
        Forms::Destroy<frmHomeWindow>();
        SetMessageBoxHook({});
        SetEndProgramHandler({});
        SetPlatform(nullptr);
        SetProgramFolder(QString());
        MainDatabase.reset();
        // Puts the interval back to 200 ms after this case's hour-long and few-millisecond ones.
        frmSplash::SetTimerInterval(200);
    }

    void theWindowAsDesigned()
    {
        frmSplash &splash = Forms::Get<frmSplash>();
        // The designed size, frameless window and label; the timer is already active right after
        // Forms::Get, before any show.
        QCOMPARE(splash.size(), QSize(472, 295));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.Label1->text(), QStringLiteral("..."));
        QCOMPARE(splash.Label1->pos(), QPoint(91, 166));
        QCOMPARE(splash.Label1->font().pointSizeF(), 26.25);
        QCOMPARE(splash.Timer1->interval(), 60 * 60 * 1000);
        QVERIFY(splash.Timer1->isActive()); // ticking from its creation
        QCOMPARE(frmSplash::SplashPicture().size(), QSize(472, 295));
        // A pixel that is not white at (236, 20) shows the splash picture is drawn on the window.
        QVERIFY(splash.grab().toImage().pixelColor(236, 20) != QColor(Qt::white));
        splash.show();
        VERIFY_CAPTIONS(splash, QStringLiteral("English"));
    }

    // With the timer ticking fast and the box answered late, nothing of the
    // start goes on behind the box: the home window is never made, the run
    // ends, and the log names the missing file.
    void aMissingFontFileEndsBeforeAnythingElse()
    {
        // With 5 ms ticks the timer could run many times while the box is up; TickCount 0 below
        // shows it did not.
        frmSplash::SetTimerInterval(5);
        RegisterWindowShower(QStringLiteral("HomeWindow"), [this] { events << QStringLiteral("home shown"); });
        SetMessageBoxHook([this](frmMessageBox &box) {
            events << QStringLiteral("message ") + box.Tag + QLatin1Char('/') + QString::number(MessageButtons);
            // Answered once the home window is there, or after sixty ticks
            // of its own: as many as the splash timer had the chance to make,
            // however slow the machine.
            auto *poll = new QTimer(&box);
            connect(poll, &QTimer::timeout, &box, [&box, ticks = 0]() mutable {
                // ticks counts the poll's own 5 ms timeouts. Sixty of them give the splash timer
                // about as many chances to tick, so a home window made behind the box would be
                // seen first.
                if (Forms::Exists<frmHomeWindow>() || ++ticks >= 60)
                    box.ClickButton(QStringLiteral("imgOK"));
            });
            poll->start(5);
        });
        QPointer<frmSplash> splash = &showSplash();
        WAIT_COMPARE(ends, 1);
        QCOMPARE(events, (QStringList{QStringLiteral("message Unexpected Error...!!!/1"), QStringLiteral("end")}));
        QVERIFY(!Forms::Exists<frmHomeWindow>());
        QVERIFY(splash && !splash->Timer1->isActive());
        // The splash still exists with its timer stopped and TickCount 0: the failed font check
        // stopped the timer before its first tick, and only the end handler hid the window.
        QCOMPARE(frmSplash::TickCount, 0);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        // Error 53 with the font file as source, logged from Form_Activate.
        QVERIFY(log[0].contains(QStringLiteral("Error Number           : 53\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Error Source             : ") + fontFile() + QStringLiteral("\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Form Name              : frmSplash\r\nProcudure Name      : Form_Activate\r\n")));
        // Neither the program folder nor the system folder was touched.
        QVERIFY(!QFile::exists(program + QStringLiteral("/Riched32.dll")));
        QVERIFY(!QFile::exists(system + QStringLiteral("/SysBack.old")));
        QCOMPARE(TestFiles::ReadAll(system + QStringLiteral("/Riched32.dll")), QByteArray("system library"));
    }

    void activationSwapsTheLibraryAndInstallsTheFontFromMemory()
    {
        writeFont();
        // The scrambled bytes on disk, compared afterwards to show activation unscrambles only in
        // memory.
        const QByteArray onDisk = TestFiles::ReadAll(fontFile());
        showSplash();
        // The program copy appearing shows activation ran the swap. By then the system library
        // holds the stored copy and the backup holds the system's own.
        WAIT_VERIFY(QFile::exists(program + QStringLiteral("/Riched32.dll")));
        QCOMPARE(TestFiles::ReadAll(system + QStringLiteral("/Riched32.dll")), QByteArray("own library"));
        QCOMPARE(TestFiles::ReadAll(system + QStringLiteral("/SysBack.old")), QByteArray("system library"));
        QCOMPARE(TestFiles::ReadAll(fontFile()), onDisk); // restored in memory only
        // One uninstall succeeds and the next fails, so exactly one install happened.
        QVERIFY(UninstallFont(fontFile()));               // installed once
        QVERIFY(!UninstallFont(fontFile()));
        QCOMPARE(ends, 0);
        QVERIFY(events.isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void eachActivationInstallsTheFontOnceMore()
    {
        writeFont();
        frmSplash &splash = showSplash();
        QVERIFY(Waits::Active(&splash));
        // Activating another window and then the splash again gives a second activation, so two
        // uninstalls succeed and a third fails.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(Waits::Active(&other));
        splash.activateWindow();
        QVERIFY(Waits::Active(&splash));
        QVERIFY(UninstallFont(fontFile()));
        QVERIFY(UninstallFont(fontFile()));
        QVERIFY(!UninstallFont(fontFile()));
    }

    // A font file that is there but does not draw the Malayalam letters
    // (every Malayalam text would show Latin letters) counts as missing:
    // one log entry, the message and the end, before the library swap and
    // without the home window.
    void aFontThatDoesNotDrawMalayalamEndsTheStartAsAMissingOne_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // Rows: 2048 bytes of 'x', an empty file, and the real font damaged by TestFiles in the
        // way each row names.
        QTest::newRow("not a font") << QByteArray(2048, 'x');
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("cut to half") << TestFiles::DamagedDataFont(QStringLiteral("half"));
        QTest::newRow("cut to a quarter") << TestFiles::DamagedDataFont(QStringLiteral("quarter"));
        QTest::newRow("glyph table zeroed") << TestFiles::DamagedDataFont(QStringLiteral("glyphs zeroed"));
        QTest::newRow("another family") << TestFiles::DamagedDataFont(QStringLiteral("renamed"));
    }
    void aFontThatDoesNotDrawMalayalamEndsTheStartAsAMissingOne()
    {
        QFETCH(QByteArray, stored);
        writeFont(stored);
        // Calls of the home-window shower, which must stay 0.
        int shown = 0;
        RegisterWindowShower(QStringLiteral("HomeWindow"), [&shown] { ++shown; });
        frmSplash::SetTimerInterval(5);
        QPointer<frmSplash> splash = &showSplash();
        WAIT_COMPARE(ends, 1);
        QCOMPARE(events, (QStringList{QStringLiteral("message Unexpected Error...!!!/1"), QStringLiteral("end")}));
        QVERIFY(splash && !splash->Timer1->isActive());
        QCOMPARE(frmSplash::TickCount, 0);
        QCOMPARE(shown, 0);
        QVERIFY(!Forms::Exists<frmHomeWindow>());
        // A failed check leaves no install behind.
        QVERIFY(!UninstallFont(fontFile())); // nothing was added
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        // Error 300, source Font, from Form_Activate, with both number fields zero and Surath Name
        // None.
        QVERIFY(log[0].contains(QStringLiteral("Error Number           : 300\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Error Description      : Font Installation Not Proper\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Error Source             : Font\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Form Name              : frmSplash\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : Form_Activate\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Surath Number          : 0\r\nSurath Name             : None\r\nAyath Number          : 0")));
        // Neither the program folder nor the system folder was touched.
        QVERIFY(!QFile::exists(program + QStringLiteral("/Riched32.dll")));
        QVERIFY(!QFile::exists(system + QStringLiteral("/SysBack.old")));
        QCOMPARE(TestFiles::ReadAll(system + QStringLiteral("/Riched32.dll")), QByteArray("system library"));
    }

    void theTimerAddsADotEachTickLoadsOnTheFourthAndShowsOnTheThirteenth()
    {
        writeFont();
        frmSplash::SetTimerInterval(15);
        QStringList labels;
        // The splash is taken without ShowSplash, so the slot below is connected before its first
        // 15 ms tick.
        QPointer<frmSplash> splash = &Forms::Get<frmSplash>();
        QStringList homeWindow; // after each tick: does it exist, is it shown
        // Connected after the window's own handler: sees each tick's outcome.
        connect(splash->Timer1, &QTimer::timeout, this, [&] {
            // The QPointer is null once the splash is deleted, and the slot then records nothing.
            if (!splash)
                return;
            labels << splash->Label1->text();
            homeWindow << (!Forms::Exists<frmHomeWindow>()                    ? QStringLiteral("none")
                           : Forms::Get<frmHomeWindow>().isVisible()          ? QStringLiteral("shown")
                                                                              : QStringLiteral("loaded"));
        });
        RegisterWindowShower(QStringLiteral("HomeWindow"), [&] {
            events << QStringLiteral("show at %1, splash %2, home %3").arg(frmSplash::TickCount)
                          .arg(splash && splash->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"))
                          .arg(Forms::Exists<frmHomeWindow>() ? QStringLiteral("loaded") : QStringLiteral("none"));
        });
        splash->show();
        WAIT_COMPARE(events.size(), 1);
        // The shower runs during tick 13 with TickCount still 12, after the splash was hidden and
        // with the home window loaded, so the count is raised after the show.
        QCOMPARE(events[0], QStringLiteral("show at 12, splash hidden, home loaded"));
        QCOMPARE(labels.size(), 13);
        for (int tick = 1; tick <= 13; ++tick) {
            // Tick n shows 3 + n dots, from 4 after tick 1 to 16 after tick 13. The home window is
            // loaded from tick 4 on and never shown, since this shower only records.
            QCOMPARE(labels[tick - 1], QString(3 + tick, QLatin1Char('.')));
            QCOMPARE(homeWindow[tick - 1], tick < 4 ? QStringLiteral("none") : QStringLiteral("loaded"));
        }
        QCOMPARE(frmSplash::TickCount, 13);
        // After the 13th tick the splash is unloaded and then deleted. A 100 ms pause then shows
        // no further tick or show.
        QVERIFY(!Forms::Exists<frmSplash>()); // unloaded
        WAIT_VERIFY(splash.isNull());
        Waits::Pause(100);                      // and its timer stopped with it
        QCOMPARE(events.size(), 1);
        QCOMPARE(frmSplash::TickCount, 13);
    }

    void theRealHomeWindowIsShownAtTheEnd()
    {
        writeFont();
        // The real shower is registered, so after the last tick the home window is visible and no
        // end is called.
        RegisterHomeWindow();
        frmSplash::SetTimerInterval(5);
        QPointer<frmSplash> splash = &showSplash();
        WAIT_VERIFY(splash.isNull());
        QCOMPARE(frmSplash::TickCount, 13);
        QVERIFY(Forms::Exists<frmHomeWindow>());
        QVERIFY(Forms::Get<frmHomeWindow>().isVisible());
        QCOMPARE(ends, 0);
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
