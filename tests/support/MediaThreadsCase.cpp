/*
 * Notes the threads running before the first test and, after the last, fails with whatever
 * LeftSince reports as left.
 */
#include "MediaThreadsCase.h"

#include "ProcessThreads.h"

#include <QTest>

void MediaThreadsCase::initTestCase()
{
    m_threadsAtStart = ProcessThreads::Baseline();
}

void MediaThreadsCase::cleanupTestCase()
{
    const QString left = ProcessThreads::LeftSince(m_threadsAtStart);
    QVERIFY2(left.isEmpty(), qPrintable(left));
}
