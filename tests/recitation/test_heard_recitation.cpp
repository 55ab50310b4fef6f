// Recitation as a listener hears it: a private sound server with a null
// sink plays what the reader sends, and the sink's monitor is recorded, at
// every output: a sink kept shallow, as a sound card runs, and kept two
// seconds deep, as a desktop's output runs with one program playing (and
// PipeWire's PulseAudio service, as deep). A single ayah of real length,
// continuous recitation (the Malayalam reading window) and a lesson: every
// clip must be heard, in order, once and whole, a lesson's pauses must last
// at least their length, and a lesson that ends plays nothing more.
#include "support/ReadingWindowTestSupport.h"
#include "HeardSound.h"
#include "TestFiles.h"
#include "PatientSoundOutput.h"
#include "PrivateSoundServer.h"
#include "SoundOutputs.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/FileNameCodes.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "core/ScrambledFiles.h"
#include "core/SkinnedWindow.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "platform/RecitationPlayer.h"
#include "ayahs/AyahNavigation.h"
#include "platform/PlatformFacts.h"
#include "reading/frmMalayalamTranslation.h"
#include "recitation/PlayerClips.h"
#include "recitation/ToneWav.h"
#include "tools/datagen/MediaWriters.h"
#include "support/Waits.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QSignalSpy>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>

namespace {
// The tones of the tests that follow every clip: as long as a short ayah,
// each of its ayah's pitch, at the recording's rate, so that what is heard
// can be told from the clip's own samples.
constexpr double AyahClipMs = 1000;
constexpr int RecordRate = PrivateSoundServer::RecordRate;

QByteArray ayahTone(int surah, int ayah)
{
    return ToneWav(surah * 7 + ayah, AyahClipMs / 1000.0, RecordRate);
}

// The samples of a 16-bit mono WAV.
QByteArray samplesOf(const QByteArray &wav)
{
    const qsizetype data = wav.indexOf("data");
    return data < 0 ? QByteArray() : wav.mid(data + 8);
}

// A listener hears a sound at any level above this (tiny-folder tones and
// anything that merely shows that something plays).
constexpr int Threshold = 2000;
constexpr double SplitMs = 3;
// How far a clip's measured length may fall short of its samples before
// samples count as lost: the alignment places a clip to well within this.
constexpr double LostMs = 2;
}

class TestHeardRecitation : public QObject
{
    Q_OBJECT
    SoundOutputs outputs;
    // The output of the test running now (the suite's own kind unless the
    // test runs at another).
    PrivateSoundServer *server = nullptr;
    QTemporaryDir logDir;
    QByteArray lastRecording; // what checkHeard heard
    QTemporaryDir soundDir;
    QString programFolder;

