#pragma once
// A drop-down list whose selection from code raises its click, exactly as
// the user's choice does; the reading windows build their sequences on it.
#include <QComboBox>

class DropDownList : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownList(QWidget *parent = nullptr);

    void Clear();
    void AddItem(const QString &text);
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    // Selects the row and raises Click; an index outside the list selects
    // nothing and answers false (the caller logs it).
    bool SetListIndex(int index);
    // Selects the row with exactly this text and raises Click; false when none.
    bool SetText(const QString &text);
    QString Text() const { return currentText(); }
    void SetFont(const QString &family, int pointSize);
    // The font the closed list shows its entry in: the list's font, made
    // smaller where needed (not below a readable floor) so that the widest
    // entry fits beside the arrow, whichever entry is chosen. The open list
    // keeps the list's font.
    QFont ClosedFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

signals:
    // The list's click: raised by the user's choice and by selection from code.
    void Click();

private:
    QRect TextField() const;

    mutable QFont m_closedFont;
    mutable QString m_closedFontKey; // what the closed font was fitted for
};
