#include "platform/MediaPlayer.h"
#include "recitation/ToneWav.h"
#include "tools/datagen/MediaWriters.h"
#include "PrivateSoundServer.h"
#include "ProcessThreads.h"
#include "TestFiles.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A window holding a player; it says when its own part has been torn down.
class PlayerWindow : public QWidget
{
public:
    explicit PlayerWindow(bool *gone) : m_gone(gone) { player = new MediaPlayer(this); }
    ~PlayerWindow() override { *m_gone = true; }
    MediaPlayer *player;

private:
    bool *m_gone;
};

} // namespace

// The ends of a player watched with its errors: a wait for an end fails at
// once when the player reports an error instead, and says which.
class EndWatch
{
public:
    explicit EndWatch(MediaPlayer &player)
        : m_ends(&player, &MediaPlayer::EndOfStream), m_errors(&player, &MediaPlayer::ErrorOccurred)
    {
    }
    // Waits for one more end; false on an error or when none comes (Why
    // says which).
    bool Wait()
    {
        const qsizetype count = m_ends.count() + 1;
        return Waits::For([&] { return m_ends.count() >= count || !m_errors.isEmpty(); }) && m_errors.isEmpty();
    }
    int Count() const { return int(m_ends.count()); }
    QString Why() const
    {
        if (!m_errors.isEmpty())
            return QStringLiteral("error: ") + m_errors.first().at(0).toString();
        return QStringLiteral("%1 ends and no error").arg(m_ends.count());
    }

private:
    QSignalSpy m_ends;
    QSignalSpy m_errors;
};

