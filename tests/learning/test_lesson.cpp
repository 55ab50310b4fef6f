// The lesson on its own: a stretch of ayahs recited in order with
// repetitions, the pause sized from the clip length, stopping during a
// pause, the end of the stretch and stretches that cannot be recited. The
// hooks record what the lesson asks for; one second of pause lasts a few
// milliseconds.
#include "core/GlobalState.h"
#include "learning/Lesson.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Surahs of the fixture and their ayah counts.
const QMap<qint16, qint16> Totals{{1, 7}, {2, 5}, {3, 4}, {4, 3}, {5, 6}, {114, 6}};

struct Recorder
{
    QStringList shown;      // "s:a"
    QStringList recited;    // "s:a#n"
    int finished = 0;
    QStringList unplayable; // "s:a" that cannot be played
    RecitationStart otherwise = RecitationStart::Playing;
    // Run inside the recitation hook, as a message box would let events run.
    std::function<void(const QString &place)> duringRecitation;
    // The recitations queued ahead: "s:a+pause in ms".
    QStringList prepared;
    // Told as each recitation starts, as the window tells the clip's length.
    Lesson *lesson = nullptr;
    double clipSeconds = 0;

    LessonHooks Hooks()
    {
        return {.totalAyaths = [](qint16 s) { return Totals.value(s, 0); },
                .showPosition = [this](qint16 s, qint16 a) { shown << QStringLiteral("%1:%2").arg(s).arg(a); },
                .recite =
                    [this](qint16 s, qint16 a, int n) {
                        const QString place = QStringLiteral("%1:%2").arg(s).arg(a);
                        recited << place + QStringLiteral("#%1").arg(n);
                        if (duringRecitation)
                            duringRecitation(place);
                        if (lesson)
                            lesson->ClipLengthKnown(clipSeconds);
                        return unplayable.contains(place) ? RecitationStart::Unplayable : otherwise;
                    },
                .prepare =
                    [this](qint16 s, qint16 a, qint64 pauseMs) {
                        prepared << QStringLiteral("%1:%2+%3").arg(s).arg(a).arg(pauseMs);
                    },
                .finished = [this] { ++finished; }};
    }
};

LessonSettings Range(qint16 fs, qint16 fa, qint16 ts, qint16 ta, qint16 reps = 1, qint16 factor = 0, qint16 extra = 0)
{
    return {fs, fa, ts, ta, reps, factor, extra};
}

