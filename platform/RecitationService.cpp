#include "platform/RecitationService.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
std::atomic<RecitationService *> made = nullptr;
}

RecitationService &RecitationService::Get()
{
    static RecitationService *service = [] {
        auto *service = new RecitationService;
        made = service;
        // With the exit status: a process that must end without taking
        // itself apart still ends with the status it was given.
        on_exit([](int status, void *) { Get().endOfProcess(status); }, nullptr);
        return service;
    }();
    return *service;
}

qint64 RecitationService::HeldAheadBytes()
{
    RecitationService *service = made;
    return service ? service->m_loader.HeldBytes() : 0;
}

RecitationService::RecitationService()
    : m_loader([this](const void *owner) { onLoaderProgressed(owner); })
{
    m_connection.SetOnLost([this](const QString &why) { onConnectionLost(why); });
}

void RecitationService::Add(Member *member)
{
    m_members.push_back(member);
}

void RecitationService::Remove(Member *member)
{
    std::erase(m_members, member);
    MemberIdle();
}

bool RecitationService::allIdle() const
{
    return std::all_of(m_members.begin(), m_members.end(), [](const Member *m) { return m->Idle(); });
}

void RecitationService::MemberIdle()
{
    if (m_endAsked || !allIdle())
        return;
    // Not here: this may be the connection's own thread, in a callback.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    m_endAsked = true;
    QMetaObject::invokeMethod(application, [] { Get().endThreadsIfIdle(); }, Qt::QueuedConnection);
}

void RecitationService::endThreadsIfIdle()
{
    // A recitation started meanwhile keeps them.
    m_connection.StopIf([this] {
        m_endAsked = false;
        return allIdle();
    });
}

void RecitationService::onLoaderProgressed(const void *owner)
{
    PulseConnection::Locked lock(m_connection);
    for (Member *member : m_members)
        if (member == owner) {
            member->LoaderProgressed();
            break;
        }
}

void RecitationService::onConnectionLost(const QString &why)
{
    // Each member that was at the server says so to its player.
    const std::vector<Member *> members = m_members;
    for (Member *member : members)
        member->ConnectionLost(why);
}

void RecitationService::endOfProcess(int status)
{
    if (!m_loader.EndForExit()) {
        // Held up in a file that may never answer: whatever the process
        // would take apart now, the thread may still touch.
        std::fflush(nullptr);
        _exit(status);
    }
    m_connection.StopIf([this] {
        for (Member *member : m_members)
            member->Shutdown();
        return true;
    });
}