// The player on a sound server, as users' machines have one.
class TestMediaPlayer : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateSoundServer> server;
    QSet<QString> threadsAtStart;
    QTemporaryDir dir;

    QString tone(const QString &name, int ms, double freq = 440.0)
    {
        const QString path = dir.filePath(name);
        if (!QFile::exists(path))
            WriteFileBytes(path, MakeToneWav(ms, freq));
        return path;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(PrivateSoundServer::Ensure(server, &why), qPrintable(why));
        QVERIFY(!QMediaDevices::defaultAudioOutput().isNull());
        threadsAtStart = ProcessThreads::Baseline();
    }

    // The program ends with no thread of the media libraries left running.
    void cleanupTestCase()
    {
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void fileNameIsKept()
    {
        MediaPlayer player;
        QCOMPARE(player.FileName(), QString());
        const QString path = tone(QStringLiteral("a.wav"), 200);
        player.SetFileName(path);
        QCOMPARE(player.FileName(), path);
        player.SetFileName(QString());
        QCOMPARE(player.FileName(), QString());
        // Nothing to play: play does nothing and nothing ends.
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        player.Play();
        QCOMPARE(player.PlayState(), 0);
        QVERIFY(Waits::NeverWithin(300, [&] { return ends.count() > 0; }));
    }

    void playsToneToItsEnd()
    {
        MediaPlayer player;
        EndWatch ends(player);
        player.SetFileName(tone(QStringLiteral("b.wav"), 300));
        QElapsedTimer clock;
        clock.start();
        player.Play();
        QCOMPARE(player.PlayState(), 2);
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        // The end comes after the clip has played, not at once.
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ends.Count(), 1);
        WAIT_COMPARE(player.PlayState(), 0);
        QVERIFY(qAbs(player.Duration() - 0.3) < 0.05);
        QVERIFY(Waits::NeverWithin(300, [&] { return ends.Count() > 1; }));
    }

    void stopBeforeTheEndRaisesNothing()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        Waits::Pause(150);
        player.Stop();
        QCOMPARE(player.PlayState(), 0);
        QVERIFY(Waits::NeverWithin(1200, [&] { return ends.count() > 0; }));
    }

    void replacingTheFileRaisesNothingForTheOldOne()
    {
        MediaPlayer player;
        EndWatch ends(player);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        Waits::Pause(150);
        player.SetFileName(tone(QStringLiteral("c.wav"), 200));
        player.Play();
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        QVERIFY(Waits::NeverWithin(1200, [&] { return ends.Count() > 1; }));
    }

    // Muted, a file plays on in silence and its end is still reported;
    // mute set before or during it.
    void muteHoldsAndTheEndComes_data()
    {
        QTest::addColumn<bool>("muteFirst");
        QTest::newRow("muted, then played") << true;
        QTest::newRow("played, then muted") << false;
    }
    void muteHoldsAndTheEndComes()
    {
        QFETCH(bool, muteFirst);
        MediaPlayer player;
        EndWatch ends(player);
        if (muteFirst)
            player.SetMute(true);
        player.SetFileName(tone(QStringLiteral("m1.wav"), 200, 700));
        player.Play();
        if (!muteFirst)
            player.SetMute(true);
        QVERIFY(player.Mute());
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        QVERIFY(player.Mute());
    }

    // The length of a file is announced once the player knows it, for the
    // file handed over.
    void durationIsAnnounced()
    {
        MediaPlayer player;
        QSignalSpy known(&player, &MediaPlayer::DurationKnown);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        WAIT_VERIFY(!known.isEmpty());
        QVERIFY(qAbs(known.last().at(0).toDouble() - 0.8) < 0.05);
        QVERIFY(qAbs(player.Duration() - 0.8) < 0.05);
        player.Stop();
    }

    // Changing the file while the previous one is still loading, as quick
    // clicks through the library do, or the welcome sound asked for again:
    // no hang, and only the last file ends, once it has played.
    void quickChangesWhileLoading_data()
    {
        QTest::addColumn<bool>("withEvents");
        QTest::addColumn<bool>("stopBetween");
        QTest::newRow("back to back") << false << false;
        QTest::newRow("events between") << true << false;
        QTest::newRow("stop and clear between") << true << true;
    }
    void quickChangesWhileLoading()
    {
        QFETCH(bool, withEvents);
        QFETCH(bool, stopBetween);
        const QStringList files{tone(QStringLiteral("q1.wav"), 400, 440), tone(QStringLiteral("q2.wav"), 400, 550)};
        MediaPlayer player;
        EndWatch ends(player);
        for (int i = 0; i < 60; ++i) {
            if (stopBetween) {
                player.SetFileName(QString());
                player.Stop();
            }
            player.SetFileName(files.at(i % 2));
            player.Play();
            QCOMPARE(player.FileName(), files.at(i % 2));
            if (withEvents)
                QCoreApplication::processEvents();
        }
        const QString last = tone(QStringLiteral("q3.wav"), 150, 660);
        player.SetFileName(last);
        QElapsedTimer sincePlay;
        sincePlay.start();
        player.Play();
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        // Not an end of a file before it: at least half its length has
        // played (room for any timer rounding of the output).
        QVERIFY2(sincePlay.elapsed() >= 75, qPrintable(QString::number(sincePlay.elapsed())));
        QVERIFY(Waits::NeverWithin(600, [&] { return ends.Count() > 1; }));
        QCOMPARE(player.FileName(), last);
    }

    // Qt's player now and then rejects a valid file handed over as an open
    // device ("a different type than handled by this element"), asked for
    // just after another (quickChangesWhileLoading meets it). Rejected
    // once, the file is handed over again and plays to its end, no error
    // said; rejected every time, it counts as failed after a few tries:
    // one error, no end.
    void rejectedFileIsHandedOverAgain_data()
    {
        QTest::addColumn<int>("rejections");
        QTest::newRow("once") << 1;
        QTest::newRow("every time") << 100;
    }
    void rejectedFileIsHandedOverAgain()
    {
        QFETCH(int, rejections);
        MediaPlayer player;
        auto *qt = player.findChild<QMediaPlayer *>();
        QVERIFY(qt);
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QSignalSpy errors(&player, &MediaPlayer::ErrorOccurred);
        int rejected = 0;
        auto reject = [&] {
            if (rejected++ < rejections)
                emit qt->errorOccurred(QMediaPlayer::FormatError,
                                       QStringLiteral("The stream is of a different type than handled by this element."));
        };
        // Each handing over is rejected once the file has been opened (the
        // player is not changed while it opens a file).
        connect(qt, &QMediaPlayer::mediaStatusChanged, &player, [&](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::LoadedMedia)
                QMetaObject::invokeMethod(&player, reject, Qt::QueuedConnection);
        });
        player.SetFileName(tone(QStringLiteral("r.wav"), 200));
        player.Play();
        if (rejections == 1) {
            QVERIFY(ends.wait(Waits::Deadline));
            QCOMPARE(errors.count(), 0);
            QVERIFY(!player.Failed());
        } else {
            WAIT_VERIFY(!errors.isEmpty());
            // The error names the file; which of Qt's texts it carries
            // depends on how far Qt's player got with the last try.
            QVERIFY(errors.first().at(0).toString().startsWith(player.FileName() + QStringLiteral(": ")));
            QVERIFY(player.Failed());
            QCOMPARE(player.PlayState(), 0);
            QVERIFY(Waits::NeverWithin(1000, [&] { return ends.count() > 0; }));
            QCOMPARE(errors.count(), 1);
            QVERIFY(rejected < 10);
        }
    }

    // Players let go of while they still open their file leave no thread
    // of the media libraries behind once the files have opened.
    void destroyedWhileLoading()
    {
        const QString file = tone(QStringLiteral("q1.wav"), 400, 440);
        for (int i = 0; i < 30; ++i) {
            auto player = std::make_unique<MediaPlayer>();
            player->SetFileName(file);
            player->Play();
            if (i % 2)
                QCoreApplication::processEvents();
        }
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // A player that holds no file keeps no thread of the media libraries
    // running: a window with a player runs none until something plays, and
    // none once its file is let go of.
    void idlePlayerRunsNoThread()
    {
        MediaPlayer player;
        QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("new player: ") + left));
        EndWatch ends(player);
        player.SetFileName(tone(QStringLiteral("idle.wav"), 200));
        player.Play();
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        player.SetFileName(QString());
        left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("file let go of: ") + left));
    }

    // A window closed while its player still opens its file (a video shown,
    // a sound) leaves no thread of the player behind once the file has
    // opened, however quickly the window went.
    void closedWhileOpeningLeavesNoThread_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("video shown") << true;
        QTest::newRow("sound") << false;
    }
    void closedWhileOpeningLeavesNoThread()
    {
        QFETCH(bool, video);
        QString file;
        if (video) {
            QList<QImage> frames;
            for (int i = 0; i < 20; ++i) {
                QImage frame(64, 48, QImage::Format_RGB32);
                frame.fill(QColor(i * 10, 80, 0));
                frames.append(frame);
            }
            file = dir.filePath(QStringLiteral("clip.avi"));
            WriteFileBytes(file, EncodeMjpegAvi(frames, 10));
        } else {
            file = tone(QStringLiteral("w.wav"), 400, 330);
        }
        for (int i = 0; i < 20; ++i) {
            bool gone = false;
            auto *window = new PlayerWindow(&gone);
            window->resize(200, 150);
            window->show();
            window->player->show();
            window->player->SetFileName(file);
            window->player->Play();
            for (int j = 0; j < i % 4; ++j)
                QCoreApplication::processEvents();
            delete window;
        }
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // A file that cannot be played is reported once, with its name, and
    // counts as failed: no end follows.
    void missingFileIsReportedNotEnded()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QSignalSpy errors(&player, &MediaPlayer::ErrorOccurred);
        player.SetFileName(dir.filePath(QStringLiteral("none.wav")));
        player.Play();
        WAIT_VERIFY(!errors.isEmpty());
        QVERIFY(errors.first().at(0).toString().startsWith(player.FileName() + QStringLiteral(": ")));
        QVERIFY(player.Failed());
        QCOMPARE(player.PlayState(), 0);
        QVERIFY(Waits::NeverWithin(300, [&] { return ends.count() > 0; }));
        QCOMPARE(errors.count(), 1);
    }

    void displaySizeIsKept()
    {
        MediaPlayer player;
        QCOMPARE(player.DisplaySize(), 0);
        player.SetDisplaySize(3);
        QCOMPARE(player.DisplaySize(), 3);
        player.SetDisplaySize(0);
        QCOMPARE(player.DisplaySize(), 0);
    }
};

QTEST_MAIN(TestMediaPlayer)
#include "test_media_player.moc"
