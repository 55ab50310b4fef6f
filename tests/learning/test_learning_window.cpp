// The learning window on the tiny sample data folder, with real widgets and
// the real recitation player on tone recitations at the suite's sound
// server: opening at the start position, the From and To lists, the two
// modes, a lesson of two ayahs recited twice each run to its end, the pause
// sized from the clip, recitations that cannot be played, Stop and Esc, and
// every way of closing ending the lesson and its sound and returning to the
// calling window.
#include "support/WindowTestSupport.h"
#include "CaptionCheck.h"
#include "TestFiles.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/MessageBox.h"
#include "core/ScrambledFiles.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/PagePicture.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "core/ScrollBars.h"
#include "core/Skin.h"
#include "core/WindowHooks.h"
#include "home/frmHomeWindow.h"
#include "learning/frmLearning.h"
#include "platform/DropDownList.h"
#include "search/frmSearch.h"
#include "tools/datagen/DataFolder.h"
#include "PrivateSoundServer.h"
#include "RecitingWindowCase.h"
#include "RecitationThreads.h"
#include "recitation/ToneWav.h"
#include "support/Waits.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

QString Place(const DropDownList *surath, const DropDownList *ayath)
{
    return surath->Text() + u':' + ayath->Text();
}

} // namespace

class TestLearningWindow : public RecitingWindowCase
{
    Q_OBJECT

    frmLearning &open(qint16 surath = 1)
    {
        StartSurathNumber = surath;
        StartAyathNumber = 1;
        frmLearning &w = Forms::Get<frmLearning>();
        w.show();
        w.Form_Activate();
        return w;
    }

    // The To end of a range, chosen by number and then the ayah.
    static void chooseTo(frmLearning &w, qint16 surath, qint16 ayath)
    {
        QVERIFY(w.cmbSurathNumberTo->SetText(QString::number(surath)));
        QVERIFY(w.cmbAyathNumberTo->SetText(QString::number(ayath)));
    }

    void prepareTest() override
    {
        frmLearning::ResetFields();
        CallingWindow = QStringLiteral("HomeWindow");
    }

