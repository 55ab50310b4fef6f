/*
 * Runs a private X server for the benchmark and a keyboard that types into it. Start looks for a
 * free display number, launches Xvfb there, waits for its socket and then points DISPLAY at it.
 * The destructor stops the server. The keyboard is one xdotool process fed through a pipe that the
 * Keyboard functions share: Open starts it, Press writes one command per key, and Close ends it.
 * Press does nothing before Open, after Close, or when xdotool was missing.
 */
#include "PrivateDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <unistd.h>

PrivateDisplay::~PrivateDisplay()
{
    // It is asked to end first, and killed only if it is still running after 5 s.
    if (m_xvfb.state() == QProcess::NotRunning)
        return;
    m_xvfb.terminate();
    if (!m_xvfb.waitForFinished(5000))
        m_xvfb.kill();
    m_xvfb.waitForFinished(5000);
}

bool PrivateDisplay::Start(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed (scripts/setup.sh installs it)");
        return false;
    }
    // Two benchmarks started at once tend to try different numbers. For example, pid 12345 gives
    // 100 + 345 = 445, so displays 445 to 494 are tried.
    for (int n = 100 + int(getpid() % 400), tries = 0; tries < 50; ++n, ++tries) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        // A socket or a lock file means another server holds that number.
        if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_xvfb.setStandardOutputFile(QProcess::nullDevice());
        m_xvfb.start(QStringLiteral("setpriv"),
                     {QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), QStringLiteral("Xvfb"),
                      QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      QStringLiteral("-noreset")});
        if (!m_xvfb.waitForStarted(5000))
            continue;
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms for up to 10 s, and stops early if Xvfb has already exited.
        while (!QFile::exists(socket) && m_xvfb.state() != QProcess::NotRunning && waited.elapsed() < 10000)
            QThread::msleep(20);
        if (QFile::exists(socket) && m_xvfb.state() != QProcess::NotRunning) {
            qputenv("DISPLAY", QStringLiteral(":%1").arg(n).toLocal8Bit());
            m_display = n;
            return true;
        }
        // A server that exited or never made its socket is cleared away before the next number is
        // tried.
        m_xvfb.kill();
        m_xvfb.waitForFinished(5000);
    }
    *why = QStringLiteral("no Xvfb display came up");
    return false;
}

namespace {
// xdotool reading commands, each done as its line comes.
FILE *keyboard = nullptr;
}

namespace Keyboard {

bool Open()
{
    // The pipe is not handed down to the processes started later (the
    // sound server): xdotool must see its end when the keyboard is closed.
    std::signal(SIGPIPE, SIG_IGN);
    // With exec, xdotool takes the shell's place, so pclose waits for xdotool itself.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        keyboard = popen("exec xdotool - >/dev/null", "we");
    return keyboard != nullptr;
}

void Close()
{
    if (keyboard)
        pclose(keyboard);
    // Cleared so that a later Press does nothing and a second Close is harmless.
    keyboard = nullptr;
}

void Press(const QString &key)
{
    if (!keyboard)
        return;
    // One line per key, such as "key Escape", flushed so that xdotool acts on it now and not when
    // the buffer fills.
    std::fputs(qPrintable(QStringLiteral("key ") + key + QLatin1Char('\n')), keyboard);
    std::fflush(keyboard);
}

} // namespace Keyboard
