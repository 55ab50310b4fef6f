/*
 * Writes and opens the fixture data folder once per test class, keeps that database, and hands it
 * back to MainDatabase before each test.
 */
#include "FixtureDatabaseCase.h"

#include "FixtureData.h"
#include "TestFiles.h"
#include "core/Database.h"
#include "core/GlobalState.h"

#include <QTest>

void FixtureDatabaseCase::initTestCase()
{
    QVERIFY(Fixture::Install(m_dir.filePath(QStringLiteral("prog"))));
    m_fixture = MainDatabase;
}

void FixtureDatabaseCase::init()
{
    ResetGlobalState();
    TestFiles::UseFreshLog(m_dir.filePath(QStringLiteral("log")));
    // Set after the global reset, so each test starts with the database kept in initTestCase.
    MainDatabase = m_fixture;
}
