// Applies the highlight marks to a rich text box through its selection.
#include "platform/RichTextBox.h"
#include "reading/Highlight.h"

void HighLightText(RichTextBox &box, const QString &word, const QString &searchLanguage,
                   const QString &textLanguage)
{
    // The marks are planned on the box's own text so positions count characters as the box does;
    // the whole text is first reset to plain black, so marks from an earlier search do not remain.
    const QString text = box.Text();
    box.SetSelStart(0);
    box.SetSelLength(int(text.size()));
    box.SetSelColor(QColor(0, 0, 0));
    box.SetSelBold(false);
    box.SetSelLength(0);
    box.SetSelStart(0);
    for (const TextMark &mark : PlanHighLight(text, word, searchLanguage, textLanguage)) {
        box.SetSelStart(mark.start);
        box.SetSelLength(mark.length);
        if (mark.kind == TextMark::Topic) {
            box.SetSelFontName(QStringLiteral("Arial"));
            box.SetSelFontSize(9);
            box.SetSelBold(true);
            box.SetSelColor(TopicColor);
        } else {
            box.SetSelBold(true);
            box.SetSelColor(HitColor);
        }
    }
    // Collapsing the selection at the start leaves the caret at the top with nothing selected.
    box.SetSelLength(0);
    box.SetSelStart(0);
}
