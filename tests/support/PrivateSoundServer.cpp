#include "PrivateSoundServer.h"

#include "MonoRecording.h"
#include "Waits.h"

#include <QDir>
#include <QRegularExpression>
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
    const QString serverProgram =
        output.server == Server::PipeWire ? QStringLiteral("pipewire-pulse") : QStringLiteral("pulseaudio");
    if (QStandardPaths::findExecutable(serverProgram).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        return fail(serverProgram + QStringLiteral(" or parec is not installed (scripts/setup.sh installs them)"));
    // The suite's own settings (shared memory off among them), from the one
    // script that holds them; the daemon ends with this process.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setStandardOutputFile(m_dir.filePath(QStringLiteral("daemon.log")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MARVENDI_SOUND_SINK"), output.sinkName);
    const bool listened = output.depth == Depth::Shallow || (output.depth == Depth::Deep && output.deepMs > 0);
    environment.insert(QStringLiteral("MARVENDI_SOUND_LISTENER"), listened ? QStringLiteral("1") : QStringLiteral("0"));
    if (output.depth == Depth::Deep && output.deepMs > 0)
        environment.insert(QStringLiteral("MARVENDI_SOUND_LISTENER_MS"), QString::number(output.deepMs));
    environment.insert(QStringLiteral("MARVENDI_SOUND_SERVER"),
                       output.server == Server::PipeWire ? QStringLiteral("pipewire") : QStringLiteral("pulseaudio"));
    m_daemon.setProcessEnvironment(environment);
    m_output = output;
    m_daemon.start(QStringLiteral("bash"), {QStringLiteral(MARVENDI_SOUND_SERVER_SCRIPT), m_dir.path()});
    if (!m_daemon.waitForStarted(Waits::Deadline))
        return fail(QStringLiteral("pulseaudio did not start"));
    QElapsedTimer waited;
    waited.start();
    int rate = 0, channels = 0;
    while (!pactl({QStringLiteral("info")}) || !sinkFormat(&rate, &channels)) {
        if (m_daemon.state() == QProcess::NotRunning || waited.elapsed() > Waits::Deadline) {
            QFile log(m_dir.filePath(QStringLiteral("daemon.log")));
            log.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(log.readAll()));
        }
        QThread::msleep(50);
    }
    PointHere();
    return true;
}

void PrivateSoundServer::PointHere() const
{
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket()).toLocal8Bit());
}

QString PrivateSoundServer::NameOf(Depth depth)
{
    switch (depth) {
    case Depth::Shallow:
        return QStringLiteral("a 10 ms output");
    case Depth::Deep:
        return QStringLiteral("a 2 s deep output");
    case Depth::Blocks:
        return QStringLiteral("an output taking long blocks");
    }
    return {};
}

QString PrivateSoundServer::DepthOf(const Output &output)
{
    if (output.depth != Depth::Deep || output.deepMs <= 0)
        return NameOf(output.depth);
    return output.deepMs % 1000 == 0 ? QStringLiteral("a %1 s deep output").arg(output.deepMs / 1000)
                                     : QStringLiteral("a %1 ms deep output").arg(output.deepMs);
}

QString PrivateSoundServer::NameOf(Server server)
{
    return server == Server::PipeWire ? QStringLiteral("PipeWire") : QStringLiteral("PulseAudio");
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
        m_deliveries = 0;
        m_lastDeliveryNs = -1;
        m_recorderError.clear();
    }
    m_rate = rate;
    m_stopRecording = false;
    // Deep, the sink is recorded in its own format and converted here (see
    // MonoRecording); else the server converts it.
    std::shared_ptr<MonoRecording> converter;
    int channels = 1, recordRate = rate;
    if (m_output.depth == Depth::Deep) {
        if (!sinkFormat(&recordRate, &channels)) {
            if (why)
                *why = QStringLiteral("the sink's format could not be asked");
            return false;
        }
        converter = std::make_shared<MonoRecording>(recordRate, channels, rate);
    }
    QStringList arguments{QStringLiteral("--server=unix:") + socket(),
                          QStringLiteral("--device=") + m_output.sinkName + QStringLiteral(".monitor"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--channels=") + QString::number(channels),
                          QStringLiteral("--rate=") + QString::number(recordRate), QStringLiteral("--raw")};
    if (m_output.depth != Depth::Deep)
        arguments << QStringLiteral("--latency-msec=") + CaptureLatencyMs;
    else if (m_output.deepMs > 0)
        arguments << QStringLiteral("--latency-msec=") + QString::number(m_output.deepMs);
    m_recorder = QThread::create([this, arguments, converter] { record(arguments, converter.get()); });
    m_recorder->setObjectName(QStringLiteral("sound recorder"));
    m_recorder->start();
    // Only once the recorder hears the sink does the sink run at the
    // recorder's short latency: before that, a null sink alone renders its
    // sound in long blocks, and a clip would start late.
    //
    // Deep, the sink renders a block ahead every two seconds (or as often
    // as its listener asks) and hands it to the recorder at once: a stream
    // that starts within a few hundred milliseconds of that moment is heard
    // whole, but the sink takes back the block's silence to play it, and
    // the recorder, which has the block already, misses the stream's first
    // moments. The recording is handed back between two blocks, a quarter
    // of a block after one.
    QElapsedTimer waited;
    waited.start();
    const qint64 blockNs = (m_output.deepMs > 0 ? m_output.deepMs : 2000) * 1000000LL;
    const auto settled = [&] {
        if (!m_recorderStarted)
            return false;
        if (m_output.depth != Depth::Deep)
            return true;
        const qint64 now = m_clock.nsecsElapsed();
        return (m_deliveries >= 2 && now - m_lastDeliveryNs >= blockNs / 4) || waited.elapsed() > 5000;
    };
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (settled())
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

bool PrivateSoundServer::sinkFormat(int *rate, int *channels) const
{
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("-s"), QStringLiteral("unix:") + socket(), QStringLiteral("list"),
                                      QStringLiteral("short"), QStringLiteral("sinks")});
    if (!p.waitForFinished(Waits::Deadline))
        return false;
    // "0	marvendi_null	module-null-sink.c	s16le 2ch 44100Hz	IDLE"
    const QRegularExpression format(QStringLiteral("(\\d+)ch (\\d+)Hz"));
    for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 4 || fields[1] != m_output.sinkName)
            continue;
        const QRegularExpressionMatch match = format.match(fields[3]);
        if (!match.hasMatch())
            return false;
        *channels = match.captured(1).toInt();
        *rate = match.captured(2).toInt();
        return *channels > 0 && *rate > 0;
    }
    return false;
}

void PrivateSoundServer::record(const QStringList &arguments, MonoRecording *converter)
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
        QByteArray bytes = parec.readAllStandardOutput();
        if (bytes.isEmpty())
            return;
        if (converter)
            bytes = converter->Convert(bytes);
        total += bytes.size();
        // The bytes cannot have been heard later than they arrived: the
        // start is no later than any arrival less what came until then.
        const qint64 start = m_clock.nsecsElapsed() - total / 2 * 1000000000 / m_rate;
        std::lock_guard lock(m_mutex);
        m_recorded += bytes;
        m_recorderStarted = true;
        const qint64 now = m_clock.nsecsElapsed();
        if (m_lastDeliveryNs < 0 || now - m_lastDeliveryNs > 100 * 1000000)
            ++m_deliveries;
        m_lastDeliveryNs = now;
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
