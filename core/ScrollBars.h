#pragma once
// cScrollBars: a window's horizontal and vertical scroll bars as a set of
// properties per bar (0 horizontal, 1 vertical) and two events.
//
// Min, Max, Value and LargeChange live in the Qt bars themselves: Min is the
// bar's minimum, Max its maximum, LargeChange its page step, Value its value.
// The bar keeps its value within Min..Max. The scroll requests of the user
// (arrows, page clicks, thumb drags, keys and wheel of a scroll area) are
// turned into new values by the class itself, with its own line steps.
//
// Events: Change(bar) for every change of value (by a request, by code, by a
// key), Scroll(bar) only when a thumb drag finds a value that had changed
// earlier without an event (after a Min or LargeChange let). Each is raised
// only when the value differs from the one last reported.
#include <QObject>
#include <QPointer>
#include <array>

class QAbstractScrollArea;
class QScrollBar;

class cScrollBars : public QObject
{
    Q_OBJECT
public:
    explicit cScrollBars(QObject *parent = nullptr);
    ~cScrollBars() override;

    // The scroll requests, numbered as the bars' own message codes.
    enum Request {
        LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4,
        ThumbTrack = 5, Top = 6, Bottom = 7, EndScroll = 8
    };

    bool Visible(qint32 bar) const;
    void SetVisible(qint32 bar, bool visible);

    // 0 horizontal only, 1 vertical only, 2 both.
    qint32 Orientation() const { return m_orientation; }
    void SetOrientation(qint32 orientation);

    // 0 regular, 1 flat with the arrows lit under the pointer, 2 flat.
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);

    qint32 SmallChange(qint32 bar) const;
    void SetSmallChange(qint32 bar, qint32 value);

    bool Enabled(qint32 bar) const;
    void SetEnabled(qint32 bar, bool enabled);

    qint32 Min(qint32 bar) const;
    qint32 Max(qint32 bar) const;
    qint32 Value(qint32 bar) const;
    qint32 LargeChange(qint32 bar) const;
    void SetMin(qint32 bar, qint32 value);
    void SetMax(qint32 bar, qint32 value);
    void SetValue(qint32 bar, qint32 value);
    void SetLargeChange(qint32 bar, qint32 value);

    bool CanBeFlat() const { return !m_flatUnavailable; }

    // Takes the bars of a scroll area (its bars are then shown and hidden by
    // this class alone), or two bars placed by the caller (either may be
    // null). A previous window is let go first.
    void Create(QAbstractScrollArea *area);
    void Create(QScrollBar *horizontal, QScrollBar *vertical);

    // The request handler behind the bars (also for keys of the window):
    // applies one request to a bar as the class's table says.
    void HandleScrollRequest(qint32 bar, qint32 request);

    QScrollBar *Bar(qint32 bar) const;

    // Flat bars are drawn by a style sheet; a platform without style sheets
    // for its bars answers false here (tests set it).
    static void SetFlatBarsAvailable(bool available);

signals:
    void Scroll(qint32 &bar);
    void Change(qint32 &bar);

private:
    void CreateScrollBars();
    void ReleaseScrollBars();
    void AttachScrollMessages();
    void ApplyOrientation();
    void ShowBar(qint32 bar, bool show);
    void RaiseScrollEvent(qint32 bar, bool isScroll);
    void onAction(qint32 bar, int action);
    void onValueChanged(qint32 bar);
    static bool validBar(qint32 bar) { return bar == 0 || bar == 1; }

    bool m_attached = false;
    qint32 m_orientation = 2;
    qint32 m_style = 0;
    bool m_flatUnavailable = false;
    QPointer<QAbstractScrollArea> m_area;
    std::array<QPointer<QScrollBar>, 2> m_bars;
    std::array<qint32, 2> m_smallChange{1, 2};
    std::array<bool, 2> m_enabled{false, false};
    std::array<bool, 2> m_visible{false, false};
    std::array<qint32, 2> m_lastValue{0, 0};
    // A let that changes the range without an event (Min, LargeChange).
    bool m_quiet = false;
    std::array<QMetaObject::Connection, 6> m_connections;
};
