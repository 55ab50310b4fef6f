/*
 * A read-only QTextEdit that keeps its own selection, m_selStart and m_selLength, apart from the
 * widget's cursor. SetSelStart moves the visible cursor and SetSelLength only stores the length.
 * Each SetSel call builds a cursor over that range when it is called and merges one character
 * property into it. Each Sel getter reads the format of the character at SelStart and falls back
 * to the widget's or the document's default when that property is unset. Focus that comes in is
 * passed on to the redirect target when one is set.
 */
#include "platform/RichTextBox.h"

#include <QTextBlock>
#include <QTimer>

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    // With undo off, the format merges made by the SetSel calls are not kept as history in the
    // document.
    setUndoRedoEnabled(false);
    // The box offers no menu of its own: the text-edit one would show
    // English words in a Malayalam window.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void RichTextBox::SetText(const QString &text)
{
    // The new text starts unformatted, not in the format at the old cursor.
    document()->clear();
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(text);
    m_selStart = 0;
    m_selLength = 0;
    QTextCursor c(document());
    // The cursor goes back to position 0, so the view starts at the top of the new text.
    setTextCursor(c);
}

static int TextLength(const QTextDocument *document)
{
    return document->characterCount() - 1; // the final paragraph mark is not text
}

void RichTextBox::SetSelStart(int start)
{
    const int length = TextLength(document());
    // Example: with a text of 10 characters, a start of 15 becomes 10. The length is reset to 0,
    // so callers set the start before the length.
    m_selStart = std::clamp(start, 0, length);
    m_selLength = 0;
    QTextCursor c(document());
    c.setPosition(m_selStart);
    setTextCursor(c);
}

void RichTextBox::SetSelLength(int length)
{
    // The length is limited to what follows the start. Example: text 10, start 7, asked 5 gives 3.
    m_selLength = std::clamp(length, 0, TextLength(document()) - m_selStart);
}

QTextCursor RichTextBox::Selection() const
{
    QTextCursor c(document());
    c.setPosition(m_selStart);
    // The anchor is at SelStart and the position is at its end, so the cursor spans exactly the
    // stored selection.
    c.setPosition(m_selStart + m_selLength, QTextCursor::KeepAnchor);
    return c;
}

QString RichTextBox::SelText() const
{
    return toPlainText().mid(m_selStart, m_selLength);
}

void RichTextBox::Merge(const QTextCharFormat &format)
{
    QTextCursor c = Selection();
    // A zero-length selection changes nothing. No format is set for later insertion either.
    if (c.hasSelection())
        c.mergeCharFormat(format);
}

void RichTextBox::SetSelColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    Merge(f);
}

void RichTextBox::SetSelBold(bool bold)
{
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    Merge(f);
}

void RichTextBox::SetSelFontName(const QString &family)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    Merge(f);
}

void RichTextBox::SetSelFontSize(int pointSize)
{
    // Point sizes of zero or below are ignored and leave the text as it is.
    if (pointSize <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(pointSize);
    Merge(f);
}

QTextCharFormat RichTextBox::FormatAtSelection() const
{
    // The format of a character is read with the cursor just after it.
    QTextCursor c(document());
    // Clamping keeps the position inside the document. On an empty text it is 0.
    c.setPosition(std::min(m_selStart + 1, TextLength(document())));
    QTextCharFormat f = c.charFormat();
    return f;
}

QColor RichTextBox::SelColor() const
{
    const QTextCharFormat f = FormatAtSelection();
    // With no color of its own, the character shows the palette's text color, so that color is
    // returned.
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : palette().text().color();
}

bool RichTextBox::SelBold() const
{
    const QTextCharFormat f = FormatAtSelection();
    // Any weight from Bold up counts as bold. Without a weight of its own, the widget font
    // decides.
    return f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::Bold : font().bold();
}

QString RichTextBox::SelFontName() const
{
    const QTextCharFormat f = FormatAtSelection();
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? document()->defaultFont().family() : families.first();
}

int RichTextBox::SelFontSize() const
{
    const QTextCharFormat f = FormatAtSelection();
    return f.hasProperty(QTextFormat::FontPointSize) ? qRound(f.fontPointSize())
                                                      : document()->defaultFont().pointSize();
}

void RichTextBox::SetBoxFont(const QString &family, int pointSize, bool bold)
{
    QFont f(family, pointSize);
    f.setBold(bold);
    setFont(f);
    // The document's default font is set too, because SelFontName and SelFontSize fall back to it.
    document()->setDefaultFont(f);
}

void RichTextBox::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // QPointer becomes null if the target is deleted, so a target that is gone is skipped.
    if (m_focusTarget)
        m_focusTarget->setFocus(Qt::OtherFocusReason);
}
