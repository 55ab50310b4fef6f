/*
 * Wraps two Qt scroll bars, horizontal at index 0 and vertical at index 1, taken either from a
 * scroll area or from the caller. Create releases any earlier bars, records the new ones, applies
 * the stored line steps, visibility and style, and connects three signals per bar. Those signals
 * flow into onAction, onValueChanged and HandleScrollRequest, which apply the class's own step
 * rules and report through RaiseScrollEvent. m_lastValue holds the value last reported per bar, so
 * a value is signalled once. m_quiet lets range changes through without a report.
 */
#include "core/ScrollBars.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {
// One switch for the whole process, read by each object when it takes its bars, so a change
// reaches only bars taken by a later Create.
bool &flatBarsAvailable()
{
    static bool available = true;
    return available;
}

// The flat looks: plain fields without bevels; style 1 lights the part
// under the pointer.
QString flatStyleSheet(qint32 style)
{
    QString sheet = QStringLiteral(
        "QScrollBar { background: #f2f2f2; border: none; }"
        "QScrollBar:vertical { width: 16px; margin: 16px 0 16px 0; }"
        "QScrollBar:horizontal { height: 16px; margin: 0 16px 0 16px; }"
        "QScrollBar::handle { background: #c4c4c4; border: none; }"
        "QScrollBar::handle:vertical { min-height: 20px; }"
        "QScrollBar::handle:horizontal { min-width: 20px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { background: #e2e2e2; border: none;"
        " subcontrol-origin: margin; }"
        "QScrollBar::add-line:vertical { height: 16px; subcontrol-position: bottom; }"
        "QScrollBar::sub-line:vertical { height: 16px; subcontrol-position: top; }"
        "QScrollBar::add-line:horizontal { width: 16px; subcontrol-position: right; }"
        "QScrollBar::sub-line:horizontal { width: 16px; subcontrol-position: left; }"
        "QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow,"
        " QScrollBar::right-arrow { width: 6px; height: 6px; background: #6a6a6a; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    if (style == 1)
        sheet += QStringLiteral(
            "QScrollBar::handle:hover { background: #9fb4d8; }"
            "QScrollBar::add-line:hover, QScrollBar::sub-line:hover { background: #c8d6ee; }");
    return sheet;
}
}

cScrollBars::cScrollBars(QObject *parent) : QObject(parent) {}

// Disconnects and clears the flat style sheets, so bars that stay alive keep neither the handlers
// nor the flat look.
cScrollBars::~cScrollBars()
{
    ReleaseScrollBars();
}

void cScrollBars::SetFlatBarsAvailable(bool available)
{
    flatBarsAvailable() = available;
}

QScrollBar *cScrollBars::Bar(qint32 bar) const
{
    // Any index other than 0 or 1 gives null, which the getters below turn into 0 and the setters
    // into no change. QPointer also answers null for a bar already destroyed.
    return validBar(bar) ? m_bars[bar].data() : nullptr;
}

bool cScrollBars::Visible(qint32 bar) const
{
    return validBar(bar) && m_visible[bar];
}

void cScrollBars::SetVisible(qint32 bar, bool visible)
{
    if (!validBar(bar))
        return;
    m_visible[bar] = visible;
    ShowBar(bar, visible);
}

void cScrollBars::ShowBar(qint32 bar, bool show)
{
    if (m_area) {
        // A scroll area shows and hides its bars by its policy, so with an area the policy is set
        // rather than the bar's visibility. Any bar other than 0 goes to the vertical policy.
        const auto policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (bar == 0)
            m_area->setHorizontalScrollBarPolicy(policy);
        else
            m_area->setVerticalScrollBarPolicy(policy);
    } else if (QScrollBar *b = Bar(bar)) {
        b->setVisible(show);
    }
}

void cScrollBars::SetOrientation(qint32 orientation)
{
    m_orientation = orientation;
    ApplyOrientation();
}

void cScrollBars::ApplyOrientation()
{
    // Orientation 2 shows both bars; 0 or 1 shows only the bar of that index and hides the other.
    // m_visible is left unchanged.
    for (qint32 bar = 0; bar < 2; ++bar)
        ShowBar(bar, m_orientation == 2 || m_orientation == bar);
}

void cScrollBars::SetStyle(qint32 style)
{
    // A flat style asked for where flat bars are unavailable is dropped, keeping the previous
    // m_style; style 0 always goes through. Only the bars of the current orientation get the
    // sheet, yet m_style records the style for both.
    if (style != 0 && m_flatUnavailable)
        return;
    const QString sheet = style == 0 ? QString() : flatStyleSheet(style);
    if (m_orientation == 0 || m_orientation == 2) {
        if (QScrollBar *b = Bar(0))
            b->setStyleSheet(sheet);
    }
    if (m_orientation == 1 || m_orientation == 2) {
        if (QScrollBar *b = Bar(1))
            b->setStyleSheet(sheet);
    }
    m_style = style;
}

