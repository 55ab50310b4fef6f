#pragma once
// A lesson: every ayah of a stretch recited in order, each a chosen number
// of times, every recitation followed by a pause sized from the clip's
// length (whole seconds of the clip times a factor, plus extra seconds).
// The stretch runs from a surah and ayah to a surah and ayah, forwards or
// backwards through the surahs: the first surah from its From ayah to its
// end, the surahs between from ayah 1 to their ends, the last up to its To
// ayah.
//
// The lesson is a state machine driven by the player's end of stream and a
// single-shot timer for the pause, so the window keeps handling its events
// during a pause. Stopping (or a new start) stops the pause timer, so a
// pause never outlives its lesson. The window supplies the work through
// hooks: showing a position, reciting it, the surah lengths, the end. A
// hook may let events through (a message box): a step stopped, restarted
// or freed meanwhile goes no further.
#include <QObject>
#include <QString>
#include <QTimer>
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

// What became of a recitation the lesson asked for.
enum class RecitationStart {
    Playing,    // it plays; its end, or its failure, is reported
    Unplayable, // nothing could be played (logged): the lesson goes on
    NoSound,    // no sound output: nothing plays and nothing ends
};

struct LessonHooks
{
    // Ayahs of a surah (0: no such surah).
    std::function<qint16(qint16 surath)> totalAyaths;
    // Moves the shown position (the page with the ayah underlined).
    std::function<void(qint16 surath, qint16 ayath)> showPosition;
    // Starts reciting the ayah; recitation is its number (1 for the first
    // time, 2 up to the count for the repetitions). The clip's length is
    // told by ClipLengthKnown, at once when the player knows it.
    std::function<RecitationStart(qint16 surath, qint16 ayath, int recitation)> recite;
    // The recitation that comes next, once the present one plays: it can be
    // queued behind it after the pause (in milliseconds), so that it follows
    // exactly when the pause runs out.
    std::function<void(qint16 surath, qint16 ayath, qint64 pauseMs)> prepare;
    // The lesson ended after the last ayah of the stretch.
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

    // Starts afresh at the From ayah (a running lesson and its pause are
    // dropped first). False when the settings are invalid: nothing starts.
    bool Start(LessonSettings settings, QString *why = nullptr);
    // Ends the lesson; a pause under way then has no effect.
    void Stop();
    // The length of the clip being recited, once the player knows it: the
    // pause is sized from it. A length that comes when no recitation is
    // under way belongs to none and changes nothing.
    void ClipLengthKnown(double clipSeconds);
    // The player's end of stream: the pause, then a repetition or the advance.
    void RecitationEnded();
    // The recitation could not be played (the player failed on its file):
    // the lesson goes on as after its end.
    void RecitationFailed();

    State CurrentState() const { return m_state; }
    bool Running() const { return m_state != State::Idle; }
    const LessonSettings &Settings() const { return m_settings; }
    qint16 CurrentSurath() const { return m_surath; }
    qint16 CurrentAyath() const { return m_ayath; }
    qint16 SurathStep() const { return qint16(m_settings.toSurath - m_settings.fromSurath); }
    qint16 RepetitionDone() const { return m_repetitionDone; }
    qint16 AyathWaitSeconds() const { return m_waitSeconds; }

    // Length of one second of pause in milliseconds (tests shorten it).
    void SetMillisecondsPerSecond(int ms) { m_msPerSecond = ms; }

signals:
    void StateChanged(Lesson::State state);
    // A recitation of the lesson has started (recitation 1 up to the count).
    void Recited(qint16 surath, qint16 ayath, int recitation);

private:
    void Recite();
    void PauseEnded();
    // Shows the position; false when the step is over meanwhile.
    bool ShowPosition();
    void Advance();
    // The position after the present one (false at the end of the stretch).
    bool NextPosition(qint16 &surath, qint16 &ayath) const;
    void PrepareNext();
    void Finish();
    void SetState(State state);

    LessonHooks m_hooks;
    LessonSettings m_settings;
    State m_state = State::Idle;
    qint16 m_surath = 0;
    qint16 m_ayath = 0;
    qint16 m_repetitionDone = 0;
    qint16 m_waitSeconds = 0;
    int m_msPerSecond = 1000;
    quint64 m_step = 0; // counts the lesson's steps, so a hook's step can tell it is over
    QTimer m_pause;
};
