// A program that recites and ends: "held" lets go of its player while the
// loader is held up inside a read of a clip's file that never comes back
// (a disk that hangs), "played" recites a clip to its end first. Either way
// it returns 3 from main. A static object taken apart with the process
// checks that no recitation thread runs meanwhile: if one does, it ends the
// process with 99 and says so.
#include "recitation/PlayerClips.h"
#include "RecitationThreads.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

struct TeardownCheck
{
    ~TeardownCheck()
    {
        const QStringList running = RecitationThreads::Running();
        if (running.isEmpty())
            return;
        std::fprintf(stderr, "taken apart beside: %s\n", qPrintable(running.join(QStringLiteral(", "))));
        std::fflush(stderr);
        _exit(99);
    }
};

// Made before anything recites, so taken apart after the process's own
// end of recitation has run.
TeardownCheck check;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const bool held = argc > 1 && qstrcmp(argv[1], "held") == 0;
    QList<PlayerClips::Clip> clips = PlayerClips::Tones(1, 300);
    clips[0].state->held = held;
    auto *player = new RecitationPlayer;
    PlayerClips::Reports reports(*player);
    player->Recite(PlayerClips::SequenceOf(clips));
    const bool ready = held ? Waits::For([&] { return clips[0].state->reading.load(); }) : reports.WaitForTheEnd();
    if (!ready) {
        std::fprintf(stderr, "the clip was never %s\n", held ? "read" : "heard");
        return 2;
    }
    delete player;
    return 3;
}
