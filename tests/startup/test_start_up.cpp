// The reader's start: globals, the checks of the data folder and the
// database, the opening in memory, the screen hint, the splash; and Play.
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScreenFitting.h"
#include "core/StartUp.h"
#include "core/WindowHooks.h"
#include "platform/MediaPlayer.h"

#include "FixtureData.h"
#include "MediaThreadsCase.h"
#include "ProcessThreads.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {
// Box text shown before the splash; theScreenHint's rows give the sizes that bring it.
const QString Hint = QStringLiteral("Change Screen Resolution to 800 x 600 for Full Screen Mode\r\n"
                                    "Change the Color Mode to highest possible");

// A mono 16-bit PCM tone of the given length.
QByteArray toneWav(int milliseconds)
{
    // 8000 samples a second of a 440 Hz sine at amplitude 8000, two bytes each. For example, 1500
    // ms gives 12000 samples and a 24000-byte data chunk.
    const int rate = 8000;
    const int samples = rate * milliseconds / 1000;
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), data.data() + 2 * i);
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // A 44-byte RIFF header: total size 36 plus data, a 16-byte fmt chunk with PCM format 1 and
    // one channel, byte rate rate × 2, block align 2, 16 bits, then the data chunk's size.
    wav += "RIFF"; u32(36 + data.size()); wav += "WAVEfmt "; u32(16); u16(1); u16(1);
    u32(rate); u32(rate * 2); u16(2); u16(16); wav += "data"; u32(data.size());
    return wav + data;
}

// What the player of Play is doing: the message of a sound that never ends.
QString playerState()
{
    // Failure text when a sound never ends: the wrapper's file, state and opening flag, and the
    // inner QMediaPlayer's status, playback state, position and duration, each -1 when there is no
    // such child.
    MediaPlayer &player = PlaySoundPlayer();
    const QMediaPlayer *qt = player.findChild<QMediaPlayer *>();
    return QStringLiteral("file \"%1\", state %2, opening %3; Qt's player: status %4, playback %5, at %6 of %7 ms")
        .arg(player.FileName())
        .arg(player.PlayState())
        .arg(player.Opening())
        .arg(qt ? int(qt->mediaStatus()) : -1)
        .arg(qt ? int(qt->playbackState()) : -1)
        .arg(qt ? qt->position() : -1)
        .arg(qt ? qt->duration() : -1);
}

}

// Each test gets a fresh numbered program folder. Boxes, ends and the splash are recorded in
// events instead of being shown, and screen checks read the screen member.
class TestStartUp : public MediaThreadsCase
{
    Q_OBJECT
    QTemporaryDir dir;
    QString program;
    QStringList events; // messages and windows, in order
    int ends = 0;
    // Reset to 800 x 600 by init, a size that brings no hint.
    QSize screen{800, 600};

    QString database() const { return program + QStringLiteral("/Data1/xlhq.qvd"); }

private slots:
    void init()
    {
        ResetGlobalState();
        static int n = 0;
        const QString root = dir.filePath(QString::number(++n));
        program = root + QStringLiteral("/program folder");
        QVERIFY(QDir().mkpath(program));
        LogFolder = root + QLatin1Char('/');
        SetProgramFolder(program);
        events.clear();
        ends = 0;
        screen = QSize(800, 600);
        SetMessageBoxHook([this](frmMessageBox &box) {
            events << QStringLiteral("message ") + box.Tag + QLatin1Char('/') + QString::number(MessageButtons);
            emit box.imgOK->Click();
        });
        SetEndProgramHandler([this](int) { events << QStringLiteral("end"); ++ends; });
        // The source reads the member on each call, so a test can change the size before SubMain
        // or after it.
        SetScreenSizeSource([this] { return screen; });
        // Records the folders, language, movable flag and open database as the start left them
        // when the splash would be shown.
        RegisterWindowShower(SplashWindowName, [this] {
            events << QStringLiteral("splash ") + DataFolder + QLatin1Char('|') + ImageFolder + QLatin1Char('|')
                          + SoundFolder + QLatin1Char('|') + InterfaceLanguage
                          + (WindowMovable ? QStringLiteral("|movable") : QString())
                          + (MainDatabase ? QStringLiteral("|database") : QString());
        });
    }
    void cleanup()
    {
        SetMessageBoxHook({});
        SetEndProgramHandler({});
        SetScreenSizeSource({});
        // SubMain hands screen fitting a notice, which is cleared so it does not reach later
        // tests.
        SetLowResolutionNotice({});
        RegisterWindowShower(SplashWindowName, nullptr);
        SetProgramFolder(QString());
        MainDatabase.reset();
    }

