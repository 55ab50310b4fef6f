// Leaks on purpose, as the project's own code could: 4 KB in each call of a
// sound server connection's state callback, an operation it asks of the
// server and never releases, a block it takes from glib and one it takes
// from Qt, each forgotten. test_leak_check runs it and expects all of them
// reported. It also makes glib leak a block of its own, as GStreamer does
// in the reader (glib's quark table grown past its first block), which must
// not be reported. Prints "connected" once the server has answered.
#include <pulse/pulseaudio.h>

#include <QByteArray>

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
void *volatile lastBlock = nullptr;

// Each block is stored through a volatile pointer, so that it is made, and
// forgotten at once.
void leakInStateCallback(pa_context *, void *)
{
    lastBlock = std::malloc(4096);
    lastBlock = nullptr;
}

[[gnu::noinline]] void leakThroughGlib()
{
    lastBlock = g_malloc(3000);
    lastBlock = nullptr;
}

[[gnu::noinline]] void leakThroughQt()
{
    lastBlock = qstrdup(std::string(2000, 'q').c_str());
    lastBlock = nullptr;
}

// glib's quark table starts with room for 2048 names; past them it moves
// to a larger block and leaves the first one unreachable.
void growGlibsQuarkTable()
{
    for (int i = 0; i < 2100; ++i)
        g_quark_from_string(("leak probe quark " + std::to_string(i)).c_str());
}
}

int probe()
{
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "leak probe");
    pa_context_set_state_callback(context, leakInStateCallback, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return 2;
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    while ((state = pa_context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        pa_mainloop_iterate(loop, 1, nullptr);
    if (state != PA_CONTEXT_READY)
        return 2;
    std::puts("connected");
    std::fflush(stdout);
    // Muting a stream that is not there: the server says no, and the
    // operation is never released.
    pa_operation *forgotten = pa_context_set_sink_input_mute(context, PA_INVALID_INDEX - 1, 1, nullptr, nullptr);
    while (forgotten && pa_operation_get_state(forgotten) == PA_OPERATION_RUNNING)
        pa_mainloop_iterate(loop, 1, nullptr);
    // The client library keeps the record of an answered request for the
    // next one, with the operation's address still in it: one more request,
    // released as it should be, takes that record over.
    pa_operation *next = pa_context_get_server_info(context, nullptr, nullptr);
    while (next && pa_operation_get_state(next) == PA_OPERATION_RUNNING)
        pa_mainloop_iterate(loop, 1, nullptr);
    if (next)
        pa_operation_unref(next);
    leakThroughGlib();
    leakThroughQt();
    growGlibsQuarkTable();
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return forgotten ? 0 : 3;
}

int main()
{
    // On a thread of its own: the leak check at the exit reads the main
    // thread's stack, where a stale copy of the operation's address would
    // keep it from being reported, but not the stack of a thread that ended.
    int status = 0;
    std::thread([&status] { status = probe(); }).join();
    return status;
}
