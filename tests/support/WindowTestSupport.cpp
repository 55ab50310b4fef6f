/*
 * Session helpers and the WindowTestCase fixture for the reading-window tests. Start resets the
 * global state and captures the Session by reference in the end handler and the home-window
 * shower, so the Session must outlive them. Finish removes only the shower, and the end handler
 * stays until the next Start replaces it. The fixture takes the thread baseline first, then starts
 * a session for the case and a fresh one before each test.
 */
#include "WindowTestSupport.h"

#include "core/Database.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/ResultList.h"
#include "core/SkinnedWindow.h"
#include "core/WindowHooks.h"
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "platform/RichTextBox.h"
#include "reading/Highlight.h"
#include "ProcessThreads.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace WindowTest {

QString TinyProgramFolder()
{
    // Unlike ReadingTestData's search, only the folder the variable names is tried.
    const QString folder = qEnvironmentVariable("MARVENDI_TEST_DATA");
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/Data1/xlhq.qvd")))
        return QString();
    return QDir(folder).absolutePath();
}

bool Start(Session &session, const QString &programFolder, const QString &logFolder)
{
    ResetGlobalState();
    TestFiles::UseFreshLog(logFolder);
    SetProgramFolder(programFolder);
    DataFolder = programFolder + QStringLiteral("/Data1/");
    ImageFolder = DataFolder;
    SoundFolder = DataFolder;
    MainDatabase = OpenMainDatabase(DataFolder + QStringLiteral("xlhq.qvd"));
    InitialiseSurathNameArray(InterfaceLanguage);
    SetPlatform(nullptr);
    session.ends.clear();
    session.homeShown = 0;
    SetEndProgramHandler([&session](int code) { session.ends << code; });
    RegisterWindowShower(QStringLiteral("HomeWindow"), [&session] { ++session.homeShown; });
    // The hooks are set even when the database fails to open, so the caller's check fails with
    // them already in place.
    return MainDatabase != nullptr;
}

void Finish()
{
    Forms::DestroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RegisterWindowShower(QStringLiteral("HomeWindow"), {});
    SetPlatform(nullptr);
}

bool Settle(QWidget &window)
{
    return Waits::For([&] { return !Forms::Exists<frmMaximize>() && window.isActiveWindow(); });
}

bool WaitUntilPlaying(MediaPlayer &player)
{
    const QMediaPlayer *qt = player.findChild<QMediaPlayer *>();
    // Without a QMediaPlayer child there is nothing to wait for: false at once.
    return qt && Waits::For([&] { return player.PlayState() == 2 && qt->position() > 0; });
}

int SoundStreamsOfThisProcess()
{
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The C locale keeps pactl's output in the untranslated form that the match below expects.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(Waits::Deadline) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
        pactl.kill();
        pactl.waitForFinished(Waits::Deadline);
        return -1;
    }
    // Each sink input lists its process id as a property line. Lines are trimmed, so their
    // indentation does not matter.
    const QByteArray ours = "application.process.id = \"" + QByteArray::number(QCoreApplication::applicationPid()) + '"';
    int streams = 0;
    for (const QByteArray &line : pactl.readAllStandardOutput().split('\n'))
        if (line.trimmed() == ours)
            ++streams;
    return streams;
}

QString TearDownProblem(QWidget &window, const std::function<void()> &tearDown)
{
    const QMetaObject *type = window.metaObject();
    QPointer<QWidget> alive(&window);
    QObject *receiver = &window;
    bool ranIntoIt = false;
    // Queued before tearDown. A receiver deleted before the loop turns drops its posted call, so
    // the call runs only if events get through while the window is being destroyed, and its
    // meta-object is then no longer its own class's.
    QMetaObject::invokeMethod(
        &window, [&] { ranIntoIt = receiver->metaObject() != type; }, Qt::QueuedConnection);
    tearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked before the pause, so a window kept alive is reported even if the queued call later
    // runs normally.
    if (alive)
        return QStringLiteral("the window is still there");
    Waits::Pause(200);
    return ranIntoIt ? QStringLiteral("a waiting call ran into the window while it was torn down") : QString();
}

QString HitText(RichTextBox &box)
{
    QString hits;
    const QString text = box.Text();
    // Selects one character at a time and reads its colour and weight, so the cost grows with the
    // text. Afterwards the selection is put back at the start.
    for (int i = 0; i < text.size(); ++i) {
        box.SetSelStart(i);
        box.SetSelLength(1);
        if (box.SelColor() == HitColor && box.SelBold())
            hits += text.at(i);
    }
    box.SetSelStart(0);
    // A whole-word search lights the blanks around the word too.
    return hits.remove(u' ');
}

} // namespace WindowTest

void WindowTestCase::initTestCase()
{
    // Taken before the first session starts, so every thread that the sessions or the tests start
    // is counted.
    threadsAtStart = ProcessThreads::Baseline();
    programFolder = WindowTest::TinyProgramFolder();
    if (programFolder.isEmpty())
        QSKIP("The tiny sample data folder has not been built");
    // The case's own session, for prepareCase; init still starts a fresh one before each test.
    QVERIFY(WindowTest::Start(session, programFolder, logDir.path()));
    prepareCase();
}

void WindowTestCase::init()
{
    QVERIFY(WindowTest::Start(session, programFolder, logDir.path()));
    prepareTest();
}

void WindowTestCase::cleanup()
{
    WindowTest::Finish();
    QVERIFY(session.ends.isEmpty());
}

void WindowTestCase::cleanupTestCase()
{
    WindowTest::Finish();
    const QString left = ProcessThreads::LeftSince(threadsAtStart);
    QVERIFY2(left.isEmpty(), qPrintable(left));
}
