#include "CaptionCheck.h"

#include "DrawnWords.h"
#include "GroundContrast.h"

#include "core/CaptionFit.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/ReadableLetters.h"
#include "core/SkinnedWindow.h"
#include "platform/DropDownList.h"
#include "platform/ImageButton.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QComboBox>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

namespace {

// What the text takes in the control, by its font's metrics: the lines of a
// wrapped text; for one line, its advance across and its drawn letters
// down, where the control's alignment puts the line.
QRectF Needed(const CaptionLayout &shown, const QFont &font)
{
    const QFontMetricsF m(font);
    const QRectF box(shown.box);
    if ((shown.flags & Qt::TextWordWrap) || shown.text.contains(u'\n')) {
        const QRectF lines = m.boundingRect(box, shown.flags, shown.text);
        return QRectF(box.topLeft(), lines.size());
    }
    qreal lineTop = box.top();
    if (shown.flags & Qt::AlignVCenter)
        lineTop += (box.height() - m.height()) / 2.0;
    else if (shown.flags & Qt::AlignBottom)
        lineTop = box.bottom() - m.height();
    const QRectF letters = m.tightBoundingRect(shown.text).translated(0, lineTop + m.ascent());
    return QRectF(box.left(), letters.top(), m.horizontalAdvance(shown.text), letters.height());
}

bool IsFontEncoded(const QString &shown)
{
    for (QChar c : shown)
        if (c.unicode() >= 0xF080 && c.unicode() <= 0xF0FF)
            return true;
    return false;
}

QString Name(const QWidget &control)
{
    return control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                          : control.objectName();
}


// Where a control's words are drawn, in the window's pixels: one line put
// by the control's alignment (its advance across, its drawn letters down),
// or the lines of a wrapped text; cut at the control's edge, which clips them.
QRectF DrawnText(const QWidget &control, const QWidget &window)
{
    const CaptionLayout shown = CaptionLayoutOf(control);
    if (shown.text.trimmed().isEmpty())
        return {};
    const QFontMetricsF m(control.font());
    QRectF drawn = Needed(shown, control.font());
    if (!(shown.flags & Qt::TextWordWrap) && !shown.text.contains(u'\n')) {
        const QRectF box(shown.box);
        if (shown.flags & Qt::AlignHCenter)
            drawn.moveLeft(box.left() + (box.width() - drawn.width()) / 2.0);
        else if (shown.flags & Qt::AlignRight)
            drawn.moveRight(box.right());
    }
    drawn &= QRectF(control.rect());
    return drawn.translated(control.mapTo(&window, QPoint(0, 0)));
}

// An option's or check box's indicator, in the window's pixels; empty for other controls.
QRectF Indicator(const QWidget &control, const QWidget &window)
{
    auto *button = qobject_cast<const QAbstractButton *>(&control);
    const bool option = qobject_cast<const QRadioButton *>(&control);
    if (!button || (!option && !button->inherits("QCheckBox")))
        return {};
    QStyleOptionButton style;
    style.initFrom(button);
    const QRect r = button->style()->subElementRect(option ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                    &style, button);
    return QRectF(r).translated(control.mapTo(&window, QPoint(0, 0)));
}

// The option's indicator drawn checked or not, over the option's own background.
QImage IndicatorPicture(const QRadioButton &option, bool checked)
{
    QStyleOptionButton style;
    style.initFrom(&option);
    style.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_MouseOver | QStyle::State_HasFocus);
    style.state |= checked ? QStyle::State_On : QStyle::State_Off;
    const QRect r = option.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, &option);
    QImage picture(r.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(option.palette().color(option.backgroundRole()));
    style.rect = QRect(QPoint(0, 0), r.size());
    QPainter p(&picture);
    option.style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &style, &p, &option);
    return picture;
}

// The largest difference of lightness between the two pictures, 0 to 255.
int LargestLightnessChange(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    return largest;
}

// What a closed list shows its text in (the field beside its arrow).
QRect ListTextField(const QComboBox &list)
{
    QStyleOptionComboBox style;
    style.initFrom(&list);
    style.editable = list.isEditable();
    style.currentText = list.currentText();
    return list.style()->subControlRect(QStyle::CC_ComboBox, &style, QStyle::SC_ComboBoxEditField, &list);
}

