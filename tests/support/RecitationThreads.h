#pragma once
// The threads of the process's recitation service ("recitation out",
// "recitation load"), which run only while something recites.
#include "ProcessThreads.h"

namespace RecitationThreads {

// Those running now, by name.
inline QStringList Running()
{
    QStringList names;
    for (const ProcessThreads::Thread &thread : ProcessThreads::Running())
        if (thread.name.startsWith(QStringLiteral("recitation")))
            names << thread.name;
    return names;
}

// None runs: nothing recites, and the next recitation connects to the sound
// server anew. A test that points the process at another server waits for
// this first, as a live connection keeps the server it has.
inline bool Gone()
{
    return Running().isEmpty();
}

} // namespace RecitationThreads
