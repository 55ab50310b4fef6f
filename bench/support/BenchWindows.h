#pragma once
// The reader's windows as the recitation benchmarks drive them: only through
// what they offer anyone (their controls, the handlers a click or a key
// reaches, their players' signals), opened as the home window opens them.
#include "BenchAyahs.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;
class RecitationPlayer;
class frmLearning;
class frmMalayalamTranslation;

// Shows the window and waits until the X server has it on the screen.
void ShowExposed(QWidget &window);
// The Malayalam reading window at the ayah, continuous recitation on or off.
frmMalayalamTranslation &OpenReadingWindow(Ayah at, bool continuous);
// The learning window with a lesson set up in its lists: from..to (a range),
// each recited `repetitions` times, each followed by a pause of its whole
// seconds times factor plus extraSeconds. Null (why says why) when a list
// does not take the choice.
frmLearning *OpenLesson(Ayah from, Ayah to, int repetitions, int factor, int extraSeconds, QString *why);
// Gives the window the X input focus (set by Qt itself: there is no window
// manager). False when it did not get it, or went meanwhile.
bool FocusWindow(const QPointer<QWidget> &window);

// The messages shown meanwhile (each box is answered at once, as the
// benchmarks set it up in their main).
QStringList &MessagesShown();

// What a window's player last said: a recitation is stalled when it has
// said nothing for the length of the clip now due and StallMs more (a
// recitation that goes silent and stays so, where a benchmark would
// otherwise wait for an end that never comes).
class PlayerWatch
{
public:
    static constexpr qint64 StallMs = 20000;

    explicit PlayerWatch(RecitationPlayer *player);
    bool Stalled() const { return m_since.elapsed() > m_dueMs + StallMs; }
    // Said once stalled: for how long, and the converted sound held then.
    QString What() const;

private:
    QObject m_context;
    QElapsedTimer m_since;
    qint64 m_dueMs = 0;
};

// What went wrong with the player's recitation, into failed: the output
// lost, or a clip that could not be played.
void SayFailures(RecitationPlayer *player, QObject &context, QString &failed);
