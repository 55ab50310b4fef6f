#pragma once
// LeakSanitizer's check of the sanitizer build, which runs by itself only
// when a process ends normally. Declared weak: other builds have none.
extern "C" [[gnu::weak]] void __lsan_do_leak_check();

namespace LeakCheck {

// This program checks for leaks (the sanitizer build).
inline bool BuiltIn()
{
    return __lsan_do_leak_check != nullptr;
}

// Checks now, once per process: leaks end it, reported, with a failure.
inline void Now()
{
    if (BuiltIn())
        __lsan_do_leak_check();
}

} // namespace LeakCheck
