// Recitation as a listener hears it: a private sound server with a null
// sink plays what the reader sends, and the sink's monitor is recorded. In
// continuous recitation (the Malayalam reading window) and in a lesson
// (factor 0, 0 seconds), every tone clip of the tiny data folder must be
// heard, in order, whole, and the silence between clips must not grow.
#include "support/ReadingWindowTestSupport.h"
#include "HeardSound.h"
#include "TestFiles.h"
#include "PrivateSoundServer.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "reading/frmMalayalamTranslation.h"
#include "recitation/ToneWav.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>

namespace {
// The tiny data folder's tones: 0.35 s, a frequency from the ayah.
constexpr double ClipMs = 350;
double ToneFrequency(int surah, int ayah)
{
    return 330.0 + 55.0 * ((surah * 7 + ayah) % 9);
}

// A 0.35 s tone at full level is above this threshold for all but about
// 3.5 ms at either end (its fades); two tones back to back leave about 7 ms
// below it, which is split as a silence; a tone's own zero crossings are
// far shorter than the split.
constexpr int Threshold = 2000;
constexpr double SplitMs = 3;
}

class TestHeardRecitation : public QObject
{
    Q_OBJECT
    PrivateSoundServer server;
    QTemporaryDir logDir;
    QString programFolder;

    static QList<SoundRun> runsIn(const QByteArray &recording)
    {
        return FindSoundRuns(recording, PrivateSoundServer::RecordRate, Threshold, SplitMs, 20);
    }

    // What was heard against what was recited: surah and ayah of each clip.
    // The recording goes on until that many clips and some silence after
    // the last have been heard (the end is reported a little ahead).
    void checkHeard(const QList<std::pair<int, int>> &recited)
    {
        auto settled = [&] {
            const QByteArray recording = server.Recorded();
            const QList<SoundRun> runs = runsIn(recording);
            const double recordedMs = 1000.0 * double(recording.size() / 2) / PrivateSoundServer::RecordRate;
            return runs.size() >= recited.size() && recordedMs > runs.last().endMs + 300;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 15000);
        const QList<SoundRun> runs = runsIn(server.TakeRecording());
        QStringList heard;
        for (const SoundRun &run : runs)
            heard << QStringLiteral("%1-%2ms@%3Hz").arg(run.startMs, 0, 'f', 0).arg(run.LengthMs(), 0, 'f', 0)
                         .arg(run.frequency, 0, 'f', 0);
        const QString what = heard.join(u' ');
        QVERIFY2(runs.size() == recited.size(),
                 qPrintable(QStringLiteral("%1 clips recited, %2 heard: %3").arg(recited.size()).arg(runs.size()).arg(what)));
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const double expected = ToneFrequency(recited[i].first, recited[i].second);
            QVERIFY2(std::abs(runs[i].frequency - expected) < 15,
                     qPrintable(QStringLiteral("clip %1 (%2:%3) heard at %4 Hz, not %5: %6")
                                    .arg(i).arg(recited[i].first).arg(recited[i].second)
                                    .arg(runs[i].frequency).arg(expected).arg(what)));
            // Whole: all but its faded ends.
            QVERIFY2(runs[i].LengthMs() >= ClipMs - 20 && runs[i].LengthMs() <= ClipMs + 20,
                     qPrintable(QStringLiteral("clip %1 heard for %2 ms: %3").arg(i).arg(runs[i].LengthMs()).arg(what)));
        }
        const QList<double> silences = SilencesBetween(runs);
        QVERIFY(!silences.isEmpty());
        const double longest = *std::max_element(silences.begin(), silences.end());
        QVERIFY2(longest <= silences.first() + 100,
                 qPrintable(QStringLiteral("silence first %1 ms, longest %2 ms: %3")
                                .arg(silences.first()).arg(longest).arg(what)));
    }

