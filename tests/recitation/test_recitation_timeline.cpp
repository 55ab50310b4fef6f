// The timeline of a recitation stream, fed as the engine feeds it, against
// a simulated output, a millisecond at a time, with no sound server: an
// output that takes the stream a little or two seconds ahead of the
// listener, in small steps or long blocks, whose reports of what is heard
// come late or jump; clips whose reading is starved at their start or in
// their middle; a splice; a stop that lets a clip play out. Every frame of
// every clip says which clip and which frame it is, so that what the
// simulated listener hears is checked to the frame: each clip whole, once,
// in order, nothing skipped; the server never run dry; nothing written
// where the output had taken the stream already; each clip reported due as
// the listener is about to hear its first frame.
#include "platform/ClipBuffer.h"
#include "platform/HeardClock.h"
#include "platform/PulseStream.h"
#include "platform/RecitationEngine.h"
#include "platform/RecitationTimeline.h"

#include <QtEndian>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// A frame a millisecond: positions in the stream read as milliseconds.
const StreamFormat Format{1000, 2};
constexpr int FrameBytes = 4;
constexpr qint64 ms(qint64 bytes) { return bytes / FrameBytes; }
constexpr qint64 bytes(qint64 milliseconds) { return milliseconds * FrameBytes; }
const qint64 BufferMs = PulseStream::BufferUs / 1000;
const qint64 LeadMs = RecitationEngine::LeadUs / 1000;

// A clip's sound: each frame holds its clip's number and its own (plus one,
// so that no frame of sound is silence).
QByteArray clipSound(int clip, int lengthMs)
{
    QByteArray sound(bytes(lengthMs), '\0');
    for (int f = 0; f < lengthMs; ++f) {
        qToLittleEndian<qint16>(qint16(clip + 1), sound.data() + FrameBytes * f);
        qToLittleEndian<qint16>(qint16(f + 1), sound.data() + FrameBytes * f + 2);
    }
    return sound;
}

// How much of a clip (ms of its sound) is converted by a moment (ms).
using Converted = std::function<qint64(qint64 lengthMs, qint64 nowMs)>;
qint64 allAtOnce(qint64 length, qint64)
{
    return length;
}
// The first half second at once, then nothing until 3 s have passed.
qint64 starvedAtStart(qint64 length, qint64 now)
{
    return now < 3000 ? std::min<qint64>(length, 500) : length;
}
// Its first 2.5 s at once, then nothing until 6 s have passed.
qint64 starvedInMiddle(qint64 length, qint64 now)
{
    return now < 6000 ? std::min<qint64>(length, 2500) : length;
}
// Read at half the speed it is heard.
qint64 slowedThroughout(qint64 length, qint64 now)
{
    return std::min(length, 300 + now / 2);
}

// How the simulated output behaves.
struct Output
{
    qint64 depthMs = 10;     // it takes the stream this far ahead of the listener
    qint64 blockMs = 5;      // in pieces of this much
    qint64 lagMs = 0;        // the heard position it reports, this late
    bool jumps = false;      // it reports everything taken as heard at once
    qint64 reportEveryMs = 20;
    // The engine's thread gets to run this often (a machine full of other
    // work holds it up).
    qint64 engineEveryMs = 10;
};

// What the test does to the sequence while it plays.
enum class Action { None, SpliceEarly, SpliceLate, StopAtFirstEnd, SecondCannotBeRead };

struct Heard
{
    struct Clip
    {
        qint64 firstAt = -1; // the stream position of its first frame heard
        qint64 frames = 0;
        qint64 nextFrame = 1;
        QString fault;
    };
    std::map<int, Clip> clips;
    QList<int> order; // the clips in the order they began to be heard
    QString fault;

