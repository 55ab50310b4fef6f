/*
 * Keeps the benchmark's current sound server in file-level state. Attach hands over the
 * SoundOutputs, and Use asks them for the server of an output. When that server differs from the
 * last one, Use reads the null sink's rate from pactl, so RecordRate and NowNs follow the server
 * in use. Server and NowNs need a Use that succeeded first, since current starts null.
 */
#include "BenchSound.h"

#include "SoundOutputs.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
SoundOutputs *outputs = nullptr;
PrivateSoundServer *current = nullptr;
int rate = PrivateSoundServer::RecordRate;

QString pactl(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), arguments);
    // An empty string when pactl does not finish within 5 s, which the parsers below read as no
    // match.
    return p.waitForFinished(5000) ? QString::fromLocal8Bit(p.readAllStandardOutput()) : QString();
}

int sinkRate()
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)Hz"))
                                          .match(pactl({QStringLiteral("list"), QStringLiteral("sinks"),
                                                        QStringLiteral("short")}));
    const int found = m.hasMatch() ? m.captured(1).toInt() : 0;
    // The first "NNNHz" in the short sink list; a rate under 8000, or none found, falls back to
    // the server class's RecordRate.
    return found >= 8000 ? found : PrivateSoundServer::RecordRate;
}
}

namespace BenchSound {

PrivateSoundServer::Output OutputOfDepth(int ms)
{
    using Depth = PrivateSoundServer::Depth;
    if (ms <= 10)
        return {.depth = Depth::Shallow};
    // Over 10 ms is deep; 2000 ms or more stores deepMs 0, the recorder's default latency.
    return {.depth = Depth::Deep, .deepMs = ms >= 2000 ? 0 : ms};
}

QString NameOfDepth(int ms)
{
    return PrivateSoundServer::DepthOf(OutputOfDepth(ms));
}

void Attach(SoundOutputs *held)
{
    outputs = held;
}

bool Use(const PrivateSoundServer::Output &output, QString *why)
{
    PrivateSoundServer *server = outputs ? outputs->Use(output, why) : nullptr;
    if (!server)
        return false;
    if (server != current) {
        current = server;
        // The rate is reread only when the server changes, so repeated Use calls on one server run
        // no pactl.
        rate = sinkRate();
    }
    return true;
}

bool UseDepth(int ms, QString *why)
{
    return Use(OutputOfDepth(ms), why);
}

PrivateSoundServer &Server()
{
    return *current;
}

int RecordRate()
{
    return rate;
}

qint64 NowNs()
{
    return current->Clock().nsecsElapsed();
}

double SinkLatencyMs()
{
    // "Latency: 1990000 usec, configured 2000000 usec"
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("configured (\\d+) usec"))
                                          .match(pactl({QStringLiteral("list"), QStringLiteral("sinks")}));
    // usec to ms: 2000000 gives 2000.
    return m.hasMatch() ? m.captured(1).toDouble() / 1000 : -1;
}

} // namespace BenchSound
