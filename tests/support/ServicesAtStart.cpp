// Every test program runs its windows wired as the reader wires them: the
// subsystems' services are registered as the application object is made. A
// test that needs to watch or replace a service replaces that one entry.
#include "app/AllServices.h"

#include <QCoreApplication>

namespace {
void registerServices()
{
    RegisterAllServices();
}
}

Q_COREAPP_STARTUP_FUNCTION(registerServices)
