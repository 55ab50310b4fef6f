#include "recitation/RecitationFixture.h"
#include "support/Waits.h"

#include "TestFiles.h"
#include "PrivateSoundServer.h"
#include "RecitationThreads.h"
#include "SilentSoundServer.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/HandlerGuard.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/RestoredFile.h"
#include "core/Recitation.h"
#include "platform/PlatformFacts.h"

#include <QDir>

#include <atomic>
#include <QDirIterator>
#include <QPointer>
#include <QWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/fsuid.h>
#include <unistd.h>


using namespace RecitationFixture;

namespace {
// Every file and folder under folder, with its bytes (links as links).
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            contents.insert(entry.filePath(), "link to " + entry.symLinkTarget().toUtf8());
        else if (entry.isDir())
            contents.insert(entry.filePath(), "folder");
        else
            contents.insert(entry.filePath(), TestFiles::ReadAll(entry.filePath()));
    }
    return contents;
}
QString englishStarted(int s, int a)
{
    return QStringLiteral("Now Reciting Sura %1 Aya %2").arg(s).arg(a);
}
// Stores the bytes as the stored recitation of the ayah, scrambled.
void storeWav(int surath, int ayath, QByteArray wav)
{
    ScrambleHeader(wav, ScrambledKind::Wav);
    QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, surath, ayath), wav));
}

// Files are read as an ordinary user while it lives: the superuser, as the
// tests may run, reads any file whatever its permissions.
class OrdinaryFileUser
{
public:
    OrdinaryFileUser()
    {
        if (geteuid() == 0)
            setfsuid(65534);
    }
    ~OrdinaryFileUser()
    {
        if (geteuid() == 0)
            setfsuid(0);
    }
};

// The player's reports, counted.
struct Reports
{
    explicit Reports(AyahReciter &player)
        : due(&player, &RecitationPlayer::ItemDue), ended(&player, &RecitationPlayer::ItemEnded),
          failed(&player, &RecitationPlayer::ItemFailed), over(&player, &RecitationPlayer::SequenceEnded),
          lost(&player, &RecitationPlayer::OutputLost)
    {
    }
    // Waits for the sequence to end; false when it never does or the
    // output is lost instead (Why says which).
    bool WaitForTheEnd(int count = 1)
    {
        return Waits::For([&] { return over.count() >= count || !lost.isEmpty(); }) && lost.isEmpty();
    }
    QByteArray Why() const
    {
        if (!lost.isEmpty())
            return "output lost: " + lost.first().at(0).toString().toUtf8();
        return QByteArray::number(over.count()) + " ends of the sequence";
    }
    QSignalSpy due, ended, failed, over, lost;
};

// A window whose player's failures and losses are watched, as every
// window watches its own.
struct WatchedPlayer
{
    QWidget window;
    AyahReciter *player = new AyahReciter(&window);
    HandlerState state;
    int stops = 0;
    QStringList statuses; // the status text each stop gave
    WatchedPlayer()
    {
        WatchRecitation(*player, window, state, [this](const QString &status) {
            ++stops;
            statuses << status;
        });
    }
};

// The ayah and the one after it.
AyahSequence twoAyahs(int surath, int ayath)
{
    return [surath, ayath](qint64 index) -> std::optional<RecitedAyah> {
        return index < 2 ? std::optional(RecitedAyah{qint16(surath), qint16(ayath + index)}) : std::nullopt;
    };
}