// A box is crossed by a frame's edge when it lies partly inside, partly outside the frame.
bool CrossedBy(const QRectF &box, const QRectF &frame)
{
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    return inner.intersects(frame) && !frame.contains(inner);
}

// Words keep this many pixels from the words and circles of other controls beside them.
constexpr qreal Clearance = 2.0;
// Words inside a frame or panel keep this many pixels from its edge line.
constexpr qreal EdgeClearance = 3.0;
// What a pointer aims at (a button's rim, an option's or check box's
// indicator) keeps this many pixels clear of the others and of the line of
// the frame it stands in, so that no click can land on the wrong one.
constexpr qreal AimClearance = 4.0;

// A box inside a frame stands on (or too near) the frame's edge line.
bool TooNear(const QRectF &box, const QRectF &frame)
{
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    return frame.contains(inner)
           && !frame.adjusted(EdgeClearance, EdgeClearance, -EdgeClearance, -EdgeClearance).contains(inner);
}

QString Describe(const QRectF &r)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

// Fewer than AimClearance pixels lie between the two boxes, across and down.
bool Crowd(const QRectF &a, const QRectF &b)
{
    return a.adjusted(-AimClearance, -AimClearance, AimClearance, AimClearance).intersects(b);
}

// A box inside a frame that stands within AimClearance pixels of its line;
// words only at their ends, beside the frame's sides (above and below, the
// line of words keeps the edge clearance of all words).
bool CrowdsTheLine(const QRectF &box, const QRectF &frame, qreal line, bool words = false)
{
    const qreal keep = line + AimClearance;
    const qreal down = words ? 0 : keep;
    return frame.contains(box) && !frame.adjusted(keep, down, -keep, -down).contains(box);
}

// Buttons side by side on one row form a strip (the frame buttons;
// Previous, Recite and Next; OK and Cancel); buttons one above the other, as
// a menu's items, do not.
bool OneStrip(const QRectF &a, const QRectF &b)
{
    const qreal shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return shared >= std::min(a.height(), b.height()) / 2.0;
}

// The two frame buttons stand side by side as a title bar's do.
bool FrameButtons(const QWidget &a, const QWidget &b)
{
    const QSet<QString> pair{QStringLiteral("imgMinimize"), QStringLiteral("imgClose")};
    return a.objectName() != b.objectName() && pair.contains(a.objectName()) && pair.contains(b.objectName());
}

// What a pointer aims at: a picture button's rim, a bare click area (an
// image button without a picture, over words or a face the background
// paints), an option's or check box's indicator.
struct Aim {
    enum Kind { Rim, Area, Indicator };
    QWidget *control;
    QRectF box;
    Kind kind;
    QString Said() const
    {
        static const char *const what[] = {"'s rim (", "'s area (", "'s indicator ("};
        return Name(*control) + QLatin1String(what[kind]) + Describe(box) + u')';
    }
};

QVector<Aim> AimsOf(QWidget &window, const QVector<QWidget *> &shown)
{
    QVector<Aim> aims;
    for (QWidget *control : shown) {
        if (auto *button = qobject_cast<ImageButton *>(control))
            aims.push_back({control, QRectF(button->rect()).translated(button->mapTo(&window, QPoint(0, 0))),
                            button->HasPicture() ? Aim::Rim : Aim::Area});
        const QRectF indicator = Indicator(*control, window);
        if (!indicator.isEmpty())
            aims.push_back({control, indicator, Aim::Indicator});
    }
    return aims;
}

// Each button's rim, and each option's and check box's indicator, keeps
// clear of the others: a circle of a button, a menu's item of the next one,
// a button of the one beside it (the frame buttons excepted).
void AddAimProblems(QWidget &window, const QVector<QWidget *> &shown, QStringList &problems)
{
    QVector<Aim> aims = AimsOf(window, shown);
    aims.removeIf([](const Aim &aim) { return aim.kind == Aim::Area; });
    for (int i = 0; i < aims.size(); ++i)
        for (int j = i + 1; j < aims.size(); ++j) {
            const bool titleBar = aims[i].kind == Aim::Rim && aims[j].kind == Aim::Rim
                                  && OneStrip(aims[i].box, aims[j].box)
                                  && FrameButtons(*aims[i].control, *aims[j].control);
            if (Crowd(aims[i].box, aims[j].box) && !titleBar)
                problems << QStringLiteral("%1 stands within %2 px of %3").arg(aims[i].Said()).arg(AimClearance).arg(aims[j].Said());
        }
}

