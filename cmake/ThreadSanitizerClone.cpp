// The thread-sanitizer build only, linked into every program: a child that
// Qt's QProcess starts is started as by fork. Qt 6.4 starts its children
// with clone(CLONE_VM | CLONE_VFORK), the child running in the parent's
// memory until it executes its program; clang 14's ThreadSanitizer treats
// every clone as a fork, and its bookkeeping for the child, done in memory
// it then shares with the parent, breaks the parent's ("CHECK failed:
// tsan_rtl.cpp:234"), so the program dies at the first child it starts. Qt
// asks nothing of the shared memory (a child that fails says so through a
// pipe, as with fork), so the child gets a copy of it instead, and the
// runtime does for it what it does for a fork. The parent still waits until
// the child has started its program (CLONE_VFORK).
#include <sched.h>

#include <cstdarg>

// The runtime's own clone, which this one stands in front of.
extern "C" int __interceptor_clone(int (*fn)(void *), void *stack, int flags, void *arg, void *parentTid, void *tls,
                                   void *childTid);

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    // The optional arguments go on as they came: each counts only when a
    // flag asks for it.
    va_list rest;
    va_start(rest, arg);
    void *parentTid = va_arg(rest, void *);
    void *tls = va_arg(rest, void *);
    void *childTid = va_arg(rest, void *);
    va_end(rest);
    // Only a child that runs until it executes a program (QProcess's).
    if (flags & CLONE_VFORK)
        flags &= ~CLONE_VM;
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
