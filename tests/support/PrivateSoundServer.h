#pragma once
// A private PulseAudio daemon with a null sink, for the tests and the
// benchmark that measure recitation as a listener would hear it: the
// process's sound goes to the null sink (PULSE_SERVER is set for this
// process), and the sink's monitor is recorded with parec. Start it before
// anything in the process has used Qt's sound devices. The daemon and the
// recorder are stopped by their own process ids when this object goes.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class PrivateSoundServer
{
public:
    // The recording's format: mono signed 16-bit little-endian samples.
    static constexpr int RecordRate = 22050;

    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Starts the daemon and points this process at it; false (why says
    // why) when pulseaudio is missing or the daemon does not come up.
    bool Start(QString *why);
    // Stops the daemon (by its process id), as a server that goes away
    // under its clients; Start brings it back on the same socket.
    void Stop();
    // Makes sure this process plays on a sound server: the suite's
    // (scripts/test.sh sets PULSE_SERVER) or, for a test run on its own, a
    // private one started into own. False (why says why) when neither can
    // be had. Call it before anything in the process has used Qt's sound
    // devices.
    static bool Ensure(std::unique_ptr<PrivateSoundServer> &own, QString *why);
    // Points this process at no sound server at all: the state of a machine
    // without a sound device, whatever runs beside the test.
    static void UseNone();
    // Records the null sink's monitor until TakeRecording.
    bool StartRecording(QString *why);
    // What has been recorded so far (it grows while events are handled).
    QByteArray Recorded() const { return m_recorded; }
    // Stops the recorder and answers what it recorded.
    QByteArray TakeRecording();
    // When the recording's first sample was heard, on the clock of
    // Clock() (nanoseconds), as far as the arrival of its bytes tells.
    qint64 RecordingStartNs() const { return m_recordingStartNs; }
    const QElapsedTimer &Clock() const { return m_clock; }

private:
    bool pactl(const QStringList &arguments, int timeoutMs = 5000) const;
    QString socket() const;

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_recorder;
    QByteArray m_recorded;
    QElapsedTimer m_clock;
    qint64 m_recordingStartNs = -1;
};
