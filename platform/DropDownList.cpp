/*
 * Wraps a combo box so that a selection made from code emits Click just as the user's choice does.
 * The closed entry is measured against the style's edit field. `ClosedEntryOf` decides whether the
 * entry is drawn whole, drawn in a smaller font no smaller than the set floor, or cut with an
 * ellipsis. `paintEvent` draws that result, and `event` shows the whole entry as a tooltip
 * whenever it was cut.
 */
#include "platform/DropDownList.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>
#include <QStyleOptionComboBox>
#include <QStylePainter>

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    // A choice by the user raises Click once; selections from code raise it
    // themselves (even when the row was already selected).
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit Click(); });
}

void DropDownList::Clear()
{
    clear();
}

void DropDownList::AddItem(const QString &text)
{
    addItem(text);
}

bool DropDownList::SetListIndex(int index)
{
    // An empty list rejects every index, so nothing is selected and Click is not emitted.
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    emit Click();
    return true;
}

bool DropDownList::SetText(const QString &text)
{
    // If several rows carry the same text, `findText` returns the first of them.
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    return SetListIndex(index);
}

void DropDownList::SetFont(const QString &family, int pointSize)
{
    QFont f = font();
    f.setFamily(family);
    f.setPointSize(pointSize);
    setFont(f);
}

QRect DropDownList::TextField() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

DropDownList::ClosedEntry DropDownList::ClosedEntryOf(const QString &entry) const
{
    // The label is drawn a pixel in from each side of the field.
    const qreal room = TextField().width() - 2;
    QFont font = this->font();
    if (QFontMetricsF(font).horizontalAdvance(entry) <= room)
        return {entry, font};
    if (m_smallest) {
        const int smallest = QFontInfo(*m_smallest).pixelSize();
        // The font steps down one pixel at a time, from its own size to the floor's size. For a 14
        // px font with a 10 px floor, it tries 13, 12, 11 and 10. If the floor is no smaller than
        // the font, nothing is tried.
        for (int pixel = QFontInfo(font).pixelSize() - 1; pixel >= smallest; --pixel) {
            font.setPixelSize(pixel);
            if (QFontMetricsF(font).horizontalAdvance(entry) <= room)
                return {entry, font};
        }
    }
    // Reached when no size fits. If the loop ran, the font is now at the floor size, so the entry
    // is cut in that smaller font.
    return {QFontMetricsF(font).elidedText(entry, Qt::ElideRight, room), font};
}

bool DropDownList::event(QEvent *event)
{
    // A cut entry is read whole in a tooltip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString entry = currentText();
        if (!entry.isEmpty() && ClosedEntryOf(entry).text != entry) {
            const auto *help = static_cast<QHelpEvent *>(event);
            QToolTip::showText(help->globalPos(), entry, this);
        } else {
            QToolTip::hideText();
            // The event is still answered as handled, so the base class shows no tooltip of its
            // own.
            event->ignore();
        }
        return true;
    }
    return QComboBox::event(event);
}

void DropDownList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // This draws the frame and arrow only. The label is drawn separately below, so its text and
    // font can be replaced.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const ClosedEntry shown = ClosedEntryOf(option.currentText);
    option.currentText = shown.text;
    // The font must be set before the label is drawn, because `drawControl` uses the painter's
    // font.
    painter.setFont(shown.font);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
