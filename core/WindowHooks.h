#pragma once
// The registry through which a lower layer reaches windows and services of
// the layers beside and above it, without depending on their classes.
//
// Windows by name: the window that answers to a name registers itself
// (usually at start-up); a caller asks for the name and learns whether
// anyone answered. This keeps the reading windows from depending on the
// home window's class, which depends on them.
//
// Services: what one subsystem offers the others is one set of functions,
// declared in core (core/ReadingServices.h, core/SearchServices.h,
// core/MediaServices.h, core/HomeServices.h) and filled by that subsystem
// at start-up. A test may replace one entry and put it back afterwards.
#include <QString>
#include <QtGlobal>
#include <functional>

// Registers (or, with an empty function, removes) the shower for a name.
void RegisterWindowShower(const QString &name, std::function<void()> show);
// Shows the window registered under the name; false when none is.
bool ShowWindowNamed(const QString &name);

// The one registered set of a subsystem's services.
template <class ServiceSet>
ServiceSet &Services()
{
    static ServiceSet set;
    return set;
}

// What an entry of a service set does until its subsystem registers it:
// nothing, apart from a warning that names it; it answers an empty value.
template <class Signature>
struct NotRegistered;

template <class Result, class... Args>
struct NotRegistered<Result(Args...)>
{
    const char *name;

    Result operator()(Args...) const
    {
        qWarning("No subsystem registered the service %s: nothing done", name);
        return Result();
    }
};
