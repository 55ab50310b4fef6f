// The players on a machine without a sound device, whatever runs beside the
// test: the platform says there is no sound output; a recitation says its
// output is lost, once, and a file still plays to its end on the clock,
// once. A server that takes the connection but never answers counts as
// none, and nobody waits for it for ever.
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "platform/RecitationPlayer.h"
#include "recitation/ToneWav.h"
#include "PrivateSoundServer.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
RecitationSequence oneTone()
{
    return [](qint64 index) -> std::optional<RecitationItem> {
        if (index != 0)
            return std::nullopt;
        return RecitationItem{.name = QStringLiteral("tone"), .open = [](QString *) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(MakeToneWav(300));
            return std::unique_ptr<QIODevice>(std::move(buffer));
        }};
    };
}
}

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

    // A recitation says once that there is no output, and nothing else.
    void recitationSaysItHasNoOutput()
    {
        RecitationPlayer player;
        QSignalSpy lost(&player, &RecitationPlayer::OutputLost);
        QSignalSpy due(&player, &RecitationPlayer::ItemDue);
        player.Recite(oneTone());
        QVERIFY(lost.wait(Waits::Deadline));
        QVERIFY(!player.Reciting());
        QVERIFY(Waits::NeverWithin(1000, [&] { return lost.count() > 1 || due.count() > 0; }));
    }

    // A file plays on the clock: its end comes when it would have been
    // heard, once.
    void filePlaysToItsEndOnce()
    {
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        const QString path = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(TestFiles::WriteAll(path, MakeToneWav(300)));
        player.SetFileName(path);
        QElapsedTimer clock;
        clock.start();
        player.Play();
        QCOMPARE(player.PlayState(), 2);
        QVERIFY(ends.wait(Waits::Deadline));
        // Not at once: the end comes when the clip would have been heard.
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(Waits::NeverWithin(600, [&] { return ends.count() > 1; }));
    }

    // A "server" that takes the connection and never says a word (a server
    // stopped in its tracks): no sound output, and a recitation says its
    // output is lost, within the seconds a server is given to answer.
    void serverThatNeverAnswersIsNone()
    {
        QLocalServer silent;
        const QString socket = dir.filePath(QStringLiteral("silent"));
        QVERIFY(silent.listen(socket));
        const QByteArray before = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
        QVERIFY(!PlatformFacts().HasSoundOutput());
        RecitationPlayer player;
        QSignalSpy lost(&player, &RecitationPlayer::OutputLost);
        player.Recite(oneTone());
        QVERIFY(lost.wait(Waits::Deadline));
        QVERIFY2(lost.first().at(0).toString().contains(QStringLiteral("did not answer")),
                 qPrintable(lost.first().at(0).toString()));
        qputenv("PULSE_SERVER", before);
    }
};

QTEST_MAIN(TestNoSoundDevice)
#include "test_no_sound_device.moc"
