/*
 * Sets up the reciting-window tests. The sound server and the recitation output are made sure of
 * once, before the thread baseline is taken, so the threads they keep for the process are not
 * counted as left over. Each test starts from reset state with its old log removed, and ends with
 * its windows gone before finishTest runs.
 */
#include "RecitingWindowCase.h"

#include "ProcessThreads.h"
#include "ReadingWindowTestSupport.h"
#include "Waits.h"
#include "core/ErrorLog.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/WindowHooks.h"
#include "platform/PlatformFacts.h"
#include "platform/RecitationService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTest>

void RecitingWindowCase::initTestCase()
{
    // Recitation plays on a sound server, as users' machines have one.
    QString why;
    QVERIFY2(PrivateSoundServer::Ensure(m_server, &why), qPrintable(why));
    QVERIFY2(RecitationService::Get().HasOutput(&why, Waits::Deadline), qPrintable(why));
    m_threadsAtStart = ProcessThreads::Baseline();
    m_programFolder = ReadingTestData::TinyProgramFolder();
    if (m_programFolder.isEmpty())
        QSKIP("The tiny sample data folder has not been built");
}

void RecitingWindowCase::init()
{
    ResetGlobalState();
    LogFolder = m_logDir.path() + QLatin1Char('/');
    QFile::remove(LogFilePath());
    QVERIFY(ReadingTestData::OpenDataFolder(m_programFolder));
    SetPlatform(nullptr);
    ends.clear();
    SetEndProgramHandler([this](int code) { ends << code; });
    homeShown = 0;
    RegisterWindowShower(QStringLiteral("HomeWindow"), [this] { ++homeShown; });
    prepareTest();
}

void RecitingWindowCase::cleanup()
{
    Forms::DestroyAll();
    // Runs the deletions that destroying the windows posted, so the windows are really gone before
    // finishTest and the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RegisterWindowShower(QStringLiteral("HomeWindow"), {});
    SetPlatform(nullptr);
    finishTest();
    // Checked last, so an end asked for while the windows were torn down also fails the test.
    QVERIFY(ends.isEmpty());
}

void RecitingWindowCase::cleanupTestCase()
{
    const QString left = ProcessThreads::LeftSince(m_threadsAtStart);
    QVERIFY2(left.isEmpty(), qPrintable(left));
}
