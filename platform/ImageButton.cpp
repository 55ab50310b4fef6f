/*
 * Shows a pixmap in a label and converts between twips and pixels at 15 to 1. Mouse buttons and
 * modifiers are turned into bit codes. MouseMove, MouseDown and MouseUp report positions in twips.
 * Click is emitted only when a left press is released inside the control.
 */
#include "platform/ImageButton.h"

#include <QMouseEvent>

// The codes combine as bits, so holding the left and middle buttons together gives 5.
int MouseButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Shift with Alt gives 5.
int ShiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

ImageButton::ImageButton(QWidget *parent) : QLabel(parent)
{
    // Mouse tracking makes MouseMove arrive even when no button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setScaledContents(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageButton::SetPicture(const QPixmap &picture, const QString &pictureName)
{
    m_picture = picture;
    // The name is dropped along with a null picture, so `PictureName` is empty whenever
    // `HasPicture` is false.
    m_pictureName = picture.isNull() ? QString() : pictureName;
    if (picture.isNull())
        clear();
    else
        setPixmap(picture);
}

void ImageButton::SetTwipsGeometry(int left, int top, int width, int height)
{
    // Integer division truncates, so 100 twips becomes 6 pixels, and `LeftTwips` then answers 90.
    setGeometry(left / 15, top / 15, width / 15, height / 15);
}

void ImageButton::MoveTwips(int left, int top)
{
    move(left / 15, top / 15);
}

void ImageButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // The position is relative to the control, so 20 pixels reports as 300 twips.
    emit MouseMove(MouseButtonCode(event->buttons()), ShiftCode(event->modifiers()), p.x() * 15, p.y() * 15);
    event->accept();
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    // `button()` is the single button that caused the press, so this code holds one bit only.
    emit MouseDown(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), p.x() * 15, p.y() * 15);
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // This is read before `m_pressed` is cleared.
    const bool wasPressed = m_pressed && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    emit MouseUp(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), p.x() * 15, p.y() * 15);
    event->accept();
    // A release outside the control's rectangle emits MouseUp but no Click.
    if (wasPressed && rect().contains(p))
        emit Click();
}
