// The Malayalam reading window on the tiny sample data folder, with real
// widgets and the real player: opening at a start position, next and
// previous, the two surah lists, highlighting, topic labels, recitation and
// the return to the calling window.
#include "CaptionCheck.h"
#include "support/ReadingWindowTestSupport.h"
#include "support/WindowTestSupport.h"
#include "core/ErrorLog.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/PagePicture.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "core/ScrollBars.h"
#include "core/WindowHooks.h"
#include "media/frmImagesAndVideos.h"
#include "media/frmQuickMedia.h"
#include "platform/DropDownList.h"
#include "platform/MediaPlayer.h"
#include "platform/PlatformFacts.h"
#include "platform/RichTextBox.h"
#include "reading/InfoWindowHooks.h"
#include "reading/frmMalayalamTranslation.h"
#include "search/frmSearch.h"
#include "support/TestFiles.h"
#include "PrivateSoundServer.h"
#include "ProcessThreads.h"
#include "support/Waits.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QScrollBar>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class Facts : public PlatformFacts
{
public:
    explicit Facts(bool sound) : m_sound(sound) {}
    bool HasSoundOutput() const override { return m_sound; }

private:
    bool m_sound;
};

} // namespace

class TestMalayalamWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateSoundServer> server;
    QSet<QString> threadsAtStart;
    QTemporaryDir logDir;
    QString programFolder;
    int homeShown = 0;
    QList<int> ends;

    frmMalayalamTranslation &open(qint16 surath, qint16 ayath)
    {
        StartSurathNumber = surath;
        StartAyathNumber = ayath;
        frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
        w.show();
        w.Form_Activate();
        return w;
    }

    static QString shown(const frmMalayalamTranslation &w)
    {
        return w.cmbSurathNumber->Text() + u':' + w.cmbAyathNumber->Text();
    }

