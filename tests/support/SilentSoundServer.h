#pragma once
// A socket where a sound server would listen, in a folder of its own, whose
// connections the system takes on its behalf (up to its backlog) and nobody
// ever answers: a sound server that hangs.
#include <QByteArray>
#include <QTemporaryDir>

class SilentSoundServer
{
public:
    SilentSoundServer();
    ~SilentSoundServer();
    SilentSoundServer(const SilentSoundServer &) = delete;
    SilentSoundServer &operator=(const SilentSoundServer &) = delete;

    bool Listening() const { return m_listening; }
    // Its address, as PULSE_SERVER takes it.
    QByteArray Address() const;

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    bool m_listening = false;
};
