#include "platform/ClipLoader.h"

#include "platform/SoundDecoder.h"

#include <pthread.h>

#include <algorithm>
#include <new>
#include <vector>

// A clip being converted: its decoder, kept from piece to piece.
struct ClipLoader::Open
{
    std::shared_ptr<ClipBuffer> clip;
    std::unique_ptr<SoundDecoder> decoder;
    bool opened = false;
    bool anyPiece = false;
};

ClipLoader::ClipLoader(std::function<void(ClipOwner)> progressed) : m_progressed(std::move(progressed)) {}

ClipLoader::~ClipLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void ClipLoader::Load(std::shared_ptr<ClipBuffer> clip)
{
    std::lock_guard lock(m_mutex);
    m_clips.push_back(std::move(clip));
    m_woken = true;
    if (m_running || m_quit) {
        m_wake.notify_one();
        return;
    }
    // The thread before said it was done: it has returned, or is about to.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_thread = std::thread([this] { run(); });
    // Named here, so that it bears its name from its first moment.
    pthread_setname_np(m_thread.native_handle(), "recitation load");
}

void ClipLoader::Wake()
{
    // The streams take some sound at every request of the server: waking
    // the thread each time, with nothing to convert, cost a wake-up each.
    std::lock_guard lock(m_mutex);
    if (!m_waitingForRoom)
        return;
    m_woken = true;
    m_wake.notify_one();
}

qint64 ClipLoader::HeldBytes() const
{
    std::lock_guard lock(m_mutex);
    qint64 held = 0;
    for (const std::shared_ptr<ClipBuffer> &clip : m_clips)
        if (!clip->Cancelled())
            held += clip->Held();
    return held;
}

std::shared_ptr<ClipBuffer> ClipLoader::nextClip()
{
    // Clips dropped, or done and taken whole, are forgotten.
    std::erase_if(m_clips, [](const std::shared_ptr<ClipBuffer> &clip) {
        return clip->Cancelled() || (clip->Done() && clip->Held() == 0);
    });
    // Each player's sound held ahead, and its first clip left to convert.
    struct Share
    {
        ClipOwner owner;
        qint64 held = 0;
        std::shared_ptr<ClipBuffer> next;
    };
    std::vector<Share> shares;
    qint64 held = 0;
    for (const std::shared_ptr<ClipBuffer> &clip : m_clips) {
        auto share = std::find_if(shares.begin(), shares.end(), [&](const Share &s) { return s.owner == clip->Owner(); });
        if (share == shares.end())
            share = shares.insert(shares.end(), Share{clip->Owner()});
        const qint64 clipHeld = clip->Held();
        share->held += clipHeld;
        held += clipHeld;
        if (!share->next && !clip->Done())
            share->next = clip;
    }
    // The player with the least sound ahead goes first.
    const Share *first = nullptr;
    for (const Share &share : shares)
        if (share.next && (!first || share.held < first->held))
            first = &share;
    m_waitingForRoom = first && held >= ReadAheadBytes && first->held >= LeastAheadBytes;
    return first && !m_waitingForRoom ? first->next : nullptr;
}

void ClipLoader::run()
{
    std::vector<std::unique_ptr<Open>> open; // each player's clip under way
    for (;;) {
        std::shared_ptr<ClipBuffer> clip;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                clip = m_quit ? nullptr : nextClip();
                // Decoders of clips dropped or done go with them.
                std::erase_if(open, [](const std::unique_ptr<Open> &o) { return o->clip->Cancelled() || o->clip->Done(); });
                if (clip)
                    break;
                // Nothing left to convert: the thread ends, and the next
                // clip starts another.
                if (m_quit || !m_waitingForRoom) {
                    m_running = false;
                    return;
                }
                m_wake.wait(lock, [this] { return m_quit || m_woken; });
                m_woken = false;
            }
        }
        auto under = std::find_if(open.begin(), open.end(), [&](const std::unique_ptr<Open> &o) { return o->clip == clip; });
        if (under == open.end()) {
            open.push_back(std::make_unique<Open>());
            open.back()->clip = clip;
            under = open.end() - 1;
        }
        work(**under);
    }
}

void ClipLoader::work(Open &step)
{
    // One step: the clip opened, or one piece of it converted.
    ClipBuffer &clip = *step.clip;
    bool progressed = false;
    try {
        if (!step.opened) {
            step.opened = true;
            QString why;
            std::unique_ptr<QIODevice> file = clip.Item().open ? clip.Item().open(&why) : nullptr;
            if (!file && why.isEmpty())
                why = QStringLiteral("nothing to read");
            if (file)
                step.decoder = SoundDecoder::Open(std::move(file), clip.Format(), &why);
            if (!step.decoder)
                clip.Fail(why);
            else
                clip.Opened(step.decoder->Seconds());
            progressed = true;
        } else if (step.decoder) {
            QByteArray piece;
            QString why;
            const bool read = step.decoder->Next(piece, clip.Format().sampleRate / 4, &why);
            step.anyPiece = step.anyPiece || !piece.isEmpty();
            progressed = !piece.isEmpty();
            clip.Append(std::move(piece));
            if (!read) {
                clip.Fail(why);
                progressed = true;
            } else if (step.decoder->Finished()) {
                // A clip too short to give one frame at the stream's rate
                // has nothing to play: it says so, as any clip that cannot.
                if (!step.anyPiece)
                    clip.Fail(QStringLiteral("too short to sound at %1 Hz").arg(clip.Format().sampleRate));
                else
                    clip.Finish();
                progressed = true;
            }
        }
    } catch (const std::bad_alloc &) {
        clip.Fail(QStringLiteral("not enough memory to convert it"));
        progressed = true;
    }
    if (clip.Done())
        step.decoder.reset();
    // Every piece: a stream that ran dry plays on as soon as there is more.
    if (progressed && m_progressed)
        m_progressed(clip.Owner());
}
