#include "PrivateSoundServer.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace {
const QString SinkName = QStringLiteral("marvendi_null");
// How long the recorder's server may hold captured sound before handing it
// over: short, so that the arrival of bytes tells when they were heard.
const QString CaptureLatencyMs = QStringLiteral("10");
}

PrivateSoundServer::PrivateSoundServer()
{
    m_clock.start();
}

PrivateSoundServer::~PrivateSoundServer()
{
    for (QProcess *process : {&m_recorder, &m_daemon}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate(); // by the process's own id
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

void PrivateSoundServer::Stop()
{
    TakeRecording();
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill(); // at once, as a crash or a restart takes a server away
    m_daemon.waitForFinished(5000);
}

QString PrivateSoundServer::socket() const
{
    return m_dir.filePath(QStringLiteral("native"));
}

bool PrivateSoundServer::pactl(const QStringList &arguments, int timeoutMs) const
{
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), QStringLiteral("unix:") + socket()} + arguments);
    return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateSoundServer::Start(QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        return fail(QStringLiteral("pulseaudio or parec is not installed (scripts/setup.sh installs them)"));
    // Everything of the daemon stays in its own folder: no user's session,
    // no system instance, no autospawn, no exit when idle.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString dir = m_dir.path();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
    env.insert(QStringLiteral("PULSE_CONFIG_PATH"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("HOME"), dir);
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setStandardOutputFile(m_dir.filePath(QStringLiteral("daemon.log")));
    // As root the daemon warns but runs as a per-user instance (--system=no).
    m_daemon.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket(),
                    QStringLiteral("--load=module-null-sink sink_name=") + SinkName});
    if (!m_daemon.waitForStarted(10000))
        return fail(QStringLiteral("pulseaudio did not start"));
    QElapsedTimer waited;
    waited.start();
    while (!pactl({QStringLiteral("info")}, 2000)) {
        if (m_daemon.state() == QProcess::NotRunning || waited.elapsed() > 20000) {
            QFile log(m_dir.filePath(QStringLiteral("daemon.log")));
            log.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(log.readAll()));
        }
        QThread::msleep(50);
    }
    pactl({QStringLiteral("set-default-sink"), SinkName});
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket()).toLocal8Bit());
    return true;
}

bool PrivateSoundServer::Ensure(std::unique_ptr<PrivateSoundServer> &own, QString *why)
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    own = std::make_unique<PrivateSoundServer>();
    return own->Start(why);
}

void PrivateSoundServer::UseNone()
{
    // A socket that no server listens on; nothing is started in its place
    // (a client never starts a server of its own when it is given one).
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + dir.filePath(QStringLiteral("none"))).toLocal8Bit());
}

bool PrivateSoundServer::StartRecording(QString *why)
{
    m_recorded.clear();
    m_recordingStartNs = -1;
    QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, &m_recorder, [this] {
        const QByteArray bytes = m_recorder.readAllStandardOutput();
        if (m_recordingStartNs < 0 && !bytes.isEmpty())
            m_recordingStartNs = m_clock.nsecsElapsed()
                                 - qint64(bytes.size() / 2) * 1000000000 / RecordRate;
        m_recorded += bytes;
    });
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--server=unix:") + socket(), QStringLiteral("--device=") + SinkName
                          + QStringLiteral(".monitor"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                      QStringLiteral("--rate=") + QString::number(RecordRate), QStringLiteral("--raw"),
                      QStringLiteral("--latency-msec=") + CaptureLatencyMs});
    // Only once the recorder hears the sink does the sink run at the
    // recorder's short latency: before that, a null sink alone renders its
    // sound in long blocks, and a clip would start late.
    if (!m_recorder.waitForStarted(10000) || !m_recorder.waitForReadyRead(10000)) {
        if (why)
            *why = QStringLiteral("parec did not start recording");
        return false;
    }
    return true;
}

QByteArray PrivateSoundServer::TakeRecording()
{
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.terminate();
        m_recorder.waitForFinished(5000);
    }
    m_recorded += m_recorder.readAllStandardOutput();
    m_recorder.disconnect();
    return m_recorded;
}