// A line the window's background draws around a place: a panel's edge (a
// band has its top and bottom lines only), or the inner line of the window's
// frame, 3 pixels in from its edge.
struct DrawnLine {
    QRectF box;   // the line runs along this box's edges, one pixel wide, inside it
    bool sides;   // its left and right edges are lines too
    QString said;
};

QVector<DrawnLine> LinesOf(const Skin::BackgroundArt &art, Skin::Language language)
{
    QVector<DrawnLine> lines;
    for (const Skin::Panel &panel : art.panels)
        if (Skin::DrawnIn(panel, language)) {
            const QRectF box(panel.twips.x() / 15, panel.twips.y() / 15, panel.twips.width() / 15,
                             panel.twips.height() / 15);
            lines.push_back(
                {box, panel.kind != Skin::PanelKind::Band, QStringLiteral("a panel (") + Describe(box) + u')'});
        }
    const QRectF inner(3, 3, art.twips.width() / 15 - 6, art.twips.height() / 15 - 6);
    lines.push_back({inner, true, QStringLiteral("the window's inner frame (") + Describe(inner) + u')'});
    return lines;
}

bool SamePlace(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 1 && std::abs(a.top() - b.top()) < 1 && std::abs(a.width() - b.width()) < 1
           && std::abs(a.height() - b.height()) < 1;
}

// The strokes of the line, each a box one pixel thick.
QVector<QRectF> Strokes(const DrawnLine &line)
{
    const QRectF &b = line.box;
    QVector<QRectF> strokes{{b.left(), b.top(), b.width(), 1}, {b.left(), b.bottom() - 1, b.width(), 1}};
    if (line.sides)
        strokes += {{b.left(), b.top(), 1, b.height()}, {b.right() - 1, b.top(), 1, b.height()}};
    return strokes;
}

// What a pointer aims at keeps 4 pixels clear of the lines of the panels it
// stands in, of the lines of the panels beside it and of the window's inner
// frame line. A bare click area counts where the background paints its face
// (a panel in its very place); one over painted words is aimed at by its
// words.
void AddPanelLineProblems(QWidget &window, const QVector<QWidget *> &shown, const Skin::BackgroundArt &art,
                          Skin::Language language, QStringList &problems)
{
    const QVector<DrawnLine> lines = LinesOf(art, language);
    for (const Aim &aim : AimsOf(window, shown)) {
        const auto face = [&aim](const DrawnLine &line) { return SamePlace(aim.box, line.box); };
        if (aim.kind == Aim::Area && std::none_of(lines.begin(), lines.end(), face))
            continue;
        for (const DrawnLine &line : lines) {
            if (face(line))
                continue;
            if (!line.box.contains(aim.box)) {
                const QRectF near = aim.box.adjusted(-AimClearance, -AimClearance, AimClearance, AimClearance);
                const QVector<QRectF> strokes = Strokes(line);
                if (std::any_of(strokes.begin(), strokes.end(), [&](const QRectF &s) { return near.intersects(s); }))
                    problems << QStringLiteral("%1 stands within %2 px of the line of %3 beside it")
                                    .arg(aim.Said())
                                    .arg(AimClearance)
                                    .arg(line.said);
                continue;
            }
            const qreal keep = 1 + AimClearance;
            const qreal across = line.sides ? keep : 0;
            if (!line.box.adjusted(across, keep, -across, -keep).contains(aim.box))
                problems << QStringLiteral("%1 stands within %2 px of the line of %3")
                                .arg(aim.Said())
                                .arg(AimClearance)
                                .arg(line.said);
        }
    }
}

