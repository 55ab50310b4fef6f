#pragma once
// Shared set-up of the reading-window tests: the tiny sample data folder
// (MARVENDI_TEST_DATA), a sound output, an observed program end, a home
// window that counts its showings, and helpers to read what a text box shows.
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class MediaPlayer;
class QWidget;
class RichTextBox;

namespace WindowTest {

// The program folder holding the tiny Data1; empty when it was not built.
QString TinyProgramFolder();

struct Session
{
    QList<int> ends;        // EndProgram codes seen
    int homeShown = 0;      // showings of the home window
};

// Resets the global state, points the log at logFolder and the folders at
// the tiny data, opens the database; false when that fails.
bool Start(Session &session, const QString &programFolder, const QString &logFolder);
// Destroys every window and removes the hooks.
void Finish();

// Waits until a newly shown main window has the activation back from the
// small window a maximised show puts up; false when it does not.
bool Settle(QWidget &window);

// Waits until the player's clip is really under way (its position has moved),
// not only asked to play: a pause that comes while the clip still opens is
// another case. False when it never gets there.
bool WaitUntilPlaying(MediaPlayer &player);

// The playback streams this process has at the sound server it plays on
// (PULSE_SERVER, or the session's): a recitation under way keeps one there,
// in its pauses too, and it leaves once the recitation is stopped or its
// player gone. -1 when the server cannot be asked.
int SoundStreamsOfThisProcess();

// Tears the window down by tearDown (deferred deletions run after it) with
// a call to the window waiting in the event queue; answers what went wrong:
// the window still there, or the call run into the window half torn down
// (no longer of its own class). Empty when neither.
QString TearDownProblem(QWidget &window, const std::function<void()> &tearDown);

// The characters the box shows in the search-hit look (red, bold), in
// order, without blanks.
QString HitText(RichTextBox &box);

} // namespace WindowTest

// The set-up every window test on the tiny data folder shares: each test runs
// in a fresh session with its own log, and none may have asked to end the
// program; the whole case is skipped when the data folder was not built. The
// program ends with no thread of the media libraries left running.
class WindowTestCase : public QObject
{
    Q_OBJECT
protected:
    QTemporaryDir logDir;
    QString programFolder;
    WindowTest::Session session;
    QSet<QString> threadsAtStart;

    // Once the first session has started, before the first test.
    virtual void prepareCase() {}
    // Once each test's session has started.
    virtual void prepareTest() {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
};
