#pragma once
// The page viewport shared by the windows that show an Arabic page: a
// scroll box clipping the page picture, its scroll bars, drag-scrolling on
// the page and the scroll keys. The window owns the three parts and keeps
// its own named handlers; these functions are their bodies.
#include <QRect>
#include <QtGlobal>

class PagePicture;
class cScrollBars;
class QAbstractScrollArea;
class QWidget;

struct PageViewportParts
{
    QAbstractScrollArea *picScrollBox = nullptr;
    PagePicture *picClient = nullptr;
    cScrollBars *m_cScroll = nullptr;
};

// Creates the scroll box at its design place (twips) inside the owner, the
// page picture with the design's blank 456 x 726 page at 0, 0, and the bars
// (style 1, vertical small change 7). Nothing is connected. The drop-down
// lists the owner holds by then never act on a scroll key that the viewport
// acted on (see PageScrollKey).
PageViewportParts CreatePageViewport(QWidget *owner, const QRect &twips);
// The box as wide as the page plus its frame and the vertical bar, so the
// whole width of the page shows beside the bar.
void FitPageViewportWidth(const PageViewportParts &parts);
// The bars' ranges from the page's overflow (vertical, then horizontal).
void ResizePageViewportBars(const PageViewportParts &parts);
// The page follows a bar.
void FollowPageViewportBar(const PageViewportParts &parts, qint32 bar);
// Drag-scrolling with the left button, Y in the page's millimetres.
void PageDragStart(const PageViewportParts &parts, Qt::MouseButton button, double y, qint16 &dragStartY);
void PageDragMove(const PageViewportParts &parts, Qt::MouseButtons buttons, double y, qint16 dragStartY);
void PageDragEnd(const PageViewportParts &parts, Qt::MouseButton button);
// Page Up/Down and the Up/Down arrows on the vertical bar. The viewport acts
// on them while it shows a page that scrolls vertically; a key it acted on
// is then kept from the owner's lists, so that scrolling the page never
// moves the reader to another surah or ayah. Answers whether it acted.
bool PageScrollKey(const PageViewportParts &parts, int keyCode);