// The checks of the controls against each other and against their frames.
void AddPlacementProblems(QWidget &window, const QVector<QWidget *> &shown, QStringList &problems)
{
    struct Taken {
        QWidget *control;
        QRectF box;
        const char *what;
        // An indicator, or the words of an option or check box, which a click takes as well.
        bool aimed;
    };
    QVector<Taken> taken;
    for (QWidget *control : shown) {
        const QRectF text = DrawnText(*control, window);
        const QRectF indicator = Indicator(*control, window);
        if (!text.isEmpty())
            taken.push_back({control, text, "text", !indicator.isEmpty()});
        if (!indicator.isEmpty())
            taken.push_back({control, indicator, "indicator", true});
    }
    for (int i = 0; i < taken.size(); ++i)
        for (int j = i + 1; j < taken.size(); ++j) {
            if (taken[i].control == taken[j].control)
                continue;
            // The ends of words that a click takes keep an aim's clearance
            // from another control's indicator beside them.
            const bool indicator = qstrcmp(taken[i].what, "indicator") == 0 || qstrcmp(taken[j].what, "indicator") == 0;
            const qreal across = taken[i].aimed && taken[j].aimed && indicator ? AimClearance : Clearance;
            if (taken[i].box.adjusted(-across, -0.5, across, 0.5).intersects(taken[j].box))
                problems << QStringLiteral("%1's %2 (%3) overlaps or stands within %4 px of %5's %6 (%7)")
                                .arg(Name(*taken[i].control), QLatin1String(taken[i].what), Describe(taken[i].box))
                                .arg(across)
                                .arg(Name(*taken[j].control), QLatin1String(taken[j].what), Describe(taken[j].box));
        }

    for (QFrame *frame : window.findChildren<QFrame *>()) {
        if (frame->window() != &window || !frame->isVisible() || frame->frameShape() == QFrame::NoFrame
            || frame->frameWidth() == 0 || qobject_cast<QLabel *>(frame))
            continue;
        const QRectF edge = QRectF(frame->rect()).translated(frame->mapTo(&window, QPoint(0, 0)));
        for (const Taken &t : taken) {
            const bool text = qstrcmp(t.what, "text") == 0;
            if (t.control != frame && (CrossedBy(t.box, edge) || (text && TooNear(t.box, edge))))
                problems << QStringLiteral("%1's %2 (%3) is crossed by or stands on the edge of %4 (%5)")
                                .arg(Name(*t.control), QLatin1String(t.what), Describe(t.box), Name(*frame),
                                     Describe(edge));
            else if (t.aimed && CrowdsTheLine(t.box, edge, frame->frameWidth(), text))
                problems << QStringLiteral("%1's %2 (%3) stands within %4 px of the line of %5 (%6)")
                                .arg(Name(*t.control), QLatin1String(t.what), Describe(t.box))
                                .arg(AimClearance)
                                .arg(Name(*frame), Describe(edge));
        }
    }
}

void AddIndicatorProblems(const QVector<QWidget *> &shown, QStringList &problems)
{
    // Ink that changes less than this between the two states cannot be told apart at a glance.
    constexpr int Visible = 96;
    for (QWidget *control : shown)
        if (auto *option = qobject_cast<QRadioButton *>(control)) {
            const int change = LargestLightnessChange(IndicatorPicture(*option, true), IndicatorPicture(*option, false));
            if (change < Visible)
                problems << QStringLiteral("%1: its chosen and its unchosen indicator look alike (lightness differs by %2)")
                                .arg(Name(*option))
                                .arg(change);
        }
}

// A text worth measuring holds a letter or a digit.
bool HoldsLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() || c.unicode() >= 0xF080; });
}

QString Shown(const DrawnWords &words)
{
    return DisplayToFontBytes(words.text);
}

// Where words stand: the control under their baseline, or the window.
QString PlaceOf(QWidget &window, const DrawnWords &words)
{
    const QPoint at = (words.baseline + QPointF(1, -1)).toPoint();
    QWidget *control = window.childAt(at);
    return control ? Name(*control) : Name(window);
}

// Every word the window draws stands at or above the readable floor.
void AddLetterProblems(QWidget &window, const QVector<DrawnWords> &drawn, QStringList &problems)
{
    for (const DrawnWords &words : drawn) {
        if (!HoldsLetters(words.text))
            continue;
        const bool malayalam = words.Malayalam();
        const int height = qRound(LetterInkHeight(words.font, malayalam) * words.scale);
        const int floor = LetterFloor(malayalam, qRound(words.picture.height()));
        if (height < floor)
            problems << QStringLiteral("%1 \"%2\": %3 %4 px, under the floor of %5 (%6)")
                            .arg(PlaceOf(window, words), Shown(words),
                                 malayalam ? QStringLiteral("Malayalam letter body") : QStringLiteral("English capital"))
                            .arg(height)
                            .arg(floor)
                            .arg(words.picture.isEmpty() ? QStringLiteral("own words")
                                                         : QStringLiteral("in a picture of ") + Describe(words.picture));
    }
}

