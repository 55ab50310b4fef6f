// What a listener has heard of a stream, from the sound server's reckoning:
// never back, never ahead of the clock (an output that takes its sound in
// long blocks reckons it played long before it could be heard), and
// otherwise as the server says.
#include "platform/HeardClock.h"

#include <QtTest>

class TestHeardClock : public QObject
{
    Q_OBJECT

private slots:
    // Reports of the server at moments of the clock (both in ms), and what
    // is heard after each.
    void followsTheServerWithinTheClock_data()
    {
        QTest::addColumn<QList<int>>("nowMs");
        QTest::addColumn<QList<int>>("serverMs");
        QTest::addColumn<QList<int>>("heardMs");
        QTest::newRow("a server in step with the clock") << QList<int>{100, 500, 1000} << QList<int>{90, 490, 990}
                                                         << QList<int>{90, 490, 990};
        QTest::newRow("a server two seconds ahead at once") << QList<int>{100, 200, 2000} << QList<int>{2100, 2200, 4000}
                                                            << QList<int>{100, 201, 2010};
        QTest::newRow("a server behind the clock") << QList<int>{1000, 2000} << QList<int>{300, 1200}
                                                   << QList<int>{300, 1200};
        QTest::newRow("a server that goes back") << QList<int>{1000, 1100} << QList<int>{900, 400}
                                                 << QList<int>{900, 900};
        QTest::newRow("a clock that goes back") << QList<int>{1000, 900} << QList<int>{1000, 1500}
                                                << QList<int>{1000, 1000};
    }
    void followsTheServerWithinTheClock()
    {
        QFETCH(QList<int>, nowMs);
        QFETCH(QList<int>, serverMs);
        QFETCH(QList<int>, heardMs);
        HeardClock clock;
        clock.Restart(0);
        QCOMPARE(clock.HeardUs(), 0);
        for (qsizetype i = 0; i < nowMs.size(); ++i) {
            const qint64 heard = clock.Update(serverMs[i] * qint64(1000), nowMs[i] * qint64(1000));
            QCOMPARE(heard / 1000, qint64(heardMs[i]));
            QCOMPARE(clock.HeardUs(), heard);
        }
    }

    // A sound card whose clock runs a little fast is followed all the same.
    void aFastSoundCardIsFollowed()
    {
        HeardClock clock;
        clock.Restart(0);
        qint64 heard = 0;
        for (qint64 ms = 10; ms <= 60000; ms += 10)
            heard = clock.Update(ms * 1002, ms * 1000); // 0.2 % fast
        QCOMPARE(heard, qint64(60000) * 1002);
    }
};

QTEST_MAIN(TestHeardClock)
#include "test_heard_clock.moc"
