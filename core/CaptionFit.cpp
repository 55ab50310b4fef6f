#include "core/CaptionFit.h"

#include "core/FontText.h"
#include "core/ReadableLetters.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMap>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace {

const char *const DesignFontKey = "captionDesignFont";
const char *const FittedFontKey = "captionFittedFont";

} // namespace

CaptionLayout CaptionLayoutOf(const QWidget &control)
{
    if (auto *label = qobject_cast<const QLabel *>(&control)) {
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich)
            return {};
        const int margin = label->margin();
        return {text, label->contentsRect().adjusted(margin, margin, -margin, -margin),
                int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0)};
    }
    auto *button = qobject_cast<const QAbstractButton *>(&control);
    if (!button)
        return {};
    QStyleOptionButton style;
    style.initFrom(button);
    style.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QPushButton *>(button))
        align = Qt::AlignCenter;
    else
        return {};
    return {button->text(), button->style()->subElementRect(contents, &style, button), align | Qt::TextShowMnemonic};
}

namespace {

// Where the baseline of one line stands in the box, by the vertical alignment.
qreal Baseline(const CaptionLayout &layout, const QFontMetricsF &m)
{
    const QRectF box(layout.box);
    if (layout.flags & Qt::AlignBottom)
        return box.bottom() - m.descent();
    if (layout.flags & Qt::AlignVCenter)
        return box.top() + (box.height() - m.height()) / 2.0 + m.ascent();
    return box.top() + m.ascent();
}

bool Fits(const CaptionLayout &layout, const QFont &font)
{
    const QFontMetricsF m(font);
    if ((layout.flags & Qt::TextWordWrap) || layout.text.contains(u'\n')) {
        const QRectF need = m.boundingRect(QRectF(layout.box), layout.flags, layout.text);
        return need.width() <= layout.box.width() && need.height() <= layout.box.height();
    }
    // One line: its advance fits the width, and its drawn letters the height
    // where the line stands (the data font's line is much taller than its
    // letters, so a box that holds the letters may be lower than the line).
    if (m.horizontalAdvance(layout.text) > layout.box.width())
        return false;
    const QRectF letters = m.tightBoundingRect(layout.text).translated(0, Baseline(layout, m));
    return letters.top() >= layout.box.top() - 0.5 && letters.bottom() <= layout.box.top() + layout.box.height() + 0.5;
}

bool IsDataFont(const QFont &font)
{
    return font.family() == QLatin1String(MalayalamFontName);
}

// The largest size of the design font, down to the readable floor, at which
// the text fits; a text that does not fit even there keeps the floor.
QFont FittedFont(const CaptionLayout &layout, const QFont &design)
{
    const bool malayalam = IsDataFont(design);
    const int floor = LetterFloor(malayalam);
    QFont font = design;
    if (design.pointSizeF() > 0) {
        for (qreal size = design.pointSizeF(); size > 0; size -= 0.5) {
            font.setPointSizeF(size);
            if (!ReachesFloor(font, malayalam, floor)) {
                font.setPointSizeF(std::min(design.pointSizeF(), size + 0.5));
                return font;
            }
            if (Fits(layout, font))
                return font;
        }
        return design;
    }
    for (int size = design.pixelSize(); size > 0; --size) {
        font.setPixelSize(size);
        if (!ReachesFloor(font, malayalam, floor)) {
            font.setPixelSize(std::min(design.pixelSize(), size + 1));
            return font;
        }
        if (Fits(layout, font))
            return font;
    }
    return design;
}

} // namespace

QRect CaptionPlace(const QRect &designTwips)
{
    if (designTwips.height() >= CaptionLineTwips)
        return designTwips;
    const int grow = CaptionLineTwips - designTwips.height();
    return designTwips.adjusted(0, -grow / 2, 0, grow - grow / 2);
}

void FitCaption(QWidget &control)
{
    const CaptionLayout layout = CaptionLayoutOf(control);
    if (layout.text.isEmpty() || layout.box.isEmpty())
        return;
    const QFont current = control.font();
    // A font that this fitting set stands for the design font it came from;
    // any other font is the window's own choice, the new upper bound.
    QFont design = current;
    const QVariant fitted = control.property(FittedFontKey);
    if (fitted.isValid() && fitted.value<QFont>() == current)
        design = control.property(DesignFontKey).value<QFont>();
    const QFont font = FittedFont(layout, design);
    control.setProperty(DesignFontKey, design);
    control.setProperty(FittedFontKey, font);
    if (font != current)
        control.setFont(font);
}

void FitCaptions(QWidget &window)
{
    QMap<QWidget *, QList<QRadioButton *>> groups;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->window() != &window)
            continue;
        FitCaption(*control);
        if (auto *option = qobject_cast<QRadioButton *>(control); option && !option->text().isEmpty())
            groups[option->parentWidget()] << option;
    }
    // The options of one group show their words at one size: the smallest
    // any of them needed (each stays at or above the readable floor).
    for (const QList<QRadioButton *> &group : groups) {
        QFont smallest = group.first()->font();
        for (QRadioButton *option : group)
            if (option->font().family() == smallest.family() && QFontInfo(option->font()).pixelSize() < QFontInfo(smallest).pixelSize())
                smallest = option->font();
        for (QRadioButton *option : group) {
            if (option->font().family() != smallest.family() || option->font() == smallest)
                continue;
            option->setProperty(FittedFontKey, smallest);
            option->setFont(smallest);
        }
    }
}

void SetCaption(QLabel &label, const QString &text)
{
    label.setText(text);
    FitCaption(label);
}

void SetCaptionColour(QWidget &control, const QColor &colour)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control.setPalette(palette);
}