qint32 cScrollBars::SmallChange(qint32 bar) const
{
    return validBar(bar) ? m_smallChange[bar] : 0;
}

void cScrollBars::SetSmallChange(qint32 bar, qint32 value)
{
    if (!validBar(bar))
        return;
    m_smallChange[bar] = value;
    if (QScrollBar *b = Bar(bar))
        b->setSingleStep(value);
}

bool cScrollBars::Enabled(qint32 bar) const
{
    return validBar(bar) && m_enabled[bar];
}

void cScrollBars::SetEnabled(qint32 bar, bool enabled)
{
    if (!validBar(bar))
        return;
    if (QScrollBar *b = Bar(bar))
        b->setEnabled(enabled);
    m_enabled[bar] = enabled;
}

qint32 cScrollBars::Min(qint32 bar) const
{
    const QScrollBar *b = Bar(bar);
    return b ? b->minimum() : 0;
}

qint32 cScrollBars::Max(qint32 bar) const
{
    const QScrollBar *b = Bar(bar);
    return b ? b->maximum() : 0;
}

qint32 cScrollBars::Value(qint32 bar) const
{
    const QScrollBar *b = Bar(bar);
    return b ? b->value() : 0;
}

qint32 cScrollBars::LargeChange(qint32 bar) const
{
    const QScrollBar *b = Bar(bar);
    return b ? b->pageStep() : 0;
}

void cScrollBars::SetMin(qint32 bar, qint32 value)
{
    QScrollBar *b = Bar(bar);
    if (!b)
        return;
    // No event: a value moved into the new range is reported later.
    m_quiet = true;
    b->setMinimum(value);
    m_quiet = false;
}

void cScrollBars::SetMax(qint32 bar, qint32 value)
{
    QScrollBar *b = Bar(bar);
    if (!b)
        return;
    b->setMaximum(value);
    // The bar may pull its value down to the new maximum. That change is reported at once as
    // Change, unlike the quiet SetMin.
    RaiseScrollEvent(bar, false);
}

void cScrollBars::SetValue(qint32 bar, qint32 value)
{
    QScrollBar *b = Bar(bar);
    // An unchanged value returns at once. A new one is clamped by the bar, and Change is raised at
    // most once, by whichever of onValueChanged and the call below first records the value in
    // m_lastValue.
    if (!b || value == b->value())
        return;
    b->setValue(value); // kept within the range by the bar
    RaiseScrollEvent(bar, false);
}

void cScrollBars::SetLargeChange(qint32 bar, qint32 value)
{
    QScrollBar *b = Bar(bar);
    if (!b)
        return;
    m_quiet = true;
    b->setPageStep(value);
    m_quiet = false;
}

void cScrollBars::RaiseScrollEvent(qint32 bar, bool isScroll)
{
    // Compares with the last reported value, not the previous one. A value moved quietly by SetMin
    // or SetLargeChange is reported at the next raise of any kind, and a value that came back to
    // the reported one stays silent.
    if (!validBar(bar) || Value(bar) == m_lastValue[bar])
        return;
    if (isScroll)
        emit Scroll(bar);
    else
        emit Change(bar);
    // The handler may have changed the value again.
    m_lastValue[bar] = Value(bar);
}

void cScrollBars::HandleScrollRequest(qint32 bar, qint32 request)
{
    if (!Bar(bar))
        return;
    switch (request) {
    case LineUp: {
        // Line steps are clamped here to Min and Max; page steps below are left to the bar's own
        // clamping. With Value 3, SmallChange 5 and Min 0, LineUp gives 0.
        const qint32 v = Value(bar) - SmallChange(bar);
        SetValue(bar, v >= Min(bar) ? v : Min(bar));
        // Raising again reports a value that an earlier quiet change left unreported, even when
        // SetValue found nothing to change.
        RaiseScrollEvent(bar, false);
        break;
    }
    case LineDown: {
        const qint32 v = Value(bar) + SmallChange(bar);
        SetValue(bar, v <= Max(bar) ? v : Max(bar));
        RaiseScrollEvent(bar, false);
        break;
    }
    case PageUp:
        SetValue(bar, Value(bar) - LargeChange(bar));
        RaiseScrollEvent(bar, false);
        break;
    case PageDown:
        SetValue(bar, Value(bar) + LargeChange(bar));
        RaiseScrollEvent(bar, false);
        break;
    // The thumb's dragged position becomes the value. Scroll is raised only if that value still
    // differs from the last report after any Change raised on the way.
    case ThumbTrack:
        SetValue(bar, Bar(bar)->sliderPosition());
        RaiseScrollEvent(bar, true);
        break;
    case Top:
        SetValue(bar, Min(bar));
        RaiseScrollEvent(bar, false);
        break;
    case Bottom:
        SetValue(bar, Max(bar));
        RaiseScrollEvent(bar, false);
        break;
    // The thumb's release reports any change still pending.
    case EndScroll:
        RaiseScrollEvent(bar, false);
        break;
    default: // ThumbPosition and unknown requests
        break;
    }
}