// Words keep clear of the window's own edges.
void AddWindowEdgeProblems(QWidget &window, const QVector<DrawnWords> &drawn, QStringList &problems)
{
    // Across, lines need room to breathe; up and down, a title band's
    // Malayalam marks may come nearer.
    constexpr qreal Across = 8.0, Down = 4.0;
    const QRectF inside = QRectF(window.rect()).adjusted(Across, Down, -Across, -Down);
    for (const DrawnWords &words : drawn) {
        // A button's words keep inside its rim (checked apart); the button
        // itself may stand near the edge.
        const bool onButton = !words.picture.isEmpty() && words.picture.size() != QSizeF(window.size());
        if (!HoldsLetters(words.text) || onButton)
            continue;
        QRectF ink = QFontMetricsF(words.font).tightBoundingRect(words.text).translated(words.baseline);
        if (!words.clip.isEmpty())
            ink &= words.clip;
        if (!ink.isEmpty() && !inside.contains(ink))
            problems << QStringLiteral("%1 \"%2\" (%3) stands within %4 px of the window's edge")
                            .arg(PlaceOf(window, words), Shown(words), Describe(ink))
                            .arg(ink.left() < inside.left() || ink.right() > inside.right() ? Across : Down);
    }
}

// Words inside a text box or a list's rows: the reader's texts and results,
// not captions.
bool InsideRows(QWidget &window, const DrawnWords &words)
{
    for (QWidget *w = window.childAt((words.baseline + QPointF(1, -1)).toPoint()); w && w != &window;
         w = w->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QLineEdit *>(w))
            return true;
    return false;
}

// Every caption the window draws (labels, options, button and painted
// words, closed lists) reads on its ground at the readable contrast.
void AddContrastProblems(QWidget &window, const QVector<DrawnWords> &drawn, QStringList &problems)
{
    const QImage shown = window.grab().toImage();
    for (const DrawnWords &words : drawn) {
        if (!HoldsLetters(words.text) || InsideRows(window, words))
            continue;
        const WeakestGround ground = WeakestGroundOf(shown, words);
        if (ground.contrast > 0 && ground.contrast < ReadableContrast)
            problems << QStringLiteral("%1 \"%2\": %3 on %4 at %5, %6 (%7:1), under %8:1")
                            .arg(PlaceOf(window, words), Shown(words), words.colour.name(), ground.colour.name())
                            .arg(ground.at.x())
                            .arg(ground.at.y())
                            .arg(ground.contrast, 0, 'f', 2)
                            .arg(ReadableContrast);
    }
}

// The words a closed list shows for its current entry, as one run: a
// shortened entry's "\u2026" may come from another face, drawn as a run of
// its own.
QVector<DrawnWords> ClosedListWords(QComboBox &list)
{
    QVector<DrawnWords> runs = WordsDrawnBy(list);
    if (runs.size() < 2)
        return runs;
    std::sort(runs.begin(), runs.end(),
              [](const DrawnWords &a, const DrawnWords &b) { return a.baseline.x() < b.baseline.x(); });
    DrawnWords whole = runs.first();
    for (int i = 1; i < runs.size(); ++i)
        whole.text += runs[i].text;
    return {whole};
}

