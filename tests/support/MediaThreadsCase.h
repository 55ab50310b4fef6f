#pragma once
// A test case whose program must end with no thread of the media libraries
// left running: those started after Qt's own sound engines came up, checked
// once every test has run (ProcessThreads.h).
#include <QObject>
#include <QSet>
#include <QString>

class MediaThreadsCase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

private:
    QSet<QString> m_threadsAtStart;
};
