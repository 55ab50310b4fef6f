/*
 * Learns how the reading window's page viewport looks for each ayah by stepping through them with
 * Next, then matches what a ScreenWatch saw during a recitation against those looks to time when
 * each ayah appeared. Learn fills m_prints, and Stamp and Alike read only that list, so Learn has
 * to run first.
 */
#include "AyahScreens.h"

#include "BenchEvents.h"
#include "BenchSound.h"
#include "reading/ReadingWindow.h"

#include <QAbstractScrollArea>
#include <QSet>

bool WatchPageViewport(ScreenWatch &watch, ReadingWindow &window, QString *why)
{
    if (!window.picScrollBox) {
        *why = QStringLiteral("the window has no page viewport");
        return false;
    }
    // The viewport's top-left is mapped into the window's coordinates and kept at the viewport's
    // size, so only the page area is watched and not the buttons around it.
    const QRect part(window.picScrollBox->mapTo(&window, QPoint()), window.picScrollBox->size());
    return watch.Start(quint32(window.winId()), part, why);
}

namespace {
// Until the viewport has been drawn after `sinceNs` and nothing more for a
// moment (or the time runs out).
void waitUntilDrawn(const ScreenWatch &watch, qint64 sinceNs)
{
    // 60 ms without new drawing counts as settled; after 3 s the wait gives up and Learn takes the
    // print anyway.
    constexpr qint64 StillNs = 60 * 1000000LL;
    WaitFor([&] {
        const qint64 drawn = watch.LastDrawnNs();
        return drawn > sinceNs && BenchSound::NowNs() - drawn > StillNs;
    }, 3000);
}
}

bool AyahScreens::Learn(ReadingWindow &window, int count, QString *why)
{
    m_prints.clear();
    ScreenWatch watch(BenchSound::Server().Clock());
    if (!WatchPageViewport(watch, window, why))
        return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const qint64 clickNs = BenchSound::NowNs();
            window.imgNextAyath_Click();
            waitUntilDrawn(watch, clickNs);
        }
        m_prints.push_back(watch.Now());
    }
    return true;
}

int AyahScreens::Stamp(const std::vector<ScreenWatch::Shown> &shown, std::vector<Clip> &clips) const
{
    int unseen = 0;
    size_t from = 0;
    // Index 0 is skipped, so clips[0].shownNs stays as it was. Each search starts after the last
    // match, which keeps the times in order: matches at shown[3] and shown[7] start the next
    // search at shown[8]. An ayah that is not found counts as unseen and leaves `from` unchanged.
    for (size_t i = 1; i < clips.size() && i < m_prints.size(); ++i) {
        size_t k = from;
        while (k < shown.size() && shown[k].print != m_prints[i])
            ++k;
        if (k == shown.size()) {
            ++unseen;
            continue;
        }
        clips[i].shownNs = shown[k].ns;
        from = k + 1;
    }
    return unseen;
}

int AyahScreens::Alike() const
{
    // Prints {a, b, a} give 3 - 2 = 1.
    const QSet<quint64> distinct(m_prints.begin(), m_prints.end());
    return int(m_prints.size()) - int(distinct.size());
}
