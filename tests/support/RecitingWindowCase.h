#pragma once
// The set-up shared by the tests of the windows that recite, on the tiny
// sample data folder with the real recitation player: the process plays on
// a sound server with an output (the suite's, or a private one for a test
// run on its own); each test starts from fresh global state with its own
// log, an observed program end and a home window that counts its showings,
// and none may have asked to end the program. The whole case is skipped
// when the data folder was not built. The program ends with no thread of
// the media libraries left running.
#include "PrivateSoundServer.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class RecitingWindowCase : public QObject
{
    Q_OBJECT
protected:
    QList<int> ends;   // the program's ends asked for in this test (codes)
    int homeShown = 0; // showings of the home window in this test

    // Once each test's session has started.
    virtual void prepareTest() {}
    // Once each test's windows are gone.
    virtual void finishTest() {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    std::unique_ptr<PrivateSoundServer> m_server;
    QSet<QString> m_threadsAtStart;
    QTemporaryDir m_logDir;
    QString m_programFolder;
};
