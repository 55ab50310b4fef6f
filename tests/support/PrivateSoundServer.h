#pragma once
// A private PulseAudio daemon with a null sink, for the tests and the
// benchmark that measure recitation as a listener would hear it: the
// process's sound goes to the null sink (PULSE_SERVER is set for this
// process), and the sink's monitor is recorded with parec, on a thread of
// its own (nothing of it wakes the thread that asks for it, so that thread's
// own wake-ups can be counted). Start it before anything in the process has
// used Qt's sound devices. The daemon and the recorder are stopped by their
// own process ids when this object goes.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>

class QThread;

class PrivateSoundServer
{
public:
    // The recording's format: mono signed 16-bit little-endian samples, at
    // this rate unless StartRecording is given another.
    static constexpr int RecordRate = 22050;

    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // The sound server that runs the output.
    enum class Server { PulseAudio, PipeWire };
    // How deep the sink runs while something plays. Shallow: a listener at
    // 10 ms keeps it taking its sound in small steps, as a sound card does.
    // Deep: nothing but the recording asks for a short latency, and the
    // recording is made at the recorder's default latency, so the sink runs
    // about two seconds deep, as a desktop's output does with one program
    // playing (the recording then carries what the sink rendered, up to
    // that far ahead of the moment it is heard). Blocks: nothing listens
    // at all, and a null sink takes its sound in long blocks, as fast as
    // it is given.
    enum class Depth { Shallow, Deep, Blocks };
    // The output the daemon offers: the suite's is PulseAudio's null sink,
    // kept shallow.
    struct Output
    {
        // "auto_null": the name of PulseAudio's dummy output, which it
        // offers on a machine without a sound card.
        QString sinkName = QStringLiteral("marvendi_null");
        Depth depth = Depth::Shallow;
        Server server = Server::PulseAudio;
        // Deep only: a listener at this latency (ms) keeps the sink that
        // deep, and the recording is made at it; 0, no listener, and the
        // recorder's default latency keeps it about two seconds deep.
        int deepMs = 0;
    };
    static QString NameOf(Depth depth);
    // The output's depth, told with its latency where it has one.
    static QString DepthOf(const Output &output);
    static QString NameOf(Server server);
    // Starts the daemon and points this process at it; false (why says
    // why) when pulseaudio is missing or the daemon does not come up.
    bool Start(QString *why) { return Start(why, Output{}); }
    bool Start(QString *why, const Output &output);
    // Points this process at this server (Start does so too).
    void PointHere() const;
    // Stops the daemon (by its process id), as a server that goes away
    // under its clients; Start brings it back on the same socket.
    void Stop();
    // The daemon's process id (0 when it does not run): a benchmark stops
    // and continues it (SIGSTOP, SIGCONT) as a server that hangs.
    qint64 DaemonProcessId() const { return m_daemon.processId(); }
    // Makes sure this process plays on a sound server: the suite's
    // (scripts/test.sh sets PULSE_SERVER) or, for a test run on its own, a
    // private one started into own. False (why says why) when neither can
    // be had. Call it before anything in the process has used Qt's sound
    // devices.
    static bool Ensure(std::unique_ptr<PrivateSoundServer> &own, QString *why);
    // Points this process at no sound server at all: the state of a machine
    // without a sound device, whatever runs beside the test.
    static void UseNone();
    // Records the null sink's monitor until TakeRecording, at rate, at the
    // recorder's latency that the output's depth asks for.
    bool StartRecording(QString *why, int rate = RecordRate);
    // What has been recorded so far (it grows as the recorder's thread reads).
    QByteArray Recorded() const;
    // Stops the recorder and answers what it recorded.
    QByteArray TakeRecording();
    int RecordingRate() const { return m_rate; }
    // When the recording's first sample was heard, on the clock of Clock()
    // (nanoseconds), as far as the arrival of its bytes tells: the earliest
    // start that no arrival contradicts (-1 before any). Sound arrives a
    // block of the sink (about 10 ms) at a time, so it may be as much early.
    qint64 RecordingStartNs() const;
    const QElapsedTimer &Clock() const { return m_clock; }
    // The recorder thread's id (a task of this process), 0 when none runs:
    // its wake-ups and time are the measurement's, not the program's.
    qint64 RecorderThreadId() const { return m_recorderTid; }

private:
    bool pactl(const QStringList &arguments) const;
    QString socket() const;

    // The recorder thread: parec is read until m_stopRecording, its bytes
    // converted on the way when a converter is given.
    void record(const QStringList &arguments, class MonoRecording *converter);
    // The sink's own rate and channels.
    bool sinkFormat(int *rate, int *channels) const;

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QElapsedTimer m_clock;
    QThread *m_recorder = nullptr;
    std::atomic_bool m_stopRecording = false;
    std::atomic<qint64> m_recorderTid = 0;
    int m_rate = RecordRate;
    Output m_output;
    mutable std::mutex m_mutex; // guards what follows
    QByteArray m_recorded;
    qint64 m_recordingStartNs = -1;
    bool m_recorderStarted = false; // parec has given its first bytes
    // How often it has given bytes after a pause (a recorder at its default
    // latency gives a block every two seconds), and when it last did.
    int m_deliveries = 0;
    qint64 m_lastDeliveryNs = -1;
    QString m_recorderError;
};
