#include "PrivateSoundServer.h"

#include "Waits.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {
// How long the recorder's server may hold captured sound before handing it
// over: short, so that the arrival of bytes tells when they were heard.
const QString CaptureLatencyMs = QStringLiteral("10");
// How long a process asked to end is given before it is killed: no
// deadline, killed it ends all the same.
constexpr int GraceMs = 5000;
}

PrivateSoundServer::PrivateSoundServer()
{
    m_clock.start();
}

PrivateSoundServer::~PrivateSoundServer()
{
    TakeRecording();
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate(); // by the process's own id
    if (!m_daemon.waitForFinished(GraceMs)) {
        m_daemon.kill();
        m_daemon.waitForFinished(Waits::Deadline);
    }
}

void PrivateSoundServer::Stop()
{
    TakeRecording();
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill(); // at once, as a crash or a restart takes a server away
    m_daemon.waitForFinished(Waits::Deadline);
}

QString PrivateSoundServer::socket() const
{
    return m_dir.filePath(QStringLiteral("native"));
}

bool PrivateSoundServer::pactl(const QStringList &arguments) const
{
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), QStringLiteral("unix:") + socket()} + arguments);
    return p.waitForFinished(Waits::Deadline) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateSoundServer::Start(QString *why, const Output &output)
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
    // The suite's own settings (shared memory off among them), from the one
    // script that holds them; the daemon ends with this process.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setStandardOutputFile(m_dir.filePath(QStringLiteral("daemon.log")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MARVENDI_SOUND_SINK"), output.sinkName);
    environment.insert(QStringLiteral("MARVENDI_SOUND_LISTENER"), output.listener ? QStringLiteral("1") : QStringLiteral("0"));
    m_daemon.setProcessEnvironment(environment);
    m_sinkName = output.sinkName;
    m_daemon.start(QStringLiteral("bash"), {QStringLiteral(MARVENDI_SOUND_SERVER_SCRIPT), m_dir.path()});
    if (!m_daemon.waitForStarted(Waits::Deadline))
        return fail(QStringLiteral("pulseaudio did not start"));
    QElapsedTimer waited;
    waited.start();
    while (!pactl({QStringLiteral("info")})) {
        if (m_daemon.state() == QProcess::NotRunning || waited.elapsed() > Waits::Deadline) {
            QFile log(m_dir.filePath(QStringLiteral("daemon.log")));
            log.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(log.readAll()));
        }
        QThread::msleep(50);
    }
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

bool PrivateSoundServer::StartRecording(QString *why, int rate)
{
    TakeRecording();
    {
        std::lock_guard lock(m_mutex);
        m_recorded.clear();
        m_recordingStartNs = -1;
        m_recorderStarted = false;
        m_recorderError.clear();
    }
    m_rate = rate;
    m_stopRecording = false;
    const QStringList arguments{QStringLiteral("--server=unix:") + socket(),
                                QStringLiteral("--device=") + m_sinkName + QStringLiteral(".monitor"),
                                QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                QStringLiteral("--rate=") + QString::number(rate), QStringLiteral("--raw"),
                                QStringLiteral("--latency-msec=") + CaptureLatencyMs};
    m_recorder = QThread::create([this, arguments] { record(arguments); });
    m_recorder->setObjectName(QStringLiteral("sound recorder"));
    m_recorder->start();
    // Only once the recorder hears the sink does the sink run at the
    // recorder's short latency: before that, a null sink alone renders its
    // sound in long blocks, and a clip would start late.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_recorderStarted)
                return true;
            if (!m_recorderError.isEmpty() || waited.elapsed() > Waits::Deadline) {
                if (why)
                    *why = m_recorderError.isEmpty() ? QStringLiteral("parec gave nothing") : m_recorderError;
                break;
            }
        }
        QThread::msleep(5);
    }
    TakeRecording();
    return false;
}

void PrivateSoundServer::record(const QStringList &arguments)
{
    m_recorderTid = qint64(gettid());
    QProcess parec;
    parec.start(QStringLiteral("parec"), arguments);
    if (!parec.waitForStarted(Waits::Deadline)) {
        std::lock_guard lock(m_mutex);
        m_recorderError = QStringLiteral("parec did not start: ") + parec.errorString();
        return;
    }
    qint64 total = 0;
    auto take = [&] {
        const QByteArray bytes = parec.readAllStandardOutput();
        if (bytes.isEmpty())
            return;
        total += bytes.size();
        // The bytes cannot have been heard later than they arrived: the
        // start is no later than any arrival less what came until then.
        const qint64 start = m_clock.nsecsElapsed() - total / 2 * 1000000000 / m_rate;
        std::lock_guard lock(m_mutex);
        m_recorded += bytes;
        m_recorderStarted = true;
        if (m_recordingStartNs < 0 || start < m_recordingStartNs)
            m_recordingStartNs = start;
    };
    while (!m_stopRecording) {
        if (parec.waitForReadyRead(50))
            take();
        else if (parec.state() == QProcess::NotRunning)
            break;
    }
    if (parec.state() != QProcess::NotRunning) {
        parec.terminate(); // by its own process id
        if (!parec.waitForFinished(GraceMs)) {
            parec.kill();
            parec.waitForFinished(Waits::Deadline);
        }
    }
    take();
    if (parec.exitStatus() != QProcess::NormalExit || !m_stopRecording) {
        std::lock_guard lock(m_mutex);
        if (!m_recorderStarted)
            m_recorderError = QStringLiteral("parec ended: ") + QString::fromLocal8Bit(parec.readAllStandardError());
    }
    m_recorderTid = 0;
}

QByteArray PrivateSoundServer::Recorded() const
{
    std::lock_guard lock(m_mutex);
    return m_recorded;
}

qint64 PrivateSoundServer::RecordingStartNs() const
{
    std::lock_guard lock(m_mutex);
    return m_recordingStartNs;
}

QByteArray PrivateSoundServer::TakeRecording()
{
    if (m_recorder) {
        m_stopRecording = true;
        m_recorder->wait();
        delete m_recorder;
        m_recorder = nullptr;
    }
    std::lock_guard lock(m_mutex);
    return m_recorded;
}
