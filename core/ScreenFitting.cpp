/*
 * Answers the screen size from a replaceable source, then fits a window to it. SetResolution
 * returns the window to the normal state at 800 x 600 pixels. On a screen lower than 600 or
 * narrower than 800, it passes the text from LowResolutionText to the notice function supplied at
 * start-up and then ends the program. Both hooks are function statics that stay empty until set.
 * An empty one falls back, to the primary screen or to ending without a notice.
 */
#include "core/ScreenFitting.h"

#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/ProgramExit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
std::function<QSize()> &screenSource()
{
    static std::function<QSize()> source;
    return source;
}
QSize ScreenSize()
{
    if (screenSource())
        return screenSource()();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    // Without a primary screen the size is taken as 800 x 600, exactly the smallest size
    // SetResolution accepts.
    return QSize(800, 600);
}
QString FromHex(const char *hex)
{
    return FontTextFromBytes(QByteArray::fromHex(QByteArray(hex)));
}
}

void SetScreenSizeSource(std::function<QSize()> source)
{
    screenSource() = std::move(source);
}

// Twips divided by twips per pixel is the pixel count itself.
qint16 GetScreenHeight()
{
    return qint16(ScreenSize().height() * TwipsPerPixel / TwipsPerPixel);
}

qint16 GetScreenWidth()
{
    return qint16(ScreenSize().width() * TwipsPerPixel / TwipsPerPixel);
}

QString LowResolutionMalayalamLine1()
{
    return FromHex("49 70 64 AA 20 6B 76 7B 49 6F B3 20 73 64 6B 65 71 6A B3 20 21 21 21");
}

QString LowResolutionMalayalamLine2()
{
    return FromHex("73 64 6B 65 71 6A B3 20 47 E4 68 70 77 20 4E 70 63 70 A7 6E 62 58 76 20 38 30 30 20 24 20 36 30 30 20 46 A6 6E 65 70 77 20 74 68 57 77 2E");
}

QString LowResolutionText(qint16 screenHeight, qint16 screenWidth)
{
    if (InterfaceLanguage == QLatin1String("English"))
        return QStringLiteral("Low Screen Resolution...!!!. Resolution should be at least 800 x 600");
    // Reached for a screen too small in one direction but larger in the other, such as 1024 x 500,
    // which takes messages 3 and 4. A screen small both ways, such as 640 x 480, or 800 x 500,
    // takes the two fixed lines.
    if (screenHeight > 600 || screenWidth > 800)
        return GetMessage(3) + QStringLiteral("\r\n") + GetMessage(4);
    return LowResolutionMalayalamLine1() + QStringLiteral("\r\n") + LowResolutionMalayalamLine2();
}

namespace {
std::function<void(const QString &)> &lowResolutionNotice()
{
    static std::function<void(const QString &)> show;
    return show;
}
}

void SetLowResolutionNotice(std::function<void(const QString &text)> show)
{
    lowResolutionNotice() = std::move(show);
}

bool SetResolution(QWidget &window)
{
    const qint16 h = GetScreenHeight();
    const qint16 w = GetScreenWidth();
    WindowMovable = true;
    // Clearing the maximized, minimized and full-screen flags first lets the resize below set the
    // size of a normal window.
    window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // Only the size: the window keeps its place, so a window the user has
    // dragged stays where it is when it is activated again.
    window.resize(800, 600);
    // The check comes after the resize, so WindowMovable and the window's size are set whichever
    // way it goes.
    if (h < 600 || w < 800) {
        if (const auto &show = lowResolutionNotice())
            show(LowResolutionText(h, w));
        EndProgram();
        return true;
    }
    return false;
}

QRect TwipsToPixels(const QRect &twips)
{
    // Rounds each value on its own, so 1510 twips become 101 pixels (100.67), where the truncating
    // division of px in the skin code gives 100.
    const auto pixels = [](int value) { return int(std::nearbyint(value / double(TwipsPerPixel))); };
    return {pixels(twips.x()), pixels(twips.y()), pixels(twips.width()), pixels(twips.height())};
}
