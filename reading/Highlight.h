#pragma once
// Search-word highlighting of a translation shown in a rich text box.
//
// Every topic reference "(12)" is marked green, bold, Arial 9; every place
// where the last searched word stands (in the text's own language, or
// through its equivalent in the other language, and for Malayalam also in
// its inflected forms) is marked red and bold. Positions are computed on the
// box's own text, so they count characters exactly as the box does.
#include <QColor>
#include <QList>
#include <QString>

class RichTextBox;

struct TextMark
{
    enum Kind { Topic, Hit };
    int start = 0;
    int length = 0;
    Kind kind = Hit;
    bool operator==(const TextMark &) const = default;
};

inline const QColor TopicColor(0, 128, 0);
inline const QColor HitColor(234, 34, 45);
inline constexpr int MaxHitPasses = 26;

// The marks for a text as the box holds it. word: the highlight text of the
// search record (" word " whole word, " word" starting with, "word"
// containing); searchLanguage "E" or "M"; textLanguage "English" or
// "Malayalam" (Malayalam box text is shown through the font's display range
// and compared here in its byte form).
QList<TextMark> PlanHighLight(const QString &boxText, const QString &word,
                              const QString &searchLanguage, const QString &textLanguage);

// Resets the box to plain black, applies the marks and leaves the caret at
// the start with nothing selected.
void HighLightText(RichTextBox &box, const QString &word, const QString &searchLanguage,
                   const QString &textLanguage);

// VB's Val on a short piece of text: blanks, tabs and line feeds are
// skipped; digits with at most one decimal point are read; reading stops at
// the first other character. ok is false when no digit was read.
double LeadingNumber(const QString &text, bool *ok = nullptr);
// A number as plain decimal text ("12", "1.5").
QString PlainDecimal(double value);
