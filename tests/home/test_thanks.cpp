/*
 * Tests frmThanks, which ends the program with code 0 on a click, a key or its tenth timer tick,
 * and then starts the program at ChangeProgramPath when one exists. init gives each test a new
 * temporary folder holding the program folder, its Data1 data folder and the log folder. It also
 * records the exit codes given to the end-program handler in ends and sets the tick interval to
 * 1000 ms. placeChange writes a shell script at the Change path that records how many arguments it
 * got in the marker file. The tests wait for that file to learn whether, and how, Change was
 * started.
 */
#include "CaptionCheck.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/ScrambledFiles.h"
#include "home/frmThanks.h"

#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestThanks : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Exit codes passed to the end-program handler, in order; each ending must add exactly one 0.
    QList<int> ends;

    QString programFolder() const { return dir->path() + QStringLiteral("/bin"); }
    QString marker() const { return dir->path() + QStringLiteral("/change-ran"); }

    // A stand-in for Change that notes how many arguments it was given.
    void placeChange()
    {
        // The script prints its argument count to a .part file and renames it, so a test polling
        // for the marker never reads a half-written note.
        QFile script(frmThanks::ChangeProgramPath());
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The note appears whole: written aside, then renamed.
        script.write("#!/bin/sh\necho \"$#\" > '" + marker().toUtf8() + ".part' && mv '" + marker().toUtf8()
                     + ".part' '" + marker().toUtf8() + "'\n");
        script.close();
        // Made executable for its owner, without which starting it would fail.
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }

    // Waits for the window to be active and its timer to run, so the test's own input comes after
    // the timer has started.
    void activate(frmThanks &window)
    {
        window.show();
        window.activateWindow();
        QVERIFY(Waits::Active(&window));
        WAIT_VERIFY(window.Timer1.isActive());
    }

