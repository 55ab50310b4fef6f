#pragma once
// Whether the sound server that runs now has an output: the answer to "is
// there a sound card", asked afresh each time (a server may start, stop or
// come back while the reader runs), on a connection of its own that lives
// only for the question. A server that does not answer within a couple of
// seconds counts as none, and so does a dummy output. It waits for the
// server: recitation never asks it, as a recitation player's own answer
// says the same without holding up the window.
#include <QString>

bool SoundServerHasOutput(QString *why = nullptr);

// The dummy output a sound server offers on a machine without a sound card
// ("auto_null"): it takes sound as fast as it is given and nobody hears it.
bool IsDummyOutput(const char *sinkName);