// The surah's name in the surah table, in the interface language.
QString surahName(int surath)
{
    return GetSurathName(qint16(surath), InterfaceLanguage);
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
        dir = std::make_unique<QTemporaryDir>();
        LogFolder = dir->path() + QStringLiteral("/log-");
        QVERIFY(Install(dir->path()));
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
        AyahReciter player;
        QCOMPARE(StartRecite(player, qint16(surah), qint16(ayah), start), expected);
        QCOMPARE(player.Reciting(), start);
        QCOMPARE(player.CurrentAyah(), start ? std::optional(RecitedAyah{qint16(surah), qint16(ayah)}) : std::nullopt);
        QVERIFY(messages.isEmpty());
        StartRecite(player, 0, 0, false);
        QVERIFY(!player.Reciting());
    }

    // Recitation writes no file anywhere: not into the data folder, not
    // into the temporary folder; a folder or a link that another user put
    // where the reader once kept its copies, under the name it gave them,
    // is left alone, and the files it leads to stay as they are.
    void recitationWritesNothing()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        QCOMPARE(QDir::tempPath(), QDir(temp.path()).canonicalPath());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        const QString planted = temp.path() + QStringLiteral("/marvendi-recitation-") + pid + QStringLiteral("-aB3xYz");
        QVERIFY(QDir().mkpath(planted));
        QVERIFY(WriteFileBytes(planted + QStringLiteral("/y002b005z.qvs"), "someone else's"));
        const QString victims = temp.path() + QStringLiteral("/victims");
        QVERIFY(QDir().mkpath(victims));
        const QString victim = victims + QStringLiteral("/victim.qvs");
        QVERIFY(WriteFileBytes(victim, "not a sound at all, and read-only"));
        QVERIFY(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(QFile::link(victims, temp.path() + QStringLiteral("/marvendi-recitation-") + pid
                                         + QStringLiteral("-lNk123")));
        StoreRecitation(2, 5);
        StoreRecitation(2, 6, 150);
        const QFileDevice::Permissions victimPermissions = QFile::permissions(victim);
        const QMap<QString, QByteArray> tempBefore = contentsOf(temp.path());
        const QMap<QString, QByteArray> dataBefore = contentsOf(DataFolder);
        AyahReciter player;
        QLabel label;
        Reports reports(player);
        QCOMPARE(StartRecite(player, 2, 5, true, twoAyahs(2, 5)), englishStarted(2, 5));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.ended.count(), 2);
        QCOMPARE(StartRecite(player, 0, 0, false), NotRecitingText);
        StartRecite(player, 2, 5, true);
        QCOMPARE(StopRecite(player, label), false);
        QCOMPARE(contentsOf(temp.path()), tempBefore);
        QCOMPARE(contentsOf(DataFolder), dataBefore);
        QCOMPARE(QFile::permissions(victim), victimPermissions);
        QVERIFY(TestFiles::LogEntries().isEmpty());
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    }

    // The stored file is byte for byte the same after any number of
    // recitations and stops.
    void storedFilesNeverChange()
    {
        const QByteArray stored25 = StoreRecitation(2, 5);
        const QByteArray stored26 = StoreRecitation(2, 6);
        AyahReciter player;
        QLabel label;
        for (int round = 0; round < 3; ++round) {
            StartRecite(player, 2, 5, true);
            StartRecite(player, 2, 6, true);
            StartRecite(player, 2, 5, true);
            QCOMPARE(player.CurrentAyah(), std::optional(RecitedAyah{2, 5}));
            QVERIFY(player.Reciting());
            if (round == 1)
                StopRecite(player, label);
            else
                StartRecite(player, 0, 0, false);
        }
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 2, 5)), stored25);
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 2, 6)), stored26);
    }

    // Each recitation reads the stored file as it is then: its length is
    // told as it comes; a file gone meanwhile leaves nothing to recite.
    void storedFileReadAtEachRecitation()
    {
        StoreRecitation(2, 5, 200);
        AyahReciter player;
        Reports reports(player);
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        QVERIFY(reports.due.wait(Waits::Deadline));
        QCOMPARE(reports.due.last().at(1).toDouble(), 0.2);
        StoreRecitation(2, 5, 400);
        QCOMPARE(StartRecite(player, 2, 5, true), englishStarted(2, 5));
        QVERIFY(reports.due.wait(Waits::Deadline));
        QCOMPARE(reports.due.last().at(1).toDouble(), 0.4);
        QVERIFY(QFile::remove(StoredRecitationFileName(SoundFolder, 2, 5)));
        QCOMPARE(StartRecite(player, 2, 5, true), QStringLiteral("Not Reciting"));
        QVERIFY(!player.Reciting());
    }

    void oneStopEndsRecitation_data()
    {
        QTest::addColumn<bool>("byStopRecite");
        QTest::newRow("StartRecite with start false") << false;
        QTest::newRow("StopRecite") << true;
    }
    void oneStopEndsRecitation()
    {
        QFETCH(bool, byStopRecite);
        AyahReciter player;
        Reports reports(player);
        const QList<QPair<int, int>> ayahs{{1, 1}, {2, 5}, {114, 6}};
        for (const auto &[s, a] : ayahs) {
            StoreRecitation(s, a, 2000);
            QCOMPARE(StartRecite(player, qint16(s), qint16(a), true), englishStarted(s, a));
        }
        QVERIFY(player.Reciting());
        QVERIFY(reports.due.wait(Waits::Deadline));
        if (byStopRecite) {
            QLabel label(QStringLiteral("Now Reciting Sura 114 Aya 6"));
            QCOMPARE(StopRecite(player, label), false);
            QCOMPARE(label.text(), QString());
        } else {
            QCOMPARE(StartRecite(player, 0, 0, false), QStringLiteral("Not Reciting"));
        }
        QVERIFY(!player.Reciting());
        QVERIFY(!player.CurrentAyah());
        // Nothing more is reported of it, and the stored recitations stay.
        QVERIFY(Waits::NeverWithin(2500, [&] { return reports.ended.count() + reports.over.count() > 0; }));
        for (const auto &[s, a] : ayahs)
            QVERIFY(QFile::exists(StoredRecitationFileName(SoundFolder, s, a)));
    }

    // A stop with nothing playing answers the stopped text and deletes
    // nothing.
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
        const QStringList dataFiles = QDir(DataFolder).entryList(QDir::Files);
        AyahReciter player;
        QLabel label(QStringLiteral("x"));
        if (byStopRecite)
            QCOMPARE(StopRecite(player, label), false);
        else
            QCOMPARE(StartRecite(player, 0, 0, false), QStringLiteral("Not Reciting"));
        QCOMPARE(QDir(DataFolder).entryList(QDir::Files), dataFiles);
        QVERIFY(messages.isEmpty());
    }

    // Without a sound output (no server; a server that takes the connection
    // and never answers; only the dummy output of a machine without a sound
    // card) a start does not wait for the server: it answers at once, and
    // the player's own answer brings the no-sound-device message, once,
    // and recitation off with the empty status text. Each start asks anew.
    void noSoundDevice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("output");
        for (const char *output : {"no server", "a server that never answers", "only a dummy output"})
            QTest::addRow("English, %s", output) << "English" << output;
        QTest::addRow("Malayalam, no server") << "Malayalam" << "no server";
    }
    void noSoundDevice()
    {
        QFETCH(QString, language);
        QFETCH(QString, output);
        InterfaceLanguage = language;
        const QString message = language == QLatin1String("English") ? NoSoundCardText : Fixture::MessageText(38);
        const QString started = language == QLatin1String("English") ? englishStarted(2, 5) : malayalamStarted(2, 5);
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        SilentSoundServer silent;
        PrivateSoundServer dummy;
        QString why;
        if (output == QLatin1String("no server")) {
            PrivateSoundServer::UseNone();
        } else if (output == QLatin1String("a server that never answers")) {
            QVERIFY(silent.Listening());
            qputenv("PULSE_SERVER", silent.Address());
        } else {
            QVERIFY2(dummy.Start(&why, {.sinkName = QStringLiteral("auto_null")}), qPrintable(why));
        }
        WAIT_VERIFY(RecitationThreads::Gone());
        StoreRecitation(2, 5);
        {
            WatchedPlayer watched;
            for (int start = 1; start <= 2; ++start) {
                QCOMPARE(StartRecite(*watched.player, 2, 5, true), started);
                // Nothing waited for the server meanwhile.
                QCOMPARE(messages.size(), start - 1);
                WAIT_COMPARE(messages.size(), start);
                QCOMPARE(messages.last(), message);
                QCOMPARE(messageButtons.last(), 1);
                QCOMPARE(watched.statuses, QStringList(start, QString()));
                QVERIFY(!watched.player->Reciting());
            }
        }
        qputenv("PULSE_SERVER", suiteServer);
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
        AyahReciter player;
        StartRecite(player, 2, 5, true);
        QCOMPARE(StartRecite(player, 2, 6, true), expected);
        QVERIFY(!player.Reciting());
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QStringLiteral("StartRecite")));
        QVERIFY(log.first().contains(QStringLiteral("MainModule")));
        QVERIFY(log.first().contains(QFileInfo(StoredRecitationFileName(SoundFolder, 2, 6)).fileName()));
        QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Surath Name")), surahName(2));
        QVERIFY(messages.isEmpty());
    }

    // A stored recitation that holds no playable samples: the player's
    // failure is logged in its turn with the ayah and the surah's name from
    // the surah table, in the interface language; nothing plays and no end
    // is reported, and the recitation is over.
    void unplayableRecitationIsLogged_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Malayalam") << "Malayalam";
    }
    void unplayableRecitationIsLogged()
    {
        QFETCH(QString, language);
        InterfaceLanguage = language;
        QByteArray damaged = MakeToneWav(300).left(44) + QByteArray(64, '\x7F');
        damaged.replace(20, 2, QByteArray("\x55\x55", 2)); // an unknown sample format
        storeWav(2, 5, damaged);
        WatchedPlayer watched;
        Reports reports(*watched.player);
        QCOMPARE(StartRecite(*watched.player, 2, 5, true), InterfaceLanguage == QLatin1String("English")
                                                                ? englishStarted(2, 5)
                                                                : malayalamStarted(2, 5));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.failed.count(), 1);
        QCOMPARE(reports.ended.count(), 0);
        QVERIFY(!watched.player->Reciting());
        const QStringList first = TestFiles::LogEntries();
        QCOMPARE(first.size(), 1);
        QVERIFY(first.first().contains(QStringLiteral("StartRecite")));
        QVERIFY(first.first().contains(QStringLiteral("MainModule")));
        QVERIFY(first.first().contains(QFileInfo(StoredRecitationFileName(SoundFolder, 2, 5)).fileName()));
        QCOMPARE(TestFiles::LogField(first.first(), QStringLiteral("Surath Number")), QStringLiteral("2"));
        QCOMPARE(TestFiles::LogField(first.first(), QStringLiteral("Surath Name")), surahName(2));
        QCOMPARE(TestFiles::LogField(first.first(), QStringLiteral("Ayath Number")), QStringLiteral("5"));
        // Nobody filled the list of names the result lists use.
        QVERIFY(SurathNameArray[1].isEmpty());
        // The next start on the same player is logged again, once.
        StartRecite(*watched.player, 2, 5, true);
        QVERIFY2(reports.WaitForTheEnd(2), reports.Why());
        QCOMPARE(TestFiles::LogEntries().size(), 2);
        QCOMPARE(watched.stops, 0);
    }

    // Every form a recitation may take plays to its end, its length told
    // as it comes, and nothing is logged.
    void wavFormsPlay_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("extensible");
        QTest::newRow("8-bit PCM, 11,025 Hz") << int(WavForm::Pcm8) << 11025 << 1 << false;
        QTest::newRow("16-bit PCM, stereo 44,100 Hz") << int(WavForm::Pcm16) << 44100 << 2 << false;
        QTest::newRow("24-bit PCM, 22,050 Hz") << int(WavForm::Pcm24) << 22050 << 1 << false;
        QTest::newRow("32-bit PCM, stereo 16,000 Hz") << int(WavForm::Pcm32) << 16000 << 2 << false;
        QTest::newRow("32-bit float, 22,050 Hz") << int(WavForm::Float32) << 22050 << 1 << false;
        QTest::newRow("extensible 16-bit PCM") << int(WavForm::Pcm16) << 22050 << 1 << true;
        QTest::newRow("extensible 24-bit PCM, stereo") << int(WavForm::Pcm24) << 48000 << 2 << true;
        QTest::newRow("extensible 32-bit float") << int(WavForm::Float32) << 11025 << 1 << true;
    }
    void wavFormsPlay()
    {
        QFETCH(int, form);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(bool, extensible);
        storeWav(2, 5, MakeWav(300, 440, rate, channels, WavForm(form), extensible));
        WatchedPlayer watched;
        Reports reports(*watched.player);
        QCOMPARE(StartRecite(*watched.player, 2, 5, true), englishStarted(2, 5));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.due.count(), 1);
        const double seconds = reports.due.first().at(1).toDouble();
        QVERIFY2(qAbs(seconds - 0.3) < 0.001, qPrintable(QString::number(seconds)));
        QCOMPARE(reports.ended.count(), 1);
        QCOMPARE(reports.failed.count(), 0);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // A recitation the reader may not read: its opening says so in the
    // read error's own words (which the player's failure then carries).
    void unreadableRecitationGivesTheReadError()
    {
        StoreRecitation(2, 5);
        const QString path = StoredRecitationFileName(SoundFolder, 2, 5);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(dir->path(), all));
        QVERIFY(QFile::setPermissions(DataFolder, all));
        QString error;
        {
            OrdinaryFileUser reader;
            QVERIFY(!OpenRestoredFile(path, ScrambledKind::Wav, &error));
        }
        QVERIFY2(error.contains(QStringLiteral("Permission denied")), qPrintable(error));
        // Readable again, it opens with its header restored as it is read.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const std::unique_ptr<QIODevice> file = OpenRestoredFile(path, ScrambledKind::Wav, &error);
        QVERIFY(file);
        QVERIFY(file->seek(8));
        QCOMPARE(file->read(4), QByteArray("WAVE"));
        QVERIFY(file->seek(0));
        QCOMPARE(file->read(4), QByteArray("RIFF"));
    }

    // A recitation far longer than any ayah's is refused from its header,
    // its samples unread: it is logged with its ayah in its turn, and the
    // ayah before it plays whole.
    void overlongRecitationIsRefused()
    {
        const qint64 size = 40 * 1024 * 1024; // 2,621 s at 8,000 Hz
        QByteArray wav = MakeToneWav(100);
        qToLittleEndian<quint32>(quint32(size - 8), wav.data() + 4);
        qToLittleEndian<quint32>(quint32(size - 44), wav.data() + 40);
        storeWav(2, 5, wav);
        QFile file(StoredRecitationFileName(SoundFolder, 2, 5));
        QVERIFY(file.resize(size)); // the rest is a hole: no disk is spent
        StoreRecitation(2, 4, 300);
        WatchedPlayer watched;
        Reports reports(*watched.player);
        QCOMPARE(StartRecite(*watched.player, 2, 4, true, twoAyahs(2, 4)), englishStarted(2, 4));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.ended.count(), 1);
        QCOMPARE(reports.failed.count(), 1);
        QCOMPARE(reports.failed.first().at(0).toLongLong(), 1);
        const QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(QStringLiteral("2621 s")), qPrintable(log.first()));
        QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Surath Number")), QStringLiteral("2"));
        QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Ayath Number")), QStringLiteral("5"));
    }

    // A lost sound output is said once, through the window's guard, however
    // many reports of it come while its message is up. A window freed while
    // the message is up is left alone.
    void lostOutputSaidOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closeMeanwhile");
        QTest::newRow("English") << "English" << NoSoundCardText << false;
        QTest::newRow("Malayalam") << "Malayalam" << Fixture::MessageText(38) << false;
        QTest::newRow("window freed under the message") << "English" << NoSoundCardText << true;
    }
    void lostOutputSaidOnce()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(bool, closeMeanwhile);
        InterfaceLanguage = language;
        QPointer<QWidget> window = new QWidget;
        auto *player = new AyahReciter(window);
        HandlerState state;
        int stops = 0;
        WatchRecitation(*player, *window, state, [&stops](const QString &) { ++stops; });
        // While the message is up, more reports come than it can answer.
        SetMessageBoxHook([&](frmMessageBox &box) {
            messages << box.Tag;
            for (int i = 0; i < 5; ++i)
                emit player->OutputLost(QStringLiteral("again"), false);
            QCoreApplication::processEvents();
            if (closeMeanwhile)
                delete window;
            QCoreApplication::processEvents();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        for (int i = 0; i < 3; ++i)
            emit player->OutputLost(QStringLiteral("the server went away"), false);
        WAIT_COMPARE(messages.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(messages, QStringList{message});
        // Every loss puts the window's recitation off (a recitation started
        // while the message is up may be lost again); the message says it once.
        QVERIFY(stops >= 1);
        QCOMPARE(window.isNull(), closeMeanwhile);
        if (window) // the guard's state lives in the window
            QVERIFY(!state.running);
        // Each loss is in the log.
        QVERIFY(!TestFiles::LogEntries().isEmpty());
        delete window;
    }

    // What follows the ayah is recited on in its turn when the window asks
    // for it after the ayah before has ended; a missing one is logged when
    // its turn comes, and nothing after it is recited.
    void onwardRecitedInTurn_data()
    {
        QTest::addColumn<bool>("secondStored");
        QTest::newRow("every recitation stored") << true;
        QTest::newRow("the second one missing") << false;
    }
    void onwardRecitedInTurn()
    {
        QFETCH(bool, secondStored);
        StoreRecitation(2, 5, 300);
        if (secondStored)
            StoreRecitation(2, 6, 200);
        StoreRecitation(2, 7, 200);
        const AyahSequence onward = [](qint64 index) -> std::optional<RecitedAyah> {
            return index < 3 ? std::optional(RecitedAyah{2, qint16(5 + index)}) : std::nullopt;
        };
        WatchedPlayer watched;
        AyahReciter &player = *watched.player;
        Reports reports(player);
        QList<RecitedAyah> ended;
        connect(&player, &RecitationPlayer::ItemEnded, this, [&](qint64, quint64 key) {
            ended << AyahReciter::AyahOf(key);
            // The window shows the next ayah and asks for it: it plays on.
            const RecitedAyah next{2, qint16(ended.last().ayath + 1)};
            if (next.ayath > 7)
                return;
            QVERIFY(player.MovedOnTo(next));
            StartRecite(player, next.surath, next.ayath, true, [next](qint64 i) -> std::optional<RecitedAyah> {
                return i <= 7 - next.ayath ? std::optional(RecitedAyah{2, qint16(next.ayath + i)}) : std::nullopt;
            });
        });
        QCOMPARE(StartRecite(player, 2, 5, true, onward), englishStarted(2, 5));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        if (secondStored) {
            QCOMPARE(ended, (QList<RecitedAyah>{{2, 5}, {2, 6}, {2, 7}}));
            QVERIFY(TestFiles::LogEntries().isEmpty());
        } else {
            // Nothing after the missing one plays.
            QCOMPARE(ended, (QList<RecitedAyah>{{2, 5}}));
            QCOMPARE(reports.failed.count(), 1);
            const QStringList log = TestFiles::LogEntries();
            QCOMPARE(log.size(), 1);
            QVERIFY(log.first().contains(QStringLiteral("File not found")));
            QCOMPARE(TestFiles::LogField(log.first(), QStringLiteral("Ayath Number")), QStringLiteral("6"));
        }
        QVERIFY(!player.Reciting());
    }

    // The window hands over what follows at every ayah (continuous
    // recitation, the box ticked and cleared): the player keeps the last
    // hand-over only, and it is let go of at a stop.
    void handOversKeepOneSequence()
    {
        StoreRecitation(2, 5, 3000);
        StoreRecitation(2, 6, 300);
        auto alive = std::make_shared<std::atomic_int>(0);
        struct Counted
        {
            std::shared_ptr<std::atomic_int> alive;
            explicit Counted(std::shared_ptr<std::atomic_int> a) : alive(std::move(a)) { ++*alive; }
            Counted(const Counted &other) : alive(other.alive) { ++*alive; }
            Counted &operator=(const Counted &) = delete;
            ~Counted() { --*alive; }
            std::optional<RecitedAyah> operator()(qint64 index) const
            {
                return index < 2 ? std::optional(RecitedAyah{2, qint16(5 + index)}) : std::nullopt;
            }
        };
        AyahReciter player;
        Reports reports(player);
        QCOMPARE(StartRecite(player, 2, 5, true, Counted(alive)), englishStarted(2, 5));
        QVERIFY(reports.due.wait(Waits::Deadline));
        for (int i = 0; i < 2000; ++i)
            player.ReplaceFollowingAyahs(Counted(alive));
        QVERIFY2(*alive <= 2, qPrintable(QStringLiteral("%1 sequences kept").arg(alive->load())));
        QCOMPARE(player.CurrentAyah(), std::optional(RecitedAyah{2, 5}));
        QCOMPARE(player.AyahAt(player.CurrentIndex() + 1), std::optional(RecitedAyah{2, 6}));
        StartRecite(player, 0, 0, false);
        // Let go of by the engine too, once its thread takes the stop.
        WAIT_COMPARE(alive->load(), 0);
    }

    // A quick walk through many ayahs, stopping between them, while each
    // recitation is still being read: the player never hangs, and the last
    // ayah plays to its end.
    void quickWalkThroughAyahs()
    {
        const int count = 120;
        for (int a = 1; a <= count; ++a)
            StoreRecitation(2, a, 8000, 16000);
        AyahReciter player;
        Reports reports(player);
        for (int round = 0; round < 3; ++round) {
            for (int a = 1; a <= count; ++a) {
                StartRecite(player, 0, 0, false);
                QCoreApplication::processEvents();
                QCOMPARE(StartRecite(player, 2, qint16(a), true), englishStarted(2, a));
            }
        }
        StoreRecitation(2, 200, 150);
        QCOMPARE(StartRecite(player, 2, 200, true), englishStarted(2, 200));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.ended.count(), 1);
        QCOMPARE(AyahReciter::AyahOf(reports.ended.first().at(1).toULongLong()), (RecitedAyah{2, 200}));
        StartRecite(player, 0, 0, false);
    }

    // A stored recitation plays to its end and the player says so.
    void recitationPlaysToItsEnd()
    {
        StoreRecitation(9, 1, 250);
        AyahReciter player;
        Reports reports(player);
        QCOMPARE(StartRecite(player, 9, 1, true), englishStarted(9, 1));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.ended.count(), 1);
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
        AyahReciter player;
        Reports reports(player);
        QCOMPARE(StartRecite(player, 1, 1, true), englishStarted(1, 1));
        QVERIFY2(reports.WaitForTheEnd(), reports.Why());
        QCOMPARE(reports.ended.count(), 1);
        StartRecite(player, 0, 0, false);
        QCOMPARE(TestFiles::ReadAll(StoredRecitationFileName(SoundFolder, 1, 1)), stored);
    }
};

QTEST_MAIN(TestRecitation)
#include "test_recitation.moc"
