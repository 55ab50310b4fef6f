#pragma once
// An image control: shows one picture (or none, when it lies transparent over
// a caption painted on the background), carries a tooltip and a custom
// pointer, and reports Click and MouseMove like the skinned windows expect.
// The window that owns it decides which picture it shows; the control only
// remembers the name of the held picture it was given, for the window's
// bookkeeping and for tests.
#include <QLabel>
#include <QPixmap>

class ImageButton : public QLabel
{
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    // Shows the picture; a null pixmap empties the control. The name is the
    // picture box the picture came from ("picExitAfterEnglish"), or empty.
    void SetPicture(const QPixmap &picture, const QString &pictureName = QString());
    QPixmap Picture() const { return m_picture; }
    QString PictureName() const { return m_pictureName; }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Position and size in twips (15 twips = 1 pixel), as the windows give them.
    void SetTwipsGeometry(int left, int top, int width, int height);
    void MoveTwips(int left, int top);
    int LeftTwips() const { return x() * 15; }
    int TopTwips() const { return y() * 15; }

signals:
    // Left button pressed and released over the control.
    void Click();
    // Button state (1 left, 2 right, 4 middle), shift state (1 Shift, 2 Ctrl,
    // 4 Alt) and position in twips within the control.
    void MouseMove(int button, int shift, int x, int y);
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    QString m_pictureName;
    bool m_pressed = false;
};

// Button and shift codes of a mouse or key event, as the handlers take them.
int MouseButtonCode(Qt::MouseButtons buttons);
int ShiftCode(Qt::KeyboardModifiers modifiers);
