#pragma once
// Whether the sound server that runs now has an output: the answer to "is
// there a sound card", asked afresh each time (a server may start, stop or
// come back while the reader runs), on a connection of its own that lives
// only for the question. A server that does not answer within a couple of
// seconds counts as none.
#include <QString>

bool SoundServerHasOutput(QString *why = nullptr);