    void Hear(const char *frame, qint64 position)
    {
        const int clip = qFromLittleEndian<qint16>(frame) - 1;
        const qint64 number = qFromLittleEndian<qint16>(frame + 2);
        if (clip < 0 && number == 0)
            return; // silence
        Clip &c = clips[clip];
        if (c.firstAt < 0) {
            c.firstAt = position;
            if (order.contains(clip))
                c.fault = QStringLiteral("heard again");
            order << clip;
        } else if (!order.isEmpty() && order.last() != clip && c.fault.isEmpty()) {
            c.fault = QStringLiteral("heard again after clip %1").arg(order.last());
        }
        if (number != c.nextFrame && c.fault.isEmpty())
            c.fault = QStringLiteral("frame %1 heard where %2 was due, at %3 ms").arg(number).arg(c.nextFrame).arg(ms(position));
        c.nextFrame = number + 1;
        ++c.frames;
    }
};

// One run: the output, the clips (each with its pause), how each is read,
// and what is done meanwhile.
struct Run
{
    Output output;
    QList<int> clipMs;
    double pauseSeconds = 0;
    Converted converted = allAtOnce;
    Action action = Action::None;

    // Results.
    Heard heard;
    QStringList events; // "due 0 at 1234 heard 1134": the stream position and what was heard then
    std::map<qint64, qint64> dueAt, dueHeard; // by index: its stream position, and where the listener was
    qint64 ranDry = 0;       // ms the output found nothing to take
    QStringList writtenBehind;
    bool sequenceEnded = false;
};

class Simulation
{
public:
    explicit Simulation(Run &run) : m_run(run) {}

    void Play(qint64 untilMs)
    {
        start();
        for (m_now = 0; m_now <= untilMs && !m_closed; ++m_now) {
            convert();
            take();
            listen();
            report();
            if (m_now % m_run.output.engineEveryMs == 0 || (m_owed && m_run.output.engineEveryMs <= 10))
                engine();
            act();
        }
    }

private:
    RecitationItem itemOf(int clip) const
    {
        return RecitationItem{.name = QStringLiteral("clip%1").arg(clip), .open = {}, .pauseFactor = 0,
                              .pauseExtraSeconds = m_run.pauseSeconds, .key = quint64(clip)};
    }

    void start()
    {
        m_timeline = std::make_unique<RecitationTimeline>(Format);
        m_clips.clear();
        m_sequence.clear();
        for (int i = 0; i < m_run.clipMs.size(); ++i)
            m_sequence << i;
        if (m_run.action == Action::SpliceEarly || m_run.action == Action::SpliceLate)
            m_run.clipMs << 3000; // the clip spliced in
        m_next = 0;
        fillAhead();
    }

    void fillAhead()
    {
        // As many ahead as the engine reads.
        while (!m_timeline->IsSequenceDone() && m_timeline->Pending() < 16) {
            if (m_next >= m_sequence.size()) {
                m_timeline->SequenceDone();
                break;
            }
            const int clip = m_sequence[m_next];
            auto buffer = std::make_shared<ClipBuffer>(itemOf(clip), Format);
            m_clips.push_back({clip, buffer, 0, m_now});
            m_timeline->Append(m_next++, buffer);
        }
    }

    // The loader: each clip converted as far as its reading allows, from
    // when it was given.
    void convert()
    {
        for (Loading &l : m_clips) {
            if (l.buffer->Cancelled() || l.buffer->Done())
                continue;
            const qint64 length = m_run.clipMs[l.clip];
            if (m_run.action == Action::SecondCannotBeRead && l.clip == 1) {
                l.buffer->Fail(QStringLiteral("not a recitation"));
                continue;
            }
            if (l.converted == 0)
                l.buffer->Opened(double(length) / 1000);
            const qint64 now = std::min(length, m_run.converted(length, m_now - l.givenAt));
            if (now > l.converted) {
                l.buffer->Append(clipSound(l.clip, int(length)).mid(bytes(l.converted), bytes(now - l.converted)));
                l.converted = now;
            }
            if (l.converted == length)
                l.buffer->Finish();
        }
    }