void cScrollBars::onAction(qint32 bar, int action)
{
    QScrollBar *b = Bar(bar);
    if (!b)
        return;
    qint32 request = -1;
    // Actions outside this mapping give no request and are ignored.
    switch (QAbstractSlider::SliderAction(action)) {
    case QAbstractSlider::SliderSingleStepSub: request = LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: request = LineDown; break;
    case QAbstractSlider::SliderPageStepSub: request = PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: request = PageDown; break;
    case QAbstractSlider::SliderToMinimum: request = Top; break;
    case QAbstractSlider::SliderToMaximum: request = Bottom; break;
    case QAbstractSlider::SliderMove: request = ThumbTrack; break;
    default: break;
    }
    if (request < 0)
        return;
    if (request != ThumbTrack) {
        // The bar has already moved its position by its own rule; the
        // request starts from the value and follows this class's rule.
        b->setSliderPosition(b->value());
    }
    HandleScrollRequest(bar, request);
    // Whatever the request decided is where the bar stays.
    b->setSliderPosition(b->value());
}

void cScrollBars::onValueChanged(qint32 bar)
{
    if (!m_quiet)
        RaiseScrollEvent(bar, false);
}

void cScrollBars::Create(QAbstractScrollArea *area)
{
    ReleaseScrollBars();
    m_area = area;
    if (area) {
        m_bars[0] = area->horizontalScrollBar();
        m_bars[1] = area->verticalScrollBar();
    }
    CreateScrollBars();
    AttachScrollMessages();
}

void cScrollBars::Create(QScrollBar *horizontal, QScrollBar *vertical)
{
    ReleaseScrollBars();
    m_bars[0] = horizontal;
    m_bars[1] = vertical;
    CreateScrollBars();
    AttachScrollMessages();
}

void cScrollBars::CreateScrollBars()
{
    // With neither bar present nothing is applied, and the flat availability recorded earlier
    // stays.
    if (!Bar(0) && !Bar(1))
        return;
    // A new window shows no bars until they are made visible.
    for (qint32 bar = 0; bar < 2; ++bar) {
        if (QScrollBar *b = Bar(bar))
            b->setSingleStep(m_smallChange[bar]);
        // m_visible starts false for both bars, so a fresh object hides both until SetVisible. The
        // orientation is not applied here.
        ShowBar(bar, m_visible[bar]);
    }
    // Availability is read once per Create, and SetStyle then applies the stored style to the new
    // bars.
    m_flatUnavailable = !flatBarsAvailable();
    if (!m_flatUnavailable)
        SetStyle(m_style);
}

void cScrollBars::AttachScrollMessages()
{
    // Three connections per present bar fill at most the six slots of m_connections. With one bar
    // missing, the other's connections take the first three slots.
    int n = 0;
    for (qint32 bar = 0; bar < 2; ++bar) {
        QScrollBar *b = Bar(bar);
        if (!b)
            continue;
        m_connections[n++] = connect(b, &QAbstractSlider::actionTriggered, this,
                                     [this, bar](int action) { onAction(bar, action); });
        m_connections[n++] = connect(b, &QAbstractSlider::valueChanged, this,
                                     [this, bar](int) { onValueChanged(bar); });
        m_connections[n++] = connect(b, &QAbstractSlider::sliderReleased, this,
                                     [this, bar] { HandleScrollRequest(bar, EndScroll); });
    }
    m_attached = n > 0;
}

void cScrollBars::ReleaseScrollBars()
{
    for (auto &c : m_connections) {
        if (c)
            disconnect(c);
        c = {};
    }
    // Sheets are cleared only when flat bars were available, since otherwise SetStyle only ever
    // set empty ones.
    if (!m_flatUnavailable) {
        for (auto &b : m_bars) {
            if (b)
                b->setStyleSheet(QString());
        }
    }
    m_area = nullptr;
    m_bars = {};
    m_attached = false;
}
