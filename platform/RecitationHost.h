#pragma once
// What a recitation engine needs of the service it lives in (the
// recitation service): the connection to the sound server and the loader,
// both on the service's thread, and a word when it has gone silent. An
// interface of its own, so that the engine does not reach the service that
// owns it.
#include "platform/ClipLoader.h"
#include "platform/PulseConnection.h"

class RecitationHost
{
public:
    virtual PulseConnection &Connection() = 0;
    virtual ClipLoader &Loader() = 0;
    // Something went silent: once everything is, the service's threads end soon.
    virtual void MaybeIdle() = 0;

protected:
    ~RecitationHost() = default;
};
