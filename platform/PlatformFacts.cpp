#include "platform/PlatformFacts.h"

#include "platform/RecitationService.h"

#include <QSettings>

namespace {
std::unique_ptr<PlatformFacts> &current()
{
    static std::unique_ptr<PlatformFacts> facts = std::make_unique<PlatformFacts>();
    return facts;
}

QString folderSetting(const char *key, const char *environment)
{
    const QString fromEnvironment = qEnvironmentVariable(environment);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QSettings settings(QStringLiteral("Marvendi"), QStringLiteral("Marvendi"));
    return settings.value(QLatin1String(key)).toString();
}
}

quint32 PlatformFacts::PlatformId() const
{
    // MARVENDI_PLATFORM_ID lets a test run a companion program with another
    // family's answer; anything but a plain number keeps the default.
    bool ok = false;
    const uint id = qEnvironmentVariable("MARVENDI_PLATFORM_ID").toUInt(&ok);
    return ok ? id : 2;
}

QString PlatformFacts::SystemFolder() const
{
    return folderSetting("SystemFolder", "MARVENDI_SYSTEM_FOLDER");
}

QString PlatformFacts::WindowsFolder() const
{
    return folderSetting("WindowsFolder", "MARVENDI_WINDOWS_FOLDER");
}

bool PlatformFacts::HasSoundOutput() const
{
    // The server that runs now, asked now on the recitation service's
    // connection: not Qt's list of devices, which is read once and never
    // sees a server that starts later. A server that does not answer
    // within a couple of seconds counts as none.
    return RecitationService::Get().HasOutput(nullptr, 2000);
}

PlatformFacts &Platform()
{
    return *current();
}

void SetPlatform(std::unique_ptr<PlatformFacts> facts)
{
    current() = facts ? std::move(facts) : std::make_unique<PlatformFacts>();
}
