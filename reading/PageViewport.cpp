/*
 * Builds and drives a reading window's page viewport: a framed scroll area whose viewport holds a
 * page picture, plus a separate pair of scroll bars laid over the box. CreatePageViewport returns
 * the three parts, and every other function takes them back as PageViewportParts and returns early
 * when a part it needs is null. The box is sized to the page plus room for the vertical bar. The
 * bars get their ranges from how far the page overflows the visible area, and following a bar
 * moves the picture by minus the bar's value. Left-button drags and the page and arrow keys change
 * only the vertical bar, index 1.
 */
#include "reading/PageViewport.h"

#include "core/PagePicture.h"
#include "core/ScrollBars.h"
#include "core/SkinnedWindow.h"
#include "reading/ReadingWindow.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <cmath>

namespace {
// Twips and pixels are converted at a fixed 15 twips per pixel here, matching the design
// rectangles given in twips.
constexpr int TwipsPerPixel = 15;
constexpr int RoomForBarTwips = 260;   // the width rule's room for the vertical bar

// std::nearbyint in the default rounding mode sends halves to the even neighbour, so 2.5 becomes 2
// and 3.5 becomes 4, not always up.
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}
}

PageViewportParts CreatePageViewport(QWidget *owner, const QRect &twips)
{
    PageViewportParts parts;
    parts.picScrollBox = new QAbstractScrollArea(owner);
    parts.picScrollBox->setObjectName(QStringLiteral("picScrollBox"));
    parts.picScrollBox->setGeometry(TwipsToPixels(twips));
    parts.picScrollBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    parts.picScrollBox->setLineWidth(1);
    parts.picScrollBox->viewport()->setStyleSheet(QStringLiteral("background: white"));
    parts.picScrollBox->setFocusPolicy(Qt::NoFocus);
    parts.picClient = new PagePicture(parts.picScrollBox->viewport());
    parts.picClient->setObjectName(QStringLiteral("picClient"));
    // The placeholder page of the design: 456 x 726 pixels.
    QImage placeholder(456, 726, QImage::Format_RGB32);
    placeholder.fill(Qt::white);
    parts.picClient->SetPicture(placeholder);
    parts.picClient->move(0, 0);

    // The bars index 0 as horizontal and 1 as vertical throughout, so this gives the vertical bar
    // a small change of 7.
    parts.m_cScroll = new cScrollBars(owner);
    parts.m_cScroll->Create(parts.picScrollBox);
    parts.m_cScroll->SetStyle(1);
    parts.m_cScroll->SetSmallChange(1, 7);
    return parts;
}

void FitPageViewportWidth(const PageViewportParts &parts)
{
    // Example: a 456-pixel page gives (6840 + 260) / 15 = 473.33, so the box becomes 473 pixels
    // wide; its height is kept.
    if (parts.picScrollBox && parts.picClient)
        parts.picScrollBox->resize(
            roundHalfEven((parts.picClient->width() * TwipsPerPixel + RoomForBarTwips) / double(TwipsPerPixel)),
            parts.picScrollBox->height());
}

void ResizePageViewportBars(const PageViewportParts &parts)
{
    if (!parts.picScrollBox || !parts.m_cScroll || !parts.picClient)
        return;
    const QRect inner = parts.picScrollBox->contentsRect();
    // The vertical bar takes the room the width rule leaves beside the page.
    const int barWidth =
        roundHalfEven(RoomForBarTwips / double(TwipsPerPixel)) - (parts.picScrollBox->width() - inner.width());
    const int overflow[2] = {parts.picClient->width() - (inner.width() - barWidth),
                             parts.picClient->height() - inner.height()};
    const int rows[2] = {inner.width() - barWidth, inner.height()};
    // Bar 1 is the vertical bar, measured against the height; bar 0 is the horizontal bar,
    // measured against the width left beside the vertical bar.
    for (qint32 bar : {1, 0}) {
        // A bar with nothing to scroll, or no room to show, is hidden. The picture goes back to 0
        // on that axis so no part of the page is left out of reach.
        if (overflow[bar] < 1 || rows[bar] < 1) {
            parts.m_cScroll->SetVisible(bar, false);
            if (bar == 1)
                parts.picClient->move(parts.picClient->x(), 0);
            else
                parts.picClient->move(0, parts.picClient->y());
            continue;
        }
        // The large change always stays below the visible rows. Example: an overflow of 300 over
        // 500 rows gives proportion 1 and a large change of 300; 1200 over 500 gives proportion 3
        // and 400.
        const int proportion = overflow[bar] / rows[bar] + 1;
        parts.m_cScroll->SetLargeChange(bar, overflow[bar] / proportion);
        parts.m_cScroll->SetMax(bar, overflow[bar]);
        parts.m_cScroll->SetVisible(bar, true);
    }
}

void FollowPageViewportBar(const PageViewportParts &parts, qint32 bar)
{
    if (!parts.picClient || !parts.m_cScroll)
        return;
    // Any bar index other than 0 is taken as the vertical bar.
    if (bar != 0)
        parts.picClient->move(parts.picClient->x(), -parts.m_cScroll->Value(1));
    else
        parts.picClient->move(-parts.m_cScroll->Value(0), parts.picClient->y());
}

void PageDragStart(const PageViewportParts &parts, Qt::MouseButton button, double y, qint16 &dragStartY)
{
    if (button != Qt::LeftButton || !parts.picClient)
        return;
    // The start is kept as a whole pixel in the caller's qint16, which PageDragMove reads back
    // unchanged for the whole drag.
    dragStartY = qint16(roundHalfEven(y));
    parts.picClient->setCursor(Qt::ClosedHandCursor);
}

void PageDragMove(const PageViewportParts &parts, Qt::MouseButtons buttons, double y, qint16 dragStartY)
{
    if (!(buttons & Qt::LeftButton) || !parts.m_cScroll)
        return;
    const qint32 value = parts.m_cScroll->Value(1);
    // The drag acts only while the value lies between the bar's minimum and two past its maximum.
    // It adds half the distance from the drag start: dragging 10 pixels upward adds 5, scrolling
    // the page down.
    if (parts.m_cScroll->Min(1) <= value && value <= parts.m_cScroll->Max(1) + 2)
        parts.m_cScroll->SetValue(1, roundHalfEven(value + roundHalfEven(dragStartY - y) / 2.0));
}

void PageDragEnd(const PageViewportParts &parts, Qt::MouseButton button)
{
    if (button == Qt::LeftButton && parts.picClient)
        parts.picClient->unsetCursor();
}

void PageScrollKey(const PageViewportParts &parts, int keyCode)
{
    cScrollBars *bars = parts.m_cScroll;
    if (!bars)
        return;
    const qint32 value = bars->Value(1);
    switch (keyCode) {
    case VbKey::PageUp:
        bars->SetValue(1, value - bars->LargeChange(1));
        break;
    case VbKey::PageDown:
        bars->SetValue(1, value + bars->LargeChange(1));
        break;
    case VbKey::Up:
        bars->SetValue(1, value - bars->SmallChange(1));
        break;
    case VbKey::Down:
        bars->SetValue(1, value + bars->SmallChange(1));
        break;
    }
}
