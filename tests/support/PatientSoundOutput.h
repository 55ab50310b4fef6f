#pragma once
// The platform's real answer to "is there a sound output?", waited for as
// long as the tests wait for anything: on a loaded machine (or under a
// sanitizer) the answer from a server that does answer may take longer than
// the couple of seconds the reader allows, and the tests that use this are
// not about a server that is slow to answer.
#include "Waits.h"
#include "platform/PlatformFacts.h"
#include "platform/RecitationService.h"

class PatientSoundOutput : public PlatformFacts
{
public:
    bool HasSoundOutput() const override { return RecitationService::Get().HasOutput(nullptr, Waits::Deadline); }
};
