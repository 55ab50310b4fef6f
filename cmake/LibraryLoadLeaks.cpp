// The sanitizer build only, linked into every program: blocks that the
// system's libraries make while they load are left out of the leak check.
// Nothing of the project runs then (its code is linked into the programs,
// whose own initialisers run after every library's), so no leak of its own
// is hidden, through whatever library it goes.
//
// glib makes the first block of its quark table as it loads and leaks it,
// unreachable, once the table grows past 2048 names (GStreamer's get it
// there). That block is known by when it was made, not by where: glib has
// no frame pointers, so its recorded stack ends at g_malloc, as the stack
// of a block that the project takes from glib and forgets may too; and the
// caller in glib that made it has no public name. A suppression naming
// g_malloc would hide the project's glib leaks as well.
#include <sanitizer/lsan_interface.h>

namespace {

void beforeTheLibrariesLoad()
{
    __lsan_disable();
}

// A program's pre-initialisers run before any library's initialisers.
[[gnu::section(".preinit_array"), gnu::used]] void (*const leaveOutLoading)() = beforeTheLibrariesLoad;

// The first of the program's own initialisers: every library has loaded.
[[gnu::constructor(101)]] void onceTheLibrariesHaveLoaded()
{
    __lsan_enable();
}

} // namespace
