// The player on a machine without a sound device, whatever runs beside the
// test: the platform says there is no sound output, and a sound or a file
// still plays to its end on the clock, once.
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "recitation/ToneWav.h"
#include "PrivateSoundServer.h"
#include "TestFiles.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestNoSoundDevice : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        PrivateSoundServer::UseNone();
        QVERIFY(QMediaDevices::defaultAudioOutput().isNull());
    }

    void noSoundOutput()
    {
        QVERIFY(!PlatformFacts().HasSoundOutput());
    }

    void playsToItsEndOnce_data()
    {
        QTest::addColumn<bool>("file");
        QTest::newRow("sound") << false;
        QTest::newRow("file") << true;
    }
    void playsToItsEndOnce()
    {
        QFETCH(bool, file);
        const QByteArray wav = MakeToneWav(300);
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        if (file) {
            const QString path = dir.filePath(QStringLiteral("tone.wav"));
            QVERIFY(TestFiles::WriteAll(path, wav));
            player.SetFileName(path);
        } else {
            QVERIFY(player.SetSound(QStringLiteral("tone"), wav));
        }
        QElapsedTimer clock;
        clock.start();
        player.Play();
        QCOMPARE(player.PlayState(), 2);
        QVERIFY(ends.wait(30000));
        // Not at once: the end comes when the clip would have been heard.
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!ends.wait(600));
        QCOMPARE(ends.count(), 1);
    }
};

QTEST_MAIN(TestNoSoundDevice)
#include "test_no_sound_device.moc"
