#include "recitation/RecitationFixture.h"

#include "TestFiles.h"
#include "core/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "platform/MediaPlayer.h"

#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace RecitationFixture;

namespace {
QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.qvs")}, QDir::Files);
}
QString englishStarted(int s, int a)
{
    return QStringLiteral("Now Reciting Sura %1 Aya %2").arg(s).arg(a);
}
QString malayalamStarted(int s, int a)
{
    return Fixture::MessageText(5) + QString::number(s) + Fixture::MessageText(6) + QStringLiteral(" ")
           + QString::number(a);
}
}

class TestRecitation : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList messages;       // texts of the message boxes shown
    QList<int> messageButtons;  // their button sets

private slots:
    void init()
    {
        ResetGlobalState();
        RemoveSoundFiles(0, 0); // nothing left from the case before
        dir = std::make_unique<QTemporaryDir>();
        LogFolder = dir->path() + QStringLiteral("/log-");
        QVERIFY(Install(dir->path()));
        SetSoundOutput(true);
        messages.clear();
        messageButtons.clear();
        SetMessageBoxHook([this](frmMessageBox &box) {
            messages << box.Tag;
            messageButtons << MessageButtons;
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        SetEndProgramHandler([](int) { QFAIL("the program must not end"); });
    }
    void cleanup()
    {
        SetMessageBoxHook(nullptr);
        SetEndProgramHandler(nullptr);
        SetPlatform(nullptr);
        MainDatabase.reset();
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("start");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English, 2:5") << "English" << true << 2 << 5 << englishStarted(2, 5);
        QTest::newRow("English, 114:6") << "English" << true << 114 << 6 << englishStarted(114, 6);
        QTest::newRow("English, 1:1") << "English" << true << 1 << 1 << QStringLiteral("Now Reciting Sura 1 Aya 1");
        QTest::newRow("English, stop") << "English" << false << 0 << 0 << QStringLiteral("Not Reciting");
        QTest::newRow("Malayalam, 2:5") << "Malayalam" << true << 2 << 5 << malayalamStarted(2, 5);
        QTest::newRow("Malayalam, 114:6") << "Malayalam" << true << 114 << 6 << malayalamStarted(114, 6);
        QTest::newRow("Malayalam, stop") << "Malayalam" << false << 0 << 0 << Fixture::MessageText(32);
    }
    void statusTexts()
    {
        QFETCH(QString, language);
        QFETCH(bool, start);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(QString, expected);
        QVERIFY(!expected.trimmed().isEmpty());
        InterfaceLanguage = language;
        if (start)
            StoreRecitation(surah, ayah);
        MediaPlayer player;
        QCOMPARE(StartRecite(player, qint16(surah), qint16(ayah), start), expected);
        if (start) {
            QCOMPARE(player.FileName(), GetSoundFileName(qint16(surah), qint16(ayah)));
            QCOMPARE(player.PlayState(), 2);
        } else {
            QCOMPARE(player.FileName(), QString());
        }
        QVERIFY(messages.isEmpty());
        StartRecite(player, 0, 0, false);
    }

    // The copy lives in the run's private folder under its coded name, and
    // nothing is written into the data folder.
    void copyGoesToThePrivateFolder()
    {
        StoreRecitation(2, 5);
        const QStringList before = QDir(DataFolder).entryList(QDir::Files);
        MediaPlayer player;
        StartRecite(player, 2, 5, true);
        const QString copy = GetSoundFileName(2, 5);
        QCOMPARE(copy, RecitationFolder() + QStringLiteral("y") + EncryptSurathNumber(QStringLiteral("2"))
                           + QStringLiteral("b") + EncryptAyathNumber(QStringLiteral("5"))
                           + QStringLiteral("z.qvs"));
        QVERIFY(!copy.startsWith(DataFolder));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(QDir(DataFolder).entryList(QDir::Files), before);
        // Private to this user.
        const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther;
        QVERIFY(!(QFile::permissions(QDir(RecitationFolder()).path()) & others));
        StartRecite(player, 0, 0, false);
    }

    // The copy is restored (RIFF, WAVEfmt), everything else as stored; the
    // stored file is byte for byte the same after any number of recitations.
    void storedFilesNeverChange()
    {
        const QByteArray stored25 = StoreRecitation(2, 5);
        const QByteArray stored26 = StoreRecitation(2, 6);
        MediaPlayer player;
        QLabel label;
        for (int round = 0; round < 3; ++round) {
            StartRecite(player, 2, 5, true);
            StartRecite(player, 2, 6, true);
            StartRecite(player, 2, 5, true);
            const QByteArray copy = TestFiles::ReadAll(GetSoundFileName(2, 5));
            QCOMPARE(copy.size(), stored25.size());
            QCOMPARE(copy.left(4), QByteArray("RIFF"));
            QCOMPARE(copy.mid(4, 4), stored25.mid(4, 4));
            QCOMPARE(copy.mid(8, 7), QByteArray("WAVEfmt"));
            QCOMPARE(copy.mid(15), stored25.mid(15));
            if (round == 1)
                StopRecite(player, label);
            else
                StartRecite(player, 0, 0, false);
        }
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 2, 5)), stored25);
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 2, 6)), stored26);
    }

    // Reciting an ayah again before a stop reuses its copy: the stored file
    // may even be gone by then.
    void oneCopyPerAyahUntilAStop()
    {
        StoreRecitation(2, 5);
        MediaPlayer player;
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        QCOMPARE(copiesIn(RecitationFolder()).size(), 1);
        const QByteArray firstCopy = TestFiles::ReadAll(GetSoundFileName(2, 5));
        // A stored file that changed meanwhile is not copied again.
        StoreRecitation(2, 5, 400);
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        QCOMPARE(TestFiles::ReadAll(GetSoundFileName(2, 5)), firstCopy);
        QVERIFY(QFile::remove(StoredRecitationFileName(SoundFolder, 2, 5)));
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        QCOMPARE(copiesIn(RecitationFolder()).size(), 1);
        QCOMPARE(player.FileName(), GetSoundFileName(2, 5));
        // After a stop the copy is gone, and without a stored file there is
        // nothing to recite.
        StartRecite(player, 0, 0, false);
        QCOMPARE(StartRecite(player, 2, 5, true), QStringLiteral("Not Reciting"));
    }

    void threeCopiesRemovedByOneStop_data()
    {
        QTest::addColumn<bool>("byStopRecite");
        QTest::newRow("StartRecite with start false") << false;
        QTest::newRow("StopRecite") << true;
    }
    void threeCopiesRemovedByOneStop()
    {
        QFETCH(bool, byStopRecite);
        MediaPlayer player;
        const QList<QPair<int, int>> ayahs{{1, 1}, {2, 5}, {114, 6}};
        for (const auto &[s, a] : ayahs) {
            StoreRecitation(s, a);
            QCOMPARE(StartRecite(player, qint16(s), qint16(a), true), englishStarted(s, a));
        }
        QStringList expected;
        for (const auto &[s, a] : ayahs)
            expected << QFileInfo(GetSoundFileName(qint16(s), qint16(a))).fileName();
        expected.sort();
        QCOMPARE(copiesIn(RecitationFolder()), expected);
        if (byStopRecite) {
            QLabel label(QStringLiteral("Now Reciting Sura 114 Aya 6"));
            QCOMPARE(StopRecite(player, label), false);
            QCOMPARE(label.text(), QString());
        } else {
            QCOMPARE(StartRecite(player, 0, 0, false), QStringLiteral("Not Reciting"));
        }
        QVERIFY(copiesIn(RecitationFolder()).isEmpty());
        QCOMPARE(player.FileName(), QString());
        QCOMPARE(player.PlayState(), 0);
        // The stored recitations stay.
        for (const auto &[s, a] : ayahs)
            QVERIFY(QFile::exists(StoredRecitationFileName(SoundFolder, s, a)));
    }

    // A stop with nothing playing answers the stopped text and deletes
    // nothing that is not a temporary copy.
    void stopWithNothingPlaying_data()
    {
        QTest::addColumn<bool>("byStopRecite");
        QTest::newRow("StartRecite with start false") << false;
        QTest::newRow("StopRecite") << true;
    }
    void stopWithNothingPlaying()
    {
        QFETCH(bool, byStopRecite);
        StoreRecitation(2, 5);
        const QString other = RecitationFolder() + QStringLiteral("notes.txt");
        QVERIFY(WriteFileBytes(other, "kept"));
        const QStringList dataFiles = QDir(DataFolder).entryList(QDir::Files);
        MediaPlayer player;
        QLabel label(QStringLiteral("x"));
        if (byStopRecite)
            QCOMPARE(StopRecite(player, label), false);
        else
            QCOMPARE(StartRecite(player, 0, 0, false), QStringLiteral("Not Reciting"));
        QVERIFY(QFile::exists(other));
        QCOMPARE(QDir(DataFolder).entryList(QDir::Files), dataFiles);
        QVERIFY(messages.isEmpty());
    }

    void noSoundDevice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "English"
                                 << QStringLiteral("No Sound Card Installed...!!! Recitation will not Work...!!!");
        QTest::newRow("Malayalam") << "Malayalam" << Fixture::MessageText(38);
    }
    void noSoundDevice()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        InterfaceLanguage = language;
        SetSoundOutput(false);
        StoreRecitation(2, 5);
        MediaPlayer player;
        QCOMPARE(StartRecite(player, 2, 5, true), QString());
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(messageButtons, QList<int>{1});
        // Once per call; nothing copied or played.
        QCOMPARE(StartRecite(player, 2, 5, true), QString());
        QCOMPARE(messages, QStringList({message, message}));
        QVERIFY(copiesIn(RecitationFolder()).isEmpty());
        QCOMPARE(player.FileName(), QString());
        QCOMPARE(player.PlayState(), 0);
    }

    // An ayah without a stored recitation is logged and reported as not
    // reciting, in the interface language.
    void missingStoredRecitation_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "English" << QStringLiteral("Not Reciting");
        QTest::newRow("Malayalam") << "Malayalam" << Fixture::MessageText(32);
    }
    void missingStoredRecitation()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        InterfaceLanguage = language;
        StoreRecitation(2, 5);
        MediaPlayer player;
        StartRecite(player, 2, 5, true);
        QCOMPARE(StartRecite(player, 2, 6, true), expected);
        QCOMPARE(player.FileName(), QString());
        QCOMPARE(player.PlayState(), 0);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QStringLiteral("StartRecite")));
        QVERIFY(log.first().contains(QStringLiteral("MainModule")));
        QVERIFY(log.first().contains(QFileInfo(StoredRecitationFileName(SoundFolder, 2, 6)).fileName()));
        QVERIFY(!QFile::exists(GetSoundFileName(2, 6)));
        QVERIFY(messages.isEmpty());
    }

    // A stored recitation that the player cannot play: started as usual,
    // and the player's failure is logged; no end follows.
    void unplayableRecitationIsLogged()
    {
        QByteArray damaged = MakeToneWav(300).left(44) + QByteArray(64, '\x7F');
        damaged.replace(20, 2, QByteArray("\x55\x55", 2)); // an unknown sample format
        ScrambleHeader(damaged, ScrambledKind::Wav);
        QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, 2, 5), damaged));
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        QTRY_VERIFY_WITH_TIMEOUT(!TestFiles::LogEntries().isEmpty(), 5000);
        QTest::qWait(500);
        const QStringList first = TestFiles::LogEntries();
        for (const QString &entry : first) {
            QVERIFY(entry.contains(QStringLiteral("StartRecite")));
            QVERIFY(entry.contains(QStringLiteral("MainModule")));
            QVERIFY(entry.contains(QFileInfo(GetSoundFileName(2, 5)).fileName()));
        }
        QCOMPARE(ends.count(), 0);
        // The next start on the same player is logged again, each failure once.
        StartRecite(player, 0, 0, false);
        StartRecite(player, 2, 5, true);
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::LogEntries().size() > first.size(), 5000);
        QTest::qWait(500);
        const qsizetype added = TestFiles::LogEntries().size() - first.size();
        QVERIFY2(added <= first.size(), qPrintable(QString::number(added)));
        QCOMPARE(ends.count(), 0);
        StartRecite(player, 0, 0, false);
    }

    void copyOnlyWhenNeeded()
    {
        // Ayah first, then surah.
        StoreRecitation(20, 2);
        CopySoundFile(2, 20);
        QVERIFY(QFile::exists(GetSoundFileName(20, 2)));
        QVERIFY(!QFile::exists(GetSoundFileName(2, 20)));
        // A missing stored file copies nothing.
        CopySoundFile(3, 20);
        QCOMPARE(copiesIn(RecitationFolder()).size(), 1);
        // RemoveSoundFiles keeps the named ayah's copy.
        StoreRecitation(20, 1);
        CopySoundFile(1, 20);
        RemoveSoundFiles(20, 2);
        QCOMPARE(copiesIn(RecitationFolder()), QStringList{QFileInfo(GetSoundFileName(20, 2)).fileName()});
        RemoveSoundFiles(0, 0);
        QVERIFY(copiesIn(RecitationFolder()).isEmpty());
    }

    // A copy made ready ahead is restored, left alone by its recitation,
    // played, and deleted by the next stop; nothing is made ready without
    // a stored recitation or without sound output, and nothing is logged.
    void preparedAhead_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("sound");
        QTest::newRow("stored recitation") << true << true;
        QTest::newRow("no stored recitation") << false << true;
        QTest::newRow("no sound output") << true << false;
    }
    void preparedAhead()
    {
        QFETCH(bool, stored);
        QFETCH(bool, sound);
        SetSoundOutput(sound);
        const QByteArray storedBytes = stored ? StoreRecitation(2, 6, 200) : QByteArray();
        MediaPlayer player;
        PrepareRecitation(player, 2, 6);
        const QString copy = GetSoundFileName(2, 6);
        QCOMPARE(QFile::exists(copy), stored && sound);
        QVERIFY(TestFiles::LogEntries().isEmpty());
        if (!stored || !sound)
            return;
        const QByteArray prepared = TestFiles::ReadAll(copy);
        QCOMPARE(prepared.left(4), QByteArray("RIFF"));
        QCOMPARE(prepared.mid(8, 7), QByteArray("WAVEfmt"));
        QCOMPARE(prepared.mid(15), storedBytes.mid(15));
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 2, 6)), storedBytes);
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QCOMPARE(StartRecite(player, 2, 6, true), englishStarted(2, 6));
        QCOMPARE(TestFiles::ReadAll(copy), prepared);
        QVERIFY(ends.wait(5000));
        StartRecite(player, 0, 0, false);
        QVERIFY(!QFile::exists(copy));
    }

    // The end of the run removes the copies and their folder.
    void exitRemovesTheFolder()
    {
        StoreRecitation(2, 5);
        MediaPlayer player;
        StartRecite(player, 2, 5, true);
        player.SetFileName(QString());
        const QString folder = RecitationFolder();
        QVERIFY(QFile::exists(GetSoundFileName(2, 5)));
        RunExitCleanup();
        QVERIFY(!QDir(folder).exists());
        // A later recitation makes a new folder.
        StartRecite(player, 2, 5, true);
        QVERIFY(QFile::exists(GetSoundFileName(2, 5)));
        QVERIFY(RecitationFolder() != folder);
        StartRecite(player, 0, 0, false);
    }

    // A cleaner of temporary files removes the run's folder of copies while
    // the reader runs: the next ayah is still recited, to its end.
    void copyFolderRemovedMidRun()
    {
        StoreRecitation(2, 5);
        StoreRecitation(2, 6, 250);
        MediaPlayer player;
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        const QString before = RecitationFolder();
        QVERIFY(QDir(before).removeRecursively());
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QCOMPARE(StartRecite(player, 2, 6, true), englishStarted(2, 6));
        QVERIFY(QFile::exists(GetSoundFileName(2, 6)));
        QCOMPARE(player.FileName(), GetSoundFileName(2, 6));
        QVERIFY(ends.wait(5000));
        QCOMPARE(ends.count(), 1);
        // The new folder is private too, and the stop empties it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther;
        QVERIFY(!(QFile::permissions(QDir(RecitationFolder()).path()) & others));
        StartRecite(player, 0, 0, false);
        QVERIFY(copiesIn(RecitationFolder()).isEmpty());
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // At start-up the folders of copies left by runs that have ended go;
    // a running reader's folder and anything not the reader's stay.
    void finishedRunsFoldersRemoved()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        // A process that has ended, and one that runs.
        QProcess ended;
        ended.start(QStringLiteral("sleep"), {QStringLiteral("0")});
        QVERIFY(ended.waitForStarted());
        const qint64 deadPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QProcess running;
        running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        const qint64 livePid = running.processId();
        const qint64 ownPid = QCoreApplication::applicationPid();
        auto folderName = [](qint64 pid, const char *tail) {
            return QStringLiteral("marvendi-recitation-%1-%2").arg(pid).arg(QLatin1String(tail));
        };
        struct Entry { QString name; bool removed; };
        const QList<Entry> folders{
            {folderName(deadPid, "aB3xYz"), true},           // a run that has ended
            {folderName(ownPid, "aB3xYz"), false},           // this run
            {folderName(livePid, "aB3xYz"), false},          // another run still going
            {QStringLiteral("marvendi-recitation-aB3xYz"), false},        // no process named
            {folderName(deadPid, "aB3xYz-x"), false},        // not the reader's name
            {QStringLiteral("other-%1-aB3xYz").arg(deadPid), false},
        };
        for (const Entry &entry : folders) {
            QVERIFY(QDir(parent.path()).mkpath(entry.name));
            QVERIFY(WriteFileBytes(parent.path() + u'/' + entry.name + QStringLiteral("/ycopyz.qvs"), "copy"));
        }
        // A link under the reader's name, pointing at a folder of someone
        // else's files: neither goes.
        const QString target = parent.path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(target));
        QVERIFY(WriteFileBytes(target + QStringLiteral("/kept.txt"), "kept"));
        const QString link = parent.path() + u'/' + folderName(deadPid, "lNk123");
        QVERIFY(QFile::link(target, link));
        // A file under the reader's name is no folder.
        QVERIFY(WriteFileBytes(parent.path() + u'/' + folderName(deadPid, "fiLe12"), "file"));
        // Another user's folder stays (only where this test may give one away).
        QString foreign;
        if (geteuid() == 0) {
            foreign = parent.path() + u'/' + folderName(deadPid, "oTher1");
            QVERIFY(QDir().mkpath(foreign));
            QCOMPARE(chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        }

        QCOMPARE(RemoveFinishedRunsRecitationFolders(parent.path()), 1);
        for (const Entry &entry : folders)
            QVERIFY2(QFileInfo::exists(parent.path() + u'/' + entry.name) != entry.removed, qPrintable(entry.name));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFile::exists(target + QStringLiteral("/kept.txt")));
        QVERIFY(QFile::exists(parent.path() + u'/' + folderName(deadPid, "fiLe12")));
        if (!foreign.isEmpty())
            QVERIFY(QFileInfo(foreign).isDir());
        QVERIFY(TestFiles::LogEntries().isEmpty());
        running.kill();
        running.waitForFinished();
    }

    // This run's folder carries its process number, so that later runs
    // can tell it from the folder of a run that has ended.
    void ownFolderNamesTheRun()
    {
        const QString name = QFileInfo(QDir(RecitationFolder()).path()).fileName();
        QVERIFY2(name.startsWith(QStringLiteral("marvendi-recitation-%1-").arg(QCoreApplication::applicationPid())),
                 qPrintable(name));
        // The shared temporary folder may hold folders of other runs, ended
        // or still going (tests run side by side): only this run's own
        // folder is sure to be there after the sweep.
        RemoveFinishedRunsRecitationFolders(QFileInfo(QDir(RecitationFolder()).path()).path());
        QVERIFY(QDir(RecitationFolder()).exists());
    }

    // A quick walk through many ayahs, stopping between them, while each
    // recitation is still being opened: the player never hangs, and the
    // last ayah plays to its end.
    void quickWalkThroughAyahs()
    {
        const int count = 120;
        for (int a = 1; a <= count; ++a)
            StoreRecitation(2, a, 8000, 16000);
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        for (int round = 0; round < 3; ++round) {
            for (int a = 1; a <= count; ++a) {
                StartRecite(player, 0, 0, false);
                QCoreApplication::processEvents();
                QCOMPARE(StartRecite(player, 2, qint16(a), true), englishStarted(2, a));
            }
        }
        StoreRecitation(2, 200, 150);
        QCOMPARE(StartRecite(player, 2, 200, true), englishStarted(2, 200));
        QVERIFY(ends.wait(5000));
        QCOMPARE(ends.count(), 1);
        QCOMPARE(player.FileName(), GetSoundFileName(2, 200));
        StartRecite(player, 0, 0, false);
    }

    // The real player plays a restored copy to its end and says so.
    void recitationPlaysToItsEnd()
    {
        StoreRecitation(9, 1, 250);
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QCOMPARE(StartRecite(player, 9, 1, true), englishStarted(9, 1));
        QVERIFY(ends.wait(5000));
        QCOMPARE(ends.count(), 1);
        QVERIFY(TestFiles::LogEntries().isEmpty());
        StartRecite(player, 0, 0, false);
    }

    // A tone of the generated data folder, when one is at hand.
    void dataFolderTonePlaysToItsEnd()
    {
        const QString data = qEnvironmentVariable("MARVENDI_TEST_DATA");
        if (data.isEmpty())
            QSKIP("MARVENDI_TEST_DATA is not set");
        SoundFolder = QDir(data).absoluteFilePath(QStringLiteral("Data1")) + QLatin1Char('/');
        QVERIFY(QFile::exists(StoredRecitationFileName(SoundFolder, 1, 1)));
        const QByteArray stored = TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 1, 1));
        MediaPlayer player;
        QSignalSpy ends(&player, &MediaPlayer::EndOfStream);
        QCOMPARE(StartRecite(player, 1, 1, true), englishStarted(1, 1));
        QVERIFY(ends.wait(60000));
        QCOMPARE(ends.count(), 1);
        StartRecite(player, 0, 0, false);
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 1, 1)), stored);
    }
};

QTEST_MAIN(TestRecitation)
#include "test_recitation.moc"
