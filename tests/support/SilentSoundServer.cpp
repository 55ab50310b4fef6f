/*
 * Binds and listens on a Unix socket in a temporary folder of its own and never accepts, so
 * clients connect into the backlog and wait. Listening is true only when the folder, the socket,
 * the bind and the listen all succeeded.
 */
#include "SilentSoundServer.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
QString socketIn(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("silent"));
}
}

SilentSoundServer::SilentSoundServer()
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy cuts a path longer than sun_path and always ends it with a zero byte.
    qstrncpy(address.sun_path, QFile::encodeName(socketIn(m_dir)).constData(), sizeof address.sun_path);
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_listening = m_dir.isValid() && m_fd >= 0
                  && bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(m_fd, 16) == 0;
}

SilentSoundServer::~SilentSoundServer()
{
    if (m_fd >= 0)
        close(m_fd);
}

QByteArray SilentSoundServer::Address() const
{
    return "unix:" + QFile::encodeName(socketIn(m_dir));
}