    // The listener hears a millisecond of what the output took.
    void listen()
    {
        if (!m_started)
            return;
        if (m_heard >= m_taken) {
            ++m_run.ranDry;
            return;
        }
        m_run.heard.Hear(m_server.constData() + m_heard, m_heard);
        m_heard += FrameBytes;
    }

    // The output takes the stream ahead of the listener, as deep as it runs.
    void take()
    {
        if (!m_started)
            return;
        const qint64 depth = bytes(m_run.output.depthMs), block = bytes(m_run.output.blockMs);
        while (m_taken - m_heard <= depth - block) {
            if (m_written < m_taken + block) {
                ++m_run.ranDry; // the server has nothing to give
                return;
            }
            m_taken += block;
        }
    }

    void report()
    {
        if (!m_started || m_now % m_run.output.reportEveryMs != 0)
            return;
        const qint64 heard = m_run.output.jumps ? m_taken : std::max<qint64>(0, m_heard - bytes(m_run.output.lagMs));
        m_report = {m_now, ms(heard), m_taken};
    }

    // What the engine does on its thread: feed, report, act.
    void engine()
    {
        qint64 heardMs = 0;
        if (m_started) {
            // The stream's clock runs on from the last report, as libpulse
            // interpolates it.
            const qint64 estimate = m_report.heardMs + (m_now - m_report.at);
            heardMs = m_clock.Update(estimate * 1000, m_now * 1000) / 1000;
        }
        const qint64 reach = PulseStream::Reach(bytes(heardMs), m_run.output.depthMs * 1000, m_report.taken, Format);
        m_reach = reach;
        if (!m_opened) {
            if (m_timeline->ReadyBytes(bytes(BufferMs)) < bytes(BufferMs) && m_now < 300)
                return;
            m_opened = true;
            m_clock.Restart(m_now * 1000);
        }
        feed(reach);
        while (std::optional<RecitationTimeline::Event> event = m_timeline->NextEvent()) {
            if (!m_started || ms(event->at) - LeadMs > heardMs)
                break;
            m_timeline->Reported(*event);
            static const char *names[] = {"due", "end", "failed", "over"};
            m_run.events << QStringLiteral("%1 %2 at %3 heard %4")
                                .arg(QLatin1String(names[event->kind])).arg(event->index).arg(ms(event->at)).arg(ms(m_heard));
            if (event->kind == RecitationTimeline::Event::Due) {
                m_run.dueAt[event->index] = event->at;
                m_run.dueHeard[event->index] = m_heard;
            }
            if (event->kind == RecitationTimeline::Event::SequenceEnded)
                m_run.sequenceEnded = true;
            if (event->kind == RecitationTimeline::Event::Ended)
                onEnded(event->index);
            fillAhead();
        }
        if (m_drainTo >= 0 && heardMs >= ms(m_drainTo))
            m_closed = true; // the stream leaves: the server drops the rest
    }

    void feed(qint64 reach)
    {
        const qint64 writable = m_taken + bytes(BufferMs) - m_written;
        const qint64 stale = m_timeline->StaleUntil() - m_timeline->Written();
        const qint64 want = std::max(writable, stale);
        m_owed = false;
        if (want < FrameBytes)
            return;
        QByteArray data(want, '\0');
        const qint64 at = m_timeline->Written();
        const qint64 filled = m_timeline->Write(data.data(), want, reach);
        if (filled < want)
            m_owed = true;
        if (filled <= 0)
            return;
        if (at < m_taken)
            m_run.writtenBehind << QStringLiteral("%1-%2 ms, the output at %3 ms").arg(ms(at)).arg(ms(at + filled)).arg(ms(m_taken));
        if (m_server.size() < at + filled)
            m_server.resize(at + filled);
        std::memcpy(m_server.data() + at, data.constData(), size_t(filled));
        m_written = std::max(m_written, at + filled);
        if (!m_started && m_written >= bytes(BufferMs))
            m_started = true; // the server starts once it holds the whole buffer
    }

