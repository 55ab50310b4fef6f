#include "ScreenWatch.h"

#include <QHashFunctions>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

struct ScreenWatch::Connections
{
    xcb_connection_t *watch = nullptr; // the thread's: damage reports and the reads they bring
    xcb_connection_t *ask = nullptr;   // Now()'s, from the caller's thread
    uint8_t firstEvent = 0;
    ~Connections()
    {
        for (xcb_connection_t *c : {watch, ask})
            if (c)
                xcb_disconnect(c);
    }
};

ScreenWatch::ScreenWatch(const QElapsedTimer &clock) : m_clock(clock) {}

ScreenWatch::~ScreenWatch()
{
    Stop();
}

bool ScreenWatch::Start(quint32 window, const QRect &part, QString *why)
{
    Stop();
    auto x = std::make_unique<Connections>();
    x->watch = xcb_connect(nullptr, nullptr);
    x->ask = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x->watch) || xcb_connection_has_error(x->ask)) {
        *why = QStringLiteral("the X display could not be opened");
        return false;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x->watch, &xcb_damage_id);
    if (!damage || !damage->present) {
        *why = QStringLiteral("the X server has no Damage extension");
        return false;
    }
    x->firstEvent = damage->first_event;
    free(xcb_damage_query_version_reply(
        x->watch, xcb_damage_query_version(x->watch, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    // Every drawing request reported, as it is done.
    xcb_damage_create(x->watch, xcb_generate_id(x->watch), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(x->watch);
    m_x = std::move(x);
    m_window = window;
    m_part = part;
    m_lastDrawnNs = -1;
    m_wake = eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { run(); });
    return true;
}

void ScreenWatch::Stop()
{
    if (m_thread.joinable()) {
        const quint64 one = 1;
        if (write(m_wake, &one, sizeof one) < 0)
            return; // cannot be woken: left to end with the process
        m_thread.join();
    }
    if (m_wake >= 0)
        close(m_wake);
    m_wake = -1;
    m_x.reset();
}

quint64 ScreenWatch::Now()
{
    return m_x ? grab(m_x->ask) : 0;
}

std::vector<ScreenWatch::Shown> ScreenWatch::Take()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_shown, {});
}

quint64 ScreenWatch::grab(xcb_connection_t *connection)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, int16_t(m_part.x()), int16_t(m_part.y()),
                      uint16_t(m_part.width()), uint16_t(m_part.height()), ~0u),
        nullptr);
    if (!image)
        return 0;
    const quint64 print = quint64(qHashBits(xcb_get_image_data(image), size_t(xcb_get_image_data_length(image)), 1));
    free(image);
    return print;
}

void ScreenWatch::run()
{
    m_tid = qint64(gettid());
    xcb_connection_t *c = m_x->watch;
    const uint8_t notify = m_x->firstEvent + XCB_DAMAGE_NOTIFY;
    // Whether a report names the part, and when the last came.
    qint64 drawnNs = -1;
    auto takeReports = [&](xcb_generic_event_t *(*next)(xcb_connection_t *)) {
        bool drawn = false;
        while (xcb_generic_event_t *event = next(c)) {
            if ((event->response_type & 0x7f) == notify) {
                const auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                if (m_part.intersects(QRect(d->area.x, d->area.y, d->area.width, d->area.height))) {
                    drawn = true;
                    drawnNs = m_clock.nsecsElapsed();
                    m_lastDrawnNs = drawnNs;
                }
            }
            free(event);
        }
        return drawn;
    };
    quint64 last = 0;
    bool pending = false;
    pollfd waits[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        pending = takeReports(&xcb_poll_for_event) || pending;
        if (pending) {
            // What the part shows once the server has done what it
            // reported: shown at the last report. Reports that came while
            // it was read may tell of drawing just before the read (then
            // it was shown by the time the read came back) or after it:
            // it is read again.
            const qint64 reportedNs = drawnNs;
            const quint64 print = grab(c);
            pending = takeReports(&xcb_poll_for_queued_event);
            const qint64 shownNs = pending ? m_clock.nsecsElapsed() : reportedNs;
            // Not readable (the window unmapped): whatever it shows next is new.
            if (m_forget.exchange(false))
                last = 0;
            if (print != last && print != 0) {
                std::lock_guard lock(m_mutex);
                m_shown.push_back({shownNs, print});
            }
            last = print;
            continue;
        }
        if (xcb_connection_has_error(c))
            return;
        poll(waits, 2, -1);
        if (waits[1].revents & POLLIN)
            return;
    }
}