// A closed list shows each entry whole, at the floor or above, inside its
// field; the open list shows every entry whole.
void AddClosedListProblems(QComboBox &list, QStringList &problems)
{
    const QRect field = ListTextField(list);
    const int current = list.currentIndex();
    for (int i = 0; i < list.count(); ++i) {
        const QString entry = list.itemText(i);
        QVector<DrawnWords> drawn;
        {
            const QSignalBlocker quiet(&list);
            list.setCurrentIndex(i);
            drawn = ClosedListWords(list);
        }
        if (drawn.isEmpty()) {
            if (!entry.trimmed().isEmpty())
                problems << QStringLiteral("%1 closed: \"%2\" is not drawn").arg(Name(list), DisplayToFontBytes(entry));
            continue;
        }
        const DrawnWords &words = drawn.first();
        const bool malayalam = words.Malayalam();
        const int height = LetterInkHeight(words.font, malayalam);
        if (HoldsLetters(words.text) && height < LetterFloor(malayalam))
            problems << QStringLiteral("%1 closed: \"%2\" drawn with a %3 px %4, under the floor of %5")
                            .arg(Name(list), DisplayToFontBytes(entry))
                            .arg(height)
                            .arg(malayalam ? QStringLiteral("letter body") : QStringLiteral("capital"))
                            .arg(LetterFloor(malayalam));
        const qreal right = words.baseline.x() + QFontMetricsF(words.font).horizontalAdvance(words.text);
        if (words.baseline.x() < field.left() - 0.5 || right > field.left() + field.width() + 0.5)
            problems << QStringLiteral("%1 closed: \"%2\" runs from %3 to %4, its field from %5 to %6")
                            .arg(Name(list), DisplayToFontBytes(words.text))
                            .arg(words.baseline.x())
                            .arg(right)
                            .arg(field.left())
                            .arg(field.left() + field.width());
        // Shortened ("…", or letters left out) is not whole: a number or a
        // name read in part is read wrong.
        if (words.text != entry)
            problems << QStringLiteral("%1 closed: shows \"%2\" for \"%3\"")
                            .arg(Name(list), DisplayToFontBytes(words.text), DisplayToFontBytes(entry));
    }
    {
        const QSignalBlocker quiet(&list);
        list.setCurrentIndex(current);
    }
    // The open list: its rows, in its own font, drawn a few pixels in from its sides.
    const bool malayalamRows = QFontInfo(list.view()->font()).family() == QLatin1String(MalayalamFontName);
    const int rowLetters = LetterInkHeight(list.view()->font(), malayalamRows);
    if (list.count() > 0 && rowLetters < LetterFloor(malayalamRows))
        problems << QStringLiteral("%1 open: its rows are drawn with %2 px letters, under the floor of %3")
                        .arg(Name(list))
                        .arg(rowLetters)
                        .arg(LetterFloor(malayalamRows));
    const QFontMetricsF rows(list.view()->font());
    QString widest;
    for (int i = 0; i < list.count(); ++i)
        if (rows.horizontalAdvance(list.itemText(i)) > rows.horizontalAdvance(widest))
            widest = list.itemText(i);
    list.showPopup();
    const int room = list.view()->viewport()->width();
    list.hidePopup();
    if (rows.horizontalAdvance(widest) + 8 > room)
        problems << QStringLiteral("%1 open: \"%2\" needs %3 pixels, the open list shows %4")
                        .arg(Name(list), DisplayToFontBytes(widest))
                        .arg(rows.horizontalAdvance(widest) + 8)
                        .arg(room);
}

void AddListProblems(const QVector<QWidget *> &shown, QStringList &problems)
{
    for (QWidget *control : shown) {
        // A list's rows keep the list's font: a row wider than the list is
        // reached by its sideways scroll bar, or wraps.
        if (auto *rows = qobject_cast<QListWidget *>(control)) {
            const int need = rows->sizeHintForColumn(0);
            if (need > rows->viewport()->width() && !rows->wordWrap()
                && (rows->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                    || rows->horizontalScrollBar()->maximum() < need - rows->viewport()->width()))
                problems << QStringLiteral("%1: its widest row needs %2 pixels, it shows %3 and cannot be scrolled to the rest")
                                .arg(Name(*rows))
                                .arg(need)
                                .arg(rows->viewport()->width());
        }
        if (auto *list = qobject_cast<QComboBox *>(control))
            AddClosedListProblems(*list, problems);
    }
}

