/*
 * The engine of a lesson. Start validates the settings and turns the stretch into a function from
 * recitation index to ayah, which is handed to the player once. The lesson then follows the
 * player's reports by index. State goes from Idle to Reciting at the start and at each due
 * recitation, to Pause at each recitation's end, and back to Idle at Finish or Stop. m_step is a
 * counter: each hook call that may let events through takes a fresh number, and when the number
 * has changed by the time the hook returns, the caller does nothing more.
 */
#include "learning/Lesson.h"

#include "ayahs/AyahNavigation.h"

#include <QPointer>

#include <cmath>
#include <algorithm>
#include <limits>
#include <vector>
#include <utility>

Lesson::Lesson(LessonHooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

qint16 Lesson::PauseSeconds(double clipSeconds, qint16 factor, qint16 extraSeconds)
{
    // A clip length that is NaN, infinite, zero or negative counts as 0 seconds, so a pause can
    // still be sized before the clip is known.
    const double whole = std::isfinite(clipSeconds) && clipSeconds > 0 ? std::floor(clipSeconds) : 0.0;
    // For example, a clip of 7.8 s with factor 2 and 5 extra seconds gives 7 * 2 + 5 = 19.
    const double seconds = whole * factor + extraSeconds;
    // The result is clamped to 0..32767, so the qint16 cast cannot wrap, and a negative sum
    // becomes 0.
    return qint16(qBound(0.0, seconds, 32767.0));
}

QString Lesson::RecitationStatus(const QString &reciteText, int recitation)
{
    // Recitation 1 gives the plain text; recitation 3 gives "text ( 3 )".
    if (recitation <= 1)
        return reciteText;
    return reciteText + QStringLiteral(" ( ") + QString::number(recitation) + QStringLiteral(" )");
}

bool Lesson::Normalise(LessonSettings &s, QString *why) const
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // An out-of-range surah and a missing hook both give 0, and both fail as "No surah".
    auto total = [this](qint16 surath) -> qint16 {
        if (surath < 1 || surath > LastSurath || !m_hooks.totalAyaths)
            return 0;
        return m_hooks.totalAyaths(surath);
    };
    const qint16 fromTotal = total(s.fromSurath);
    if (fromTotal < 1)
        return fail(QStringLiteral("No surah %1").arg(s.fromSurath));
    if (s.fromAyath < 1 || s.fromAyath > fromTotal)
        return fail(QStringLiteral("No ayah %1 in surah %2").arg(s.fromAyath).arg(s.fromSurath));
    const qint16 toTotal = total(s.toSurath);
    if (toTotal < 1)
        return fail(QStringLiteral("No surah %1").arg(s.toSurath));
    // The swap comes before the To ayah is checked. For example, From 5 and To 0 in one surah
    // becomes 5 to 5 and passes; across surahs, no order is required, so backward stretches are
    // allowed.
    if (s.fromSurath == s.toSurath && s.fromAyath > s.toAyath)
        s.toAyath = s.fromAyath;
    if (s.toAyath < 1 || s.toAyath > toTotal)
        return fail(QStringLiteral("No ayah %1 in surah %2").arg(s.toAyath).arg(s.toSurath));
    if (s.repetitionCount < 1 || s.repetitionCount > 10)
        return fail(QStringLiteral("Repetitions %1 outside 1 to 10").arg(s.repetitionCount));
    if (s.ayathLengthFactor < 0 || s.ayathLengthFactor > 5)
        return fail(QStringLiteral("Clip factor %1 outside 0 to 5").arg(s.ayathLengthFactor));
    if (s.extraSeconds < 0 || s.extraSeconds > 60)
        return fail(QStringLiteral("Extra seconds %1 outside 0 to 60").arg(s.extraSeconds));
    return true;
}

AyahSequence Lesson::Recitations(const LessonSettings &settings) const
{
    // The stretch as runs of ayahs, surah by surah, and where each run
    // starts in the count of ayahs.
    struct Run
    {
        // first is the place of the run's first ayah in the count of all ayahs of the stretch.
        qint16 surath, fromAyath;
        qint64 first;
    };
    auto total = [this](qint16 surath) -> qint16 {
        return surath >= 1 && surath <= LastSurath && m_hooks.totalAyaths ? m_hooks.totalAyaths(surath) : 0;
    };
    std::vector<Run> runs;
    qint64 ayahs = 0;
    auto add = [&](qint16 surath, qint16 from, qint16 to) {
        // Empty runs are skipped, such as a surah of total 0, so the first values keep rising for
        // upper_bound.
        if (to < from)
            return;
        runs.push_back({surath, from, ayahs});
        ayahs += to - from + 1;
    };
    if (settings.fromSurath == settings.toSurath) {
        add(settings.fromSurath, settings.fromAyath, settings.toAyath);
    } else {
        // Going backward, the surahs count down, but each surah is still read forward. From 3:10
        // to 1:4 gives 3:10 to the end of 3, all of 2, then 1:1 to 1:4.
        const qint16 step = settings.toSurath > settings.fromSurath ? 1 : -1;
        add(settings.fromSurath, settings.fromAyath, total(settings.fromSurath));
        for (qint16 s = qint16(settings.fromSurath + step); s != settings.toSurath; s = qint16(s + step))
            add(s, 1, total(s));
        add(settings.toSurath, 1, settings.toAyath);
    }
    // At least 1, so the division below never divides by zero.
    const qint64 repetitions = std::max<qint16>(settings.repetitionCount, 1);
    // The runs are captured by value, so surah lengths read now stay fixed for the whole lesson.
    return [runs, ayahs, repetitions](qint64 index) -> std::optional<RecitedAyah> {
        // With 3 repetitions, index 7 gives ayah place 2 of the stretch, heard for the second time
        // (7 % 3 = 1).
        const qint64 ayah = index / repetitions;
        if (index < 0 || ayah >= ayahs)
            return std::nullopt;
        // upper_bound finds the first run starting after the ayah, and one step back is the run
        // that holds it. The check above ensures ayahs > 0, so runs is not empty and the first run
        // starts at 0.
        const auto run = std::upper_bound(runs.begin(), runs.end(), ayah,
                                          [](qint64 a, const Run &r) { return a < r.first; }) - 1;
        // With runs {2,5,first 0} and {3,1,first 3}, ayah place 4 falls in the second run: surah
        // 3, ayah 1 + (4 - 3) = 2.
        return RecitedAyah{run->surath, qint16(run->fromAyath + (ayah - run->first))};
    };
}