    void aMissingDataFolderOrDatabaseEndsAfterTheMessage_data()
    {
        QTest::addColumn<bool>("makeDataFolder");
        QTest::newRow("no Data1") << false;
        QTest::newRow("Data1 without xlhq.qvd") << true;
    }
    void aMissingDataFolderOrDatabaseEndsAfterTheMessage()
    {
        QFETCH(bool, makeDataFolder);
        if (makeDataFolder)
            QVERIFY(QDir().mkpath(program + QStringLiteral("/Data1")));
        screen = QSize(1024, 768); // no hint comes before the end
        SubMain();
        QCOMPARE(events, (QStringList{QStringLiteral("message Unexpected Error...!!!/1"), QStringLiteral("end")}));
        QCOMPARE(DataFolder, program + QStringLiteral("/Data1/"));
        QVERIFY(!MainDatabase);
        QVERIFY(TestFiles::LogEntries().isEmpty()); // nothing is logged
    }

    void aDataFileNamedData1IsNoDataFolder()
    {
        // A file named Data1 counts as no data folder: the run ends and the splash is never shown.
        QVERIFY(TestFiles::WriteAll(program + QStringLiteral("/Data1"), "not a folder"));
        SubMain();
        QCOMPARE(ends, 1);
        QVERIFY(!events.join(QLatin1Char(',')).contains(QStringLiteral("splash")));
    }

    // Screen fitting has no message box of its own: the start gives it the
    // notice, so every window that meets a screen too small shows it.
    void theStartGivesScreenFittingItsNotice()
    {
        QVERIFY(!Fixture::WriteDataFolder(program).isEmpty());
        screen = QSize(1024, 768);
        // The start runs at a size that brings no hint. The screen then shrinks to 640 x 480, so
        // the box SetResolution shows must be the notice SubMain gave, followed by an end.
        SubMain();
        screen = QSize(640, 480);
        events.clear();
        QWidget window;
        QVERIFY(SetResolution(window));
        // LowResolutionText takes the height first, here (480, 640).
        QCOMPARE(events, (QStringList{QStringLiteral("message ") + LowResolutionText(480, 640) + QStringLiteral("/1"),
                                      QStringLiteral("end")}));
    }

