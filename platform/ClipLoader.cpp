#include "platform/ClipLoader.h"

#include "platform/SoundDecoder.h"

#include <pthread.h>

#include <new>

struct ClipLoader::Open
{
    std::unique_ptr<SoundDecoder> decoder;
    bool anyPiece = false;
};

ClipLoader::ClipLoader(std::function<void()> progressed) : m_progressed(std::move(progressed))
{
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "recitation load");
        run();
    });
}

ClipLoader::~ClipLoader()
{
    Quit();
    if (m_thread.joinable())
        m_thread.join();
}

void ClipLoader::Load(std::shared_ptr<ClipBuffer> clip)
{
    std::lock_guard lock(m_mutex);
    m_clips.push_back(std::move(clip));
    m_woken = true;
    m_wake.notify_one();
}

void ClipLoader::Wake()
{
    // The stream takes some sound at every request of the server: waking
    // the thread each time, with nothing to convert, cost a wake-up each.
    std::lock_guard lock(m_mutex);
    if (!m_waitingForRoom)
        return;
    m_woken = true;
    m_wake.notify_one();
}

void ClipLoader::Quit()
{
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_wake.notify_one();
}

std::shared_ptr<ClipBuffer> ClipLoader::nextClip()
{
    // Clips dropped or done are forgotten; the first one left is next, as
    // long as the sound held ahead leaves room.
    while (!m_clips.empty() && (m_clips.front()->Cancelled() || m_clips.front()->Done()))
        m_clips.pop_front();
    qint64 held = 0;
    std::shared_ptr<ClipBuffer> next;
    for (const std::shared_ptr<ClipBuffer> &clip : m_clips) {
        if (clip->Cancelled())
            continue;
        held += clip->Held();
        if (!next && !clip->Done())
            next = clip;
    }
    m_waitingForRoom = next && held >= ReadAheadBytes;
    return m_waitingForRoom ? nullptr : next;
}

void ClipLoader::run()
{
    for (;;) {
        std::shared_ptr<ClipBuffer> clip;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (m_quit)
                    return;
                clip = nextClip();
                if (clip)
                    break;
                m_wake.wait(lock, [this] { return m_quit || m_woken; });
                m_woken = false;
            }
        }
        if (clip != m_current) {
            // The clip before was dropped: its decoder goes with it.
            m_current = clip;
            m_open.reset();
        }
        work(*clip);
    }
}

void ClipLoader::work(ClipBuffer &clip)
{
    // One step: the clip opened, or one piece of it converted.
    bool progressed = false;
    try {
        if (!m_open) {
            m_open = std::make_unique<Open>();
            QString why;
            std::unique_ptr<QIODevice> device = clip.Item().open ? clip.Item().open(&why) : nullptr;
            if (!device && why.isEmpty())
                why = QStringLiteral("nothing to read");
            if (device)
                m_open->decoder = SoundDecoder::Open(std::move(device), clip.Format(), &why);
            if (!m_open->decoder)
                clip.Fail(why);
            else
                clip.Opened(m_open->decoder->Seconds());
            progressed = true;
        } else if (m_open->decoder) {
            QByteArray piece;
            QString why;
            const bool read = m_open->decoder->Next(piece, clip.Format().sampleRate / 4, &why);
            const bool first = !m_open->anyPiece && !piece.isEmpty();
            m_open->anyPiece = m_open->anyPiece || !piece.isEmpty();
            clip.Append(std::move(piece));
            if (!read) {
                clip.Fail(why);
                progressed = true;
            } else if (m_open->decoder->Finished()) {
                // A clip too short to give one frame at the stream's rate
                // has nothing to play: it says so, as any clip that cannot.
                if (!m_open->anyPiece)
                    clip.Fail(QStringLiteral("too short to sound at %1 Hz").arg(clip.Format().sampleRate));
                else
                    clip.Finish();
                progressed = true;
            }
            progressed = progressed || first;
        }
    } catch (const std::bad_alloc &) {
        clip.Fail(QStringLiteral("not enough memory to convert it"));
        progressed = true;
    }
    if (clip.Done())
        m_open.reset();
    if (progressed && m_progressed)
        m_progressed();
}