    // The ayahs of surahs from..to recited from tones of AyahClipMs, of the
    // same pitches as the tiny folder's, in a sound folder of the test's own.
    void reciteAyahTones(int fromSurah, int toSurah)
    {
        SoundFolder = soundDir.path() + QLatin1Char('/');
        for (int s = fromSurah; s <= toSurah; ++s)
            for (int a = 1; a <= GetTotalAyaths(qint16(s)); ++a) {
                QByteArray wav = ayahTone(s, a);
                ScrambleHeader(wav, ScrambledKind::Wav);
                QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, s, a), wav));
            }
    }

    // The last count ayahs of the book, in order.
    static QList<std::pair<int, int>> lastAyahs(int count)
    {
        QList<std::pair<int, int>> ayahs;
        for (int s = LastSurath; ayahs.size() < count && s >= 1; --s)
            for (int a = GetTotalAyaths(qint16(s)); a >= 1 && ayahs.size() < count; --a)
                ayahs.prepend({s, a});
        return ayahs;
    }

    frmMalayalamTranslation &openReading(std::pair<int, int> ayah)
    {
        StartSurathNumber = qint16(ayah.first);
        StartAyathNumber = qint16(ayah.second);
        frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
        w.show();
        w.Form_Activate();
        return w;
    }

    static QList<QByteArray> tonesOf(const QList<std::pair<int, int>> &ayahs)
    {
        QList<QByteArray> tones;
        for (const auto &[surah, ayah] : ayahs)
            tones << samplesOf(ayahTone(surah, ayah));
        return tones;
    }

    static QList<SoundRun> runsIn(const QByteArray &recording)
    {
        return FindSoundRuns(recording, RecordRate, Threshold, SplitMs, 20);
    }

    QString outputFault; // why the output of the test could not be had

    // Points the process at the output; false (outputFault says why) when
    // its server cannot be had.
    [[nodiscard]] bool useOutput(const PrivateSoundServer::Output &output)
    {
        server = outputs.Use(output, &outputFault);
        // A deep output hands its recorder what it rendered in blocks up to
        // its depth long: the end of a recitation comes that much later.
        recordOnMs = output.depth == PrivateSoundServer::Depth::Shallow ? 1500 : 4000;
        return server;
    }
    int recordOnMs = 1500;

    static void addOutputRows()
    {
        QTest::addColumn<PrivateSoundServer::Output>("output");
    }

    frmLearning &openLesson(int surah, int fromAyah, int toAyah, int repetitions, int extraSeconds)
    {
        StartSurathNumber = qint16(surah);
        StartAyathNumber = qint16(fromAyah);
        frmLearning &w = Forms::Get<frmLearning>();
        w.show();
        w.Form_Activate();
        [&] {
            QVERIFY(w.cmbSurathNumberTo->SetText(QString::number(surah)));
            QVERIFY(w.cmbAyathNumberTo->SetText(QString::number(toAyah)));
            QVERIFY(w.cmbRepetition->SetText(QString::number(repetitions)));
            QVERIFY(w.cmbSeconds->SetText(QString::number(extraSeconds)));
            QCOMPARE(w.cmbAyathLength->Text(), QStringLiteral("0"));
        }();
        return w;
    }

    // Records on until another second and a half of sound has been heard
    // (four at a deep output): the end of what was recited (reported a
    // little ahead) lies behind it, however late the listener is.
    QByteArray recordingToHere()
    {
        const qsizetype until = server->Recorded().size() + 2 * qsizetype(RecordRate) * recordOnMs / 1000;
        [&] { WAIT_VERIFY(server->Recorded().size() >= until); }();
        return server->TakeRecording();
    }

    // What was heard against what was recited, each clip found by its own
    // samples: every clip heard, in order, once, whole (its last samples
    // heard and none lost on the way), and each pause at least its length.
    // How long a silence or a hole lasts depends on the machine as well,
    // and is the benchmark's to hold.
    void checkHeard(const QList<QByteArray> &clips, const QList<double> &pausesMs = {})
    {
        const QByteArray recording = recordingToHere();
        lastRecording = recording;
        AlignOptions options;
        options.farMs = Waits::Deadline;   // however late a clip comes, it is found
        options.firstMs = Waits::Deadline;
        const QList<HeardClip> heard = AlignClips(recording, RecordRate, clips, pausesMs, options);
        const QList<double> holes = HolesMs(heard, clips, RecordRate);
        QStringList what;
        for (qsizetype i = 0; i < heard.size(); ++i)
            what << QStringLiteral("%1:%2-%3ms(x%4)").arg(i).arg(heard[i].startMs, 0, 'f', 1)
                        .arg(heard[i].endMs, 0, 'f', 1).arg(heard[i].heads);
        const QByteArray seen = what.join(u' ').toUtf8();
        for (qsizetype i = 0; i < heard.size(); ++i) {
            QVERIFY2(heard[i].startMs >= 0, qPrintable(QStringLiteral("clip %1 never heard: ").arg(i) + seen));
            QVERIFY2(heard[i].endMs >= 0, qPrintable(QStringLiteral("clip %1 cut short: ").arg(i) + seen));
            QVERIFY2(heard[i].heads == 1, qPrintable(QStringLiteral("clip %1 heard more than once: ").arg(i) + seen));
            QVERIFY2(holes[i] >= -LostMs,
                     qPrintable(QStringLiteral("clip %1 lost %2 ms of samples: ").arg(i).arg(-holes[i]) + seen));
            if (i > 0) {
                const double pause = i < pausesMs.size() ? pausesMs[i] : 0.0;
                QVERIFY2(heard[i].startMs - heard[i - 1].endMs >= pause - LostMs,
                         qPrintable(QStringLiteral("clip %1 came before its pause of %2 ms was over: ").arg(i).arg(pause)
                                    + seen));
            }
        }
    }

