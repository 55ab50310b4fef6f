#pragma once
// A lesson: every ayah of a stretch recited in order, each a chosen number
// of times, every recitation followed by a pause sized from the clip's
// length (whole seconds of the clip times a factor, plus extra seconds).
// The stretch runs from a surah and ayah to a surah and ayah, forwards or
// backwards through the surahs: the first surah from its From ayah to its
// end, the surahs between from ayah 1 to their ends, the last up to its To
// ayah.
//
// The lesson hands the whole stretch, with its repetitions and pauses, to
// the recitation player at its start: the player holds what comes next and
// keeps the pauses, so nothing heard waits for the window. The lesson
// follows the player: each recitation about to be heard moves the shown
// position, each end starts a pause, the end of the last pause ends the
// lesson. Stopping (or a new start) drops what the player held, so nothing
// of an old lesson acts on anything after it. The window supplies the work
// through hooks; a hook may let events through (a message box): a step
// stopped, restarted or freed meanwhile goes no further.
#include "core/AyahReciter.h"

#include <QObject>
#include <QString>
#include <functional>

struct LessonSettings
{
    qint16 fromSurath = 0;
    qint16 fromAyath = 0;
    qint16 toSurath = 0;
    qint16 toAyath = 0;
    qint16 repetitionCount = 1;     // 1 to 10
    qint16 ayathLengthFactor = 0;   // 0 to 5
    qint16 extraSeconds = 0;        // 0 to 60
};

struct LessonHooks
{
    // Ayahs of a surah (0: no such surah).
    std::function<qint16(qint16 surath)> totalAyaths;
    // Moves the shown position (the page with the ayah underlined).
    std::function<void(qint16 surath, qint16 ayath)> showPosition;
    // Hands every recitation of the lesson, in order, to the player, each
    // followed by its pause.
    std::function<void(const AyahSequence &recitations, RecitationPause pause)> recite;
    // The lesson ended: after the last ayah of the stretch and its pause,
    // or at a recitation that could not be played.
    std::function<void()> finished;
};

class Lesson : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Reciting, Pause };

    explicit Lesson(LessonHooks hooks, QObject *parent = nullptr);

    // The pause length from the clip length: its whole seconds times the
    // factor, plus the extra seconds.
    static qint16 PauseSeconds(double clipSeconds, qint16 factor, qint16 extraSeconds);
    // The status text of a recitation: the recitation text, and from the
    // second recitation on " ( n )" after it.
    static QString RecitationStatus(const QString &reciteText, int recitation);

    // Puts the settings in order: a stretch within one surah whose From ayah
    // lies after its To ayah becomes that one ayah; answers false (with the
    // reason) when the stretch names a surah or ayah that does not exist or
    // a setting is outside its list, and the lesson must not start.
    bool Normalise(LessonSettings &settings, QString *why = nullptr) const;
    // Every recitation of the stretch in order: each ayah repetitionCount
    // times. The surahs' lengths are read now.
    AyahSequence Recitations(const LessonSettings &settings) const;

    // Starts afresh at the From ayah (a running lesson is dropped first).
    // False when the settings are invalid: nothing starts.
    bool Start(LessonSettings settings, QString *why = nullptr);
    // Ends the lesson; what the player still reports of it changes nothing.
    void Stop();

    // What the player reports of the recitations handed over (index: the
    // recitation's place in Recitations()).
    void RecitationDue(qint64 index, double clipSeconds);
    void RecitationEnded(qint64 index);
    // It could not be played: the lesson ends at its ayah (shown), as
    // recitation ends in a reading window; going on would count as recited
    // what was never heard.
    void RecitationFailed(qint64 index);
    // The last recitation and its pause are over.
    void RecitationsEnded();

    State CurrentState() const { return m_state; }
    bool Running() const { return m_state != State::Idle; }
    const LessonSettings &Settings() const { return m_settings; }
    qint16 CurrentSurath() const { return m_surath; }
    qint16 CurrentAyath() const { return m_ayath; }
    qint16 SurathStep() const { return qint16(m_settings.toSurath - m_settings.fromSurath); }
    qint16 RepetitionDone() const { return m_repetitionDone; }
    qint16 AyathWaitSeconds() const { return m_waitSeconds; }

signals:
    void StateChanged(Lesson::State state);
    // A recitation of the lesson is about to be heard (recitation 1 up to
    // the count).
    void Recited(qint16 surath, qint16 ayath, int recitation);

private:
    // Shows the position; false when the step is over meanwhile.
    bool ShowPosition();
    // Moves to the ayah and shows it, unless it is shown already; false
    // when the step is over meanwhile.
    bool ShowAyah(RecitedAyah ayah);
    // The recitation of an index of a running lesson.
    std::optional<RecitedAyah> recitationOf(qint64 index) const;
    void Finish();
    void SetState(State state);

    LessonHooks m_hooks;
    LessonSettings m_settings;
    AyahSequence m_recitations;
    State m_state = State::Idle;
    qint16 m_surath = 0;
    qint16 m_ayath = 0;
    qint16 m_repetitionDone = 0;
    qint16 m_waitSeconds = 0;
    qint64 m_index = -1; // the recitation last reported due
    quint64 m_step = 0;  // counts the lesson's steps, so a hook's step can tell it is over
};