    void onEnded(qint64 index)
    {
        if (m_run.action == Action::StopAtFirstEnd && index == 0) {
            QVERIFY(m_timeline->LetsPlayOut(bytes(ms(m_heard))));
            m_timeline->SilenceAfter(index, m_reach);
            feed(m_reach);
            m_drainTo = m_timeline->LastEndReported();
        }
    }

    void act()
    {
        const qint64 firstEnd = m_run.clipMs.value(0) + RecitationTimeline::PrimeUs / 1000;
        auto splice = [&] {
            // The second clip is replaced by the one spliced in.
            m_sequence = {0, int(m_run.clipMs.size()) - 1};
            const QList<int> now = m_sequence;
            m_next = m_timeline->Splice(
                0, [this, now](qint64 index, const RecitationItem &item) {
                    return index < now.size() && item.key == quint64(now[index]);
                },
                m_reach);
            fillAhead();
            feed(m_reach);
        };
        if (m_run.action == Action::SpliceEarly && m_now == 1000)
            splice();
        if (m_run.action == Action::SpliceLate && m_now == firstEnd - 300)
            splice();
    }

    struct Loading
    {
        int clip;
        std::shared_ptr<ClipBuffer> buffer;
        qint64 converted;
        qint64 givenAt;
    };
    struct Report
    {
        qint64 at = 0;
        qint64 heardMs = 0;
        qint64 taken = 0;
    };

    Run &m_run;
    std::unique_ptr<RecitationTimeline> m_timeline;
    QList<int> m_sequence;
    qint64 m_next = 0;
    std::vector<Loading> m_clips;
    qint64 m_now = 0;
    QByteArray m_server;
    qint64 m_written = 0, m_taken = 0, m_heard = 0, m_reach = 0;
    bool m_opened = false, m_started = false, m_owed = false, m_closed = false;
    qint64 m_drainTo = -1;
    Report m_report;
    HeardClock m_clock;
};

} // namespace

Q_DECLARE_METATYPE(Output)
Q_DECLARE_METATYPE(Converted)
Q_DECLARE_METATYPE(Action)

