#include "learning/Lesson.h"

#include "ayahs/AyahNavigation.h"

#include <QPointer>

#include <cmath>
#include <limits>
#include <utility>

Lesson::Lesson(LessonHooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer); // a pause lasts its seconds, not about them
    connect(&m_pause, &QTimer::timeout, this, &Lesson::PauseEnded);
}

qint16 Lesson::PauseSeconds(double clipSeconds, qint16 factor, qint16 extraSeconds)
{
    const double whole = std::isfinite(clipSeconds) && clipSeconds > 0 ? std::floor(clipSeconds) : 0.0;
    const double seconds = whole * factor + extraSeconds;
    return qint16(qBound(0.0, seconds, 32767.0));
}

QString Lesson::RecitationStatus(const QString &reciteText, int recitation)
{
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

bool Lesson::Start(LessonSettings settings, QString *why)
{
    // A new start always begins afresh: the old lesson and its pause go.
    ++m_step;
    m_pause.stop();
    if (!Normalise(settings, why)) {
        SetState(State::Idle);
        return false;
    }
    m_settings = settings;
    m_surath = settings.fromSurath;
    m_ayath = settings.fromAyath;
    m_repetitionDone = 0;
    if (ShowPosition())
        Recite();
    return true;
}

void Lesson::Stop()
{
    ++m_step;
    m_pause.stop();
    SetState(State::Idle);
}

bool Lesson::ShowPosition()
{
    if (!m_hooks.showPosition)
        return true;
    const quint64 step = ++m_step;
    QPointer<Lesson> alive(this);
    m_hooks.showPosition(m_surath, m_ayath);
    return alive && m_step == step;
}

void Lesson::Recite()
{
    const quint64 step = ++m_step;
    const int recitation = m_repetitionDone + 1;
    // Until the player knows the clip's length, the pause is the extra seconds.
    m_waitSeconds = PauseSeconds(0.0, m_settings.ayathLengthFactor, m_settings.extraSeconds);
    SetState(State::Reciting);
    QPointer<Lesson> alive(this);
    const RecitationStart start =
        m_hooks.recite ? m_hooks.recite(m_surath, m_ayath, recitation) : RecitationStart::Playing;
    if (!alive || m_step != step)
        return;
    emit Recited(m_surath, m_ayath, recitation);
    if (!alive || m_step != step)
        return;
    if (start == RecitationStart::Unplayable)
        RecitationEnded();
    else if (start == RecitationStart::Playing)
        PrepareNext();
}

void Lesson::PrepareNext()
{
    if (!m_hooks.prepare)
        return;
    qint16 surath = m_surath;
    qint16 ayath = m_ayath;
    if (m_repetitionDone >= m_settings.repetitionCount - 1 && !NextPosition(surath, ayath))
        return;
    m_hooks.prepare(surath, ayath, qint64(m_waitSeconds) * m_msPerSecond);
}

void Lesson::ClipLengthKnown(double clipSeconds)
{
    if (m_state == State::Reciting)
        m_waitSeconds = PauseSeconds(clipSeconds, m_settings.ayathLengthFactor, m_settings.extraSeconds);
}

void Lesson::RecitationEnded()
{
    // An end that belongs to no recitation of this lesson changes nothing.
    if (m_state != State::Reciting)
        return;
    SetState(State::Pause);
    // Even no pause goes through the timer: the next step never runs inside
    // the handler that reported this end.
    m_pause.start(int(qMin<qint64>(qint64(m_waitSeconds) * m_msPerSecond, std::numeric_limits<int>::max())));
}

void Lesson::RecitationFailed()
{
    RecitationEnded();
}

void Lesson::PauseEnded()
{
    if (m_state != State::Pause)
        return;
    if (m_repetitionDone >= m_settings.repetitionCount - 1) {
        m_repetitionDone = 0;
        Advance();
        return;
    }
    ++m_repetitionDone;
    Recite();
}

bool Lesson::NextPosition(qint16 &surath, qint16 &ayath) const
{
    const qint16 total = m_hooks.totalAyaths ? m_hooks.totalAyaths(m_surath) : 0;
    surath = m_surath;
    ayath = m_ayath;
    if (m_surath == m_settings.toSurath) {
        if (m_ayath >= m_settings.toAyath)
            return false;
        ++ayath;
    } else if (m_ayath < total) {
        ++ayath;
    } else {
        // A new surah always starts at its ayah 1.
        surath = qint16(m_surath + (SurathStep() > 0 ? 1 : -1));
        ayath = 1;
    }
    return true;
}

void Lesson::Advance()
{
    if (!NextPosition(m_surath, m_ayath)) {
        Finish();
        return;
    }
    if (ShowPosition())
        Recite();
}

void Lesson::Finish()
{
    ++m_step;
    SetState(State::Idle);
    if (m_hooks.finished)
        m_hooks.finished();
}

void Lesson::SetState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit StateChanged(state);
}
