#pragma once
// A drop-down list whose selection from code raises its click, exactly as
// the user's choice does; the reading windows build their sequences on it.
#include <QComboBox>
#include <optional>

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
    // The smallest font a closed entry may be drawn in (the readable floor
    // of the list's family); unset, entries are never drawn smaller.
    void SetSmallestFont(const QFont &font) { m_smallest = font; update(); }

    // How the closed list shows an entry beside its arrow: in the list's own
    // font where it fits; a longer entry alone in a smaller font, down to
    // the smallest; longer still, cut with "\u2026" (a tooltip then shows it
    // whole, as the open list does, in the list's font).
    struct ClosedEntry {
        QString text;
        QFont font;
    };
    ClosedEntry ClosedEntryOf(const QString &entry) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

signals:
    // The list's click: raised by the user's choice and by selection from code.
    void Click();

private:
    QRect TextField() const;

    std::optional<QFont> m_smallest;
};