// The options of one group show their words at one size, and those on one
// row on one baseline.
void AddOptionGroupProblems(QWidget &window, const QVector<QWidget *> &shown, const QVector<DrawnWords> &drawn,
                            QStringList &problems)
{
    struct Caption {
        QRadioButton *option;
        DrawnWords words;
        QRectF box;
    };
    QMap<QWidget *, QVector<Caption>> groups;
    for (QWidget *control : shown) {
        auto *option = qobject_cast<QRadioButton *>(control);
        if (!option || option->text().trimmed().isEmpty())
            continue;
        const QRectF box = QRectF(option->rect()).translated(option->mapTo(&window, QPoint(0, 0)));
        for (const DrawnWords &words : drawn)
            if (words.picture.isEmpty() && box.contains(words.baseline + QPointF(0.5, -0.5))) {
                groups[option->parentWidget()].push_back({option, words, box});
                break;
            }
    }
    for (const QVector<Caption> &group : groups)
        for (int i = 1; i < group.size(); ++i) {
            const Caption &a = group.first();
            const Caption &b = group[i];
            const int ha = LetterInkHeight(a.words.font, a.words.Malayalam());
            const int hb = LetterInkHeight(b.words.font, b.words.Malayalam());
            if (ha != hb)
                problems << QStringLiteral("%1 (%2 px letters) and %3 (%4 px) of one group are drawn at two sizes")
                                .arg(Name(*a.option))
                                .arg(ha)
                                .arg(Name(*b.option))
                                .arg(hb);
            const bool oneRow = a.box.top() < b.box.bottom() && b.box.top() < a.box.bottom();
            if (oneRow && std::abs(a.words.baseline.y() - b.words.baseline.y()) > 0.5)
                problems << QStringLiteral("%1 and %2 stand on one row on two baselines (%3, %4)")
                                .arg(Name(*a.option), Name(*b.option))
                                .arg(a.words.baseline.y())
                                .arg(b.words.baseline.y());
        }
}

// The background's painted words fit their places and keep clear of the
// panels' edges; what a pointer aims at keeps clear of the panels' lines.
void AddPaintedProblems(QWidget &window, const QVector<QWidget *> &visible, const Skin::BackgroundArt &background,
                        Skin::Language language, QStringList &problems)
{
    AddPanelLineProblems(window, visible, background, language, problems);
    QVector<Skin::Panel> panels = background.panels;
    panels.removeIf([language](const Skin::Panel &panel) { return !Skin::DrawnIn(panel, language); });
    for (const Skin::Caption &caption : background.captions) {
        const QRect ink = Skin::CaptionInk(caption, language);
        const auto pixels = [](const Skin::Panel &panel) {
            return QRectF(panel.twips.x() / 15.0, panel.twips.y() / 15.0, panel.twips.width() / 15.0,
                          panel.twips.height() / 15.0);
        };
        for (qsizetype i = 0; i < panels.size(); ++i) {
            const QRectF edge = pixels(panels[i]);
            // A panel painted later covers the edges of those below it.
            const bool covered = std::any_of(panels.begin() + i + 1, panels.end(),
                                             [&](const Skin::Panel &above) { return pixels(above).contains(ink); });
            if (!covered && (CrossedBy(ink, edge) || TooNear(ink, edge)))
                problems << QStringLiteral("painted caption \"%1\" (%2) is crossed by or stands on the edge of a panel (%3)")
                                .arg(language == Skin::Language::Malayalam && !caption.malayalam.isEmpty()
                                         ? caption.malayalam
                                         : caption.english,
                                     Describe(ink), Describe(edge));
        }
        if (!Skin::CaptionFits(caption, language))
            problems << QStringLiteral("painted caption \"%1\" does not fit its %2 x %3 pixels")
                            .arg(language == Skin::Language::Malayalam && !caption.malayalam.isEmpty()
                                     ? caption.malayalam
                                     : caption.english)
                            .arg(caption.twips.width() / 15)
                            .arg(caption.twips.height() / 15);
    }
}

} // namespace

QStringList CaptionProblems(QWidget &window, const QString &interfaceLanguage)
{
    auto *skinned = qobject_cast<SkinnedWindow *>(&window);
    return CaptionProblems(window, interfaceLanguage, skinned ? skinned->BackgroundDesign() : Skin::BackgroundArt{});
}

