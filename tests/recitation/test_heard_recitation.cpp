// Recitation as a listener hears it: a private sound server with a null
// sink plays what the reader sends, and the sink's monitor is recorded. In
// continuous recitation (the Malayalam reading window) and in a lesson
// (factor 0, 0 seconds), every tone clip of the tiny data folder must be
// heard, in order, whole, and the silence between clips must not grow.
#include "support/ReadingWindowTestSupport.h"
#include "HeardSound.h"
#include "PrivateSoundServer.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/ProgramExit.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "reading/frmMalayalamTranslation.h"

#include <QTemporaryDir>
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
};

QTEST_MAIN(TestHeardRecitation)
#include "test_heard_recitation.moc"