bool Lesson::Start(LessonSettings settings, QString *why)
{
    // A new start always begins afresh: whatever the old lesson still has
    // coming belongs to nothing.
    ++m_step;
    if (!Normalise(settings, why)) {
        // Even a failed start leaves the lesson Idle, so the old lesson ends either way.
        SetState(State::Idle);
        return false;
    }
    m_settings = settings;
    m_recitations = Recitations(settings);
    // -1 matches no index, so no end is accepted before the first recitation is due.
    m_index = -1;
    m_surath = settings.fromSurath;
    m_ayath = settings.fromAyath;
    m_repetitionDone = 0;
    // Until the player knows the clip's length, the pause is the extra seconds.
    m_waitSeconds = PauseSeconds(0.0, settings.ayathLengthFactor, settings.extraSeconds);
    SetState(State::Reciting);
    // When the step is over, or the lesson was freed while the position was shown, nothing is
    // handed to the player.
    if (!ShowPosition())
        return true;
    if (m_hooks.recite) {
        // The recite hook takes a step of its own, so a Stop or Start during it can be seen
        // afterwards.
        const quint64 step = ++m_step;
        QPointer<Lesson> alive(this);
        m_hooks.recite(m_recitations, {settings.ayathLengthFactor, settings.extraSeconds});
        if (!alive || m_step != step)
            return true;
    }
    // Without a sound output the player says so, and the window stops the
    // lesson.
    return true;
}

void Lesson::Stop()
{
    // Raising the step tells a hook running now that its step is over.
    ++m_step;
    SetState(State::Idle);
}

bool Lesson::ShowPosition()
{
    if (!m_hooks.showPosition)
        return true;
    const quint64 step = ++m_step;
    QPointer<Lesson> alive(this);
    m_hooks.showPosition(m_surath, m_ayath);
    // The QPointer catches a lesson deleted inside the hook; the step comparison catches any other
    // step begun meanwhile.
    return alive && m_step == step;
}

std::optional<RecitedAyah> Lesson::recitationOf(qint64 index) const
{
    // After Stop or Finish, every report from the player maps to nothing and is ignored.
    if (m_state == State::Idle || !m_recitations)
        return std::nullopt;
    return m_recitations(index);
}

bool Lesson::ShowAyah(RecitedAyah ayah)
{
    // A repetition of the ayah already shown does not show the page again.
    if (ayah.surath == m_surath && ayah.ayath == m_ayath)
        return true;
    m_surath = ayah.surath;
    m_ayath = ayah.ayath;
    return ShowPosition();
}

void Lesson::RecitationDue(qint64 index, double clipSeconds)
{
    const std::optional<RecitedAyah> ayah = recitationOf(index);
    if (!ayah)
        return;
    m_index = index;
    // The count is zero-based: index 7 with 3 repetitions gives 1, reported as recitation 2.
    m_repetitionDone = qint16(index % std::max<qint16>(m_settings.repetitionCount, 1));
    // From now on, the pause uses the real clip length.
    m_waitSeconds = PauseSeconds(clipSeconds, m_settings.ayathLengthFactor, m_settings.extraSeconds);
    SetState(State::Reciting);
    // The advance: a new ayah is shown as its recitation comes.
    if (!ShowAyah(*ayah))
        return;
    // Emitted only when showing the ayah did not end the step.
    emit Recited(m_surath, m_ayath, m_repetitionDone + 1);
}

void Lesson::RecitationEnded(qint64 index)
{
    // An end that belongs to no recitation of this lesson changes nothing.
    if (m_state != State::Reciting || index != m_index)
        return;
    SetState(State::Pause);
}

void Lesson::RecitationFailed(qint64 index)
{
    // The lesson ends at it: the ayah is shown, but nothing more is
    // reported as recited.
    const std::optional<RecitedAyah> ayah = recitationOf(index);
    if (!ayah)
        return;
    m_index = index;
    // Finish runs only when showing the ayah did not already end or restart the lesson.
    if (ShowAyah(*ayah))
        Finish();
}

void Lesson::RecitationsEnded()
{
    // A lesson that is already Idle does not finish again or call the finished hook twice.
    if (m_state == State::Idle)
        return;
    Finish();
}

void Lesson::Finish()
{
    // The step is raised and the state set to Idle before the hook, so anything the hook starts is
    // not undone by this Finish.
    ++m_step;
    SetState(State::Idle);
    if (m_hooks.finished)
        m_hooks.finished();
}

void Lesson::SetState(State state)
{
    // An unchanged state emits nothing; a due repetition while Reciting sends no signal.
    if (m_state == state)
        return;
    m_state = state;
    emit StateChanged(state);
}
