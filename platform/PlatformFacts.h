#pragma once
// platform/: what stands in for the operating system (media player, rich text, buttons, lists, these facts).
//
// What the program asks of the operating system: which platform family it
// runs on, where the system and Windows folders are, and whether a sound
// output exists. On Linux the answer is "not the Windows 95 family" and the
// folders come from settings; tests install other answers.
#include <QString>
#include <memory>

class PlatformFacts
{
public:
    virtual ~PlatformFacts() = default;
    // 0 Win32s, 1 the Windows 95 family, 2 the NT family; 0 when unknown.
    // The default answers 2, or the number in MARVENDI_PLATFORM_ID.
    virtual quint32 PlatformId() const;
    // The system folder without a closing separator; empty when there is none.
    virtual QString SystemFolder() const;
    // The Windows folder without a closing separator; empty when there is none.
    virtual QString WindowsFolder() const;
    // At least one sound output device: a sound server with an output.
    virtual bool HasSoundOutput() const;
};

// The facts in force; a plain PlatformFacts unless replaced.
PlatformFacts &Platform();
// Replaces the facts (tests); null restores the default.
void SetPlatform(std::unique_ptr<PlatformFacts> facts);
