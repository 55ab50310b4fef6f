/*
 * Builds and drives the page viewport shared by the ayah windows. CreatePageViewport makes the
 * scroll box, the page picture inside its viewport, the cScrollBars and a key guard on the owner's
 * combo boxes. ResizePageViewportBars sets each bar's range from how far the page overflows.
 * FollowPageViewportBar moves the page to the negated bar value. The drag and key functions only
 * change the vertical bar's value, so the page moves only when the owner's bar handler calls
 * FollowPageViewportBar. PageScrollKey arms the guard so that the owner's lists swallow that same
 * key once.
 */
#include "ayahs/PageViewport.h"

#include "core/PagePicture.h"
#include "core/ScreenFitting.h"
#include "core/ScrollBars.h"
#include "core/SkinnedWindow.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

// The width the vertical bar takes beside the page, as the bar is drawn.
int VerticalBarWidth(const PageViewportParts &parts)
{
    // Bar 1 is the vertical bar; without the bars, the style's scroll-bar extent gives the width.
    const QScrollBar *bar = parts.m_cScroll ? parts.m_cScroll->Bar(1) : nullptr;
    return bar ? bar->sizeHint().width() : parts.picScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Keeps a scroll key that the viewport acted on from the lists of its window:
// the window's key preview runs the key on the viewport first, then the key
// would travel on to the list with the focus.
class ScrollKeyGuard : public QObject
{
public:
    // GuardOf finds the guard by this name among the scroll box's direct children.
    static inline const QString Name = QStringLiteral("ScrollKeyGuard");

    explicit ScrollKeyGuard(QObject *parent) : QObject(parent) { setObjectName(Name); }

    void SetTaken(int keyCode) { m_taken = keyCode; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Swallows one press of the taken key and then clears it, so the next press of the same
        // key reaches the list again.
        if (event->type() == QEvent::KeyPress && m_taken != 0
            && VbKeyCode(static_cast<QKeyEvent *>(event)->key()) == m_taken) {
            m_taken = 0;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // 0 means no key is taken.
    int m_taken = 0;
};

// Null when there is no scroll box or no guard under it.
ScrollKeyGuard *GuardOf(const PageViewportParts &parts)
{
    if (!parts.picScrollBox)
        return nullptr;
    return dynamic_cast<ScrollKeyGuard *>(
        parts.picScrollBox->findChild<QObject *>(ScrollKeyGuard::Name, Qt::FindDirectChildrenOnly));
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
    // The box never takes the focus, so the scroll keys stay with the focused list unless the
    // guard stops them.
    parts.picScrollBox->setFocusPolicy(Qt::NoFocus);
    parts.picClient = new PagePicture(parts.picScrollBox->viewport());
    parts.picClient->setObjectName(QStringLiteral("picClient"));
    // The placeholder page of the design: 456 x 726 pixels.
    QImage placeholder(456, 726, QImage::Format_RGB32);
    placeholder.fill(Qt::white);
    parts.picClient->SetPicture(placeholder);
    parts.picClient->move(0, 0);

    parts.m_cScroll = new cScrollBars(owner);
    parts.m_cScroll->Create(parts.picScrollBox);
    parts.m_cScroll->SetStyle(1);
    parts.m_cScroll->SetSmallChange(1, 7);

    // The guard is owned by the scroll box and is installed only on the combo boxes the owner
    // holds now; lists added later are not filtered.
    auto *guard = new ScrollKeyGuard(parts.picScrollBox);
    for (QComboBox *list : owner->findChildren<QComboBox *>())
        list->installEventFilter(guard);
    return parts;
}

void FitPageViewportWidth(const PageViewportParts &parts)
{
    if (!parts.picScrollBox || !parts.picClient)
        return;
    // The frame counts both sides: for a box with a 1-pixel plain frame this is 2, so a 456-pixel
    // page with a 17-pixel bar gives 475.
    const int frame = parts.picScrollBox->width() - parts.picScrollBox->contentsRect().width();
    parts.picScrollBox->resize(parts.picClient->width() + frame + VerticalBarWidth(parts), parts.picScrollBox->height());
}

void ResizePageViewportBars(const PageViewportParts &parts)
{
    if (!parts.picScrollBox || !parts.m_cScroll || !parts.picClient)
        return;
    const QRect inner = parts.picScrollBox->contentsRect();
    // The vertical bar takes its room beside the page.
    const int barWidth = VerticalBarWidth(parts);
    // The horizontal room always leaves space for the vertical bar, even when that bar ends up
    // hidden.
    const int overflow[2] = {parts.picClient->width() - (inner.width() - barWidth),
                             parts.picClient->height() - inner.height()};
    const int rows[2] = {inner.width() - barWidth, inner.height()};
    // Vertical (1) first, then horizontal (0).
    for (qint32 bar : {1, 0}) {
        // With no overflow or no room, the bar is hidden and the page goes back to its start on
        // that axis.
        if (overflow[bar] < 1 || rows[bar] < 1) {
            parts.m_cScroll->SetVisible(bar, false);
            if (bar == 1)
                parts.picClient->move(parts.picClient->x(), 0);
            else
                parts.picClient->move(0, parts.picClient->y());
            continue;
        }
        // Large change is overflow / (overflow / rows + 1), which stays below the visible rows: an
        // overflow of 1200 on 500 rows gives 1200 / 3 = 400, and an overflow of 300 on 600 rows
        // gives 300.
        const int proportion = overflow[bar] / rows[bar] + 1;
        parts.m_cScroll->SetLargeChange(bar, overflow[bar] / proportion);
        // The bar's maximum is the overflow in pixels, so the value is the page's offset, which
        // FollowPageViewportBar negates.
        parts.m_cScroll->SetMax(bar, overflow[bar]);
        parts.m_cScroll->SetVisible(bar, true);
    }
}

void FollowPageViewportBar(const PageViewportParts &parts, qint32 bar)
{
    if (!parts.picClient || !parts.m_cScroll)
        return;
    // Any bar other than 0 counts as the vertical one.
    if (bar != 0)
        parts.picClient->move(parts.picClient->x(), -parts.m_cScroll->Value(1));
    else
        parts.picClient->move(-parts.m_cScroll->Value(0), parts.picClient->y());
}

void PageDragStart(const PageViewportParts &parts, Qt::MouseButton button, double y, qint16 &dragStartY)
{
    if (button != Qt::LeftButton || !parts.picClient)
        return;
    dragStartY = qint16(roundHalfEven(y));
    parts.picClient->setCursor(Qt::ClosedHandCursor);
}

void PageDragMove(const PageViewportParts &parts, Qt::MouseButtons buttons, double y, qint16 dragStartY)
{
    if (!(buttons & Qt::LeftButton) || !parts.m_cScroll)
        return;
    const qint32 value = parts.m_cScroll->Value(1);
    // Acts only while the value is within min..max + 2. The bar moves by half the distance from
    // the drag start: a start of 50 and a pointer at 40 add 5. Dragging up raises the value and
    // moves the page up with the pointer.
    if (parts.m_cScroll->Min(1) <= value && value <= parts.m_cScroll->Max(1) + 2)
        parts.m_cScroll->SetValue(1, roundHalfEven(value + roundHalfEven(dragStartY - y) / 2.0));
}

void PageDragEnd(const PageViewportParts &parts, Qt::MouseButton button)
{
    if (button == Qt::LeftButton && parts.picClient)
        parts.picClient->unsetCursor();
}

bool PageScrollKey(const PageViewportParts &parts, int keyCode)
{
    cScrollBars *bars = parts.m_cScroll;
    if (!bars)
        return false;
    // All four keys change only the vertical bar.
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
    default:
        return false;
    }
    // The value has changed either way. The key counts as acted on only while the box is visible
    // and the vertical bar shows. Otherwise the guard is cleared, so the list still gets the key.
    const bool acted = parts.picScrollBox && parts.picScrollBox->isVisible() && bars->Visible(1);
    if (ScrollKeyGuard *guard = GuardOf(parts))
        guard->SetTaken(acted ? keyCode : 0);
    return acted;
}
