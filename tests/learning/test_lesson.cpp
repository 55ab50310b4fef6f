// The lesson on its own: the recitations it hands to the player (a stretch
// of ayahs in order, forwards or backwards through the surahs, each ayah
// repeated) with the pause rule, how it follows what the player reports
// (each recitation due moves the shown position, its end starts a pause,
// the end of the sequence ends the lesson), the pause sized from the clip
// length, stopping and starting anew, recitations that cannot be played
// and stretches that cannot be recited. The hooks record what the lesson
// asks for; the test reports for the player.
#include "core/GlobalState.h"
#include "learning/Lesson.h"

#include <QMap>
#include <QPointer>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Surahs of the fixture and their ayah counts.
const QMap<qint16, qint16> Totals{{1, 7}, {2, 5}, {3, 4}, {4, 3}, {5, 6}, {114, 6}};

QString PlaceOf(qint16 s, qint16 a)
{
    return QStringLiteral("%1:%2").arg(s).arg(a);
}

// The ayahs of a sequence, "s:a" each, up to its end (or limit items).
QStringList Places(const AyahSequence &sequence, int limit = 1000)
{
    QStringList places;
    for (qint64 i = 0; sequence && i < limit; ++i) {
        const std::optional<RecitedAyah> ayah = sequence(i);
        if (!ayah)
            break;
        places << PlaceOf(ayah->surath, ayah->ayath);
    }
    return places;
}

struct Recorder
{
    QStringList shown;   // "s:a", as the hook was asked
    QStringList recited; // "s:a#n", from Lesson::Recited
    int finished = 0;
    int handedOver = 0;  // calls of the recite hook
    AyahSequence recitations;
    RecitationPause pause{-1, -1};
    // Run inside the hooks, as a message box would let events run.
    std::function<void(const QString &place)> duringShow;
    std::function<void()> duringRecite;

    LessonHooks Hooks()
    {
        return {.totalAyaths = [](qint16 s) { return Totals.value(s, 0); },
                .showPosition =
                    [this](qint16 s, qint16 a) {
                        shown << PlaceOf(s, a);
                        if (duringShow)
                            duringShow(PlaceOf(s, a));
                    },
                .recite =
                    [this](const AyahSequence &sequence, RecitationPause p) {
                        ++handedOver;
                        recitations = sequence;
                        pause = p;
                        if (duringRecite)
                            duringRecite();
                    },
                .finished = [this] { ++finished; }};
    }

    void Follow(Lesson &lesson)
    {
        QObject::connect(&lesson, &Lesson::Recited, &lesson, [this](qint16 s, qint16 a, int n) {
            recited << PlaceOf(s, a) + QStringLiteral("#%1").arg(n);
        });
    }
};

LessonSettings Range(qint16 fs, qint16 fa, qint16 ts, qint16 ta, qint16 reps = 1, qint16 factor = 0, qint16 extra = 0)
{
    return {fs, fa, ts, ta, reps, factor, extra};
}

// Reports what the player reports of the recitations handed over: each
// one due with the clip's length, then its end (a failure instead, for the
// ayahs in unplayable), then the end of the sequence. Answers the lesson's
// state seen after each end ("P" in a pause, "R" reciting, "I" idle).
QString PlayAll(Lesson &lesson, const AyahSequence &recitations, double clipSeconds = 1.0,
                const QStringList &unplayable = {})
{
    QString states;
    for (qint64 i = 0; recitations; ++i) {
        const std::optional<RecitedAyah> ayah = recitations(i);
        if (!ayah)
            break;
        if (unplayable.contains(PlaceOf(ayah->surath, ayah->ayath))) {
            lesson.RecitationFailed(i);
        } else {
            lesson.RecitationDue(i, clipSeconds);
            lesson.RecitationEnded(i);
        }
        const Lesson::State state = lesson.CurrentState();
        states += state == Lesson::State::Pause ? u'P' : state == Lesson::State::Reciting ? u'R' : u'I';
    }
    lesson.RecitationsEnded();
    return states;
}

} // namespace

