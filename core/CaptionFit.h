#pragma once
// Captions that fit their controls whatever face the system resolves for a
// design font ("Arial" may come out wider or taller than on the design
// machine, and the data font's lines are taller than its letters): the text
// of a label, option, check box or push button is shown at the largest size,
// up to the one its window gave it and never under the readable floor
// (core/ReadableLetters.h), at which it fits the control's box. The size
// comes back when a shorter text follows, and a font the window sets later
// becomes the new upper bound.
#include <QRect>
#include <QString>

class QColor;
class QLabel;
class QWidget;

// The height a caption needs for one line of the data font at the sizes the
// windows give it (13 points): the design heights were made for "Arial".
inline constexpr int CaptionLineTwips = 360;
// A caption's design place (twips) grown about its middle to that height.
QRect CaptionPlace(const QRect &designTwips);

// Where a control lays its text out: the text, the box inside the control
// and the flags of its alignment (and wrapping). No text for controls that
// show none, or show rich text.
struct CaptionLayout {
    QString text;
    QRect box;
    int flags = 0;
};
CaptionLayout CaptionLayoutOf(const QWidget &control);

// Fits one control (a label, option, check box or push button; others are left alone).
void FitCaption(QWidget &control);
// Fits every label, option, check box and push button inside the window; the
// options of one group (one parent) share the smallest size any of them needs.
void FitCaptions(QWidget &window);
// Sets a label's text and fits it.
void SetCaption(QLabel &label, const QString &text);

// Colours the words of a label, option or check box. An option's indicator
// keeps the style's own ink: the words' colour on it would make the chosen
// dot vanish into its white circle.
void SetCaptionColour(QWidget &control, const QColor &colour);