    void aNormalStartOpensTheDatabaseInMemoryAndShowsTheSplash()
    {
        QVERIFY(!Fixture::WriteDataFolder(program).isEmpty());
        const QByteArray onDisk = TestFiles::ReadAll(database());
        SubMain();
        const QString data = program + QStringLiteral("/Data1/");
        // All three folders are the data folder, the language is English, the window is not
        // movable, and the database is open when the splash is shown.
        QCOMPARE(events, QStringList{QStringLiteral("splash ") + data + QLatin1Char('|') + data + QLatin1Char('|') + data
                                     + QStringLiteral("|English|database")});
        QVERIFY(MainDatabase);
        // Reading message 34 back shows the in-memory copy is a working database.
        Statement query(MainDatabase.get(), QStringLiteral("SELECT Message FROM MalayalamMessages WHERE MessageNumber=?"));
        query.Bind(1, 34);
        QVERIFY(query.Step());
        QCOMPARE(query.Text(0), Fixture::MessageText(34));
        // The file on disk keeps its scrambled header: it was never written.
        QCOMPARE(TestFiles::ReadAll(database()), onDisk);
        QVERIFY(!onDisk.startsWith("SQLite format 3"));
        QCOMPARE(ends, 0);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // A database that cannot be opened ends the start like a missing one,
    // and its failure stays in the log; the file is left as it was.
    void aDamagedDatabaseEndsAfterTheMessageAndIsLogged_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("truncated") << QStringLiteral("truncated");
        QTest::newRow("noisy") << QStringLiteral("noisy");
        QTest::newRow("not a database") << QStringLiteral("text");
    }
    void aDamagedDatabaseEndsAfterTheMessageAndIsLogged()
    {
        QFETCH(QString, damage);
        QVERIFY(!Fixture::WriteDataFolder(program).isEmpty());
        QByteArray bytes = TestFiles::ReadAll(database());
        // The four damages: an empty file, only the first third kept, every 53rd byte from 200 on
        // XORed with 0xA5, or 4096 'x' bytes.
        if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("truncated"))
            bytes.truncate(bytes.size() / 3);
        else if (damage == QLatin1String("noisy"))
            for (qsizetype i = 200; i < bytes.size(); i += 53)
                bytes[i] = char(bytes[i] ^ 0xA5);
        else
            bytes = QByteArray(4096, 'x');
        QVERIFY(TestFiles::WriteAll(database(), bytes));
        screen = QSize(1024, 768); // no hint comes before the end
        SubMain();
        QVERIFY(!MainDatabase);
        QCOMPARE(events, (QStringList{QStringLiteral("message Unexpected Error...!!!/1"), QStringLiteral("end")}));
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].contains(QStringLiteral("Error Source             : ") + database() + QStringLiteral("\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Form Name              : MainModule\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : Sub Main\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Surath Number          : 0\r\nSurath Name             : None\r\nAyath Number          : 0")));
        // The damaged bytes stay on disk exactly as written.
        QCOMPARE(TestFiles::ReadAll(database()), bytes);
    }

    void theScreenHint_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hint");
        // The hint comes when the width is not 800 and the height is not 600; 1024 x 600 and 800 x
        // 768 each keep one side and bring none.
        QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
        QTest::newRow("640 x 480") << QSize(640, 480) << true;
        QTest::newRow("1024 x 600") << QSize(1024, 600) << false;
        QTest::newRow("800 x 768") << QSize(800, 768) << false;
        QTest::newRow("800 x 600") << QSize(800, 600) << false;
    }
    void theScreenHint()
    {
        QFETCH(QSize, size);
        QFETCH(bool, hint);
        QVERIFY(!Fixture::WriteDataFolder(program).isEmpty());
        screen = size;
        SubMain();
        // With a hint, the box comes first and the start still goes on to the splash.
        QCOMPARE(events.size(), hint ? 2 : 1);
        if (hint)
            QCOMPARE(events[0], QStringLiteral("message ") + Hint + QStringLiteral("/1"));
        QVERIFY(events.last().startsWith(QStringLiteral("splash "))); // the start goes on after the box
        QCOMPARE(ends, 0);
    }

    void playNoFilePlaysNothing_data()
    {
        QTest::addColumn<bool>("looping");
        QTest::newRow("once") << false;
        QTest::newRow("looping") << true;
    }
    void playNoFilePlaysNothing()
    {
        QFETCH(bool, looping);
        const QString tone = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(TestFiles::WriteAll(tone, toneWav(2000)));
        // Threads that exist before the sound, so LeftSince reports only threads started after it.
        const QSet<QString> threadsBefore = ProcessThreads::Baseline();
        QSignalSpy ends(&PlaySoundPlayer(), &MediaPlayer::EndOfStream);
        // A looping tone is started and awaited until it has opened and plays in state 2. "NoFile"
        // then stops it at once, whether it asks for looping or not.
        Play(tone, true);
        WAIT_VERIFY(!PlaySoundPlayer().Opening());
        QCOMPARE(PlaySoundPlayer().PlayState(), 2);
        Play(QStringLiteral("NoFile"), looping);
        QCOMPARE(PlaySoundPlayer().PlayState(), 0);
        QVERIFY(PlaySoundPlayer().FileName().isEmpty());
        // Nothing of the sound keeps running, and it never came to its end.
        const QString left = ProcessThreads::LeftSince(threadsBefore);
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QCOMPARE(PlaySoundPlayer().PlayState(), 0);
        // A stop is no end: EndOfStream never fires.
        QCOMPARE(ends.count(), 0);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void playReturnsAtOnceAndTheSoundEndsByItself()
    {
        const QString tone = dir.filePath(QStringLiteral("short.wav"));
        QVERIFY(TestFiles::WriteAll(tone, toneWav(1500)));
        const QSet<QString> threadsBefore = ProcessThreads::Baseline();
        QSignalSpy ends(&PlaySoundPlayer(), &MediaPlayer::EndOfStream);
        // Play returns while the 1.5 s tone is still playing.
        Play(tone, false);
        // Back with the sound under way, not at its end: it plays on its own.
        QCOMPARE(PlaySoundPlayer().PlayState(), 2);
        QCOMPARE(ends.count(), 0);
        WAIT_COMPARE(ends.count(), 1);
        // Ended, the file is let go of, and it plays once only: nothing of
        // the sound keeps running.
        WAIT_VERIFY(PlaySoundPlayer().FileName().isEmpty());
        QCOMPARE(PlaySoundPlayer().PlayState(), 0);
        const QString left = ProcessThreads::LeftSince(threadsBefore);
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QCOMPARE(ends.count(), 1);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // Asked for again from the end of the sound before (before the player
    // has let go of that one), the sound plays to its end too.
    void aSoundAskedForAtTheEndOfTheOneBeforePlays()
    {
        const QString tone = dir.filePath(QStringLiteral("again.wav"));
        QVERIFY(TestFiles::WriteAll(tone, toneWav(300)));
        int ends = 0;
        // On the first end, Play is called again from inside the EndOfStream handler; a second end
        // shows the repeat played through.
        const QMetaObject::Connection again = connect(&PlaySoundPlayer(), &MediaPlayer::EndOfStream, this, [&] {
            if (++ends == 1)
                Play(tone, false);
        });
        Play(tone, false);
        WAIT_VERIFY(ends == 2);
        disconnect(again);
        WAIT_VERIFY(PlaySoundPlayer().FileName().isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // The welcome sound asked for again and again while the one before
    // still opens or plays (a window loaded several times in a row): the
    // last one plays to its end, and nothing of it is left running.
    void aSoundAskedForInQuickSuccessionPlaysToItsEnd()
    {
        const QString tone = dir.filePath(QStringLiteral("quick.wav"));
        QVERIFY(TestFiles::WriteAll(tone, toneWav(600)));
        const QSet<QString> threadsBefore = ProcessThreads::Baseline();
        QSignalSpy ends(&PlaySoundPlayer(), &MediaPlayer::EndOfStream);
        // Asked for at once, while opening, and at several points of play.
        for (int i = 0; i < 14; ++i) {
            Play(tone, false);
            // Pauses of (i × 37) mod 250 ms, e.g. 0, 37, 74 and, for i = 7, 259 mod 250 = 9, so
            // requests land while opening and at several points of the 600 ms tone.
            Waits::Pause((i * 37) % 250);
        }
        // Ends from earlier requests are cleared, so exactly one end must come from the last
        // request.
        ends.clear();
        Play(tone, false);
        QVERIFY2(Waits::For([] { return PlaySoundPlayer().FileName().isEmpty(); }), qPrintable(playerState()));
        QCOMPARE(ends.count(), 1);
        const QString left = ProcessThreads::LeftSince(threadsBefore);
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void playLoopingRepeatsUntilTheNextRequest()
    {
        const QString tone = dir.filePath(QStringLiteral("loop.wav"));
        QVERIFY(TestFiles::WriteAll(tone, toneWav(200)));
        const QSet<QString> threadsBefore = ProcessThreads::Baseline();
        QSignalSpy ends(&PlaySoundPlayer(), &MediaPlayer::EndOfStream);
        Play(tone, true);
        // The 200 ms tone must end at least three times while the file stays loaded, which shows
        // it repeats.
        WAIT_VERIFY(ends.count() >= 3);
        QCOMPARE(PlaySoundPlayer().FileName(), tone);
        Play(QStringLiteral("NoFile"), false);
        QCOMPARE(PlaySoundPlayer().PlayState(), 0);
        const QString left = ProcessThreads::LeftSince(threadsBefore);
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QVERIFY(PlaySoundPlayer().FileName().isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    void playAMissingFileIsLogged()
    {
        // A missing file plays nothing and logs one entry naming Play in MainModule.
        Play(dir.filePath(QStringLiteral("missing.wav")), false);
        QCOMPARE(PlaySoundPlayer().PlayState(), 0);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].contains(QStringLiteral("Procudure Name      : Play\r\n")));
        QVERIFY(log[0].contains(QStringLiteral("Form Name              : MainModule\r\n")));
    }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
