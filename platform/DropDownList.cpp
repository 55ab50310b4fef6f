#include "platform/DropDownList.h"

#include <QFontMetricsF>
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
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    emit Click();
    return true;
}

bool DropDownList::SetText(const QString &text)
{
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

QFont DropDownList::ClosedFont() const
{
    const QFont design = font();
    const QRect field = TextField();
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    const QString key = design.toString() + u'|' + QString::number(field.width()) + u'|' + entries.join(u'\n');
    if (key == m_closedFontKey)
        return m_closedFont;
    const auto widest = [&entries](const QFont &f) {
        const QFontMetricsF m(f);
        qreal width = 0;
        for (const QString &entry : entries)
            width = std::max(width, m.horizontalAdvance(entry));
        return width;
    };
    // The label is drawn a pixel in from each side of the field.
    const qreal room = field.width() - 2;
    constexpr qreal SmallestPoint = 7.0;
    QFont fitted = design;
    if (design.pointSizeF() > 0)
        for (qreal size = design.pointSizeF(); size > SmallestPoint && widest(fitted) > room; size -= 0.5)
            fitted.setPointSizeF(size - 0.5);
    m_closedFont = fitted;
    m_closedFontKey = key;
    return fitted;
}

void DropDownList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.setFont(ClosedFont());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