class TestRecitationTimeline : public QObject
{
    Q_OBJECT

private slots:
    void heardWholeInOrder_data()
    {
        QTest::addColumn<Output>("output");
        QTest::addColumn<QList<int>>("clipMs");
        QTest::addColumn<double>("pauseSeconds");
        QTest::addColumn<Converted>("converted");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QList<int>>("expected"); // the clips heard whole, in order

        const Output shallow{.depthMs = 10, .blockMs = 5};
        const Output oneSecond{.depthMs = 1000, .blockMs = 1000};
        const Output twoSeconds{.depthMs = 2000, .blockMs = 2000};
        const QList<int> three{4000, 2500, 3000};
        const QList<int> all{0, 1, 2};
        for (const auto &[name, output] : {std::pair{"10 ms output", shallow}, std::pair{"1 s output in blocks", oneSecond},
                                           std::pair{"2 s output in blocks", twoSeconds}}) {
            QTest::addRow("%s: back to back", name) << output << three << 0.0 << Converted(allAtOnce) << Action::None << all;
            QTest::addRow("%s: with pauses", name) << output << three << 1.0 << Converted(allAtOnce) << Action::None << all;
            QTest::addRow("%s: read starved at a clip's start", name)
                << output << QList<int>{8000} << 0.0 << Converted(starvedAtStart) << Action::None << QList<int>{0};
            QTest::addRow("%s: read starved in a clip's middle", name)
                << output << QList<int>{8000} << 0.0 << Converted(starvedInMiddle) << Action::None << QList<int>{0};
            QTest::addRow("%s: read slowed throughout", name)
                << output << QList<int>{6000} << 0.0 << Converted(slowedThroughout) << Action::None << QList<int>{0};
            QTest::addRow("%s: a stop that lets the clip play out", name)
                << output << QList<int>{3000, 3000} << 0.0 << Converted(allAtOnce) << Action::StopAtFirstEnd << QList<int>{0};
        }
        QList<int> twenty(20, 300);
        QList<int> allTwenty;
        for (int i = 0; i < 20; ++i)
            allTwenty << i;
        QTest::newRow("10 ms output: twenty short clips") << shallow << twenty << 0.0 << Converted(allAtOnce) << Action::None << allTwenty;
        QTest::newRow("2 s output: twenty short clips with pauses")
            << twoSeconds << twenty << 0.2 << Converted(allAtOnce) << Action::None << allTwenty;
        // Nothing after a clip that cannot be read: the window ends its
        // recitation there, and hears nothing more while it comes to it.
        QTest::newRow("10 ms output: a clip that cannot be read")
            << shallow << three << 0.0 << Converted(allAtOnce) << Action::SecondCannotBeRead << QList<int>{0};
        QTest::newRow("2 s output: a clip that cannot be read")
            << twoSeconds << three << 0.5 << Converted(allAtOnce) << Action::SecondCannotBeRead << QList<int>{0};
        QTest::newRow("late timing reports")
            << Output{.depthMs = 1000, .blockMs = 1000, .lagMs = 50} << three << 0.0 << Converted(allAtOnce) << Action::None << all;
        QTest::newRow("timing reports that jump a block ahead")
            << Output{.depthMs = 2000, .blockMs = 2000, .jumps = true} << three << 0.5 << Converted(allAtOnce) << Action::None << all;
        QTest::newRow("10 ms output: read starved, the engine held up half a second at a time")
            << Output{.depthMs = 10, .blockMs = 5, .engineEveryMs = 500} << QList<int>{8000} << 0.0
            << Converted(starvedInMiddle) << Action::None << QList<int>{0};
        QTest::newRow("1 s output: read slowed, the engine held up half a second at a time")
            << Output{.depthMs = 1000, .blockMs = 1000, .engineEveryMs = 500} << QList<int>{6000} << 0.0
            << Converted(slowedThroughout) << Action::None << QList<int>{0};
        QTest::newRow("rare timing reports")
            << Output{.depthMs = 10, .blockMs = 5, .reportEveryMs = 1000} << three << 0.0 << Converted(allAtOnce) << Action::None << all;
        // The second clip replaced well before it begins: the one spliced
        // in (3) is heard in its place.
        QTest::newRow("10 ms output: a splice before the next clip")
            << shallow << QList<int>{4000, 2500} << 0.0 << Converted(allAtOnce) << Action::SpliceEarly << QList<int>{0, 2};
        QTest::newRow("2 s output: a splice before the next clip")
            << twoSeconds << QList<int>{4000, 2500} << 0.0 << Converted(allAtOnce) << Action::SpliceEarly << QList<int>{0, 2};
        // Replaced when the output may have begun to take it: it stays,
        // whole, and is heard.
        QTest::newRow("10 ms output: a splice just before the next clip")
            << shallow << QList<int>{4000, 2500} << 0.0 << Converted(allAtOnce) << Action::SpliceLate << QList<int>{0, 2};
        QTest::newRow("2 s output: a splice once the output has the next clip")
            << twoSeconds << QList<int>{4000, 2500} << 0.0 << Converted(allAtOnce) << Action::SpliceLate << QList<int>{0, 1};
    }
    void heardWholeInOrder()
    {
        QFETCH(Output, output);
        QFETCH(QList<int>, clipMs);
        QFETCH(double, pauseSeconds);
        QFETCH(Converted, converted);
        QFETCH(Action, action);
        QFETCH(QList<int>, expected);
        Run run{.output = output, .clipMs = clipMs, .pauseSeconds = pauseSeconds, .converted = converted, .action = action};
        qint64 total = 0;
        for (const int clip : clipMs)
            total += clip + qint64(pauseSeconds * 1000);
        Simulation(run).Play(total + 12000);
        const QByteArray what = (run.events.join(QStringLiteral(", ")) + QStringLiteral(" | written behind the output: ")
                                 + run.writtenBehind.join(QStringLiteral("; ")))
                                    .toUtf8();

        QVERIFY2(run.writtenBehind.isEmpty(), what);
        QVERIFY2(run.heard.order == expected, what);
        for (const int clip : expected) {
            const Heard::Clip &heard = run.heard.clips[clip];
            QVERIFY2(heard.fault.isEmpty(), qPrintable(QStringLiteral("clip %1: ").arg(clip) + heard.fault));
            QVERIFY2(heard.frames == run.clipMs[clip], qPrintable(QStringLiteral("clip %1: %2 of %3 frames heard")
                                                                       .arg(clip).arg(heard.frames).arg(run.clipMs[clip])));
        }
        if (action == Action::SecondCannotBeRead) {
            QStringList said;
            for (const QString &event : run.events)
                said << event.section(u' ', 0, 1);
            QCOMPARE(said, (QStringList{QStringLiteral("due 0"), QStringLiteral("end 0"), QStringLiteral("failed 1"),
                                        QStringLiteral("over 0")}));
        }
        if (action == Action::None || action == Action::SecondCannotBeRead) {
            // The listener never waited on an empty server: where sound was
            // late, silence went in first.
            QVERIFY2(run.ranDry == 0, qPrintable(QStringLiteral("the server ran dry for %1 ms").arg(run.ranDry)));
            QVERIFY2(run.sequenceEnded, what);
            // Each clip reported as the listener is about to hear its
            // first frame, where it is heard, a report's step and a late
            // report's lag allowed.
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const qint64 first = run.heard.clips[expected[i]].firstAt;
                QVERIFY2(run.dueAt[i] == first, what);
                const qint64 early = ms(first - run.dueHeard[i]);
                QVERIFY2(early >= 0 && early <= LeadMs + 10,
                         qPrintable(QStringLiteral("clip %1 reported %2 ms ahead: ").arg(i).arg(early) + what));
            }
        }
    }

    // A stop lets a clip play out only when its end has been reported and
    // not heard long ago: a stop just after a restart (a fresh stream,
    // nothing of it ended yet) is silent at once.
    void stopLetsOnlyAnEndedClipPlayOut_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::addColumn<qint64>("heardMs"); // the listener's place, from the clip's end
        QTest::addColumn<bool>("playsOut");
        QTest::newRow("just after a restart") << false << qint64(-2000) << false;
        QTest::newRow("its end reported, not heard yet") << true << -LeadMs << true;
        QTest::newRow("its end just heard") << true << qint64(100) << true;
        QTest::newRow("its end heard long ago") << true << qint64(2000) << false;
    }
    void stopLetsOnlyAnEndedClipPlayOut()
    {
        QFETCH(bool, ended);
        QFETCH(qint64, heardMs);
        QFETCH(bool, playsOut);
        RecitationTimeline timeline(Format);
        auto clip = std::make_shared<ClipBuffer>(RecitationItem{.name = QStringLiteral("clip")}, Format);
        clip->Opened(1);
        clip->Append(clipSound(0, 1000));
        clip->Finish();
        timeline.Append(0, clip);
        timeline.SequenceDone();
        QByteArray out(bytes(BufferMs), '\0');
        QVERIFY(timeline.Write(out.data(), out.size(), 0) == out.size());
        const qint64 end = bytes(1000 + RecitationTimeline::PrimeUs / 1000);
        if (ended) {
            while (std::optional<RecitationTimeline::Event> event = timeline.NextEvent()) {
                timeline.Reported(*event);
                if (event->kind == RecitationTimeline::Event::Ended)
                    break;
            }
            QCOMPARE(timeline.LastEndReported(), end);
        }
        QCOMPARE(timeline.LetsPlayOut(end + bytes(heardMs)), playsOut);
    }
};

QTEST_MAIN(TestRecitationTimeline)
#include "test_recitation_timeline.moc"