private slots:
    void initTestCase()
    {
        // Recitation plays on a sound server, as users' machines have one.
        QString why;
        QVERIFY2(PrivateSoundServer::Ensure(server, &why), qPrintable(why));
        QVERIFY(!QMediaDevices::defaultAudioOutput().isNull());
        threadsAtStart = ProcessThreads::Baseline();
        programFolder = ReadingTestData::TinyProgramFolder();
        if (programFolder.isEmpty())
            QSKIP("The tiny sample data folder has not been built");
    }

    void init()
    {
        ResetGlobalState();
        LogFolder = logDir.path() + QLatin1Char('/');
        QFile::remove(LogFilePath());
        QVERIFY(ReadingTestData::OpenDataFolder(programFolder));
        SetPlatform(std::make_unique<Facts>(true));
        ends.clear();
        SetEndProgramHandler([this](int code) { ends << code; });
        homeShown = 0;
        RegisterWindowShower(QStringLiteral("HomeWindow"), [this] { ++homeShown; });
    }

    void cleanup()
    {
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegisterWindowShower(QStringLiteral("HomeWindow"), {});
        SetPlatform(nullptr);
        QVERIFY(ends.isEmpty());
    }

    // The program ends with no thread of the media libraries left running.
    void cleanupTestCase()
    {
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void opensAtTheStartPosition()
    {
        const qint16 total = GetTotalAyaths(2);
        QVERIFY(total >= 3);
        frmMalayalamTranslation &w = open(2, 3);
        QCOMPARE(shown(w), QStringLiteral("2:3"));
        QCOMPARE(w.cmbSurathName->Text(), GetSurathName(2, QStringLiteral("English")));
        QCOMPARE(w.cmbAyathNumber->ListCount(), int(total));
        QCOMPARE(w.lblTotalAyaths->text(), QString::number(total));
        QCOMPARE(w.CurrentSurath, qint16(2));
        QCOMPARE(w.CurrentAyath, qint16(3));
        QCOMPARE(StartAyathNumber, qint16(0));
        QVERIFY(w.chkRecitation->isChecked());
        QVERIFY(!w.ReciteActive);
        QCOMPARE(ActiveWindow, QStringLiteral("MalayalamTranslation"));
        // A line break and five blanks before every ayah but the first.
        const QString text = DisplayToFontBytes(w.txtMalayalamTranslation->Text());
        QCOMPARE(text, QStringLiteral("\n     ") + GetTranslation(2, 3, QStringLiteral("Malayalam")).replace(
                                                       QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(w.picClient->HasPicture());
    }

    void firstAyahHasNoIndent()
    {
        frmMalayalamTranslation &w = open(2, 1);
        QCOMPARE(shown(w), QStringLiteral("2:1"));
        const QString text = DisplayToFontBytes(w.txtMalayalamTranslation->Text());
        QVERIFY(text.startsWith(u'\n'));
        QVERIFY(!text.startsWith(QStringLiteral("\n ")));
    }

    void nextAndPrevious()
    {
        const qint16 last1 = GetTotalAyaths(1);
        const qint16 last113 = GetTotalAyaths(113);
        const qint16 last114 = GetTotalAyaths(114);
        frmMalayalamTranslation &w = open(1, 1);
        // At 1:1 Previous does nothing.
        w.imgPreviousAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("1:1"));
        w.imgNextAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("1:2"));
        w.imgPreviousAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("1:1"));
        // Across the end of a surah, both ways.
        QVERIFY(w.cmbAyathNumber->SetText(QString::number(last1)));
        QSignalSpy shows(w.cmbAyathNumber, &DropDownList::Click);
        w.imgNextAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("2:1"));
        QCOMPARE(w.cmbSurathName->Text(), GetSurathName(2, QStringLiteral("English")));
        QCOMPARE(shows.count(), 1);   // ayah 1 is shown once
        w.imgPreviousAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("1:") + QString::number(last1));
        QCOMPARE(w.CurrentSurath, qint16(1));
        QCOMPARE(w.CurrentAyath, last1);
        // The last ayah of the book: recitation stops, the ayah stays.
        QVERIFY(w.cmbSurathNumber->SetText(QStringLiteral("114")));
        QVERIFY(w.cmbAyathNumber->SetText(QString::number(last114)));
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        w.imgNextAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("114:") + QString::number(last114));
        QVERIFY(!w.ReciteActive && !w.ReciteOnChange);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QVERIFY(w.MP1->FileName().isEmpty());
        // Previous from 114:1 reaches the last ayah of 113.
        QVERIFY(w.cmbAyathNumber->SetText(QStringLiteral("1")));
        w.imgPreviousAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("113:") + QString::number(last113));
    }

    void keysMoveThroughTheBook()
    {
        frmMalayalamTranslation &w = open(1, 1);
        w.PreviewKey('N', ShiftAlt);
        QCOMPARE(shown(w), QStringLiteral("1:2"));
        w.PreviewKey('N', ShiftAlt | ShiftShift);   // Alt+Shift+N does nothing
        QCOMPARE(shown(w), QStringLiteral("1:2"));
        w.PreviewKey('P', ShiftAlt);
        QCOMPARE(shown(w), QStringLiteral("1:1"));
    }

    void keyTable()
    {
        int help = 0, preface = 0;
        RegisterWindowShower(QStringLiteral("frmHelpWindow"), [&help] { ++help; });
        RegisterWindowShower(QStringLiteral("frmPreface"), [&preface] { ++preface; });
        QList<std::pair<qint16, QString>> info;
        ShowSurathInfo = [&info](qint16 s, const QString &language) { info.append({s, language}); };
        frmMalayalamTranslation &w = open(1, 1);
        // Media hidden: Alt+M does nothing.
        QVERIFY(!w.Button(QStringLiteral("imgMedia"))->isVisible());
        w.PreviewKey('M', ShiftAlt);
        QVERIFY(!frmQuickMedia::Current());
        // Alt+C toggles continuous recitation only.
        w.PreviewKey('C', ShiftAlt);
        QVERIFY(!w.chkRecitation->isChecked());
        QVERIFY(!w.ReciteActive);
        // Alt+S opens the surah information in the interface language.
        w.PreviewKey('S', ShiftAlt);
        QCOMPARE(info.size(), 1);
        QCOMPARE(info[0].first, qint16(1));
        QCOMPARE(info[0].second, QStringLiteral("English"));
        // Ctrl+Shift+P is not the preface; Ctrl+P is.
        w.PreviewKey('P', ShiftCtrlShift);
        QCOMPARE(preface, 0);
        w.show();
        w.PreviewKey('P', ShiftCtrl);
        QCOMPARE(preface, 1);
        QVERIFY(!w.isVisible());
        // F1 opens help whatever the shift state.
        w.show();
        w.PreviewKey(VbKey::F1, ShiftShift);
        QCOMPARE(help, 1);
        QVERIFY(!w.isVisible());
        ShowSurathInfo = [](qint16, const QString &) {};
        RegisterWindowShower(QStringLiteral("frmHelpWindow"), {});
        RegisterWindowShower(QStringLiteral("frmPreface"), {});
    }

    void opensInTheMalayalamInterface()
    {
        InterfaceLanguage = QStringLiteral("Malayalam");
        frmMalayalamTranslation &w = open(2, 1);
        QCOMPARE(shown(w), QStringLiteral("2:1"));
        const QString name = GetSurathName(2, QStringLiteral("Malayalam"));
        QCOMPARE(DisplayToFontBytes(w.cmbSurathName->Text()), name);
        QVERIFY(DisplayToFontBytes(w.lblSurathName->text()).startsWith(name));
        QCOMPARE(w.lblSurathName->font().family(), QString::fromLatin1(MalayalamFontName));
        QCOMPARE(w.ShownBackground(), QStringLiteral("picBackMalayalam"));
        QCOMPARE(w.lblTotalAyaths->pos(), QPoint(161, 90));
        QCOMPARE(w.Button(QStringLiteral("imgExit"))->x(), 604);
        QCOMPARE(w.Button(QStringLiteral("imgHelp"))->x(), 720);
        QCOMPARE(w.lblSurathName->x(), 86);
        // The name list drives the number list in Malayalam too.
        QVERIFY(w.cmbSurathName->SetText(FontBytesToDisplay(GetSurathName(114, QStringLiteral("Malayalam")))));
        QCOMPARE(shown(w), QStringLiteral("114:1"));
    }

    void captionsAreReadable_data()
    {
        AddLanguageRows();
    }
    void captionsAreReadable()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        // The surah with the longest name shows the longest caption.
        frmMalayalamTranslation &w = open(SurathWithLongestName(language), 1);
        VERIFY_CAPTIONS(w, language);
    }

    // A scroll key scrolls the page and moves no list: pressed to scroll,
    // it never takes the reader to another surah or ayah.
    void scrollKeysScrollThePageAndMoveNoList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("scrolled");   // the vertical value from 7 after the key
        QTest::newRow("Down, number list") << "cmbSurathNumber" << int(Qt::Key_Down) << 14;
        QTest::newRow("Page Down, number list") << "cmbSurathNumber" << int(Qt::Key_PageDown) << -1;
        QTest::newRow("Up, name list") << "cmbSurathName" << int(Qt::Key_Up) << 0;
        QTest::newRow("Page Up, ayah list") << "cmbAyathNumber" << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Down, ayah list") << "cmbAyathNumber" << int(Qt::Key_Down) << 14;
    }
    void scrollKeysScrollThePageAndMoveNoList()
    {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(int, scrolled);
        frmMalayalamTranslation &w = open(2, 3);
        w.activateWindow();
        DropDownList *focused = w.findChild<DropDownList *>(list);
        QVERIFY(focused);
        focused->setFocus();
        w.m_cScroll->SetValue(1, 7);
        QVERIFY(w.m_cScroll->Visible(1));
        QTest::keyClick(focused, Qt::Key(key));
        QCOMPARE(w.m_cScroll->Value(1), scrolled >= 0 ? scrolled : 7 + w.m_cScroll->LargeChange(1));
        QCOMPARE(w.picClient->y(), -w.m_cScroll->Value(1));
        QCOMPARE(shown(w), QStringLiteral("2:3"));
        QCOMPARE(w.cmbSurathName->Text(), GetSurathName(2, QStringLiteral("English")));
        // Other keys still reach the list.
        if (list == QLatin1String("cmbAyathNumber")) {
            QTest::keyClick(focused, Qt::Key_End);
            QCOMPARE(w.cmbAyathNumber->Text(), QString::number(GetTotalAyaths(2)));
        }
    }

    void returningFromHelpKeepsTheAyah()
    {
        frmMalayalamTranslation &w = open(2, 3);
        w.imgRecite_Click();
        w.hide();
        w.show();
        w.Form_Activate();
        QCOMPARE(shown(w), QStringLiteral("2:3"));
        QVERIFY(!w.chkRecitation->isChecked());
        QCOMPARE(ActiveWindow, QStringLiteral("MalayalamTranslation"));
    }

    void listsFollowEachOther()
    {
        frmMalayalamTranslation &w = open(1, 1);
        QSignalSpy shows(w.cmbAyathNumber, &DropDownList::Click);
        // The number list drives the name list once, which does not drive back.
        QVERIFY(w.cmbSurathNumber->SetText(QStringLiteral("114")));
        QCOMPARE(w.cmbSurathName->Text(), GetSurathName(114, QStringLiteral("English")));
        QCOMPARE(shown(w), QStringLiteral("114:1"));
        QCOMPARE(shows.count(), 1);
        // A name chosen at once after it (no timer tick, no mouse move) is followed.
        QVERIFY(w.cmbSurathName->SetText(GetSurathName(2, QStringLiteral("English"))));
        QCOMPARE(shown(w), QStringLiteral("2:1"));
        QCOMPARE(w.cmbSurathName->Text(), GetSurathName(2, QStringLiteral("English")));
        QCOMPARE(shows.count(), 2);
        QVERIFY(w.Guards.NameComboMayDrive && w.Guards.NumberComboMayDrive);
    }

    void searchedWordIsHighlighted()
    {
        // A word of ayah 1:2's text, searched as a containing Malayalam word.
        const QString text = GetTranslation(1, 2, QStringLiteral("Malayalam"));
        QString word;
        for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
            if (part.size() >= 3 && !part.contains(u'(')) {
                word = part;
                break;
            }
        }
        QVERIFY(!word.isEmpty());
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistM") + word;
        frmMalayalamTranslation &w = open(1, 2);
        RichTextBox &box = *w.txtMalayalamTranslation;
        const int at = int(DisplayToFontBytes(box.Text()).indexOf(word));
        QVERIFY(at > 0);
        box.SetSelStart(at);
        box.SetSelLength(1);
        QCOMPARE(box.SelColor(), QColor(234, 34, 45));
        QVERIFY(box.SelBold());
        box.SetSelStart(0);
        box.SetSelLength(1);
        QCOMPARE(box.SelColor(), QColor(0, 0, 0));
        // Opened after the home window emptied the record: nothing is marked.
        Forms::Get<frmSearch>().Tag.clear();
        w.cmbAyathNumber_Click();
        box.SetSelStart(at);
        box.SetSelLength(1);
        QCOMPARE(box.SelColor(), QColor(0, 0, 0));
    }

    // Ayah 1 stands without an indent: its first word follows the line
    // break, with no blank before it, and is marked all the same (the word
    // alone), in a whole-word and a starting-with search.
    void aFirstAyahOpeningWithTheSearchedWordIsMarked_data()
    {
        QTest::addColumn<bool>("wholeWord");
        QTest::newRow("whole word") << true;
        QTest::newRow("starting with") << false;
    }
    void aFirstAyahOpeningWithTheSearchedWordIsMarked()
    {
        QFETCH(bool, wholeWord);
        qint16 surath = 1;
        QString word;
        for (; surath <= 114 && word.isEmpty(); ++surath) {
            const QString first = GetTranslation(surath, 1, QStringLiteral("Malayalam")).section(u' ', 0, 0);
            if (first.size() >= 3 && !first.contains(u'(') && !first.contains(u'.') && !first.contains(u','))
                word = first;
        }
        --surath;
        QVERIFY(!word.isEmpty());
        Forms::Get<frmSearch>().Tag = QStringLiteral("MerquistM ") + word + (wholeWord ? QStringLiteral(" ") : QString());
        frmMalayalamTranslation &w = open(surath, 1);
        RichTextBox &box = *w.txtMalayalamTranslation;
        const QString text = DisplayToFontBytes(box.Text());
        QVERIFY(text.startsWith(u'\n' + word));
        QString marked;
        for (int i = 1; i <= word.size() + 1; ++i) {
            box.SetSelStart(i);
            box.SetSelLength(1);
            marked += box.SelColor() == QColor(234, 34, 45) && box.SelBold() ? u'x' : u'.';
        }
        box.SetSelStart(0);
        // The blank after the word keeps the normal look.
        QCOMPARE(marked, QString(word.size(), u'x') + u'.');
        Forms::Get<frmSearch>().Tag.clear();
    }

    void sevenReferencesShowSixLabels()
    {
        frmMalayalamTranslation &w = open(1, 1);
        QFile::remove(LogFilePath());
        w.FillTopicLabel(QStringLiteral("a (1) b (2) (3) (4) (5) (6) (7)"));
        QVERIFY(!w.lblTopicNumbers[0]->isVisible());
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(w.lblTopicNumbers[i]->isVisible());
            QCOMPARE(w.lblTopicNumbers[i]->text(), QString::number(i));
            QCOMPARE(w.lblTopicNumbers[i]->property("topTwips").toInt(), 5715 + i * 340);
        }
        QCOMPARE(TestFiles::LogEntries().size(), 1);
        // A label opens its topic in Malayalam.
        QList<std::pair<int, QString>> opened;
        ShowExplanation = [&](qint16 topic, const QString &language) { opened.append({topic, language}); };
        w.lblTopicNumbers_Click(3);
        ShowExplanation = [](qint16, const QString &) {};
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].first, 3);
        QCOMPARE(opened[0].second, QStringLiteral("Malayalam"));
        // No reference hides them all.
        w.FillTopicLabel(QStringLiteral("plain"));
        for (QLabel *label : w.lblTopicNumbers)
            QVERIFY(!label->isVisible());
    }

    void continuousRecitationAdvances()
    {
        QVERIFY(GetTotalAyaths(1) >= 4);
        frmMalayalamTranslation &w = open(1, 1);
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Now Reciting Sura 1 Aya 1"));
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationDown"));
        // It goes on by itself, ayah after ayah (how many have passed when
        // this is seen depends on the machine's pace).
        WAIT_VERIFY(w.CurrentAyath >= 4);
        QVERIFY(w.ReciteActive);
        const qint16 reached = w.CurrentAyath;
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Now Reciting Sura 1 Aya %1").arg(reached));
        // With the box cleared, the ayah ends and recitation goes off.
        w.imgRecite_Click();
        QVERIFY(!w.chkRecitation->isChecked());
        WAIT_VERIFY(!w.ReciteActive);
        QCOMPARE(w.CurrentAyath, reached);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
    }

    // While an ayah plays in continuous recitation, the next ayah's sound is
    // queued behind it, also across the end of a surah, and is the one that
    // goes on; with the box clear nothing is queued, and clearing the box
    // takes the queued one off again.
    void nextAyahQueuedWhileOnePlays_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<bool>("lastOfSurah");
        QTest::addColumn<bool>("clearedWhilePlaying");
        QTest::newRow("next ayah") << true << false << false;
        QTest::newRow("first ayah of the next surah") << true << true << false;
        QTest::newRow("box clear") << false << false << false;
        QTest::newRow("box cleared while it plays") << true << false << true;
    }
    void nextAyahQueuedWhileOnePlays()
    {
        QFETCH(bool, continuous);
        QFETCH(bool, lastOfSurah);
        QFETCH(bool, clearedWhilePlaying);
        const qint16 surath = 1;
        const qint16 ayath = lastOfSurah ? GetTotalAyaths(1) : qint16(2);
        const qint16 nextSurath = lastOfSurah ? qint16(2) : surath;
        const qint16 nextAyath = lastOfSurah ? qint16(1) : qint16(ayath + 1);
        frmMalayalamTranslation &w = open(surath, ayath);
        if (!continuous)
            w.imgRecite_Click();
        const QString next = RecitationName(nextSurath, nextAyath);
        // What is queued when the ayah shown ends.
        int ended = 0;
        QString queuedAtEnd;
        connect(w.MP1, &MediaPlayer::EndOfStream, this, [&] {
            if (++ended == 1)
                queuedAtEnd = w.MP1->PreparedSound();
        });
        w.imgRecitation_Click();
        QCOMPARE(shown(w), QStringLiteral("%1:%2").arg(surath).arg(ayath));
        QCOMPARE(w.MP1->PreparedSound(), continuous ? next : QString());
        if (clearedWhilePlaying) {
            w.imgRecite_Click();
            QCOMPARE(w.MP1->PreparedSound(), QString());
        }
        WAIT_VERIFY(ended > 0);
        if (continuous && !clearedWhilePlaying) {
            QCOMPARE(queuedAtEnd, next);
            WAIT_COMPARE(shown(w), QStringLiteral("%1:%2").arg(nextSurath).arg(nextAyath));
            QCOMPARE(w.MP1->FileName(), next);
            QCOMPARE(w.MP1->PlayState(), 2);
        } else {
            QVERIFY(queuedAtEnd.isEmpty());
            WAIT_VERIFY(!w.ReciteActive);
            QCOMPARE(shown(w), QStringLiteral("%1:%2").arg(surath).arg(ayath));
        }
        if (w.ReciteActive)
            w.imgRecitation_Click();
        QCOMPARE(w.MP1->PreparedSound(), QString());
    }

    void lateEndOfAnEarlierClipSkipsNothing()
    {
        frmMalayalamTranslation &w = open(1, 1);
        w.imgRecitation_Click();
        w.imgNextAyath_Click();
        QCOMPARE(w.CurrentAyath, qint16(2));
        QVERIFY(w.MP1->PlayState() == 2);
        // The end of the first clip, delivered while the second one plays.
        // Only the window's handling of it runs here, not that of the end
        // of the second clip, which a slow machine may have reached meanwhile.
        emit w.MP1->EndOfStream(0);
        QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
        QCOMPARE(w.CurrentAyath, qint16(2));
        w.imgRecitation_Click();
    }

    void missingRecitationStopsContinuousRecitation()
    {
        QTemporaryDir empty;
        SoundFolder = empty.path() + QLatin1Char('/');
        frmMalayalamTranslation &w = open(1, 1);
        QFile::remove(LogFilePath());
        w.imgRecitation_Click();
        QVERIFY(!w.ReciteActive && !w.ReciteOnChange);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QVERIFY(!TestFiles::LogEntries().isEmpty());
    }

    void noSoundDeviceWarnsOnce()
    {
        SetPlatform(std::make_unique<Facts>(false));
        QStringList warnings;
        SetMessageBoxHook([&warnings](frmMessageBox &box) {
            warnings << box.Tag;
            box.ClickButton(QStringLiteral("imgOK"));
        });
        frmMalayalamTranslation &w = open(1, 1);
        w.imgRecitation_Click();
        QCOMPARE(warnings, QStringList{NoSoundCardText});
        QVERIFY(!w.ReciteActive && !w.ReciteOnChange);
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        // The next ayahs bring no warning.
        w.imgNextAyath_Click();
        w.imgNextAyath_Click();
        QCOMPARE(shown(w), QStringLiteral("1:3"));
        QCOMPARE(warnings.size(), 1);
        SetMessageBoxHook(nullptr);
    }

    void closedWhileTheNoSoundBoxIsUp()
    {
        // The box runs its own event loop: the window closed meanwhile (and
        // its deferred deletion run) must not leave the recitation step
        // writing into a freed window.
        SetPlatform(std::make_unique<Facts>(false));
        frmMalayalamTranslation &w = open(1, 1);
        QPointer<frmMalayalamTranslation> window(&w);
        bool wasOpenDuringTheBox = false;
        SetMessageBoxHook([window, &wasOpenDuringTheBox](frmMessageBox &box) {
            wasOpenDuringTheBox = !window.isNull();
            window->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            box.ClickButton(QStringLiteral("imgOK"));
        });
        w.imgRecitation_Click();
        SetMessageBoxHook(nullptr);
        QVERIFY(wasOpenDuringTheBox);
        QVERIFY(!Forms::Exists<frmMalayalamTranslation>());
        WAIT_VERIFY(window.isNull());
    }

    void mediaIconOpensQuickMediaAndStopsRecitation()
    {
        // Find an ayah with media.
        qint16 surath = 0, ayath = 0;
        for (qint16 s = 1; s <= 114 && !surath; ++s) {
            for (qint16 a = 1; a <= GetTotalAyaths(s) && !surath; ++a) {
                const auto record = GetAyathRecords(s, a);
                if (record && record->MediaDetails && *record->MediaDetails != QLatin1String("****")) {
                    surath = s;
                    ayath = a;
                }
            }
        }
        if (!surath)
            QSKIP("The tiny data folder has no ayah with media");
        frmMalayalamTranslation &w = open(surath, ayath);
        QVERIFY(w.Button(QStringLiteral("imgMedia"))->isVisible());
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QString seen;
        const auto answer = Waits::WhenReady(
            [] { return frmQuickMedia::Current() && frmQuickMedia::Current()->isVisible(); }, [&seen](bool shown) {
                if (!shown)
                    return;
                seen = frmQuickMedia::Current()->Tag;
                frmQuickMedia::Current()->close();
            });
        w.PreviewKey('M', ShiftAlt);
        QCOMPARE(seen, *GetAyathRecords(surath, ayath)->MediaDetails);
        QVERIFY(!w.ReciteActive);
    }

    void closeReturnsToTheCallingWindow_data()
    {
        QTest::addColumn<QString>("calling");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home") << QStringLiteral("HomeWindow") << QStringLiteral("home");
        QTest::newRow("empty") << QString() << QStringLiteral("home");
        QTest::newRow("unknown") << QStringLiteral("homewindow") << QStringLiteral("home");
        QTest::newRow("search") << QStringLiteral("SearchWindow") << QStringLiteral("frmSearch");
        QTest::newRow("library") << QStringLiteral("Image-Video") << QStringLiteral("frmImagesAndVideos");
    }
    void closeReturnsToTheCallingWindow()
    {
        QFETCH(QString, calling);
        QFETCH(QString, expected);
        frmMalayalamTranslation &w = open(1, 1);
        CallingWindow = calling;
        w.PreviewKey(VbKey::Escape, ShiftNone);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Forms::Exists<frmMalayalamTranslation>());
        if (expected == QLatin1String("home")) {
            QCOMPARE(homeShown, 1);
        } else if (expected == QLatin1String("frmSearch")) {
            QCOMPARE(homeShown, 0);
            QVERIFY(Forms::Get<frmSearch>().isVisible());
        } else {
            QCOMPARE(homeShown, 0);
            QVERIFY(Forms::Get<frmImagesAndVideos>().isVisible());
        }
    }

    void closingByAnyRouteStopsRecitation()
    {
        frmMalayalamTranslation &w = open(1, 1);
        w.imgRecitation_Click();
        QVERIFY(w.MP1->PlayState() == 2);
        MediaPlayer *player = w.MP1;
        QSignalSpy gone(&w, &QObject::destroyed);
        w.close();   // as the system would close it
        QVERIFY(player->FileName().isEmpty());
        QVERIFY(player->PlayState() != 2);
        QCOMPARE(homeShown, 1);
        WAIT_COMPARE(gone.count(), 1);
    }

    // Closed or destroyed outright while an ayah plays with the next one
    // queued: the sound stops, and nothing waiting in the event queue runs
    // into the window while it is torn down.
    void goneWhileReciting_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("closed") << QStringLiteral("close");
        QTest::newRow("unloaded") << QStringLiteral("unload");
        QTest::newRow("destroyed") << QStringLiteral("delete");
    }
    void goneWhileReciting()
    {
        QFETCH(QString, route);
        frmMalayalamTranslation &w = open(1, 1);
        w.imgRecitation_Click();
        QCOMPARE(w.MP1->PlayState(), 2);
        QVERIFY(!w.MP1->PreparedSound().isEmpty());
        const QString problem = WindowTest::TearDownProblem(w, [&] {
            if (route == QLatin1String("close"))
                w.close();
            else if (route == QLatin1String("unload"))
                w.Unload();
            else
                delete &w;
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void pageViewportShowsTheWholeWidthOfThePage()
    {
        frmMalayalamTranslation &w = open(1, 1);
        QVERIFY(w.m_cScroll->Visible(1));
        // Beside the vertical bar every column of the page shows, with no
        // horizontal bar needed to reach the last one.
        QCOMPARE(w.picScrollBox->viewport()->width(), w.picClient->width());
        QVERIFY(w.picScrollBox->viewport()->width() + w.m_cScroll->Bar(1)->width()
                <= w.picScrollBox->contentsRect().width());
        QVERIFY(!w.m_cScroll->Visible(0));
    }

    void pageViewportScrolls()
    {
        frmMalayalamTranslation &w = open(1, 1);
        cScrollBars &bars = *w.m_cScroll;
        // The range follows the page shown (pages may differ in height).
        const int overflow = w.picClient->height() - w.picScrollBox->contentsRect().height();
        QVERIFY(overflow >= 1);
        QCOMPARE(bars.Max(1), overflow);
        QVERIFY(!bars.Visible(0));
        bars.SetValue(1, 0);
        w.ScrollKey(VbKey::Down);
        QCOMPARE(bars.Value(1), 7);
        QCOMPARE(w.picClient->y(), -7);
        w.ScrollKey(VbKey::PageDown);
        QCOMPARE(bars.Value(1), 7 + bars.LargeChange(1));
        // Dragging: 10 mm above the start adds 5 at each move; a right button does nothing.
        bars.SetValue(1, 0);
        w.picClient_MouseDown(Qt::LeftButton, 50.0);
        QCOMPARE(w.DragStartY, qint16(50));
        w.picClient_MouseMove(Qt::LeftButton, 40.0);
        QCOMPARE(bars.Value(1), 5);
        w.picClient_MouseMove(Qt::LeftButton, 40.0);
        QCOMPARE(bars.Value(1), 10);
        w.picClient_MouseMove(Qt::RightButton, 20.0);
        QCOMPARE(bars.Value(1), 10);
        w.picClient_MouseUp(Qt::LeftButton);
    }
};

QTEST_MAIN(TestMalayalamWindow)
#include "test_malayalam_window.moc"
