#pragma once
// The sound outputs a test of what is heard runs on, one row each: the
// suite's shallow null sink, the same sink kept two seconds deep as a
// desktop's output runs with one program playing, and PipeWire's PulseAudio
// service kept as deep. Each server is started once, on first use, and kept
// for the test program's life.
#include "PrivateSoundServer.h"

#include <QList>
#include <QMetaType>

#include <map>
#include <memory>

Q_DECLARE_METATYPE(PrivateSoundServer::Output)

class SoundOutputs
{
public:
    struct Row
    {
        QString name;
        PrivateSoundServer::Output output;
    };
    // Every output a recording is judged at.
    static QList<Row> All();

    // The server of that output, started when needed, and this process
    // pointed at it: nothing recites meanwhile (the recitation service
    // connects anew at its next recitation). None (why says why) when it
    // cannot be started.
    PrivateSoundServer *Use(const PrivateSoundServer::Output &output, QString *why);

private:
    std::map<QString, std::unique_ptr<PrivateSoundServer>> m_servers;
};