private slots:
    void initTestCase()
    {
        programFolder = ReadingTestData::TinyProgramFolder();
        if (programFolder.isEmpty())
            QSKIP("The tiny sample data folder has not been built");
        // Before anything here has used a sound device.
        QVERIFY2(useOutput({}), qPrintable(outputFault));
    }

    void init()
    {
        QVERIFY2(useOutput({}), qPrintable(outputFault));
        ResetGlobalState();
        frmLearning::ResetFields();
        LogFolder = logDir.path() + QLatin1Char('/');
        QVERIFY(ReadingTestData::OpenDataFolder(programFolder));
        // The real answer: the private server's null sink.
        SetPlatform(std::make_unique<PatientSoundOutput>());
        QVERIFY(IsSoundCard());
        SetEndProgramHandler([](int) { QFAIL("the reader would end"); });
        CallingWindow = QStringLiteral("HomeWindow");
    }

    void cleanup()
    {
        SetMessageBoxHook(nullptr);
        if (server)
            server->TakeRecording();
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A single ayah, as long as a real recitation and sounding like one
    // (noise, so that every moment of it is told apart), recited alone:
    // heard from its first sample to its last, nothing of it skipped.
    void singleAyahHeardWhole_data()
    {
        addOutputRows();
        for (const SoundOutputs::Row &row : SoundOutputs::All())
            QTest::newRow(qPrintable(row.name)) << row.output;
    }
    void singleAyahHeardWhole()
    {
        QFETCH(PrivateSoundServer::Output, output);
        QVERIFY2(useOutput(output), qPrintable(outputFault));
        SoundFolder = soundDir.path() + QLatin1Char('/');
        const QByteArray clip = PlayerClips::NoiseWav(8150, RecordRate, 7);
        QByteArray stored = clip;
        ScrambleHeader(stored, ScrambledKind::Wav);
        QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, 1, 2), stored));
        frmMalayalamTranslation &w = openReading({1, 2});
        w.chkRecitation->setChecked(false);
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        WAIT_VERIFY(!w.ReciteActive);
        QCOMPARE(w.lblReciting->text(), NotRecitingStatus());
        const QByteArray samples = samplesOf(clip);
        checkHeard({samples});
        // Every sample of it, each piece heard going on where the one
        // before stopped.
        const QString fault = WholeClipFault(lastRecording, RecordRate, samples, PlayerClips::FadeMs);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Continuous recitation of the book's last 20 ayahs (the tiny folder
    // has 5 a surah), across three surah ends, to the end of the book.
    void continuousRecitationHeardWhole_data()
    {
        addOutputRows();
        for (const SoundOutputs::Row &row : SoundOutputs::All())
            QTest::newRow(qPrintable(row.name)) << row.output;
    }
    void continuousRecitationHeardWhole()
    {
        QFETCH(PrivateSoundServer::Output, output);
        QVERIFY2(useOutput(output), qPrintable(outputFault));
        const QList<std::pair<int, int>> expected = lastAyahs(20);
        reciteAyahTones(expected.first().first, LastSurath);
        frmMalayalamTranslation &w = openReading(expected.first());
        QVERIFY(w.chkRecitation->isChecked());
        QSignalSpy ends(w.MP1, &RecitationPlayer::ItemEnded);
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        WAIT_VERIFY(!w.ReciteActive);
        QCOMPARE(ends.count(), 20);
        QCOMPARE(w.CurrentSurath, qint16(LastSurath));
        checkHeard(tonesOf(expected));
    }

    // The window thread held up for longer than each clip at every ayah (a
    // page drawn on a loaded machine): nothing heard waits for it, as the
    // player holds what comes next; the window follows as it can.
    void heardWholeWhileTheWindowThreadIsBusy()
    {
        const QList<std::pair<int, int>> expected = lastAyahs(5);
        reciteAyahTones(LastSurath, LastSurath);
        frmMalayalamTranslation &w = openReading(expected.first());
        connect(w.MP1, &RecitationPlayer::ItemEnded, this, [] { QThread::msleep(3000); }, Qt::QueuedConnection);
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        WAIT_VERIFY(!w.ReciteActive);
        QCOMPARE(w.CurrentAyath, qint16(expected.last().second));
        checkHeard(tonesOf(expected));
    }

    // Clips of other rates and channels follow each other on the one open
    // stream, each heard whole and in turn, the first from its first sample
    // (a fresh stream is primed).
    void formatChangesHeardWhole()
    {
        struct Form { int rate, channels; WavForm form; };
        const QList<Form> forms{{22050, 1, WavForm::Pcm16}, {11025, 1, WavForm::Pcm16}, {44100, 2, WavForm::Pcm16},
                                {22050, 1, WavForm::Pcm16}, {8000, 1, WavForm::Pcm16}, {11025, 1, WavForm::Pcm16}};
        constexpr int ClipLength = 300;
        auto pitchOf = [](int i) { return 330.0 + 110.0 * i; };
        constexpr double FadeMs = 10;
        auto wavOf = [&](int i) {
            return MakeWav(ClipLength, pitchOf(i), forms[i].rate, forms[i].channels, forms[i].form, false, 0.25, FadeMs);
        };
        // The same tone as the listener's recording holds it.
        QList<QByteArray> heardAs;
        for (int i = 0; i < forms.size(); ++i)
            heardAs << samplesOf(MakeWav(ClipLength, pitchOf(i), RecordRate, 1, WavForm::Pcm16, false, 0.25, FadeMs));
        RecitationPlayer player;
        QSignalSpy ended(&player, &RecitationPlayer::SequenceEnded);
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        player.Recite([&](qint64 i) -> std::optional<RecitationItem> {
            if (i >= forms.size())
                return std::nullopt;
            const QByteArray wav = wavOf(int(i));
            return RecitationItem{.name = QStringLiteral("clip%1").arg(i), .open = [wav](QString *) {
                auto buffer = std::make_unique<QBuffer>();
                buffer->setData(wav);
                return std::unique_ptr<QIODevice>(std::move(buffer));
            }};
        });
        WAIT_COMPARE(ended.count(), 1);
        checkHeard(heardAs);
    }

    // A lesson's recitations back to back, and with pauses: each clip
    // heard whole, in turn, every repetition, each pause at least its
    // length.
    void lessonHeardWhole_data()
    {
        addOutputRows();
        QTest::addColumn<int>("repetitions");
        QTest::addColumn<int>("extraSeconds");
        for (const SoundOutputs::Row &row : SoundOutputs::All()) {
            QTest::addRow("twice each, no pause, %s", qPrintable(row.name)) << row.output << 2 << 0;
            QTest::addRow("three times each, a second's pause, %s", qPrintable(row.name)) << row.output << 3 << 1;
        }
    }
    void lessonHeardWhole()
    {
        QFETCH(PrivateSoundServer::Output, output);
        QFETCH(int, repetitions);
        QFETCH(int, extraSeconds);
        QVERIFY2(useOutput(output), qPrintable(outputFault));
        reciteAyahTones(4, 4);
        frmLearning &w = openLesson(4, 1, 5, repetitions, extraSeconds);
        QList<std::pair<int, int>> expected;
        QList<double> pausesMs;
        for (int a = 1; a <= 5; ++a)
            for (int r = 0; r < repetitions; ++r) {
                pausesMs << (expected.isEmpty() ? 0.0 : 1000.0 * extraSeconds);
                expected << std::pair{4, a};
            }
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        WAIT_VERIFY(!frmLearning::LessonRunning);
        checkHeard(tonesOf(expected), pausesMs);
    }

    // A lesson that ends at a recitation that cannot be played ("Not
    // Reciting" shown) plays nothing after it: the ayahs before it are
    // heard whole, the ones after it never.
    void lessonEndsAtAnUnplayableRecitation_data()
    {
        addOutputRows();
        for (const SoundOutputs::Row &row : SoundOutputs::All())
            QTest::newRow(qPrintable(row.name)) << row.output;
    }
    void lessonEndsAtAnUnplayableRecitation()
    {
        QFETCH(PrivateSoundServer::Output, output);
        QVERIFY2(useOutput(output), qPrintable(outputFault));
        reciteAyahTones(4, 4);
        // 4:3 is there, but no sound can be read from it.
        QByteArray broken = ayahTone(4, 3).left(30);
        ScrambleHeader(broken, ScrambledKind::Wav);
        QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, 4, 3), broken));
        frmLearning &w = openLesson(4, 1, 5, 1, 0);
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        WAIT_VERIFY(!frmLearning::LessonRunning);
        QCOMPARE(w.lblReciting->text().trimmed(), NotRecitingText);
        // Recorded on for longer than the two ayahs after it would take.
        const qsizetype until = server->Recorded().size() + 2 * qsizetype(RecordRate) * 4;
        WAIT_VERIFY(server->Recorded().size() >= until);
        const QByteArray recording = server->TakeRecording();
        AlignOptions options;
        options.farMs = Waits::Deadline;
        options.firstMs = Waits::Deadline;
        const QList<HeardClip> before = AlignClips(recording, RecordRate, tonesOf({{4, 1}, {4, 2}}), {}, options);
        QVERIFY2(before[0].Found() && before[1].Found(), "the ayahs before it were not heard whole");
        for (const int ayah : {4, 5}) {
            const QList<HeardClip> after = AlignClips(recording, RecordRate, tonesOf({{4, ayah}}), {}, options);
            QVERIFY2(after[0].startMs < 0, qPrintable(QStringLiteral("4:%1 heard at %2 ms after the lesson ended")
                                                           .arg(ayah).arg(after[0].startMs)));
        }
    }

    // Recitation stopped at the end of an ayah, started again at once, and
    // stopped (or the window closed) a while into the ayah: the ayah is
    // silenced then, not heard to its end. In the reading window the stop
    // follows the ayah's end; in a lesson it falls into the pause after it.
    void stopAfterQuickRestartSilences_data()
    {
        QTest::addColumn<bool>("lesson");
        QTest::addColumn<int>("restartAfterMs");
        QTest::addColumn<bool>("close");
        for (const bool lesson : {false, true})
            for (const int ms : {0, 200, 400})
                for (const bool close : {false, true})
                    QTest::addRow("%s, restarted %d ms after the end, %s", lesson ? "lesson" : "reading window", ms,
                                  close ? "closed" : "stopped")
                        << lesson << ms << close;
    }
    void stopAfterQuickRestartSilences()
    {
        QFETCH(bool, lesson);
        QFETCH(int, restartAfterMs);
        QFETCH(bool, close);
        // Ayah 1:1 lasts six seconds.
        SoundFolder = soundDir.path() + QLatin1Char('/');
        QByteArray wav = ToneWav(11, 6.0, RecordRate);
        ScrambleHeader(wav, ScrambledKind::Wav);
        QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, 1, 1), wav));
        StartSurathNumber = 1;
        StartAyathNumber = 1;
        SkinnedWindow *window = nullptr;
        AyahReciter *player = nullptr;
        std::function<void()> press;
        std::function<bool()> reciting;
        if (lesson) {
            frmLearning &w = Forms::Get<frmLearning>();
            w.show();
            w.Form_Activate();
            QVERIFY(w.cmbSurathNumberTo->SetText(QStringLiteral("1")));
            QVERIFY(w.cmbAyathNumberTo->SetText(QStringLiteral("2")));
            QVERIFY(w.cmbSeconds->SetText(QStringLiteral("3")));
            window = &w;
            player = w.MP1;
            press = [&w] { w.imgRecitation_Click(); };
            reciting = [] { return frmLearning::LessonRunning; };
        } else {
            frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
            w.show();
            w.Form_Activate();
            w.chkRecitation->setChecked(false);
            window = &w;
            player = w.MP1;
            press = [&w] { w.imgRecitation_Click(); };
            reciting = [&w] { return w.ReciteActive; };
        }
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        QSignalSpy ends(player, &RecitationPlayer::ItemEnded);
        press();
        QVERIFY(reciting());
        WAIT_COMPARE(ends.count(), 1);
        if (lesson) {
            // Stopped in the pause after the first ayah.
            press();
        } else {
            // The window stops by itself at the ayah's end.
            WAIT_VERIFY(!reciting());
        }
        QVERIFY(!reciting());
        Waits::Pause(restartAfterMs);
        const qsizetype soundFrom = server->Recorded().size();
        press();
        QVERIFY(reciting());
        // A second and a half into the ayah, as the listener hears it (the
        // end of the ayah before may still be heard first).
        WAIT_VERIFY([&] {
            const QList<SoundRun> runs = runsIn(server->Recorded().mid(soundFrom));
            return !runs.isEmpty() && runs.last().LengthMs() > 1500;
        }());
        const qint64 stoppedNs = server->Clock().nsecsElapsed();
        if (close)
            window->close();
        else
            press();
        QVERIFY(!reciting());
        // The rest of the ayah would take four seconds and more.
        const qsizetype until = server->Recorded().size() + 5 * qsizetype(RecordRate);
        WAIT_VERIFY(server->Recorded().size() >= until);
        const QList<SoundRun> runs = runsIn(server->TakeRecording());
        QVERIFY(!runs.isEmpty());
        const double stopMs = double(stoppedNs - server->RecordingStartNs()) / 1e6;
        QVERIFY2(runs.last().endMs < stopMs + 1500,
                 qPrintable(QStringLiteral("heard until %1 ms, stopped at %2 ms").arg(runs.last().endMs).arg(stopMs)));
    }

    // A lesson whose sound output is lost stops as its Stop does, and the
    // no-sound-card message is shown once (the output's loss as the player
    // reports it; the server itself goes away in the test after it).
    void lessonStopsOnALostOutput()
    {
        QStringList messages;
        SetMessageBoxHook([&messages](frmMessageBox &box) {
            messages << box.Tag;
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        StartSurathNumber = 4;
        StartAyathNumber = 1;
        frmLearning &w = Forms::Get<frmLearning>();
        w.show();
        w.Form_Activate();
        QVERIFY(w.cmbSurathNumberTo->SetText(QStringLiteral("8")));
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        emit w.MP1->OutputLost(QStringLiteral("the sound server went away"), false);
        emit w.MP1->OutputLost(QStringLiteral("the sound server went away"), false);
        WAIT_VERIFY(!frmLearning::LessonRunning);
        WAIT_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first(), NoSoundCardText);
        QCOMPARE(w.lblReciting->text().trimmed(), NotRecitingText);
        QVERIFY(!w.picScrollBox->isVisible());
        QVERIFY(Waits::NeverWithin(1000, [&] { return messages.size() > 1; }));
    }

    // The sound server goes away in the middle of continuous recitation.
    // Recitation stops as the recitation button's Stop does, the status says
    // so, the no-sound-card message is shown once, and nothing more comes.
    // The server comes back later (well after any quick reconnection could
    // have found it): the next Recite is heard.
    void lostServerIsSaid()
    {
        QStringList messages;
        SetMessageBoxHook([&messages](frmMessageBox &box) {
            messages << box.Tag;
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        StartSurathNumber = 4;
        StartAyathNumber = 1;
        frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
        w.show();
        w.Form_Activate();
        QString why;
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        WAIT_VERIFY(!runsIn(server->Recorded()).isEmpty());
        server->Stop();
        WAIT_VERIFY(!w.ReciteActive);
        WAIT_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first(), NoSoundCardText);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
        QVERIFY(!TestFiles::LogEntries().isEmpty());
        // Away for longer than a quick restart: nothing more is said meanwhile.
        QVERIFY(Waits::NeverWithin(5000, [&] { return messages.size() > 1; }));

        QVERIFY2(server->Start(&why), qPrintable(why));
        QVERIFY2(server->StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        WAIT_VERIFY(!runsIn(server->Recorded()).isEmpty());
        QCOMPARE(messages.size(), 1);
        QVERIFY(w.ReciteActive);
    }
};

QTEST_MAIN(TestHeardRecitation)
#include "test_heard_recitation.moc"
