#pragma once
// The set-up of the tests on the fixture database (FixtureData.h): it is
// written and opened once; each test starts from fresh global state, with a
// fresh log and that same database.
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class Database;

class FixtureDatabaseCase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_fixture;
};