QStringList CaptionProblems(QWidget &window, const QString &interfaceLanguage, const Skin::BackgroundArt &background)
{
    QStringList problems;
    const QString dataFont = QString::fromLatin1(MalayalamFontName);
    QVector<QWidget *> visible;
    for (QWidget *control : window.findChildren<QWidget *>())
        if (control->window() == &window && control->isVisible())
            visible << control;
    const QVector<DrawnWords> drawn = WordsDrawnBy(window);
    AddPlacementProblems(window, visible, problems);
    AddIndicatorProblems(visible, problems);
    AddAimProblems(window, visible, problems);
    AddListProblems(visible, problems);
    AddLetterProblems(window, drawn, problems);
    AddWindowEdgeProblems(window, drawn, problems);
    AddContrastProblems(window, drawn, problems);
    AddOptionGroupProblems(window, visible, drawn, problems);
    for (QWidget *control : visible) {
        const CaptionLayout shown = CaptionLayoutOf(*control);
        if (shown.text.trimmed().isEmpty())
            continue;
        const QString text = DisplayToFontBytes(shown.text);
        const QRectF need = Needed(shown, control->font());
        if (need.left() < shown.box.left() - 0.5 || need.right() > shown.box.left() + shown.box.width() + 0.5
            || need.top() < shown.box.top() - 0.5 || need.bottom() > shown.box.top() + shown.box.height() + 0.5)
            problems << QStringLiteral("%1 \"%2\": needs %3 x %4 pixels at %5, %6 in %7, has %8 x %9 at %10, %11")
                            .arg(Name(*control), text)
                            .arg(need.width())
                            .arg(need.height())
                            .arg(need.left())
                            .arg(need.top())
                            .arg(QFontInfo(control->font()).family())
                            .arg(shown.box.width())
                            .arg(shown.box.height())
                            .arg(shown.box.left())
                            .arg(shown.box.top());
        if (IsFontEncoded(shown.text) && QFontInfo(control->font()).family() != dataFont)
            problems << QStringLiteral("%1 \"%2\": font bytes shown in %3")
                            .arg(Name(*control), text, QFontInfo(control->font()).family());
    }

    const Skin::Language language = Skin::LanguageOf(interfaceLanguage);
    // A window without a painted background has no panels and no painted words.
    if (!background.key.isEmpty())
        AddPaintedProblems(window, visible, background, language, problems);
    auto *skinned = qobject_cast<SkinnedWindow *>(&window);
    if (!skinned)
        return problems;
    for (ImageButton *button : window.findChildren<ImageButton *>()) {
        const Skin::ButtonArt *art = skinned->ButtonArtOf(button->objectName());
        if (!art || !button->isVisible())
            continue;
        if (!Skin::ButtonWordsFit(*art, button->size(), language))
            problems << QStringLiteral("%1: the words of its picture do not fit %2 x %3 pixels")
                            .arg(button->objectName())
                            .arg(button->width())
                            .arg(button->height());
        // The drawn words stay inside the button's edge line.
        const QRect ink = Skin::ButtonWordsInk(*art, button->size(), language);
        if (!ink.isEmpty() && !QRect(1, 1, button->width() - 2, button->height() - 2).contains(ink))
            problems << QStringLiteral("%1: the words of its picture (%2) cross its %3 x %4 edge")
                            .arg(button->objectName(), Describe(ink))
                            .arg(button->width())
                            .arg(button->height());
    }
    return problems;
}

bool InstallDataFontOnce()
{
    const QString family = QString::fromLatin1(MalayalamFontName);
    if (QFontDatabase::hasFamily(family))
        return true;
    const QString data = qEnvironmentVariable("MARVENDI_TEST_DATA") + QStringLiteral("/Data1/xlfo.qvd");
    if (QFile::exists(data) && InstallFont(data))
        return QFontDatabase::hasFamily(family);
    const QString committed = qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf");
    return QFontDatabase::addApplicationFont(committed) >= 0 && QFontDatabase::hasFamily(family);
}

qint16 SurathWithLongestName(const QString &language)
{
    qint16 longest = 1;
    qsizetype longestSize = 0;
    for (qint16 s = 1; s <= 114; ++s) {
        const qsizetype size = GetSurathName(s, language).size() + GetSurathNameMeaning(s, language).size();
        if (size > longestSize) {
            longest = s;
            longestSize = size;
        }
    }
    return longest;
}

void HoldTheLongestSurahsAyahs(QComboBox &list)
{
    const QSignalBlocker quiet(&list);
    list.clear();
    for (int ayah = 1; ayah <= LongestSurahAyahs; ++ayah)
        list.addItem(QString::number(ayah));
    list.setCurrentIndex(list.count() - 1);
}

void AddLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Malayalam") << QStringLiteral("Malayalam");
}

bool UseInterfaceLanguage(const QString &language)
{
    InterfaceLanguage = language;
    return InstallDataFontOnce();
}
