#pragma once
// The page picture box: holds one page picture at its own size (the box
// sizes itself to it) and measures in millimetres at 96 dots per inch, so
// the underline coordinates and the mouse positions on the page are
// millimetres. Lines are drawn into the held picture, so they stay until
// another picture is set.
#include <QImage>
#include <QWidget>

class PagePicture : public QWidget
{
    Q_OBJECT
public:
    static constexpr double PixelsPerMillimetre = 96.0 / 25.4;
    static double MillimetresToPixels(double mm) { return mm * PixelsPerMillimetre; }
    static double PixelsToMillimetres(double px) { return px / PixelsPerMillimetre; }

    // The format the held picture is kept in, so lines of any colour can be
    // drawn on it; a picture given in it is taken without a copy.
    static constexpr QImage::Format DrawingFormat = QImage::Format_RGB32;

    explicit PagePicture(QWidget *parent = nullptr);

    // Sets the picture (the box takes its size); a null image clears the
    // picture and leaves the box's size as it is.
    void SetPicture(const QImage &picture);
    void ClearPicture() { SetPicture(QImage()); }
    const QImage &Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.isNull(); }

    // A straight line from (x1, y1) to (x2, y2), in millimetres, with a
    // one-pixel pen, drawn into the picture. Nothing is drawn without one,
    // nor for a coordinate that is no number. Each end is held to the page
    // (or just beyond its edge), so a row or column line shows exactly its
    // part on the page, however far beyond it the other end lies.
    void Line(double x1, double y1, double x2, double y2, const QColor &color);

    // The box's size in millimetres.
    double ScaleWidth() const { return PixelsToMillimetres(width()); }
    double ScaleHeight() const { return PixelsToMillimetres(height()); }

signals:
    // The mouse on the page: button, modifier keys, position in millimetres.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, double x, double y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};
