#pragma once
// A read-only rich text box formatted through its selection: set SelStart and
// SelLength, then SelColor, SelBold, SelFontName or SelFontSize. Positions
// count characters of the box's own Text() (toPlainText(): a CR LF pair is
// one position), so callers search that text, not their source string.
#include <QColor>
#include <QPointer>
#include <QTextEdit>

class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // The whole text; setting it drops all formatting and puts the
    // selection at the start with length 0.
    QString Text() const { return toPlainText(); }
    void SetText(const QString &text);

    int SelStart() const { return m_selStart; }
    int SelLength() const { return m_selLength; }
    // Out-of-range values are clamped to the text, as the box does.
    void SetSelStart(int start);
    void SetSelLength(int length);
    QString SelText() const;

    // Formatting of the selected characters.
    void SetSelColor(const QColor &color);
    void SetSelBold(bool bold);
    void SetSelFontName(const QString &family);
    void SetSelFontSize(int pointSize);
    // Formatting of the first selected character (or the one at SelStart).
    QColor SelColor() const;
    bool SelBold() const;
    QString SelFontName() const;
    int SelFontSize() const;

    // The box's base font for text set afterwards.
    void SetBoxFont(const QString &family, int pointSize, bool bold = false);

    // When set, the box never keeps the focus: it hands it at once to this
    // control (the window's hidden focus holder).
    void SetFocusRedirect(QWidget *target) { m_focusTarget = target; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QTextCursor Selection() const;
    QTextCharFormat FormatAtSelection() const;
    void Merge(const QTextCharFormat &format);

    int m_selStart = 0;
    int m_selLength = 0;
    QPointer<QWidget> m_focusTarget;
};
