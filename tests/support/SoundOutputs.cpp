/*
 * Lists the three outputs a recording is judged at and keeps one private server for each distinct
 * output. A server is started on its first use, and on every use the process is pointed at it,
 * once the recitation threads have ended.
 */
#include "SoundOutputs.h"

#include "RecitationThreads.h"
#include "Waits.h"

using Output = PrivateSoundServer::Output;
using Depth = PrivateSoundServer::Depth;
using Server = PrivateSoundServer::Server;

QList<SoundOutputs::Row> SoundOutputs::All()
{
    QList<Row> rows;
    for (const Output &output : {Output{.depth = Depth::Shallow}, Output{.depth = Depth::Deep},
                                 Output{.depth = Depth::Deep, .server = Server::PipeWire}})
        rows << Row{PrivateSoundServer::NameOf(output.server) + QStringLiteral(", ")
                        + PrivateSoundServer::NameOf(output.depth),
                    output};
    return rows;
}

PrivateSoundServer *SoundOutputs::Use(const Output &output, QString *why)
{
    // A live connection keeps the server it has: the next recitation must
    // connect anew.
    if (!Waits::For(RecitationThreads::Gone)) {
        *why = QStringLiteral("a recitation thread never ended: ") + RecitationThreads::Running().join(u',');
        return nullptr;
    }
    // The key joins every field of the output, so outputs that differ in any field get servers of
    // their own. A server that fails to start is reset in its map entry, so the next use of that
    // output tries to start it again.
    const QString key = output.sinkName + QString::number(int(output.depth)) + QString::number(int(output.server))
                        + u'/' + QString::number(output.deepMs);
    std::unique_ptr<PrivateSoundServer> &server = m_servers[key];
    if (!server) {
        server = std::make_unique<PrivateSoundServer>();
        if (!server->Start(why, output)) {
            server.reset();
            return nullptr;
        }
    }
    server->PointHere();
    return server.get();
}