// Ends every recitation as the player would, until the lesson is over.
bool RunToEnd(Lesson &lesson, int limit = 200)
{
    for (int i = 0; i < limit && lesson.Running(); ++i) {
        if (lesson.CurrentState() != Lesson::State::Reciting)
            return false;
        lesson.RecitationEnded();
        QElapsedTimer waited;
        waited.start();
        while (lesson.CurrentState() == Lesson::State::Pause && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return !lesson.Running();
}

} // namespace

Q_DECLARE_METATYPE(LessonSettings)

class TestLesson : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetGlobalState(); }

    void stretches_data()
    {
        QTest::addColumn<LessonSettings>("settings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("within one surah") << Range(2, 2, 2, 4) << "2:2#1 2:3#1 2:4#1";
        QTest::newRow("one ayah") << Range(3, 2, 3, 2) << "3:2#1";
        QTest::newRow("From ayah after To ayah: that one ayah") << Range(2, 4, 2, 2) << "2:4#1";
        QTest::newRow("forwards across surahs") << Range(1, 6, 3, 2)
                                                << "1:6#1 1:7#1 2:1#1 2:2#1 2:3#1 2:4#1 2:5#1 3:1#1 3:2#1";
        QTest::newRow("backwards across surahs")
            << Range(5, 3, 2, 4)
            << "5:3#1 5:4#1 5:5#1 5:6#1 4:1#1 4:2#1 4:3#1 3:1#1 3:2#1 3:3#1 3:4#1 2:1#1 2:2#1 2:3#1 2:4#1";
        QTest::newRow("three repetitions") << Range(2, 1, 2, 2, 3)
                                           << "2:1#1 2:1#2 2:1#3 2:2#1 2:2#2 2:2#3";
        QTest::newRow("last surah to its end") << Range(114, 5, 114, 6, 2) << "114:5#1 114:5#2 114:6#1 114:6#2";
    }

    void stretches()
    {
        QFETCH(LessonSettings, settings);
        QFETCH(QString, expected);
        Recorder r;
        Lesson lesson(r.Hooks());
        lesson.SetMillisecondsPerSecond(1);
        QVERIFY(lesson.Start(settings));
        QVERIFY(RunToEnd(lesson));
        QCOMPARE(r.recited.join(u' '), expected);
        // Every new ayah is shown once before it is recited.
        QStringList ayahs;
        for (const QString &entry : r.recited) {
            const QString place = entry.section(u'#', 0, 0);
            if (!entry.endsWith(QLatin1String("#1")))
                continue;
            ayahs << place;
        }
        QCOMPARE(r.shown, ayahs);
        QCOMPARE(r.finished, 1);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Idle);
        // The lesson ends on the last ayah of the stretch.
        QCOMPARE(QStringLiteral("%1:%2").arg(lesson.CurrentSurath()).arg(lesson.CurrentAyath()), ayahs.last());
        // An end of stream after the end changes nothing.
        lesson.RecitationEnded();
        QTest::qWait(20);
        QCOMPARE(r.recited.join(u' '), expected);
        QCOMPARE(r.finished, 1);
    }

    void pauseFromClipLength_data()
    {
        QTest::addColumn<double>("clip");
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("seconds");
        QTest::newRow("7.8 s x 2 + 5") << 7.8 << 2 << 5 << 19;
        QTest::newRow("factor 0, no extra") << 7.8 << 0 << 0 << 0;
        QTest::newRow("whole part only") << 5.99 << 1 << 0 << 5;
        QTest::newRow("clip reported 0") << 0.0 << 5 << 12 << 12;
        QTest::newRow("unknown length") << std::numeric_limits<double>::quiet_NaN() << 3 << 4 << 4;
        QTest::newRow("negative length") << -3.0 << 3 << 4 << 4;
        QTest::newRow("largest settings") << 40.5 << 5 << 60 << 260;
    }

    void pauseFromClipLength()
    {
        QFETCH(double, clip);
        QFETCH(int, factor);
        QFETCH(int, extra);
        QFETCH(int, seconds);
        QCOMPARE(Lesson::PauseSeconds(clip, qint16(factor), qint16(extra)), qint16(seconds));

        // Until the player knows the clip's length the pause is the extra
        // seconds; the length sizes it once known.
        Recorder r;
        Lesson lesson(r.Hooks());
        QVERIFY(lesson.Start(Range(2, 1, 2, 2, 2, qint16(factor), qint16(extra))));
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(extra));
        lesson.ClipLengthKnown(clip);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(seconds));
        // A length reported during the pause belongs to no recitation.
        lesson.SetMillisecondsPerSecond(1000);
        lesson.RecitationEnded();
        lesson.ClipLengthKnown(99.0);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(seconds));
    }

    // As each recitation starts, the one that follows it (a repetition, the
    // next ayah, across a surah's end) is queued behind the pause sized
    // from this clip; after the last of the stretch, and after a recitation
    // that cannot be played, nothing is.
    void nextRecitationQueuedBehindThePause_data()
    {
        QTest::addColumn<LessonSettings>("settings");
        QTest::addColumn<QStringList>("unplayable");
        QTest::addColumn<QStringList>("prepared");
        QTest::newRow("factor 0 and 0 seconds, across a surah's end")
            << Range(2, 4, 3, 1) << QStringList{} << QStringList{"2:5+0", "3:1+0"};
        QTest::newRow("two repetitions, factor 2 and 5 seconds")
            << Range(2, 4, 2, 5, 2, 2, 5) << QStringList{} << QStringList{"2:4+190", "2:5+190", "2:5+190"};
        QTest::newRow("a recitation that cannot be played")
            << Range(2, 3, 2, 5) << QStringList{"2:4"} << QStringList{"2:4+0"};
    }
    void nextRecitationQueuedBehindThePause()
    {
        QFETCH(LessonSettings, settings);
        QFETCH(QStringList, unplayable);
        QFETCH(QStringList, prepared);
        Recorder r;
        r.unplayable = unplayable;
        r.clipSeconds = 7.8; // 7 whole seconds
        Lesson lesson(r.Hooks());
        r.lesson = &lesson;
        lesson.SetMillisecondsPerSecond(10);
        QVERIFY(lesson.Start(settings));
        QVERIFY(RunToEnd(lesson));
        QCOMPARE(r.prepared, prepared);
    }

    void pauseLastsItsLength()
    {
        // 7 x 2 + 5 = 19 seconds of 10 ms each.
        Recorder r;
        Lesson lesson(r.Hooks());
        lesson.SetMillisecondsPerSecond(10);
        QVERIFY(lesson.Start(Range(2, 1, 2, 2, 1, 2, 5)));
        lesson.ClipLengthKnown(7.8);
        QElapsedTimer clock;
        clock.start();
        lesson.RecitationEnded();
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        QTest::qWait(100);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        QCOMPARE(r.recited.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(r.recited.size(), 2, 5000);
        QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(r.recited.last(), QStringLiteral("2:2#1"));
    }

    void zeroPauseGoesOnAtOnce()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        QVERIFY(lesson.Start(Range(2, 1, 2, 3)));
        lesson.RecitationEnded();
        // No wait: the next ayah follows as soon as events are handled.
        QTRY_COMPARE_WITH_TIMEOUT(r.recited.size(), 2, 1000);
    }

    void stopInPause_data()
    {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("stop only") << false;
        QTest::newRow("stop, then a new lesson") << true;
    }

    void stopInPause()
    {
        QFETCH(bool, startAgain);
        Recorder r;
        Lesson lesson(r.Hooks());
        lesson.SetMillisecondsPerSecond(20);   // a 60 ms pause
        QVERIFY(lesson.Start(Range(2, 1, 2, 5, 1, 1, 0)));
        lesson.ClipLengthKnown(3.0);
        lesson.RecitationEnded();
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        lesson.Stop();
        QCOMPARE(lesson.CurrentState(), Lesson::State::Idle);
        if (startAgain) {
            QVERIFY(lesson.Start(Range(3, 1, 3, 4, 1, 1, 0)));
            lesson.ClipLengthKnown(3.0);
        }
        // Long after the old pause would have run out, it has done nothing.
        QTest::qWait(200);
        QCOMPARE(r.finished, 0);
        if (startAgain) {
            QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1 3:1#1"));
            QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
            QCOMPARE(lesson.CurrentSurath(), qint16(3));
            QCOMPARE(lesson.CurrentAyath(), qint16(1));
        } else {
            QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1"));
            QVERIFY(!lesson.Running());
        }
    }

    void endOfStreamOnlyWhileReciting()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        lesson.RecitationEnded();   // no lesson
        QTest::qWait(10);
        QVERIFY(r.recited.isEmpty());
        QVERIFY(lesson.Start(Range(2, 1, 2, 5, 1, 0, 1)));
        lesson.SetMillisecondsPerSecond(50);
        lesson.RecitationEnded();
        lesson.RecitationEnded();   // a second end during the pause is not a second advance
        QTRY_COMPARE_WITH_TIMEOUT(r.recited.size(), 2, 2000);
        QTest::qWait(120);
        QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1 2:2#1"));
    }

    // A recitation that cannot be played (a missing or damaged file) does
    // not stall the lesson: it goes on as after an end, pause included.
    void unplayableRecitationsGoOn_data()
    {
        QTest::addColumn<QStringList>("unplayable");
        QTest::addColumn<bool>("reportedByPlayer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one ayah in the middle") << QStringList{"2:2"} << false << "2:1#1 2:1#2 2:2#1 2:2#2 2:3#1 2:3#2";
        QTest::newRow("every ayah") << QStringList{"2:1", "2:2", "2:3"} << false
                                    << "2:1#1 2:1#2 2:2#1 2:2#2 2:3#1 2:3#2";
        QTest::newRow("the player fails on every file") << QStringList() << true
                                                        << "2:1#1 2:1#2 2:2#1 2:2#2 2:3#1 2:3#2";
    }
    void unplayableRecitationsGoOn()
    {
        QFETCH(QStringList, unplayable);
        QFETCH(bool, reportedByPlayer);
        QFETCH(QString, expected);
        Recorder r;
        r.unplayable = unplayable;
        Lesson lesson(r.Hooks());
        lesson.SetMillisecondsPerSecond(1);
        // The player's failure comes as the recitation starts, as the window reports it.
        if (reportedByPlayer)
            connect(&lesson, &Lesson::Recited, &lesson, [&] { lesson.RecitationFailed(); }, Qt::QueuedConnection);
        QVERIFY(lesson.Start(Range(2, 1, 2, 3, 2, 0, 1)));
        QElapsedTimer clock;
        clock.start();
        while (lesson.Running() && clock.elapsed() < 10000) {
            // The playable ones end as the player would.
            if (lesson.CurrentState() == Lesson::State::Reciting && !reportedByPlayer
                && !unplayable.contains(QStringLiteral("%1:%2").arg(lesson.CurrentSurath()).arg(lesson.CurrentAyath())))
                lesson.RecitationEnded();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCOMPARE(r.recited.join(u' '), expected);
        QCOMPARE(r.finished, 1);
    }

    // Without sound output nothing plays and nothing ends: the lesson stays
    // on its first ayah until it is stopped.
    void noSoundStaysOnTheFirstAyah()
    {
        Recorder r;
        r.otherwise = RecitationStart::NoSound;
        Lesson lesson(r.Hooks());
        QVERIFY(lesson.Start(Range(2, 1, 2, 3)));
        QTest::qWait(50);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        QCOMPARE(r.recited, QStringList{"2:1#1"});
        lesson.Stop();
        QVERIFY(!lesson.Running());
    }

    // A recitation lets events through (a message box): the lesson may be
    // stopped, started anew or freed before it returns; the old step then
    // goes no further.
    void stepOverWhileReciting_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stopped") << "stop" << "2:1#1 2:2#1";
        QTest::newRow("started anew") << "restart" << "2:1#1 2:2#1 3:1#1";
        QTest::newRow("freed") << "free" << "2:1#1 2:2#1";
    }
    void stepOverWhileReciting()
    {
        QFETCH(QString, during);
        QFETCH(QString, expected);
        Recorder r;
        QPointer<Lesson> lesson = new Lesson(r.Hooks());
        QList<int> recitedSignals;
        connect(lesson, &Lesson::Recited, this, [&](qint16, qint16 a) { recitedSignals << a; });
        r.unplayable = {QStringLiteral("2:2")};
        bool done = false;
        r.duringRecitation = [&](const QString &place) {
            if (place != QLatin1String("2:2") || done)
                return;
            done = true;
            if (during == QLatin1String("stop"))
                lesson->Stop();
            else if (during == QLatin1String("restart"))
                QVERIFY(lesson->Start(Range(3, 1, 3, 4)));
            else
                delete lesson.data();
        };
        QVERIFY(lesson->Start(Range(2, 1, 2, 5)));
        lesson->RecitationEnded();
        QTRY_COMPARE_WITH_TIMEOUT(r.recited.size(), expected.count(u' ') + 1, 2000);
        QTest::qWait(50);
        QCOMPARE(r.recited.join(u' '), expected);
        // The step that was over reported no recitation and did not go on.
        QVERIFY(!recitedSignals.contains(2));
        if (during == QLatin1String("free")) {
            QVERIFY(lesson.isNull());
            return;
        }
        QCOMPARE(lesson->Running(), during == QLatin1String("restart"));
        delete lesson.data();
    }

    void invalidStretch_data()
    {
        QTest::addColumn<LessonSettings>("settings");
        QTest::newRow("no From surah") << Range(0, 1, 2, 1);
        QTest::newRow("From surah unknown") << Range(6, 1, 2, 1);
        QTest::newRow("From surah beyond the book") << Range(115, 1, 2, 1);
        QTest::newRow("From ayah 0") << Range(2, 0, 2, 3);
        QTest::newRow("From ayah beyond the surah") << Range(2, 6, 3, 1);
        QTest::newRow("To surah beyond the book") << Range(2, 1, 115, 1);
        QTest::newRow("To ayah 0") << Range(2, 1, 3, 0);
        QTest::newRow("To ayah beyond the surah") << Range(2, 1, 3, 5);
        QTest::newRow("no repetition") << Range(2, 1, 2, 2, 0);
        QTest::newRow("eleven repetitions") << Range(2, 1, 2, 2, 11);
        QTest::newRow("factor 6") << Range(2, 1, 2, 2, 1, 6);
        QTest::newRow("negative seconds") << Range(2, 1, 2, 2, 1, 0, -1);
    }

    void invalidStretch()
    {
        QFETCH(LessonSettings, settings);
        Recorder r;
        Lesson lesson(r.Hooks());
        QString why;
        QVERIFY(!lesson.Start(settings, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!lesson.Running());
        QVERIFY(r.shown.isEmpty());
        QVERIFY(r.recited.isEmpty());
        lesson.RecitationEnded();
        QTest::qWait(10);
        QVERIFY(r.recited.isEmpty());
    }

    void invalidStartDropsTheRunningLesson()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        QVERIFY(lesson.Start(Range(2, 1, 2, 5)));
        QVERIFY(!lesson.Start(Range(9, 1, 9, 2)));
        QVERIFY(!lesson.Running());
        lesson.RecitationEnded();
        QTest::qWait(10);
        QCOMPARE(r.recited.size(), 1);
    }

    void recitationStatus_data()
    {
        QTest::addColumn<int>("recitation");
        QTest::addColumn<QString>("status");
        QTest::newRow("first") << 1 << "Now Reciting Sura 2 Aya 5";
        QTest::newRow("second") << 2 << "Now Reciting Sura 2 Aya 5 ( 2 )";
        QTest::newRow("tenth") << 10 << "Now Reciting Sura 2 Aya 5 ( 10 )";
    }

    void recitationStatus()
    {
        QFETCH(int, recitation);
        QFETCH(QString, status);
        QCOMPARE(Lesson::RecitationStatus(QStringLiteral("Now Reciting Sura 2 Aya 5"), recitation), status);
    }
};

QTEST_MAIN(TestLesson)
#include "test_lesson.moc"