private slots:
    void initTestCase()
    {
        programFolder = ReadingTestData::TinyProgramFolder();
        if (programFolder.isEmpty())
            QSKIP("The tiny sample data folder has not been built");
        QString why;
        // Before anything here has used a sound device.
        QVERIFY2(server.Start(&why), qPrintable(why));
    }

    void init()
    {
        ResetGlobalState();
        frmLearning::ResetFields();
        LogFolder = logDir.path() + QLatin1Char('/');
        QVERIFY(ReadingTestData::OpenDataFolder(programFolder));
        SetPlatform(nullptr); // the real answer: the private server's null sink
        QVERIFY(IsSoundCard());
        SetEndProgramHandler([](int) { QFAIL("the reader would end"); });
        CallingWindow = QStringLiteral("HomeWindow");
    }

    void cleanup()
    {
        SetMessageBoxHook(nullptr);
        server.TakeRecording();
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void continuousRecitationHeardWhole()
    {
        // 20 ayahs from 4:1, across surah ends (the tiny folder has 5 a surah).
        QList<std::pair<int, int>> expected;
        for (int s = 4; expected.size() < 20; ++s)
            for (int a = 1; a <= GetTotalAyaths(qint16(s)) && expected.size() < 20; ++a)
                expected.append({s, a});
        StartSurathNumber = 4;
        StartAyathNumber = 1;
        frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
        w.show();
        w.Form_Activate();
        QVERIFY(w.chkRecitation->isChecked());
        // Plain names: a structured binding cannot be captured by the lambda below (clang 14).
        const int lastSurah = expected.last().first, lastAyah = expected.last().second;
        QString why;
        // Once the 20th ayah is shown (after the window has handled the 19th
        // end), continuous recitation is switched off: the 20th is the last.
        int ends = 0;
        connect(w.MP1, &MediaPlayer::EndOfStream, this, [&] {
            if (++ends == 19) {
                QCOMPARE(w.CurrentSurath, qint16(lastSurah));
                QCOMPARE(w.CurrentAyath, qint16(lastAyah));
                w.imgRecite_Click();
            }
        }, Qt::QueuedConnection);
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QTRY_VERIFY_WITH_TIMEOUT(!w.ReciteActive, 60000);
        QCOMPARE(ends, 20);
        checkHeard(expected);
    }

    // The window thread kept busy for longer than the output holds (a page
    // drawn on a loaded machine) at every ayah: each clip is heard whole
    // all the same, as the stream is fed from its own thread.
    void heardWholeWhileTheWindowThreadIsBusy()
    {
        QList<std::pair<int, int>> expected;
        for (int a = 1; a <= 5; ++a)
            expected.append({6, a});
        StartSurathNumber = 6;
        StartAyathNumber = 1;
        frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
        w.show();
        w.Form_Activate();
        int ends = 0;
        connect(w.MP1, &MediaPlayer::EndOfStream, this, [&] {
            if (++ends == 4)
                w.imgRecite_Click(); // the fifth is the last
            QThread::msleep(400);
        }, Qt::QueuedConnection);
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.ReciteActive, 60000);
        checkHeard(expected);
    }

    // Clips of other rates and channels follow each other on the one open
    // stream: heard as one sound without a break, the first clip from its
    // first sample (a fresh stream is primed).
    void formatChangesHeardWithoutABreak()
    {
        struct Form { int rate, channels; WavForm form; };
        const QList<Form> forms{{22050, 1, WavForm::Pcm16}, {11025, 1, WavForm::Pcm16}, {44100, 2, WavForm::Pcm16},
                                {22050, 1, WavForm::Pcm16}, {8000, 1, WavForm::Pcm16}, {11025, 1, WavForm::Pcm16}};
        constexpr int ClipLength = 300;
        auto wavOf = [&](int i) { return MakeWav(ClipLength, 440, forms[i].rate, forms[i].channels, forms[i].form); };
        MediaPlayer player;
        int ended = 0;
        auto recite = [&](int i) {
            QVERIFY(player.SetSound(QStringLiteral("clip%1").arg(i), wavOf(i)));
            player.Play();
            if (i + 1 < forms.size())
                player.PrepareSound(QStringLiteral("clip%1").arg(i + 1), wavOf(i + 1), 0);
        };
        connect(&player, &MediaPlayer::EndOfStream, this, [&] {
            if (++ended < forms.size())
                recite(ended);
        }, Qt::QueuedConnection);
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        recite(0);
        QTRY_COMPARE_WITH_TIMEOUT(ended, int(forms.size()), 30000);
        const double total = ClipLength * forms.size();
        QTRY_VERIFY_WITH_TIMEOUT(1000.0 * double(server.Recorded().size() / 2) / PrivateSoundServer::RecordRate
                                     > (runsIn(server.Recorded()).isEmpty() ? 1e9 : runsIn(server.Recorded()).last().endMs + 300),
                                 15000);
        const QList<SoundRun> runs = runsIn(server.TakeRecording());
        QStringList heard;
        for (const SoundRun &run : runs)
            heard << QStringLiteral("%1-%2ms").arg(run.startMs, 0, 'f', 1).arg(run.LengthMs(), 0, 'f', 1);
        QVERIFY2(runs.size() == 1, qPrintable(heard.join(u' ')));
        QVERIFY2(qAbs(runs.first().LengthMs() - total) <= 5, qPrintable(heard.join(u' ')));
    }

    void lessonHeardBackToBack()
    {
        StartSurathNumber = 4;
        StartAyathNumber = 1;
        frmLearning &w = Forms::Get<frmLearning>();
        w.show();
        w.Form_Activate();
        QVERIFY(w.cmbSurathNumberTo->SetText(QStringLiteral("4")));
        QVERIFY(w.cmbAyathNumberTo->SetText(QStringLiteral("5")));
        QVERIFY(w.cmbRepetition->SetText(QStringLiteral("2")));
        QCOMPARE(w.cmbAyathLength->Text(), QStringLiteral("0"));
        QCOMPARE(w.cmbSeconds->Text(), QStringLiteral("0"));
        QList<std::pair<int, int>> expected;
        for (int a = 1; a <= 5; ++a)
            expected << std::pair{4, a} << std::pair{4, a};
        QString why;
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!frmLearning::LessonRunning, 60000);
        checkHeard(expected);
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
        emit w.MP1->SoundOutputLost(QStringLiteral("the sound server went away"));
        emit w.MP1->SoundOutputLost(QStringLiteral("the sound server went away"));
        QTRY_VERIFY_WITH_TIMEOUT(!frmLearning::LessonRunning, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 15000);
        QCOMPARE(messages.first(), NoSoundCardText);
        QCOMPARE(w.lblReciting->text().trimmed(), NotRecitingText);
        QVERIFY(!w.picScrollBox->isVisible());
        QVERIFY(!QTest::qWaitFor([&] { return messages.size() > 1; }, 1000));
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
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QTRY_VERIFY_WITH_TIMEOUT(!runsIn(server.Recorded()).isEmpty(), 15000);
        server.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!w.ReciteActive, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 15000);
        QCOMPARE(messages.first(), NoSoundCardText);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
        QVERIFY(!TestFiles::LogEntries().isEmpty());
        // Away for longer than a quick restart: nothing more is said meanwhile.
        QVERIFY(!QTest::qWaitFor([&] { return messages.size() > 1; }, 5000));

        QVERIFY2(server.Start(&why), qPrintable(why));
        QVERIFY2(server.StartRecording(&why), qPrintable(why));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QTRY_VERIFY_WITH_TIMEOUT(!runsIn(server.Recorded()).isEmpty(), 15000);
        QCOMPARE(messages.size(), 1);
        QVERIFY(w.ReciteActive);
    }
};

QTEST_MAIN(TestHeardRecitation)
#include "test_heard_recitation.moc"
