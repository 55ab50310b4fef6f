#include "platform/MediaPlayer.h"
#include "recitation/ToneWav.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestMediaPlayer : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString tone(const QString &name, int ms, double freq = 440.0)
    {
        const QString path = dir.filePath(name);
        if (!QFile::exists(path))
            WriteFileBytes(path, MakeToneWav(ms, freq));
        return path;
    }

    // The player behind the one in front has opened the file.
    static bool behindHolds(const MediaPlayer &player, const QString &path)
    {
        for (const QMediaPlayer *qt : player.findChildren<QMediaPlayer *>())
            if (qt->source() == QUrl::fromLocalFile(path) && qt->mediaStatus() == QMediaPlayer::LoadedMedia)
                return true;
        return false;
    }

private slots:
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
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        player.SetFileName(tone(QStringLiteral("b.wav"), 300));
        QElapsedTimer clock;
        clock.start();
        player.Play();
        QCOMPARE(player.PlayState(), 2);
        QVERIFY(ends.wait(5000));
        // The end comes after the clip has played, not at once.
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ends.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(player.PlayState(), 0, 2000);
        QVERIFY(qAbs(player.Duration() - 0.3) < 0.05);
        QTest::qWait(300);
        QCOMPARE(ends.count(), 1);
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
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        player.SetFileName(tone(QStringLiteral("long.wav"), 800));
        player.Play();
        QTest::qWait(150);
        player.SetFileName(tone(QStringLiteral("c.wav"), 200));
        player.Play();
        QVERIFY(ends.wait(5000));
        QTest::qWait(1200);
        QCOMPARE(ends.count(), 1);
    }

    // The reading windows start the next ayah from inside the end handler;
    // each clip ends exactly once, in order, and nothing late follows.
    void nextFileStartedFromTheEndHandler_data()
    {
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("next ayah") << false;
        QTest::newRow("same ayah again") << true;
    }
    void nextFileStartedFromTheEndHandler()
    {
        QFETCH(bool, sameFile);
        const QStringList files{tone(QStringLiteral("d1.wav"), 150, 440), tone(QStringLiteral("d2.wav"), 150, 550),
                                tone(QStringLiteral("d3.wav"), 150, 660), tone(QStringLiteral("d4.wav"), 150, 770)};
        MediaPlayer player;
        QStringList ended;
        connect(&player, &MediaPlayer::EndOfStream, &player, [&] {
            ended << player.FileName();
            if (ended.size() < files.size()) {
                player.SetFileName(sameFile ? files.first() : files.at(ended.size()));
                player.Play();
            }
        });
        player.SetFileName(files.first());
        player.Play();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), files.size(), 10000);
        QTest::qWait(600);
        QCOMPARE(ended.size(), files.size());
        if (sameFile)
            QCOMPARE(ended, QStringList(files.size(), files.first()));
        else
            QCOMPARE(ended, files);
    }

    // Continuous recitation: a chain of clips, each started once the end of
    // the one before has been handled (queued, as the windows do), opened
    // as it is handed over or prepared ahead while the one before plays.
    // Every clip is heard: its end comes only after it has played, never at
    // once as a late end of the clip before.
    void everyClipOfAChainPlaysBeforeItEnds_data()
    {
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<int>("clips");
        QTest::newRow("opened as handed over") << false << 100;
        QTest::newRow("prepared ahead") << true << 60;
    }
    void everyClipOfAChainPlaysBeforeItEnds()
    {
        QFETCH(bool, prepared);
        QFETCH(int, clips);
        const int clipMs = 150;
        QStringList files;
        for (int i = 0; i < clips; ++i)
            files << tone(QStringLiteral("chain%1.wav").arg(i), clipMs, 400 + 10 * (i % 30));
        MediaPlayer player;
        QStringList ended;
        QList<qint64> playedMs;
        QElapsedTimer sincePlay;
        auto start = [&] {
            player.SetFileName(files.at(ended.size()));
            player.Play();
            sincePlay.start();
        };
        connect(&player, &MediaPlayer::EndOfStream, &player, [&] {
            playedMs << sincePlay.elapsed();
            ended << player.FileName();
            if (ended.size() < clips)
                start();
        }, Qt::QueuedConnection);
        if (prepared)
            connect(&player, &MediaPlayer::DurationKnown, &player, [&] {
                if (ended.size() + 1 < clips)
                    player.Prepare(files.at(ended.size() + 1));
            }, Qt::QueuedConnection);
        start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), clips, 240000);
        QCOMPARE(ended, files);
        // A clip cannot end before it has played; half its length leaves
        // room for any timer rounding of the output.
        QStringList early;
        for (int i = 0; i < clips; ++i)
            if (playedMs.at(i) < clipMs / 2)
                early << QStringLiteral("clip %1 after %2 ms").arg(i).arg(playedMs.at(i));
        QVERIFY2(early.isEmpty(), qPrintable(early.join(QStringLiteral(", "))));
    }

    // A file prepared but not handed over never plays; another file handed
    // over plays as usual, and the prepared one can still follow.
    void preparedFileOnlyPlaysWhenHandedOver()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        const QString prepared = tone(QStringLiteral("p1.wav"), 200, 500);
        const QString other = tone(QStringLiteral("p2.wav"), 200, 600);
        player.Prepare(prepared);
        QTRY_VERIFY_WITH_TIMEOUT(behindHolds(player, prepared), 5000);
        player.SetFileName(other);
        player.Play();
        QVERIFY(ends.wait(5000));
        QCOMPARE(player.FileName(), other);
        QTest::qWait(300);
        QCOMPARE(ends.count(), 1);
        player.SetFileName(prepared);
        player.Play();
        QVERIFY(ends.wait(5000));
        QCOMPARE(ends.count(), 2);
        QCOMPARE(player.FileName(), prepared);
    }

    // A stop forgets what was prepared: its file is deleted then, and a new
    // file under the same name is opened anew.
    void stopForgetsThePreparedFile()
    {
        MediaPlayer player;
        const QString path = dir.filePath(QStringLiteral("again.wav"));
        QVERIFY(WriteFileBytes(path, MakeToneWav(300)));
        player.Prepare(path);
        QTRY_VERIFY_WITH_TIMEOUT(behindHolds(player, path), 5000);
        player.SetFileName(QString());
        player.Stop();
        QVERIFY(QFile::remove(path));
        QVERIFY(WriteFileBytes(path, MakeToneWav(900)));
        QSignalSpy known(&player, &MediaPlayer::DurationKnown);
        player.SetFileName(path);
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(!known.isEmpty(), 5000);
        QVERIFY2(qAbs(known.last().at(0).toDouble() - 0.9) < 0.05, qPrintable(known.last().at(0).toString()));
        player.Stop();
    }

    // Mute holds for the prepared file too, set before or after preparing.
    void muteHoldsForThePreparedFile_data()
    {
        QTest::addColumn<bool>("muteFirst");
        QTest::newRow("muted, then prepared") << true;
        QTest::newRow("prepared, then muted") << false;
    }
    void muteHoldsForThePreparedFile()
    {
        QFETCH(bool, muteFirst);
        MediaPlayer player;
        const QString path = tone(QStringLiteral("m1.wav"), 200, 700);
        if (muteFirst)
            player.SetMute(true);
        player.Prepare(path);
        if (!muteFirst)
            player.SetMute(true);
        QTRY_VERIFY_WITH_TIMEOUT(behindHolds(player, path), 5000);
        player.SetFileName(path);
        QVERIFY(player.Mute());
        for (QAudioOutput *output : player.findChildren<QAudioOutput *>())
            QVERIFY(output->isMuted());
        player.Stop();
    }

    // A player shown for video opens one file at a time: nothing is prepared.
    void videoPlayerPreparesNothing()
    {
        MediaPlayer player;
        player.show();
        player.Prepare(tone(QStringLiteral("v1.wav"), 200));
        QCoreApplication::processEvents();
        QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 1);
    }

    // Destroyed while the file prepared is still being opened: no hang.
    void destroyedWhilePreparing()
    {
        const QString current = tone(QStringLiteral("q1.wav"), 400, 440);
        const QString next = tone(QStringLiteral("q2.wav"), 400, 550);
        for (int i = 0; i < 30; ++i) {
            auto player = std::make_unique<MediaPlayer>();
            player->SetFileName(current);
            player->Play();
            player->Prepare(next);
            if (i % 2)
                QCoreApplication::processEvents();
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
        QTRY_VERIFY_WITH_TIMEOUT(!known.isEmpty(), 5000);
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
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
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
        QVERIFY(ends.wait(5000));
        QTest::qWait(600);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(player.FileName(), last);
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
        QVERIFY(errors.wait(5000));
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