Q_DECLARE_METATYPE(LessonSettings)

class TestLesson : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetGlobalState(); }

    // The whole lesson is handed to the player at its start, in order, each
    // ayah as many times as asked; the lesson shows each new ayah as its
    // first recitation comes, and ends after the last.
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
        QTest::newRow("repetitions across a surah's end") << Range(1, 7, 2, 1, 2) << "1:7#1 1:7#2 2:1#1 2:1#2";
        QTest::newRow("last surah to its end") << Range(114, 5, 114, 6, 2) << "114:5#1 114:5#2 114:6#1 114:6#2";
    }

    void stretches()
    {
        QFETCH(LessonSettings, settings);
        QFETCH(QString, expected);
        const QStringList expectedList = expected.split(u' ');
        QStringList places;
        for (const QString &entry : expectedList)
            places << entry.section(u'#', 0, 0);
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);

        // What the lesson's own sequence of the settings put in order holds,
        // and what it hands over.
        LessonSettings normalised = settings;
        QVERIFY(lesson.Normalise(normalised));
        QCOMPARE(Places(lesson.Recitations(normalised)), places);
        QVERIFY(lesson.Start(settings));
        QCOMPARE(r.handedOver, 1);
        QCOMPARE(Places(r.recitations), places);
        // Only the first ayah is shown before anything is heard.
        QCOMPARE(r.shown, QStringList{places.first()});
        QVERIFY(r.recited.isEmpty());
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);

        // Every end starts a pause; the end of the sequence ends the lesson.
        QCOMPARE(PlayAll(lesson, r.recitations), QString(places.size(), u'P'));
        QCOMPARE(r.recited.join(u' '), expected);
        // Every new ayah is shown once, as its first recitation comes.
        QStringList ayahs;
        for (const QString &entry : expectedList)
            if (entry.endsWith(QLatin1String("#1")))
                ayahs << entry.section(u'#', 0, 0);
        QCOMPARE(r.shown, ayahs);
        QCOMPARE(r.finished, 1);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Idle);
        // The lesson ends on the last ayah of the stretch.
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), ayahs.last());
        // Reports after the end change nothing.
        lesson.RecitationDue(0, 1.0);
        lesson.RecitationEnded(0);
        lesson.RecitationsEnded();
        QCOMPARE(r.recited.join(u' '), expected);
        QCOMPARE(r.shown, ayahs);
        QCOMPARE(r.finished, 1);
        QCOMPARE(r.handedOver, 1);
    }

    // The lesson's place and count follow the recitation reported due.
    void repetitionCountFollowsTheRecitationDue()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        QVERIFY(lesson.Start(Range(2, 1, 2, 3, 3)));
        QCOMPARE(lesson.RepetitionDone(), qint16(0));
        lesson.RecitationDue(4, 1.0); // 2:2, its second recitation
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), QStringLiteral("2:2"));
        QCOMPARE(lesson.RepetitionDone(), qint16(1));
        lesson.RecitationDue(8, 1.0); // 2:3, its third
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), QStringLiteral("2:3"));
        QCOMPARE(lesson.RepetitionDone(), qint16(2));
        // Past the last recitation: nothing of the lesson.
        lesson.RecitationDue(9, 1.0);
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), QStringLiteral("2:3"));
        QCOMPARE(lesson.RepetitionDone(), qint16(2));
        QCOMPARE(r.shown, (QStringList{"2:1", "2:2", "2:3"}));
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

        // The player is handed the rule, and the lesson sizes the pause it
        // shows from each clip's length as the clip comes; before any clip
        // it is the extra seconds.
        Recorder r;
        Lesson lesson(r.Hooks());
        QVERIFY(lesson.Start(Range(2, 1, 2, 2, 2, qint16(factor), qint16(extra))));
        QCOMPARE(r.pause.factor, factor);
        QCOMPARE(r.pause.extraSeconds, extra);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(extra));
        lesson.RecitationDue(0, clip);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(seconds));
        lesson.RecitationEnded(0);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(seconds));
        // A report that belongs to no recitation of the lesson sizes nothing.
        lesson.RecitationDue(4, 99.0);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(seconds));
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        // The next clip sizes its own pause.
        lesson.RecitationDue(1, 20.2);
        QCOMPARE(lesson.AyathWaitSeconds(), Lesson::PauseSeconds(20.2, qint16(factor), qint16(extra)));
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
    }

    // Only the end of the recitation due starts a pause: an end with no
    // lesson, of a recitation not due, or a second one, changes nothing.
    void onlyTheEndOfTheRecitationDueCounts()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);
        lesson.RecitationEnded(0); // no lesson
        lesson.RecitationsEnded();
        QCOMPARE(lesson.CurrentState(), Lesson::State::Idle);
        QCOMPARE(r.finished, 0);
        QVERIFY(lesson.Start(Range(2, 1, 2, 5, 1, 0, 1)));
        // Nothing due yet.
        lesson.RecitationEnded(0);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        lesson.RecitationDue(0, 1.0);
        lesson.RecitationEnded(1); // not the one due
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        lesson.RecitationEnded(0);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        lesson.RecitationEnded(0); // a second end during the pause
        QCOMPARE(lesson.CurrentState(), Lesson::State::Pause);
        QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1"));
        QCOMPARE(r.shown, QStringList{"2:1"});
        // The next recitation due ends the pause.
        lesson.RecitationDue(1, 1.0);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1 2:2#1"));
        QCOMPARE(r.finished, 0);
    }

    // Stopped, the lesson takes nothing more from the player: whatever it
    // still reports of the lesson, reciting or in a pause.
    void stopDropsLaterReports_data()
    {
        QTest::addColumn<bool>("inPause");
        QTest::addColumn<QString>("report");
        for (bool inPause : {false, true})
            for (const char *report : {"due", "end", "failure", "sequence end"})
                QTest::addRow("%s %s", inPause ? "in a pause:" : "reciting:", report) << inPause
                                                                                     << QString::fromLatin1(report);
    }
    void stopDropsLaterReports()
    {
        QFETCH(bool, inPause);
        QFETCH(QString, report);
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);
        int stateChanges = 0;
        connect(&lesson, &Lesson::StateChanged, &lesson, [&stateChanges] { ++stateChanges; });
        QVERIFY(lesson.Start(Range(2, 1, 2, 5, 1, 1, 0)));
        lesson.RecitationDue(0, 3.0);
        if (inPause)
            lesson.RecitationEnded(0);
        QCOMPARE(lesson.CurrentState(), inPause ? Lesson::State::Pause : Lesson::State::Reciting);
        lesson.Stop();
        QCOMPARE(lesson.CurrentState(), Lesson::State::Idle);
        stateChanges = 0;
        if (report == QLatin1String("due"))
            lesson.RecitationDue(1, 3.0);
        else if (report == QLatin1String("end"))
            lesson.RecitationEnded(0);
        else if (report == QLatin1String("failure"))
            lesson.RecitationFailed(1);
        else
            lesson.RecitationsEnded();
        QVERIFY(!lesson.Running());
        QCOMPARE(stateChanges, 0);
        QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1"));
        QCOMPARE(r.shown, QStringList{"2:1"});
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), QStringLiteral("2:1"));
        QCOMPARE(r.finished, 0);
        QCOMPARE(r.handedOver, 1);
    }

    // A new lesson, after a stop or straight over a running one, begins at
    // its From ayah with a sequence of its own; the end of the old lesson's
    // recitation, reported after it, starts no pause in the new one.
    void newStartIsUnaffectedByTheOldLesson_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<bool>("inPause");
        QTest::newRow("stopped while reciting") << true << false;
        QTest::newRow("stopped in a pause") << true << true;
        QTest::newRow("over a lesson reciting") << false << false;
        QTest::newRow("over a lesson in a pause") << false << true;
    }
    void newStartIsUnaffectedByTheOldLesson()
    {
        QFETCH(bool, stopFirst);
        QFETCH(bool, inPause);
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);
        QVERIFY(lesson.Start(Range(2, 1, 2, 5, 1, 1, 0)));
        lesson.RecitationDue(0, 3.0);
        lesson.RecitationEnded(0);
        lesson.RecitationDue(1, 3.0);
        if (inPause)
            lesson.RecitationEnded(1);
        if (stopFirst)
            lesson.Stop();
        QVERIFY(lesson.Start(Range(3, 1, 3, 4, 1, 2, 0)));
        QCOMPARE(r.handedOver, 2);
        QCOMPARE(Places(r.recitations), (QStringList{"3:1", "3:2", "3:3", "3:4"}));
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), QStringLiteral("3:1"));
        QCOMPARE(lesson.RepetitionDone(), qint16(0));
        // The pause rule is the new lesson's; no clip of it has come yet.
        QCOMPARE(r.pause.factor, 2);
        QCOMPARE(lesson.AyathWaitSeconds(), qint16(0));
        // The old lesson's end, late.
        lesson.RecitationEnded(1);
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        QCOMPARE(r.shown, (QStringList{"2:1", "2:2", "3:1"}));
        // The new lesson runs whole.
        QCOMPARE(PlayAll(lesson, r.recitations), QStringLiteral("PPPP"));
        QCOMPARE(r.recited.join(u' '), QStringLiteral("2:1#1 2:2#1 3:1#1 3:2#1 3:3#1 3:4#1"));
        QCOMPARE(r.finished, 1);
    }

    // A recitation that cannot be played (a missing or damaged file) ends
    // the lesson at its ayah, which is shown: nothing after it is counted
    // as recited.
    void unplayableRecitationEndsTheLesson_data()
    {
        QTest::addColumn<QStringList>("unplayable");
        QTest::addColumn<QString>("recited");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("states");
        QTest::newRow("one ayah in the middle") << QStringList{"2:2"} << "2:1#1 2:1#2" << QStringList{"2:1", "2:2"}
                                                << "PPIIII";
        QTest::newRow("the first ayah") << QStringList{"2:1"} << "" << QStringList{"2:1"} << "IIIIII";
        QTest::newRow("the last ayah") << QStringList{"2:3"} << "2:1#1 2:1#2 2:2#1 2:2#2"
                                       << QStringList{"2:1", "2:2", "2:3"} << "PPPPII";
    }
    void unplayableRecitationEndsTheLesson()
    {
        QFETCH(QStringList, unplayable);
        QFETCH(QString, recited);
        QFETCH(QStringList, shown);
        QFETCH(QString, states);
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);
        QVERIFY(lesson.Start(Range(2, 1, 2, 3, 2, 2, 1)));
        QCOMPARE(PlayAll(lesson, r.recitations, 4.5, unplayable), states);
        QCOMPARE(r.recited.join(u' '), recited);
        QCOMPARE(r.shown, shown);
        QCOMPARE(PlaceOf(lesson.CurrentSurath(), lesson.CurrentAyath()), shown.last());
        QCOMPARE(r.finished, 1);
        QVERIFY(!lesson.Running());
    }

    // Until the player reports anything (it has yet to hear from the sound
    // server, or there is none and the window stops the lesson), the
    // lesson stays on its first ayah.
    void noReportStaysOnTheFirstAyah()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);
        QVERIFY(lesson.Start(Range(2, 1, 2, 3)));
        QCOMPARE(r.handedOver, 1);
        QCoreApplication::processEvents();
        QCOMPARE(lesson.CurrentState(), Lesson::State::Reciting);
        QCOMPARE(r.shown, QStringList{"2:1"});
        QVERIFY(r.recited.isEmpty());
        lesson.Stop();
        QVERIFY(!lesson.Running());
        QCOMPARE(r.finished, 0);
    }

    // A hook lets events through (a message box): the lesson may be
    // stopped, started anew or freed before it returns; the old step then
    // goes no further.
    void stepOverInsideAHook_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("recited");
        QTest::addColumn<QString>("shown");
        QTest::newRow("showing the next ayah: stopped") << "show" << "stop" << "2:1#1" << "2:1 2:2";
        QTest::newRow("showing the next ayah: started anew") << "show" << "restart" << "2:1#1" << "2:1 2:2 3:1";
        QTest::newRow("showing the next ayah: freed") << "show" << "free" << "2:1#1" << "2:1 2:2";
        QTest::newRow("handing over: stopped") << "recite" << "stop" << "" << "2:1";
        QTest::newRow("handing over: started anew") << "recite" << "restart" << "" << "2:1 3:1";
        QTest::newRow("handing over: freed") << "recite" << "free" << "" << "2:1";
    }
    void stepOverInsideAHook()
    {
        QFETCH(QString, hook);
        QFETCH(QString, during);
        QFETCH(QString, recited);
        QFETCH(QString, shown);
        Recorder r;
        QPointer<Lesson> lesson = new Lesson(r.Hooks());
        r.Follow(*lesson);
        bool done = false;
        auto stepOver = [&] {
            if (done)
                return;
            done = true;
            if (during == QLatin1String("stop"))
                lesson->Stop();
            else if (during == QLatin1String("restart"))
                QVERIFY(lesson->Start(Range(3, 1, 3, 4)));
            else
                delete lesson.data();
        };
        if (hook == QLatin1String("show"))
            r.duringShow = [&](const QString &place) {
                if (place == QLatin1String("2:2"))
                    stepOver();
            };
        else
            r.duringRecite = stepOver;
        QVERIFY(lesson->Start(Range(2, 1, 2, 5)));
        if (hook == QLatin1String("show") && lesson) {
            lesson->RecitationDue(0, 1.0);
            lesson->RecitationEnded(0);
            lesson->RecitationDue(1, 1.0);
        }
        QVERIFY(done);
        // The step that was over reported no recitation and did not go on.
        QCOMPARE(r.recited.join(u' '), recited);
        QCOMPARE(r.shown.join(u' '), shown);
        if (during == QLatin1String("free")) {
            QVERIFY(lesson.isNull());
            return;
        }
        QCOMPARE(lesson->Running(), during == QLatin1String("restart"));
        if (during == QLatin1String("restart")) {
            QCOMPARE(PlaceOf(lesson->CurrentSurath(), lesson->CurrentAyath()), QStringLiteral("3:1"));
            QCOMPARE(Places(r.recitations), (QStringList{"3:1", "3:2", "3:3", "3:4"}));
        }
        QCOMPARE(r.finished, 0);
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
        r.Follow(lesson);
        QString why;
        QVERIFY(!lesson.Start(settings, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!lesson.Running());
        QVERIFY(r.shown.isEmpty());
        QCOMPARE(r.handedOver, 0);
        lesson.RecitationDue(0, 1.0);
        lesson.RecitationEnded(0);
        lesson.RecitationsEnded();
        QVERIFY(r.recited.isEmpty());
        QVERIFY(!lesson.Running());
        QCOMPARE(r.finished, 0);
    }

    void invalidStartDropsTheRunningLesson()
    {
        Recorder r;
        Lesson lesson(r.Hooks());
        r.Follow(lesson);
        QVERIFY(lesson.Start(Range(2, 1, 2, 5)));
        lesson.RecitationDue(0, 1.0);
        QVERIFY(!lesson.Start(Range(9, 1, 9, 2)));
        QVERIFY(!lesson.Running());
        QCOMPARE(r.handedOver, 1);
        lesson.RecitationEnded(0);
        lesson.RecitationDue(1, 1.0);
        lesson.RecitationsEnded();
        QCOMPARE(r.recited, QStringList{"2:1#1"});
        QVERIFY(!lesson.Running());
        QCOMPARE(r.finished, 0);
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
