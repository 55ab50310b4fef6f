#pragma once
// The threads of this process, as /proc/self/task lists them: a program that
// used Qt Multimedia must end with none of the threads of its sound and video
// libraries (GStreamer's, PulseAudio's, GLib's pool) still running, or the
// leak check at exit of the sanitizer build meets them while they work.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace ProcessThreads {

struct Thread
{
    QString id;   // the kernel's thread id
    QString name; // as the thread set it (at most 15 characters)
};

// The threads running now, of this process or of another one.
QList<Thread> Running(const QString &process = QStringLiteral("self"));

// The threads running now (their ids), nothing started: the baseline of a
// program that never brings up Qt's sound engines, in which every thread
// started later counts.
QSet<QString> Current();

// The threads running once Qt's own sound engines are up (they are started
// here when they are not yet): its list of sound devices and its sound
// output each keep a PulseAudio loop for the whole process, which Qt ends
// only when its library unloads. Take it before anything plays.
QSet<QString> Baseline();

// The threads started since the baseline that still run after waiting for
// them to end, up to the tests' deadline (events are handled meanwhile, so
// that players let go of can finish, and idle pooled threads are ended):
// "still running: name (id), ...", empty when none.
QString LeftSince(const QSet<QString> &baseline);

} // namespace ProcessThreads