private slots:
    void init()
    {
        // A new folder for each test, so no marker, log or font file is carried from one test to
        // the next.
        dir = std::make_unique<QTemporaryDir>();
        ResetGlobalState();
        LogFolder = dir->path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(programFolder() + QStringLiteral("/Data1")));
        SetProgramFolder(programFolder());
        DataFolder = programFolder() + QStringLiteral("/Data1/");
        ends.clear();
        SetEndProgramHandler([this](int code) { ends << code; });
        // At 1000 ms the tenth tick is ten seconds away, leaving the tests that end by click or
        // key to do so themselves.
        frmThanks::SetTickInterval(1000);
    }
    void cleanup()
    {
        SetEndProgramHandler({});
        SetProgramFolder(QString());
    }

    void endingPaths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("withChange");
        // Three ways of ending, each with and without a Change program: six rows.
        for (bool withChange : {true, false}) {
            const char *suffix = withChange ? " with Change" : " without Change";
            QTest::newRow(qPrintable(QStringLiteral("click") + QLatin1String(suffix))) << "click" << withChange;
            QTest::newRow(qPrintable(QStringLiteral("letter key") + QLatin1String(suffix))) << "key" << withChange;
            QTest::newRow(qPrintable(QStringLiteral("Shift alone") + QLatin1String(suffix))) << "shift" << withChange;
        }
    }
    void endingPaths()
    {
        QFETCH(QString, how);
        QFETCH(bool, withChange);
        if (withChange)
            placeChange();
        frmThanks window;
        activate(window);
        QVERIFY(ends.isEmpty());
        // A click at (400, 300), a letter key, or Shift pressed alone (not released) each end the
        // run.
        if (how == QLatin1String("click"))
            QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        else if (how == QLatin1String("key"))
            QTest::keyClick(&window, Qt::Key_Q);
        else
            QTest::keyPress(&window, Qt::Key_Shift);
        // Ended once, with code 0, and the timer is stopped.
        QCOMPARE(ends, QList<int>{0});
        QVERIFY(!window.Timer1.isActive());
        if (withChange) {
            // Started detached, with no arguments.
            WAIT_VERIFY(QFile::exists(marker()));
            QFile noted(marker());
            QVERIFY(noted.open(QIODevice::ReadOnly));
            QCOMPARE(noted.readAll().trimmed(), QByteArray("0"));
        } else {
            // The pause gives a wrongly started program time to write the marker; without Change
            // there is none, and nothing is logged about the missing program.
            Waits::Pause(100);
            QVERIFY(!QFile::exists(marker()));
            QVERIFY(!QFile::exists(LogFilePath()));
        }
    }

    // At 20 ms per tick the run ends on tick 10 and not before; the window's TickCount then holds
    // 9.
    void tenthTickEnds()
    {
        placeChange();
        frmThanks::SetTickInterval(20);
        frmThanks window;
        int ticks = 0;
        connect(&window.Timer1, &QTimer::timeout, this, [&] {
            ++ticks;
            // Not before the tenth tick.
            if (ticks < 10)
                QVERIFY(ends.isEmpty());
        });
        activate(window);
        QCOMPARE(window.Timer1.interval(), 20);
        WAIT_COMPARE(ends, QList<int>{0});
        // Exactly 10 ticks: the timer stopped at the end, so no further tick arrived while waiting
        // for ends.
        QCOMPARE(ticks, 10);
        QCOMPARE(window.TickCount, qint16(9));
        WAIT_VERIFY(QFile::exists(marker()));
    }

    // A window system that never activates the window (here: its activation
    // events are swallowed) still sees the run end on the tenth tick.
    void withoutAnActivationTheRunStillEnds()
    {
        frmThanks::SetTickInterval(20);
        frmThanks window;
        struct SwallowActivation : QObject
        {
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Returning true swallows both activation event types, so the window never learns
                // it is active.
                return event->type() == QEvent::WindowActivate || event->type() == QEvent::ActivationChange;
            }
        } swallow;
        window.installEventFilter(&swallow);
        window.show();
        WAIT_COMPARE(ends, QList<int>{0});
        QCOMPARE(window.TickCount, qint16(9));
        // Without activation the background is still the English one.
        QCOMPARE(window.BackgroundName, QStringLiteral("picBackEnglish"));
    }

    // A fresh window's timer has not started and its interval is still 0, though init set the tick
    // interval to 1000.
    void timerWaitsForTheActivation()
    {
        frmThanks window;
        QCOMPARE(window.Timer1.interval(), 0);
        QVERIFY(!window.Timer1.isActive());
    }

    void pictureFollowsTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("picture");
        QTest::newRow("English") << "English" << "picBackEnglish";
        QTest::newRow("Malayalam") << "Malayalam" << "picBackMalayalam";
    }
    // The background follows the interface language at activation; ChangeInterface afterwards does
    // not swap it.
    void pictureFollowsTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, picture);
        QVERIFY(UseInterfaceLanguage(language));
        frmThanks window;
        activate(window);
        QCOMPARE(window.BackgroundName, picture);
        VERIFY_CAPTIONS(window, language);
        window.ChangeInterface(QStringLiteral("Other"));
        QCOMPARE(window.BackgroundName, picture);
    }

    // The font file is scrambled as the data folder keeps it, then installed twice.
    void everyAddedFontIsRemovedAndTheFileIsLeftAlone()
    {
        // The data font, scrambled as the data folder keeps it.
        const QString font = DataFolder + QStringLiteral("xlfo.qvd");
        QVERIFY(TestFiles::WriteAll(font, TestFiles::DataFont()));
        EncryptFont(font);
        QFile file(font);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        file.close();
        // Installed twice, as when the splash was activated twice.
        QVERIFY(InstallFont(font));
        QVERIFY(InstallFont(font));
        frmThanks window;
        activate(window);
        // After the window has been active, UninstallFont finds nothing left to remove, and the
        // scrambled file on disk is byte for byte as stored.
        QVERIFY(!UninstallFont(font));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }
};

QTEST_MAIN(TestThanks)
#include "test_thanks.moc"