    void finishTest() override
    {
        RegisterWindowShower(QStringLiteral("frmLearning"), {});
    }

private slots:
    void opensAtTheStartPosition()
    {
        frmLearning &w = open(2);
        QCOMPARE(Place(w.cmbSurathNumberFrom, w.cmbAyathNumberFrom), QStringLiteral("2:1"));
        QCOMPARE(w.cmbSurathNameFrom->Text(), GetSurathName(2, QStringLiteral("English")));
        QCOMPARE(w.cmbSurathNumberTo->Text(), QStringLiteral("114"));
        QCOMPARE(w.cmbSurathNameTo->Text(), GetSurathName(114, QStringLiteral("English")));
        QCOMPARE(w.cmbAyathNumberTo->Text(), QString::number(GetTotalAyaths(114)));
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("2:1"));
        QCOMPARE(w.cmbAyathLength->Text(), QStringLiteral("0"));
        QCOMPARE(w.cmbSeconds->Text(), QStringLiteral("0"));
        QCOMPARE(w.cmbRepetition->Text(), QStringLiteral("1"));
        QCOMPARE(w.cmbSeconds->ListCount(), 61);
        QCOMPARE(w.cmbAyathLength->ListCount(), 6);
        QCOMPARE(w.cmbRepetition->ListCount(), 10);
        QCOMPARE(StartAyathNumber, qint16(0));
        QCOMPARE(ActiveWindow, QStringLiteral("Learning"));
        QCOMPARE(frmLearning::SelectionType, QStringLiteral("Range"));
        QVERIFY(!frmLearning::LessonRunning);
        QVERIFY(!w.picScrollBox->isVisible());
        // The hidden page already shows the position.
        QVERIFY(w.picClient->HasPicture());
        QCOMPARE(w.lblTotalAyaths->text(), QString::number(GetTotalAyaths(2)));
    }

    void registeredUnderItsName()
    {
        RegisterLearningWindow();
        StartSurathNumber = 3;
        StartAyathNumber = 1;
        QVERIFY(ShowWindowNamed(QStringLiteral("frmLearning")));
        QVERIFY(Forms::Exists<frmLearning>());
        frmLearning &w = Forms::Get<frmLearning>();
        QVERIFY(w.isVisible());
        w.Form_Activate();
        QCOMPARE(w.cmbSurathNumberFrom->Text(), QStringLiteral("3"));
    }

    void opensFromTheHomeWindow()
    {
        RegisterLearningWindow();
        frmHomeWindow &home = Forms::Get<frmHomeWindow>();
        home.show();
        home.imgLearning_Click();
        QVERIFY(Forms::Exists<frmLearning>());
        frmLearning &w = Forms::Get<frmLearning>();
        QVERIFY(w.isVisible());
        QVERIFY(!home.isVisible());
        w.Form_Activate();
        QCOMPARE(w.cmbSurathNumberFrom->Text(), QString::number(HomeStartSurath));
        QCOMPARE(w.cmbAyathNumberFrom->Text(), QStringLiteral("1"));
        QCOMPARE(ActiveWindow, QStringLiteral("Learning"));
    }

    void startWithoutASelectionIsRefusedAndLogged()
    {
        // Created without a start position: the From lists hold no choice.
        frmLearning &w = Forms::Get<frmLearning>();
        w.show();
        w.imgRecitation_Click();
        QVERIFY(!frmLearning::LessonRunning);
        QVERIFY(!w.CurrentLesson().Running());
        QVERIFY(!w.picScrollBox->isVisible());
        QVERIFY(!w.MP1->Reciting());
        QFile log(LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString entry = AddSpace_Decrypt(QString::fromLatin1(log.readAll()));
        QVERIFY(entry.contains(QStringLiteral("Lesson not started")));
        QVERIFY(entry.contains(QStringLiteral("imgRecitation_Click")));
    }

    void fromListsMoveThePosition()
    {
        frmLearning &w = open(1);
        // By number: the name follows, the ayah list restarts at 1.
        QVERIFY(w.cmbSurathNumberFrom->SetText(QStringLiteral("3")));
        QCOMPARE(w.cmbSurathNameFrom->Text(), GetSurathName(3, QStringLiteral("English")));
        QCOMPARE(Place(w.cmbSurathNumberFrom, w.cmbAyathNumberFrom), QStringLiteral("3:1"));
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("3:1"));
        QVERIFY(w.cmbAyathNumberFrom->SetText(QStringLiteral("4")));
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("3:4"));
        QCOMPARE(frmLearning::CurrentAyath, qint16(4));
        // By name: the number follows.
        QVERIFY(w.cmbSurathNameFrom->SetText(GetSurathName(5, QStringLiteral("English"))));
        QCOMPARE(Place(w.cmbSurathNumberFrom, w.cmbAyathNumberFrom), QStringLiteral("5:1"));
        QCOMPARE(frmLearning::CurrentSurath, qint16(5));
    }

    void toSurathByNumberEndsAtItsLastAyah()
    {
        frmLearning &w = open(1);
        QVERIFY(w.cmbSurathNumberTo->SetText(QStringLiteral("4")));
        QCOMPARE(w.cmbSurathNameTo->Text(), GetSurathName(4, QStringLiteral("English")));
        QCOMPARE(w.cmbAyathNumberTo->Text(), QString::number(GetTotalAyaths(4)));
    }

    void modes()
    {
        frmLearning &w = open(1);
        QVERIFY(w.cmbAyathNumberFrom->SetText(QStringLiteral("2")));
        w.optSurath->setChecked(true);
        QCOMPARE(frmLearning::SelectionType, QStringLiteral("Surath"));
        QVERIFY(w.FrameTo->isHidden());
        QVERIFY(w.cmbAyathNumberFrom->isHidden());
        QCOMPARE(w.Title1Picture(), QStringLiteral("picSelectSuraEnglish"));
        QCOMPARE(w.Title2Picture(), QStringLiteral("picBlankArea"));
        w.optRange->setChecked(true);
        QCOMPARE(frmLearning::SelectionType, QStringLiteral("Range"));
        QVERIFY(!w.FrameTo->isHidden());
        QVERIFY(!w.cmbAyathNumberFrom->isHidden());
        QCOMPARE(w.cmbAyathNumberFrom->Text(), QStringLiteral("2"));
        QCOMPARE(w.Title1Picture(), QStringLiteral("picStartingAyaEnglish"));
        QCOMPARE(w.Title2Picture(), QString());
    }

    void twoAyahsTwiceEachToTheEnd()
    {
        frmLearning &w = open(1);
        chooseTo(w, 1, 2);
        QVERIFY(w.cmbRepetition->SetText(QStringLiteral("2")));
        // As each recitation comes: what it is, the status and the page's ayah.
        QStringList recited, statuses, pages;
        connect(&w.CurrentLesson(), &Lesson::Recited, this, [&](qint16 s, qint16 a, int n) {
            recited << QStringLiteral("%1:%2#%3").arg(s).arg(a).arg(n);
            statuses << w.lblReciting->text();
            pages << Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp);
        });
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QVERIFY(frmLearning::ReciteOnChange);
        QVERIFY(w.picScrollBox->isVisible());
        QCOMPARE(w.picScrollBox->height(), 6015 / 15);
        QVERIFY(w.picClient->HasPicture());
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationDown"));
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Now Reciting Sura 1 Aya 1"));
        QVERIFY(w.MP1->Reciting());
        QCOMPARE(w.MP1->CurrentAyah(), std::optional(RecitedAyah{1, 1}));
        QCOMPARE(frmLearning::RepetitionCount, qint16(2));
        QCOMPARE(frmLearning::SurathStep, qint16(0));

        WAIT_VERIFY(!frmLearning::LessonRunning);
        QCOMPARE(recited.join(u' '), QStringLiteral("1:1#1 1:1#2 1:2#1 1:2#2"));
        QCOMPARE(statuses, (QStringList{QStringLiteral("Now Reciting Sura 1 Aya 1"),
                                        QStringLiteral("Now Reciting Sura 1 Aya 1 ( 2 )"),
                                        QStringLiteral("Now Reciting Sura 1 Aya 2"),
                                        QStringLiteral("Now Reciting Sura 1 Aya 2 ( 2 )")}));
        QCOMPARE(pages, (QStringList{"1:1", "1:1", "1:2", "1:2"}));
        // The end leaves the page on the last ayah with the viewport hidden.
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("1:2"));
        QVERIFY(!frmLearning::ReciteOnChange);
        QVERIFY(!w.picScrollBox->isVisible());
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
        QVERIFY(!w.MP1->Reciting());
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QVERIFY(w.isVisible());
    }

    // The pause grows with the clip: the real player on the tiny data
    // folder's recitation of over a second, with factor 5 and 1 second. The
    // length comes from the clip as the player reads it; the pause is
    // silence in the player's stream, from the clip's end to the end of
    // the lesson (how long it is heard to last, test_heard_recitation
    // tells: the window sees its two ends only as queued events).
    void pauseSizedFromTheClipLength()
    {
        const auto surath = qint16(LongRecitation.surah);
        const auto ayath = qint16(LongRecitation.ayah);
        frmLearning &w = open(surath);
        QVERIFY(w.cmbAyathNumberFrom->SetText(QString::number(ayath)));
        chooseTo(w, surath, ayath);
        QVERIFY(w.cmbAyathLength->SetText(QStringLiteral("5")));
        QVERIFY(w.cmbSeconds->SetText(QStringLiteral("1")));
        QList<Lesson::State> states;
        connect(&w.CurrentLesson(), &Lesson::StateChanged, this, [&](Lesson::State state) { states << state; });
        double clipSeconds = -1;
        connect(w.MP1, &RecitationPlayer::ItemDue, this, [&](qint64, double seconds) { clipSeconds = seconds; });
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        // Until the clip's length is known the pause is the extra second.
        QCOMPARE(frmLearning::AyathWaitSeconds, qint16(1));
        WAIT_VERIFY(clipSeconds >= 0);
        QVERIFY2(std::abs(clipSeconds - LongRecitation.seconds) < 0.01, qPrintable(QString::number(clipSeconds)));
        const auto expected = qint16(std::floor(LongRecitation.seconds) * 5 + 1);
        QCOMPARE(expected, qint16(6));
        QCOMPARE(frmLearning::AyathWaitSeconds, expected);
        QCOMPARE(w.CurrentLesson().AyathWaitSeconds(), expected);
        WAIT_VERIFY(!frmLearning::LessonRunning);
        // The lesson pauses after the clip, then ends.
        const qsizetype pause = states.indexOf(Lesson::State::Pause);
        QStringList seen;
        for (Lesson::State state : states)
            seen << QString::number(int(state));
        QVERIFY2(pause >= 0 && states.indexOf(Lesson::State::Idle, pause) > pause, qPrintable(seen.join(u' ')));
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
    }

    // A recitation that cannot be played (a stored file missing, one the
    // player cannot decode), the first of the lesson too, is logged with its
    // ayah (the surah named as the surah table names it, in the interface
    // language), and the lesson ends there, on that ayah: nothing after it
    // is recited or reported as recited.
    void unplayableRecitationEndsTheLesson_data()
    {
        QTest::addColumn<QString>("unplayable");
        QTest::addColumn<bool>("missing"); // else damaged
        QTest::addColumn<QString>("recited");
        QTest::newRow("missing after the first") << "1:2" << true << "1:1#1 1:1#2";
        QTest::newRow("damaged after the first") << "1:2" << false << "1:1#1 1:1#2";
        QTest::newRow("the first missing") << "1:1" << true << "";
        QTest::newRow("the first damaged") << "1:1" << false << "";
    }
    void unplayableRecitationEndsTheLesson()
    {
        QFETCH(QString, unplayable);
        QFETCH(bool, missing);
        QFETCH(QString, recited);
        const qint16 bad = qint16(unplayable.section(u':', 1).toInt());
        QTemporaryDir sounds;
        const QString data = SoundFolder;
        SoundFolder = sounds.path() + QLatin1Char('/');
        for (qint16 a = 1; a <= 3; ++a)
            if (a != bad)
                QVERIFY(QFile::copy(StoredRecitationFileName(data, 1, a), StoredRecitationFileName(SoundFolder, 1, a)));
        if (!missing) {
            // A sample format no decoder knows.
            QByteArray wav =
                ReadRestoredFile(StoredRecitationFileName(data, 1, bad), ScrambledKind::Wav).left(44) + QByteArray(256, '\x7F');
            wav.replace(20, 2, QByteArray("\x55\x55", 2));
            ScrambleHeader(wav, ScrambledKind::Wav);
            QFile file(StoredRecitationFileName(SoundFolder, 1, bad));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size());
        }

        frmLearning &w = open(1);
        chooseTo(w, 1, 3);
        QVERIFY(w.cmbRepetition->SetText(QStringLiteral("2")));
        QStringList said;
        connect(&w.CurrentLesson(), &Lesson::Recited, this,
                [&](qint16 s, qint16 a, int n) { said << QStringLiteral("%1:%2#%3").arg(s).arg(a).arg(n); });
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        WAIT_VERIFY(!frmLearning::LessonRunning);
        SoundFolder = data;
        QCOMPARE(said.join(u' '), recited);
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), unplayable);
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
        QVERIFY(!w.picScrollBox->isVisible());
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QVERIFY(!w.MP1->Reciting());
        const QStringList entries = TestFiles::LogEntries();
        QCOMPARE(entries.size(), 1);
        const QString &entry = entries.first();
        QVERIFY2(entry.contains(StoredRecitationFileName(sounds.path() + u'/', 1, bad)), qPrintable(entry));
        if (!missing)
            QVERIFY2(entry.contains(QStringLiteral("MediaPlayer")), qPrintable(entry));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Surath Number")), QStringLiteral("1"));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Surath Name")), GetSurathName(1, QStringLiteral("English")));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Ayath Number")), QString::number(bad));
    }

    // Without a sound output Start starts, and the player's answer stops
    // the lesson with the no-sound-card message, shown once; the lesson
    // stays on its first ayah and says nothing is recited. What happens
    // while the message is up must not break the window: a second Start
    // meets no sound output again (said once it is answered, after the
    // first message), and a window closed meanwhile is left alone.
    void noSoundOutput_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << "";
        QTest::newRow("Start again") << "click";
        QTest::newRow("window closed") << "close";
    }
    void noSoundOutput()
    {
        QFETCH(QString, meanwhile);
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        PrivateSoundServer::UseNone();
        WAIT_VERIFY(RecitationThreads::Gone());
        frmLearning &w = open(1);
        chooseTo(w, 1, 3);
        QPointer<frmLearning> window(&w);
        QStringList boxes;
        SetMessageBoxHook([&](frmMessageBox &box) {
            boxes << box.Tag;
            if (boxes.size() == 1 && window) {
                if (meanwhile == QLatin1String("click")) {
                    window->imgRecitation_Click();
                } else if (meanwhile == QLatin1String("close")) {
                    window->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            }
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        w.imgRecitation_Click();
        QVERIFY(boxes.isEmpty()); // nothing waits for the server
        const int expected = meanwhile == QLatin1String("click") ? 2 : 1;
        WAIT_COMPARE(boxes.size(), expected);
        WAIT_VERIFY(!frmLearning::LessonRunning);
        SetMessageBoxHook(nullptr);
        qputenv("PULSE_SERVER", suiteServer);
        QCOMPARE(boxes, QStringList(expected, NoSoundCardText));
        QVERIFY(!frmLearning::ReciteOnChange);
        if (meanwhile == QLatin1String("close")) {
            // Freed once the handler that was running has ended.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(window.isNull());
            QCOMPARE(homeShown, 1);
            return;
        }
        QVERIFY(window);
        QVERIFY(!w.CurrentLesson().Running());
        QVERIFY(!w.MP1->Reciting());
        QVERIFY(!w.picScrollBox->isVisible());
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QCOMPARE(w.lblReciting->text().trimmed(), QString());
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("1:1"));
    }

    void fromAfterToWithinASurah()
    {
        frmLearning &w = open(2);
        QVERIFY(w.cmbAyathNumberFrom->SetText(QStringLiteral("4")));
        chooseTo(w, 2, 2);
        w.imgRecitation_Click();
        QCOMPARE(w.cmbAyathNumberTo->Text(), QStringLiteral("4"));
        QCOMPARE(frmLearning::ToAyath, qint16(4));
        WAIT_VERIFY(!frmLearning::LessonRunning);
        QCOMPARE(frmLearning::CurrentSurath, qint16(2));
        QCOMPARE(frmLearning::CurrentAyath, qint16(4));
    }

    void surathModeReadsTheWholeSurah()
    {
        frmLearning &w = open(1);
        chooseTo(w, 9, 1);   // ignored in Surath mode
        QVERIFY(w.cmbSurathNumberFrom->SetText(QStringLiteral("3")));
        // An ayah chosen before the switch does not cut the surah short.
        QVERIFY(w.cmbAyathNumberFrom->SetText(QStringLiteral("3")));
        w.optSurath->setChecked(true);
        w.imgRecitation_Click();
        QCOMPARE(frmLearning::FromSurath, qint16(3));
        QCOMPARE(frmLearning::FromAyath, qint16(1));
        QCOMPARE(frmLearning::ToSurath, qint16(3));
        QCOMPARE(frmLearning::ToAyath, GetTotalAyaths(3));
        QVERIFY(frmLearning::LessonRunning);
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("3:1"));
        w.imgRecitation_Click();
        QVERIFY(!frmLearning::LessonRunning);
    }

    void malayalamInterface()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        frmLearning &w = open(2);
        QCOMPARE(w.ShownBackground(), QStringLiteral("picBackMalayalam"));
        QCOMPARE(w.Title1Picture(), QStringLiteral("picStartingAyaMalayalam"));
        QCOMPARE(w.optRange->text(), FontBytesToDisplay(GetMessage(9)));
        QCOMPARE(w.optSurath->text(), FontBytesToDisplay(GetMessage(10).trimmed() + QLatin1Char(' ')));
        QCOMPARE(w.lblRepetition->text(), FontBytesToDisplay(GetMessage(11)));
        QCOMPARE(w.lblAyathNumberTo->text(), FontBytesToDisplay(GetMessage(16)));
        QCOMPARE(w.lblTime->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(w.Button(QStringLiteral("imgExit"))->x(), 1050 / 15);
        QCOMPARE(w.Button(QStringLiteral("imgHelp"))->x(), 1050 / 15);
        QCOMPARE(w.cmbSurathNameFrom->Text(), FontBytesToDisplay(GetSurathName(2, QStringLiteral("Malayalam"))));
        // The name list drives the number list in Malayalam too.
        QVERIFY(w.cmbSurathNameFrom->SetText(FontBytesToDisplay(GetSurathName(4, QStringLiteral("Malayalam")))));
        QCOMPARE(w.cmbSurathNumberFrom->Text(), QStringLiteral("4"));
        w.optSurath->setChecked(true);
        QCOMPARE(w.Title1Picture(), QStringLiteral("picSelectSuraMalayalam"));
        w.imgRecitation_Click();
        QCOMPARE(w.lblReciting->text(), FontBytesToDisplay(GetMessage(5) + QStringLiteral("4") + GetMessage(6) +
                                                            QStringLiteral(" 1")));
        w.imgRecitation_Click();
        QVERIFY(!GetMessage(32).isEmpty());
        QCOMPARE(w.lblReciting->text(), FontBytesToDisplay(GetMessage(32)));
        QVERIFY(!frmLearning::LessonRunning);
    }

    void captionsAreReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        for (const char *language : {"English", "Malayalam"})
            for (const char *state : {"range", "surah", "lesson"})
                QTest::addRow("%s %s", language, state) << QString::fromLatin1(language) << QString::fromLatin1(state);
    }

    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QFETCH(QString, state);
        QVERIFY(UseInterfaceLanguage(language));
        // Three-digit numbers make the longest status line.
        frmLearning &w = open(LastSurath);
        if (state == QLatin1String("surah"))
            w.optSurath->setChecked(true);
        QTemporaryDir sounds;
        if (state != QLatin1String("lesson")) {
            // Al-Baqarah's last ayah in both ayah lists: three digits whole.
            HoldTheLongestSurahsAyahs(*w.cmbAyathNumberFrom);
            HoldTheLongestSurahsAyahs(*w.cmbAyathNumberTo);
        } else {
            // A recitation of three seconds: the second one's status stands
            // that long.
            SoundFolder = sounds.path() + QLatin1Char('/');
            QByteArray wav = MakeToneWav(3000);
            ScrambleHeader(wav, ScrambledKind::Wav);
            QVERIFY(WriteFileBytes(StoredRecitationFileName(SoundFolder, LastSurath, 1), wav));
            QVERIFY(w.cmbRepetition->SetText(QStringLiteral("2")));
            w.imgRecitation_Click();
            QVERIFY(frmLearning::LessonRunning);
            WAIT_VERIFY(w.lblReciting->text().endsWith(QStringLiteral("( 2 )")));
        }
        VERIFY_CAPTIONS(w, language);
        if (frmLearning::LessonRunning)
            w.imgRecitation_Click();
    }

    void helpAndMinimiseLeaveTheLessonRunning()
    {
        int help = 0;
        RegisterWindowShower(QStringLiteral("frmHelpWindow"), [&help] { ++help; });
        frmLearning &w = open(1);
        QVERIFY(w.cmbSeconds->SetText(QStringLiteral("60")));
        w.imgRecitation_Click();
        QTest::keyClick(w.windowHandle(), Qt::Key_F1);
        QCOMPARE(help, 1);
        QVERIFY(!w.isVisible());
        QVERIFY(frmLearning::LessonRunning);
        WAIT_COMPARE(w.CurrentLesson().CurrentState(), Lesson::State::Pause);
        // Back from help: nothing changes in the window.
        w.show();
        w.Form_Activate();
        QVERIFY(frmLearning::LessonRunning);
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("1:1"));
        QCOMPARE(ActiveWindow, QStringLiteral("Learning"));
        w.imgMinimize_Click();
        QVERIFY(frmLearning::LessonRunning);
        w.imgRecitation_Click();
        RegisterWindowShower(QStringLiteral("frmHelpWindow"), {});
    }

    void stopDuringAPauseAndStartAfresh()
    {
        frmLearning &w = open(1);
        chooseTo(w, 1, 3);
        QVERIFY(w.cmbSeconds->SetText(QStringLiteral("60")));
        w.imgRecitation_Click();
        WAIT_COMPARE(w.CurrentLesson().CurrentState(), Lesson::State::Pause);
        // The window goes on handling events during the pause: Alt+S stops.
        QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::AltModifier);
        QVERIFY(!frmLearning::LessonRunning);
        QCOMPARE(w.CurrentLesson().CurrentState(), Lesson::State::Idle);
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
        QVERIFY(!w.picScrollBox->isVisible());
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QVERIFY(!w.MP1->Reciting());
        // The pause's silence leaves the server with the lesson.
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
        // A new Start begins again at the From ayah, and runs whole: nothing
        // of the old lesson comes into it.
        QStringList recited;
        connect(&w.CurrentLesson(), &Lesson::Recited, this,
                [&](qint16 s, qint16 a, int n) { recited << QStringLiteral("%1:%2#%3").arg(s).arg(a).arg(n); });
        QVERIFY(w.cmbSeconds->SetText(QStringLiteral("0")));
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("1:1"));
        QCOMPARE(frmLearning::AyathWaitSeconds, qint16(0));
        WAIT_VERIFY(!frmLearning::LessonRunning);
        QCOMPARE(recited.join(u' '), QStringLiteral("1:1#1 1:2#1 1:3#1"));
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("1:3"));
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
    }

    // Stopped in the middle of a lesson, the player holding the ayahs to
    // come, and started again at once: the new lesson takes nothing of the
    // old one's reports (its ayah's end, the ayahs it had coming) and runs
    // whole from its From ayah.
    void stopMidLessonAndStartAgainAtOnce()
    {
        frmLearning &w = open(1);
        chooseTo(w, 1, 3);
        QStringList recited;
        bool stopped = false;
        connect(&w.CurrentLesson(), &Lesson::Recited, this, [&](qint16 s, qint16 a, int n) {
            recited << QStringLiteral("%1:%2#%3").arg(s).arg(a).arg(n);
            // Stop as the second recitation comes.
            if (recited.size() == 2 && !stopped) {
                stopped = true;
                w.imgRecitation_Click();
            }
        });
        w.imgRecitation_Click();
        WAIT_VERIFY(stopped);
        QVERIFY(!frmLearning::LessonRunning);
        QCOMPARE(recited.join(u' '), QStringLiteral("1:1#1 1:2#1"));
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
        recited.clear();
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QCOMPARE(Place(w.cmbSurathNumberTemp, w.cmbAyathNumberTemp), QStringLiteral("1:1"));
        WAIT_VERIFY(!frmLearning::LessonRunning);
        QCOMPARE(recited.join(u' '), QStringLiteral("1:1#1 1:2#1 1:3#1"));
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Not Reciting"));
    }

    void escapeStopsThenCloses()
    {
        frmLearning &w = open(1);
        QPointer<frmLearning> window(&w);
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        QVERIFY(!frmLearning::LessonRunning);
        QVERIFY(w.isVisible());
        QCOMPARE(homeShown, 0);
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QCOMPARE(homeShown, 1);
    }

    void lockedFromListsPassTheFocus()
    {
        frmLearning &w = open(1);
        w.activateWindow();
        w.imgRecitation_Click();
        w.cmbSurathNumberFrom->setFocus();
        WAIT_VERIFY(w.txtFocus->hasFocus() || !w.isActiveWindow());
        QVERIFY(!w.cmbSurathNumberFrom->hasFocus());
        w.imgRecitation_Click();
    }

    void closingEndsTheLesson_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("inPause");
        for (const char *route : {"imgExit", "imgClose", "close", "unload"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 while reciting").arg(QLatin1String(route))))
                << QString::fromLatin1(route) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 in a pause").arg(QLatin1String(route))))
                << QString::fromLatin1(route) << true;
        }
    }

    void closingEndsTheLesson()
    {
        QFETCH(QString, route);
        QFETCH(bool, inPause);
        frmLearning &w = open(1);
        QPointer<frmLearning> window(&w);
        chooseTo(w, 1, 3);
        QVERIFY(w.cmbSeconds->SetText(QStringLiteral("60")));
        int recitations = 0;
        connect(&w.CurrentLesson(), &Lesson::Recited, this, [&] { ++recitations; });
        w.imgRecitation_Click();
        WAIT_COMPARE(recitations, 1);
        if (inPause)
            WAIT_COMPARE(w.CurrentLesson().CurrentState(), Lesson::State::Pause);
        // The lesson's sound is at the server, in its pauses too.
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 1);
        QCOMPARE(recitations, 1);
        if (route == QLatin1String("close"))
            w.close();
        else if (route == QLatin1String("unload"))
            w.Unload();
        else
            w.ClickButton(route);
        QVERIFY(!frmLearning::LessonRunning);
        QVERIFY(!frmLearning::ReciteOnChange);
        QCOMPARE(homeShown, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        // Nothing of the lesson goes on: its sound leaves the server; and
        // the window does not come back.
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
        QCOMPARE(recitations, 1);
        QVERIFY(!Forms::Exists<frmLearning>());
        QCOMPARE(homeShown, 1);
    }

    // Closed or destroyed outright while an ayah of a lesson plays: nothing
    // waiting in the event queue runs into the window while it is torn down.
    void goneWhileReciting_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("closed") << QStringLiteral("close");
        QTest::newRow("destroyed") << QStringLiteral("delete");
    }
    void goneWhileReciting()
    {
        QFETCH(QString, route);
        frmLearning &w = open(1);
        chooseTo(w, 1, 3);
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QVERIFY(w.MP1->Reciting());
        const QString problem = WindowTest::TearDownProblem(w, [&] {
            if (route == QLatin1String("close"))
                w.close();
            else
                delete &w;
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void closingReturnsToTheCallingWindow_data()
    {
        QTest::addColumn<QString>("calling");
        QTest::addColumn<bool>("search");
        QTest::newRow("home") << "HomeWindow" << false;
        QTest::newRow("search") << "SearchWindow" << true;
        QTest::newRow("images and videos: home") << "Image-Video" << false;
        QTest::newRow("empty: home") << "" << false;
    }

    void closingReturnsToTheCallingWindow()
    {
        QFETCH(QString, calling);
        QFETCH(bool, search);
        frmLearning &w = open(1);
        CallingWindow = calling;
        w.imgExit_Click();
        QCOMPARE(homeShown, search ? 0 : 1);
        QCOMPARE(Forms::Exists<frmSearch>() && Forms::Get<frmSearch>().isVisible(), search);
    }

    void fieldsOutliveTheWindow()
    {
        frmLearning &w = open(1);
        QVERIFY(w.cmbRepetition->SetText(QStringLiteral("3")));
        w.imgRecitation_Click();
        w.imgRecitation_Click();
        w.imgExit_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frmLearning::RepetitionCount, qint16(3));
        // The next opening starts from the defaults of an opening again.
        frmLearning &again = open(1);
        QCOMPARE(again.cmbRepetition->Text(), QStringLiteral("1"));
        QCOMPARE(frmLearning::RepetitionCount, qint16(3));
    }

    void viewportAndDragScrolling()
    {
        frmLearning &w = open(1);
        w.imgRecitation_Click();
        QCoreApplication::processEvents();
        // As wide as the page beside the vertical bar; 6015 twips high.
        QCOMPARE(w.picScrollBox->viewport()->width(), w.picClient->width());
        QVERIFY(!w.m_cScroll->Visible(0));
        QCOMPARE(w.picScrollBox->height(), 401);
        QVERIFY(w.picClient->height() > w.picScrollBox->height());
        QVERIFY(w.m_cScroll->Visible(1));
        w.m_cScroll->SetValue(1, 0);
        // The pointer held 10 mm above the press point: 5 pixels down a move.
        w.picClient_MouseDown(Qt::LeftButton, 40.0);
        QCOMPARE(frmLearning::DragStartY, qint16(40));
        w.picClient_MouseMove(Qt::LeftButton, 30.0);
        QCOMPARE(w.m_cScroll->Value(1), 5);
        w.picClient_MouseMove(Qt::LeftButton, 30.0);
        QCOMPARE(w.m_cScroll->Value(1), 10);
        QCOMPARE(w.picClient->y(), -10);
        w.picClient_MouseUp(Qt::LeftButton);
        // Without the left button nothing scrolls.
        w.picClient_MouseMove(Qt::NoButton, 0.0);
        QCOMPARE(w.m_cScroll->Value(1), 10);
        w.imgRecitation_Click();
    }

    // While a lesson runs, the page viewport covers the selection panel
    // whole: no strip of it, nor of its line, shows beside the viewport.
    void lessonViewportCoversTheSelectionPanel()
    {
        frmLearning &w = open(1);
        w.imgRecitation_Click();
        QVERIFY(frmLearning::LessonRunning);
        QCoreApplication::processEvents();
        const QRect viewport = w.picScrollBox->geometry();
        const auto said = [](const QRect &r) {
            return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
        };
        int under = 0;
        for (const Skin::Panel &panel : w.BackgroundDesign().panels) {
            const QRect drawn(panel.twips.x() / 15, panel.twips.y() / 15, panel.twips.width() / 15,
                              panel.twips.height() / 15);
            if (!drawn.intersects(viewport))
                continue;
            ++under;
            QVERIFY2(viewport.contains(drawn), qPrintable(QStringLiteral("the panel (%1) shows beside the viewport (%2)")
                                                              .arg(said(drawn), said(viewport))));
        }
        QCOMPARE(under, 1);
        w.imgRecitation_Click();
    }

    void startButtonShowsTheLessonState()
    {
        frmLearning &w = open(1);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        w.BackgroundMouseMove();
        w.ButtonMouseMove(QStringLiteral("imgRecitation"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationAfter"));
        w.BackgroundMouseMove();
        w.imgRecitation_Click();
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationDown"));
        // During a lesson the button is a Stop button: its held picture
        // carries the stop sign, not a pressed Play triangle.
        const QSize size = w.Button(QStringLiteral("imgRecitation"))->size();
        const QImage shown = w.Picture(QStringLiteral("picRecitationDown")).toImage();
        QCOMPARE(shown, Skin::Button({.glyph = Skin::Glyph::Stop, .held = true}, size).down[0].toImage());
        QVERIFY(shown != Skin::Button({.glyph = Skin::Glyph::Play, .held = true}, size).down[0].toImage());
        // While a lesson runs the button keeps its Stop picture under the pointer.
        w.ButtonMouseMove(QStringLiteral("imgRecitation"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationDown"));
        w.BackgroundMouseMove();
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationDown"));
        w.imgRecitation_Click();
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        // The help button lights its red bullet.
        w.ButtonMouseMove(QStringLiteral("imgHelp"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgHelp")), QStringLiteral("picHelpAfterEnglish"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRedButtonHelp")), QStringLiteral("picRedButton"));
        w.BackgroundMouseMove();
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRedButtonHelp")), QString());
    }

    // The Down key goes to the focused list only while the viewport is
    // hidden; while a lesson shows the page, the page takes it.
    void downKeyGoesToTheListOnlyWithoutThePage()
    {
        frmLearning &w = open(1);
        w.activateWindow();
        w.cmbSeconds->setFocus();
        QTest::keyClick(w.cmbSeconds, Qt::Key_Down);
        QCOMPARE(w.cmbSeconds->Text(), QStringLiteral("1"));
        w.imgRecitation_Click();
        QCoreApplication::processEvents();
        QVERIFY(w.picScrollBox->isVisible());
        w.m_cScroll->SetValue(1, 0);
        w.cmbSeconds->setFocus();
        QTest::keyClick(w.cmbSeconds, Qt::Key_Down);
        QCOMPARE(w.m_cScroll->Value(1), 7);
        QCOMPARE(w.cmbSeconds->Text(), QStringLiteral("1"));
        w.imgRecitation_Click();
    }

    void scrollKeysMoveThePage()
    {
        frmLearning &w = open(1);
        w.imgRecitation_Click();
        QCoreApplication::processEvents();
        const qint32 before = w.m_cScroll->Value(1);
        w.ScrollKey(VbKey::Down);
        if (w.m_cScroll->Max(1) > before)
            QCOMPARE(w.m_cScroll->Value(1), before + 7);
        w.m_cScroll->SetValue(1, 0);
        w.ScrollKey(VbKey::Up);
        QCOMPARE(w.m_cScroll->Value(1), 0);
        QCOMPARE(w.picClient->y(), 0);
        w.imgRecitation_Click();
    }
};

QTEST_MAIN(TestLearningWindow)
#include "test_learning_window.moc"
