#include "platform/DropDownList.h"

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
