#include "ProcessThreads.h"

#include "Waits.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QTest>
#include <QThreadPool>

#include <glib.h>

namespace ProcessThreads {

QList<Thread> Running(const QString &process)
{
    QList<Thread> threads;
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(process);
    for (const QString &id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + id + QStringLiteral("/comm"));
        // A thread that ends meanwhile is gone from the list.
        if (comm.open(QIODevice::ReadOnly))
            threads.append({id, QString::fromUtf8(comm.readAll()).trimmed()});
    }
    return threads;
}

QSet<QString> Current()
{
    QSet<QString> ids;
    for (const Thread &thread : Running())
        ids.insert(thread.id);
    return ids;
}

QSet<QString> Baseline()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) {
        // A sink started once brings up the engine every sink shares.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QAudioSink sink(device, device.preferredFormat());
        sink.start(&nothing);
        sink.stop();
    }
    return Current();
}

namespace {

QStringList newThreads(const QSet<QString> &baseline)
{
    QStringList left;
    for (const Thread &thread : Running()) {
        if (!baseline.contains(thread.id))
            left << QStringLiteral("%1 (%2)").arg(thread.name, thread.id);
    }
    return left;
}

} // namespace

QString LeftSince(const QSet<QString> &baseline)
{
    // GStreamer's streaming threads come from GLib's thread pool, which
    // keeps up to two of them idle for 15 s after their work has ended,
    // waiting for more; idle, they are asked to end at once. A thread still
    // at work (a paused stream, a main loop) is not idle and stays listed.
    // Whether they end in time or not, the list below tells.
    // Qt's own pool (used by its image scaling, for one) keeps its threads
    // for 30 s after their work; waited for, they end.
    static_cast<void>(Waits::For([&] {
        QThreadPool::globalInstance()->waitForDone(0);
        g_thread_pool_stop_unused_threads();
        return newThreads(baseline).isEmpty();
    }));
    const QStringList left = newThreads(baseline);
    return left.isEmpty() ? QString() : QStringLiteral("still running: ") + left.join(QStringLiteral(", "));
}

} // namespace ProcessThreads
