#pragma once
// Settings of Qt Multimedia's GStreamer back end, made before its first use
// in the process (the first player or audio output).
//
// That back end, in the Qt version the reader is built with, starts every
// device monitor GStreamer has (cameras, sound cards) when it loads and
// never stops them: their threads (a PulseAudio main loop, a udev watch)
// would run until the process ends, and the leak check at exit of the
// sanitizer build would meet them at work. The reader lists no device (it
// plays on the default output), so no monitor is let start.
void PrepareMediaBackend();
