#pragma once
// Platform facts with an injected family and system folder, for tests.
#include "platform/PlatformFacts.h"

struct FakePlatformFacts : PlatformFacts
{
    quint32 id;
    QString system;
    FakePlatformFacts(quint32 platformId, QString systemFolder) : id(platformId), system(std::move(systemFolder)) {}
    quint32 PlatformId() const override { return id; }
    QString SystemFolder() const override { return system; }
};
