#pragma once
// What every recitation player of the process shares: one connection to the
// sound server, on a thread of its own, and one loader, on another, which
// reads and converts the clips of all players within one read-ahead budget.
// Both threads run only while something recites: a program that recites
// nothing runs neither, and once every player is silent, the connection is
// let go of (the next recitation connects anew, so a server that started or
// came back meanwhile plays) and both threads end.
//
// The process's end stops both threads before anything of the process is
// taken apart. A loader held up inside a read of a clip's file (a disk that
// hangs) cannot be stopped: the process then ends at once, with its exit
// status, without taking anything apart that the thread might still touch.
//
// The members (each player's engine) are called, and call Add, Remove and
// MemberIdle, with the connection's lock held (PulseConnection::Locked on
// Connection()).
#include "platform/ClipLoader.h"
#include "platform/PulseConnection.h"

#include <vector>

class RecitationService
{
public:
    // What the service asks of each player's engine.
    class Member
    {
    public:
        // Nothing at the server, nothing asked of it.
        virtual bool Idle() const = 0;
        // The loader has got further with a clip of this member.
        virtual void LoaderProgressed() = 0;
        // The connection to the server failed.
        virtual void ConnectionLost(const QString &why) = 0;
        // The process ends: everything dropped now.
        virtual void Shutdown() = 0;

    protected:
        ~Member() = default;
    };

    // Made on first use, never taken apart.
    static RecitationService &Get();
    // The converted sound held ahead now, of all players (0 before any
    // recitation).
    static qint64 HeldAheadBytes();

    PulseConnection &Connection() { return m_connection; }
    ClipLoader &Loader() { return m_loader; }

    void Add(Member *member);
    void Remove(Member *member);
    // A member has left the server: once every member has, the connection
    // goes and its thread ends (from the application's event loop, soon).
    void MemberIdle();

private:
    RecitationService();
    bool allIdle() const;
    void endThreadsIfIdle();
    void onLoaderProgressed(const void *owner);
    void onConnectionLost(const QString &why);
    void endOfProcess(int status);

    PulseConnection m_connection;
    ClipLoader m_loader;
    std::vector<Member *> m_members;
    bool m_endAsked = false;
};
