#include "platform/MediaPlayer.h"
#include "recitation/ToneWav.h"
#include "PrivateSoundServer.h"
#include "ProcessThreads.h"
#include "TestFiles.h"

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
    // Waits until count ends have come in all; false on an error or when
    // the time runs out (Why says which).
    bool WaitFor(int count, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return m_ends.count() >= count || !m_errors.isEmpty(); }, timeoutMs)
               && m_errors.isEmpty();
    }
    bool Wait(int timeoutMs = 30000) { return WaitFor(m_ends.count() + 1, timeoutMs); }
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

    // Sets a sound of a tone (its name, the WAV bytes) and plays it.
    static void playSound(MediaPlayer &player, const QString &name, int ms, double freq = 440.0)
    {
        QVERIFY(player.SetSound(name, MakeToneWav(ms, freq)));
        player.Play();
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
        QTest::qWait(300);
        QCOMPARE(ends.count(), 0);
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
        QTRY_COMPARE_WITH_TIMEOUT(player.PlayState(), 0, 30000);
        QVERIFY(qAbs(player.Duration() - 0.3) < 0.05);
        QTest::qWait(300);
        QCOMPARE(ends.Count(), 1);
    }

    void stopBeforeTheEndRaisesNothing()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        QTest::qWait(150);
        player.Stop();
        QCOMPARE(player.PlayState(), 0);
        QTest::qWait(1200);
        QCOMPARE(ends.count(), 0);
    }

    void replacingTheFileRaisesNothingForTheOldOne()
    {
        MediaPlayer player;
        EndWatch ends(player);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        QTest::qWait(150);
        player.SetFileName(tone(QStringLiteral("c.wav"), 200));
        player.Play();
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        QTest::qWait(1200);
        QCOMPARE(ends.Count(), 1);
    }

    // The reading windows start the next ayah from inside the end handler;
    // each clip ends exactly once, in order, and nothing late follows.
    void nextFileStartedFromTheEndHandler_data()
    {
        QTest::addColumn<bool>("sameFile");
        QTest::addColumn<bool>("sound");
        QTest::newRow("next ayah") << false << false;
        QTest::newRow("same ayah again") << true << false;
        QTest::newRow("next sound") << false << true;
        QTest::newRow("same sound again") << true << true;
    }
    void nextFileStartedFromTheEndHandler()
    {
        QFETCH(bool, sameFile);
        QFETCH(bool, sound);
        const QStringList files{tone(QStringLiteral("d1.wav"), 150, 440), tone(QStringLiteral("d2.wav"), 150, 550),
                                tone(QStringLiteral("d3.wav"), 150, 660), tone(QStringLiteral("d4.wav"), 150, 770)};
        MediaPlayer player;
        EndWatch ends(player);
        QStringList ended;
        connect(&player, &MediaPlayer::EndOfStream, &player, [&] {
            ended << player.FileName();
            if (ended.size() < files.size()) {
                const QString next = sameFile ? files.first() : files.at(ended.size());
                if (sound)
                    player.SetSound(next, TestFiles::ReadAll(next));
                else
                    player.SetFileName(next);
                player.Play();
            }
        });
        if (sound)
            player.SetSound(files.first(), TestFiles::ReadAll(files.first()));
        else
            player.SetFileName(files.first());
        player.Play();
        QVERIFY2(ends.WaitFor(int(files.size())), qPrintable(ends.Why()));
        QTest::qWait(600);
        QCOMPARE(ended.size(), files.size());
        if (sameFile)
            QCOMPARE(ended, QStringList(files.size(), files.first()));
        else
            QCOMPARE(ended, files);
    }

    // Continuous recitation: a chain of clips, each started once the end of
    // the one before has been handled (queued, as the windows do): files
    // opened as handed over, sounds set as they come, or sounds queued
    // ahead while the one before plays. Every clip is heard: its end comes
    // only after it has played, never at once as a late end of the clip
    // before.
    void everyClipOfAChainPlaysBeforeItEnds_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("clips");
        QTest::newRow("files opened as handed over") << 0 << 100;
        QTest::newRow("sounds set as they come") << 1 << 60;
        QTest::newRow("sounds queued ahead") << 2 << 60;
    }
    void everyClipOfAChainPlaysBeforeItEnds()
    {
        QFETCH(int, way);
        QFETCH(int, clips);
        const int clipMs = 150;
        QStringList files;
        for (int i = 0; i < clips; ++i)
            files << tone(QStringLiteral("chain%1.wav").arg(i), clipMs, 400 + 10 * (i % 30));
        MediaPlayer player;
        EndWatch ends(player);
        QStringList ended;
        QList<qint64> playedMs, endAtMs;
        QElapsedTimer sincePlay, sinceFirst;
        sinceFirst.start();
        auto start = [&] {
            const QString file = files.at(ended.size());
            if (way == 0)
                player.SetFileName(file);
            else
                QVERIFY(player.SetSound(file, TestFiles::ReadAll(file)));
            player.Play();
            sincePlay.start();
            if (way == 2 && ended.size() + 1 < clips) {
                const QString next = files.at(ended.size() + 1);
                player.PrepareSound(next, TestFiles::ReadAll(next), 0);
                QCOMPARE(player.PreparedSound(), next);
            }
        };
        connect(&player, &MediaPlayer::EndOfStream, &player, [&] {
            playedMs << sincePlay.elapsed();
            endAtMs << sinceFirst.elapsed();
            ended << player.FileName();
            if (ended.size() < clips)
                start();
        }, Qt::QueuedConnection);
        start();
        QVERIFY2(ends.WaitFor(clips, 240000), qPrintable(ends.Why()));
        QTRY_COMPARE(ended.size(), clips); // the last end is handled from the queue
        QCOMPARE(ended, files);
        // A clip cannot end before it has played. A clip opened or set as
        // it comes starts when the end before it is handled: it plays at
        // least half its length from then (room for any timer rounding of
        // the output). Sounds queued ahead play back to back from the first
        // one's start, whenever the window handles their ends: clip i ends
        // no sooner than i + 1 clips after that start, less the lead its end
        // is told with. (Measured from the handling of the end before, a
        // late handling on a busy machine would look like an early end.)
        const qint64 leadMs = RecitationStream::EndLeadUs / 1000;
        QStringList early;
        for (int i = 0; i < clips; ++i) {
            const bool tooSoon = way == 2 ? endAtMs.at(i) < (i + 1) * clipMs - leadMs - clipMs / 3
                                          : playedMs.at(i) < clipMs / 2;
            if (tooSoon)
                early << QStringLiteral("clip %1 after %2 ms (%3 ms from the first)")
                             .arg(i).arg(playedMs.at(i)).arg(endAtMs.at(i));
        }
        QVERIFY2(early.isEmpty(), qPrintable(early.join(QStringLiteral(", "))));
    }

    // A sound queued ahead but not recited never plays: another set while
    // the one before still plays drops it; the other plays as usual, and
    // the queued one can still be recited later.
    void preparedSoundOnlyPlaysWhenRecited()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        playSound(player, QStringLiteral("first"), 400, 440);
        player.PrepareSound(QStringLiteral("prepared"), MakeToneWav(200, 500), 0);
        QCOMPARE(player.PreparedSound(), QStringLiteral("prepared"));
        playSound(player, QStringLiteral("other"), 200, 600);
        QCOMPARE(player.PreparedSound(), QString());
        QVERIFY(ends.wait(30000));
        QCOMPARE(player.FileName(), QStringLiteral("other"));
        QVERIFY(!ends.wait(600));
        QCOMPARE(ends.count(), 1);
        playSound(player, QStringLiteral("prepared"), 200, 500);
        QVERIFY(ends.wait(30000));
        QCOMPARE(ends.count(), 2);
        QCOMPARE(player.FileName(), QStringLiteral("prepared"));
    }

    // A stop forgets what was queued ahead; so does a file handed over.
    void stopForgetsThePreparedSound_data()
    {
        QTest::addColumn<bool>("byFile");
        QTest::newRow("stop") << false;
        QTest::newRow("file handed over") << true;
    }
    void stopForgetsThePreparedSound()
    {
        QFETCH(bool, byFile);
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        playSound(player, QStringLiteral("a"), 300);
        player.PrepareSound(QStringLiteral("b"), MakeToneWav(200, 550), 0);
        QCOMPARE(player.PreparedSound(), QStringLiteral("b"));
        if (byFile) {
            player.SetFileName(QString());
        } else {
            player.Stop();
            QCOMPARE(player.FileName(), QStringLiteral("a"));
        }
        QCOMPARE(player.PreparedSound(), QString());
        QCOMPARE(player.PlayState(), 0);
        QVERIFY(!ends.wait(800));
    }

    // Muted, a sound plays on in silence and its end is still reported;
    // mute set before or during the sound.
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
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        if (muteFirst)
            player.SetMute(true);
        playSound(player, QStringLiteral("m1"), 200, 700);
        if (!muteFirst)
            player.SetMute(true);
        QVERIFY(player.Mute());
        QVERIFY(ends.wait(30000));
        QVERIFY(player.Mute());
    }

    // A sound's length is known from its header as soon as it is set.
    void soundLengthKnownAtOnce()
    {
        MediaPlayer player;
        QVERIFY(player.SetSound(QStringLiteral("long"), MakeToneWav(800)));
        QCOMPARE(player.Duration(), 0.8);
        QCOMPARE(player.PlayState(), 0);
        player.Play();
        QCOMPARE(player.PlayState(), 2);
        player.Stop();
        QCOMPARE(player.PlayState(), 0);
    }

    // Bytes that hold no PCM WAV are reported and leave nothing to play.
    void unplayableSoundIsReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray unknownFormat = MakeToneWav(100);
        unknownFormat.replace(20, 2, QByteArray("\x55\x55", 2));
        QByteArray noSamples = MakeToneWav(100).left(36);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a WAV") << QByteArray("RIFX and more bytes than a header");
        QTest::newRow("not PCM") << unknownFormat;
        QTest::newRow("no samples") << noSamples;
    }
    void unplayableSoundIsReported()
    {
        QFETCH(QByteArray, bytes);
        MediaPlayer player;
        QSignalSpy errors(&player, &MediaPlayer::ErrorOccurred);
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QVERIFY(!player.SetSound(QStringLiteral("bad"), bytes));
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.first().at(0).toString().startsWith(QStringLiteral("bad: ")));
        QCOMPARE(player.FileName(), QString());
        QVERIFY(player.Failed());
        player.Play();
        QCOMPARE(player.PlayState(), 0);
        QVERIFY(!ends.wait(300));
    }

    // Destroyed while a sound plays with another queued ahead, on its own
    // or with the window that holds it: no hang, no crash, and nothing
    // waiting in the event queue reaches a window half torn down.
    void destroyedWhilePlayingWithOneQueued_data()
    {
        QTest::addColumn<bool>("inWindow");
        QTest::newRow("the player") << false;
        QTest::newRow("the window holding it") << true;
    }
    void destroyedWhilePlayingWithOneQueued()
    {
        QFETCH(bool, inWindow);
        for (int i = 0; i < 30; ++i) {
            bool windowGone = false;
            bool ranIntoTheGoneWindow = false;
            auto *window = new PlayerWindow(&windowGone);
            auto *player = inWindow ? window->player : new MediaPlayer;
            playSound(*player, QStringLiteral("q1"), 400, 440);
            player->PrepareSound(QStringLiteral("q2"), MakeToneWav(400, 550), 100);
            if (i % 2)
                QCoreApplication::processEvents();
            QMetaObject::invokeMethod(window, [&] { ranIntoTheGoneWindow = windowGone; }, Qt::QueuedConnection);
            if (!inWindow)
                delete player;
            delete window;
            QVERIFY2(!ranIntoTheGoneWindow, "an event ran into the window while it was torn down");
        }
    }

    // The length of a file is announced once the player knows it, for the
    // file handed over.
    void durationIsAnnounced()
    {
        MediaPlayer player;
        QSignalSpy known(&player, &MediaPlayer::DurationKnown);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(!known.isEmpty(), 30000);
        QVERIFY(qAbs(known.last().at(0).toDouble() - 0.8) < 0.05);
        QVERIFY(qAbs(player.Duration() - 0.8) < 0.05);
        player.Stop();
    }

    // Changing the file while the previous one is still loading, as a quick
    // walk through the ayahs does: no hang, and only the last file ends.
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
        player.Play();
        QVERIFY2(ends.Wait(), qPrintable(ends.Why()));
        QTest::qWait(600);
        QCOMPARE(ends.Count(), 1);
        QCOMPARE(player.FileName(), last);
    }

    // Qt's player now and then rejects a valid file handed over as an open
    // device ("a different type than handled by this element"). Rejected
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
            QVERIFY(ends.wait(30000));
            QCOMPARE(errors.count(), 0);
            QVERIFY(!player.Failed());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 30000);
            QVERIFY(errors.first().at(0).toString().contains(QStringLiteral("different type")));
            QVERIFY(player.Failed());
            QCOMPARE(player.PlayState(), 0);
            QVERIFY(!ends.wait(1000));
            QCOMPARE(errors.count(), 1);
            QVERIFY(rejected < 10);
        }
    }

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
    }

    void missingFileIsReportedNotEnded()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QSignalSpy errors(&player, &MediaPlayer::ErrorOccurred);
        player.SetFileName(dir.filePath(QStringLiteral("none.wav")));
        player.Play();
        QVERIFY(errors.wait(30000));
        QTest::qWait(300);
        QCOMPARE(ends.count(), 0);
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
