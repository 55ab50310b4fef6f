// The Malayalam reading window on the tiny sample data folder, with real
// widgets and the real recitation player at the suite's sound server:
// opening at a start position, next and previous, the two surah lists,
// highlighting, topic labels, recitation (continuous and of one ayah, the
// continuous box changed while an ayah plays, recitations that cannot be
// played, samples that start late in the file) and the return to the
// calling window.
#include "CaptionCheck.h"
#include "GroundContrast.h"
#include "support/WindowTestSupport.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/PagePicture.h"
#include "core/ProgramExit.h"
#include "core/Recitation.h"
#include "core/ScrambledFiles.h"
#include "core/ScrollBars.h"
#include "core/WindowHooks.h"
#include "media/frmImagesAndVideos.h"
#include "media/frmQuickMedia.h"
#include "platform/DropDownList.h"
#include "platform/RichTextBox.h"
#include "reading/InfoWindowHooks.h"
#include "reading/frmMalayalamTranslation.h"
#include "search/frmSearch.h"
#include "support/TestFiles.h"
#include "PrivateSoundServer.h"
#include "RecitingWindowCase.h"
#include "RecitationThreads.h"
#include "support/Waits.h"
#include "recitation/ToneWav.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stores a recitation as the data folder keeps it: the WAV with its header
// scrambled.
bool StoreRecitation(const QString &folder, qint16 surath, qint16 ayath, QByteArray wav)
{
    ScrambleHeader(wav, ScrambledKind::Wav);
    return WriteFileBytes(StoredRecitationFileName(folder, surath, ayath), wav);
}

// The WAV with a LIST chunk of listBytes (an even number, 12 or more) put
// between its format and its data chunks: a comment of that size, as
// recording programs write, so that the samples start that much later.
QByteArray WithListChunk(QByteArray wav, int listBytes)
{
    auto u32 = [](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        return QByteArray(b, 4);
    };
    const qsizetype data = wav.indexOf("data", 12);
    const int comment = listBytes - 12;
    const QByteArray list = "LIST" + u32(quint32(listBytes)) + "INFO" + "ICMT" + u32(quint32(comment))
                            + QByteArray(comment - 1, 'c') + '\0';
    wav.insert(data, list);
    wav.replace(4, 4, u32(quint32(wav.size() - 8)));
    return wav;
}

} // namespace

class TestMalayalamWindow : public RecitingWindowCase
{
    Q_OBJECT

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
        QVERIFY(!w.MP1->Reciting());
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
        // And the widest ayah number, Al-Baqarah's last.
        HoldTheLongestSurahsAyahs(*w.cmbAyathNumber);
        VERIFY_CAPTIONS(w, language);
    }

    // The ayah count after "Total Ayas:" stays black and stands on a ground
    // it reads on (4.5:1 at least), where each interface puts it.
    void ayahCountStandsOnAReadableGround_data()
    {
        AddLanguageRows();
    }
    void ayahCountStandsOnAReadableGround()
    {
        QFETCH(QString, language);
        QVERIFY(UseInterfaceLanguage(language));
        frmMalayalamTranslation &w = open(2, 1);
        QVERIFY(!w.lblTotalAyaths->text().isEmpty());
        // The widest count of the full data: Al-Baqarah's.
        w.lblTotalAyaths->setText(QStringLiteral("286"));
        QCOMPARE(w.lblTotalAyaths->palette().color(w.lblTotalAyaths->foregroundRole()), QColor(Qt::black));
        const double contrast = LowestGroundContrast(w, *w.lblTotalAyaths);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast)));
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
        WAIT_VERIFY(w.CurrentSurath > 1 || w.CurrentAyath >= 4);
        QVERIFY(w.ReciteActive);
        const qint16 surah = w.CurrentSurath;
        const qint16 reached = w.CurrentAyath;
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Now Reciting Sura %1 Aya %2").arg(surah).arg(reached));
        // With the box cleared, the ayah ends and recitation goes off.
        w.imgRecite_Click();
        QVERIFY(!w.chkRecitation->isChecked());
        WAIT_VERIFY(!w.ReciteActive);
        QCOMPARE(w.CurrentSurath, surah);
        QCOMPARE(w.CurrentAyath, reached);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
    }

    // The player is handed the ayah shown and, with the continuous box
    // ticked, the ayahs after it, across the end of a surah too: at the
    // ayah's end it goes on by itself with the next (the next item of the
    // same run, not a fresh start), and the window follows it. Without the
    // box it is handed the ayah alone, and recitation stops at its end. The
    // box changed while the ayah plays changes what follows it, not the
    // ayah: cleared, the ayah plays on and recitation stops at its end;
    // ticked again, it goes on to the next ayah.
    void whatFollowsTheAyahShown_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<bool>("lastOfSurah");
        QTest::addColumn<QString>("whilePlaying"); // the box's clicks as the ayah is due
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("next ayah") << true << false << "" << true;
        QTest::newRow("first ayah of the next surah") << true << true << "" << true;
        QTest::newRow("box clear") << false << false << "" << false;
        QTest::newRow("box cleared while it plays") << true << false << "clear" << false;
        QTest::newRow("box cleared while the last of a surah plays") << true << true << "clear" << false;
        QTest::newRow("box cleared and ticked again while it plays") << true << false << "clear tick" << true;
        QTest::newRow("box ticked while it plays") << false << false << "tick" << true;
        QTest::newRow("box ticked while the last of a surah plays") << false << true << "tick" << true;
        QTest::newRow("box ticked and cleared again while it plays") << false << false << "tick clear" << false;
    }
    void whatFollowsTheAyahShown()
    {
        QFETCH(bool, continuous);
        QFETCH(bool, lastOfSurah);
        QFETCH(QString, whilePlaying);
        QFETCH(bool, goesOn);
        const qint16 surath = 1;
        const qint16 ayath = lastOfSurah ? GetTotalAyaths(1) : qint16(2);
        const qint16 nextSurath = lastOfSurah ? qint16(2) : surath;
        const qint16 nextAyath = lastOfSurah ? qint16(1) : qint16(ayath + 1);
        const QString here = QStringLiteral("%1:%2").arg(surath).arg(ayath);
        const QString next = QStringLiteral("%1:%2").arg(nextSurath).arg(nextAyath);
        // Recitations of two seconds: the box is changed as the ayah is due,
        // well before its end however late the window handles that.
        QTemporaryDir sounds;
        SoundFolder = sounds.path() + QLatin1Char('/');
        for (const auto &[s, a] : {std::pair{surath, ayath}, std::pair{nextSurath, nextAyath},
                                   std::pair{nextSurath, qint16(nextAyath + 1)}})
            QVERIFY(StoreRecitation(SoundFolder, s, a, MakeToneWav(2000)));
        frmMalayalamTranslation &w = open(surath, ayath);
        if (!continuous)
            w.imgRecite_Click();
        QCOMPARE(w.chkRecitation->isChecked(), continuous);

        // What the player reports, as "index=s:a"; and as the ayah is due,
        // once the box has been changed, what the player recites, what it
        // holds to follow, and what the window shows.
        QStringList dues, ends, failures;
        QString afterTheBox, atTheNext;
        connect(w.MP1, &RecitationPlayer::ItemDue, this, [&](qint64 index, double) {
            const std::optional<RecitedAyah> ayah = w.MP1->AyahAt(index);
            dues << QStringLiteral("%1=%2:%3").arg(index).arg(ayah ? ayah->surath : 0).arg(ayah ? ayah->ayath : 0);
            if (index == 1) {
                // What the window shows as the next one is due; then stop.
                atTheNext = QStringLiteral("%1 %2 %3 %4")
                                .arg(shown(w), w.ReciteActive ? "active" : "off", w.lblReciting->text(),
                                     w.ShownPicture(QStringLiteral("imgRecitation")));
                w.imgRecitation_Click();
            }
            if (index != 0)
                return;
            for (const QString &click : whilePlaying.split(u' ', Qt::SkipEmptyParts)) {
                w.imgRecite_Click();
                QCOMPARE(w.chkRecitation->isChecked(), click == QLatin1String("tick"));
            }
            const std::optional<RecitedAyah> current = w.MP1->CurrentAyah();
            const std::optional<RecitedAyah> following = w.MP1->AyahAt(w.MP1->CurrentIndex() + 1);
            afterTheBox = QStringLiteral("%1 %2:%3 then %4 / %5 %6")
                              .arg(w.MP1->Reciting() ? "reciting" : "silent")
                              .arg(current ? current->surath : 0)
                              .arg(current ? current->ayath : 0)
                              .arg(following ? QStringLiteral("%1:%2").arg(following->surath).arg(following->ayath)
                                             : QStringLiteral("nothing"))
                              .arg(shown(w), w.lblReciting->text());
        });
        connect(w.MP1, &RecitationPlayer::ItemEnded, this, [&](qint64 index) { ends << QString::number(index); });
        connect(w.MP1, &RecitationPlayer::ItemFailed, this,
                [&](qint64 index, const QString &why) { failures << QStringLiteral("%1: %2").arg(index).arg(why); });

        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QCOMPARE(shown(w), here);
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Now Reciting Sura %1 Aya %2").arg(surath).arg(ayath));
        WAIT_VERIFY(!dues.isEmpty());
        // The ayah plays on whatever the box does; what follows it goes and
        // comes with the box.
        QCOMPARE(afterTheBox, QStringLiteral("reciting %1 then %2 / %1 Now Reciting Sura %3 Aya %4")
                                  .arg(here, goesOn ? next : QStringLiteral("nothing"))
                                  .arg(surath)
                                  .arg(ayath));
        if (goesOn) {
            WAIT_VERIFY(!atTheNext.isEmpty());
            QCOMPARE(dues, (QStringList{QStringLiteral("0=") + here, QStringLiteral("1=") + next}));
            QCOMPARE(ends, QStringList{"0"});
            QCOMPARE(atTheNext, QStringLiteral("%1 active Now Reciting Sura %2 Aya %3 picRecitationDown")
                                    .arg(next)
                                    .arg(nextSurath)
                                    .arg(nextAyath));
            QVERIFY(!w.MP1->Reciting());
        } else {
            WAIT_VERIFY(!w.ReciteActive);
            QCOMPARE(dues, QStringList{QStringLiteral("0=") + here});
            QCOMPARE(ends, QStringList{"0"});
            QCOMPARE(shown(w), here);
            QCOMPARE(w.lblReciting->text(), NotRecitingText);
            QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
            QVERIFY(!w.MP1->Reciting());
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // Next pressed while an ayah plays starts the recitation afresh at the
    // ayah shown: nothing of the earlier recitation moves the window on,
    // and no ayah is skipped.
    void nextWhileReciting()
    {
        frmMalayalamTranslation &w = open(1, 1);
        QStringList shownAyahs;
        connect(w.cmbAyathNumber, &DropDownList::Click, this, [&] { shownAyahs << shown(w); });
        QStringList dues;
        connect(w.MP1, &RecitationPlayer::ItemDue, this, [&](qint64, double, quint64 key) {
            const RecitedAyah ayah = AyahReciter::AyahOf(key);
            dues << QStringLiteral("%1:%2").arg(ayah.surath).arg(ayah.ayath);
        });
        w.imgRecitation_Click();
        w.imgNextAyath_Click();
        QCOMPARE(w.CurrentAyath, qint16(2));
        QVERIFY(w.ReciteActive);
        QCOMPARE(w.MP1->CurrentAyah(), std::optional(RecitedAyah{1, 2}));
        // An end reported for an ayah other than the one shown moves nothing.
        emit w.MP1->ItemEnded(1, AyahReciter::KeyOf({1, 1}));
        QCOMPARE(w.CurrentAyath, qint16(2));
        QVERIFY(w.ReciteActive);
        WAIT_VERIFY(shownAyahs.size() >= 3);
        w.imgRecitation_Click();
        // Shown and heard in order from 1:2, on across the surahs' ends.
        QStringList expected;
        for (qint16 s = 1, a = 2; expected.size() < std::max(shownAyahs.size(), dues.size());) {
            expected << QStringLiteral("%1:%2").arg(s).arg(a);
            if (++a > GetTotalAyaths(s)) {
                ++s;
                a = 1;
            }
        }
        QCOMPARE(shownAyahs, expected.mid(0, shownAyahs.size()));
        QVERIFY2(dues.size() >= 2, qPrintable(dues.join(u' ')));
        QCOMPARE(dues, expected.mid(0, dues.size()));
    }

    // An ayah whose recitation cannot be played is logged with the ayah and
    // the surah's name as the surah table gives it, in the interface
    // language (no list of names filled for a result list is needed), and
    // recitation goes off.
    void unplayableRecitationIsLoggedWithTheSurahsName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("form");
        QTest::newRow("English, random bytes") << "English" << "random";
        QTest::newRow("Malayalam, random bytes") << "Malayalam" << "random";
        QTest::newRow("English, an unknown sample format") << "English" << "format";
        QTest::newRow("Malayalam, no samples") << "Malayalam" << "empty";
    }
    void unplayableRecitationIsLoggedWithTheSurahsName()
    {
        QFETCH(QString, language);
        QFETCH(QString, form);
        QByteArray wav;
        if (form == QLatin1String("random")) {
            QRandomGenerator random(34);
            for (int i = 0; i < 4096; ++i)
                wav.append(char(random.bounded(256)));
        } else if (form == QLatin1String("format")) {
            wav = MakeToneWav(500);
            wav.replace(20, 2, QByteArray("\x55\x55", 2));
        } else {
            wav = MakeToneWav(0);
        }
        QTemporaryDir sounds;
        SoundFolder = sounds.path() + QLatin1Char('/');
        QVERIFY(StoreRecitation(SoundFolder, 2, 3, wav));
        InterfaceLanguage = language;
        QVERIFY(SurathNameArray[1].isEmpty());
        frmMalayalamTranslation &w = open(2, 3);
        QFile::remove(LogFilePath());
        QSignalSpy failed(w.MP1, &RecitationPlayer::ItemFailed);
        w.imgRecitation_Click();
        WAIT_VERIFY(!w.ReciteActive);
        QVERIFY(!w.ReciteOnChange);
        QCOMPARE(w.lblReciting->text(), NotRecitingStatus());
        QCOMPARE(w.ShownPicture(QStringLiteral("imgRecitation")), QStringLiteral("picRecitationBefore"));
        QCOMPARE(shown(w), QStringLiteral("2:3"));
        QCOMPARE(failed.count(), 1);
        WAIT_VERIFY(!TestFiles::LogEntries().isEmpty());
        const QStringList entries = TestFiles::LogEntries();
        QCOMPARE(entries.size(), 1);
        const QString &entry = entries[0];
        QVERIFY2(entry.contains(QFileInfo(StoredRecitationFileName(SoundFolder, 2, 3)).fileName()), qPrintable(entry));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Surath Number")), QStringLiteral("2"));
        QVERIFY(!GetSurathName(2, language).isEmpty());
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Surath Name")), GetSurathName(2, language));
        QCOMPARE(TestFiles::LogField(entry, QStringLiteral("Ayath Number")), QStringLiteral("3"));
        QVERIFY(SurathNameArray[1].isEmpty());
    }

    // A recitation is read whole, wherever its samples start: after a large
    // LIST chunk too. It plays to its end, its length taken from the file,
    // and nothing is logged.
    void samplesAfterALargeChunkRecite_data()
    {
        QTest::addColumn<int>("listBytes");
        QTest::newRow("samples after 60 bytes") << 60;
        QTest::newRow("samples after 64 KB") << 70000;
        QTest::newRow("samples after 1 MB") << 1100000;
    }
    void samplesAfterALargeChunkRecite()
    {
        QFETCH(int, listBytes);
        const QByteArray wav = WithListChunk(MakeToneWav(1000, 440, 8000), listBytes);
        QVERIFY(wav.indexOf("data", 12) > listBytes);
        QTemporaryDir sounds;
        SoundFolder = sounds.path() + QLatin1Char('/');
        QVERIFY(StoreRecitation(SoundFolder, 2, 3, wav));
        frmMalayalamTranslation &w = open(2, 3);
        w.imgRecite_Click();   // this ayah alone
        QFile::remove(LogFilePath());
        QList<double> lengths;
        QStringList failures;
        connect(w.MP1, &RecitationPlayer::ItemDue, this, [&](qint64, double seconds) { lengths << seconds; });
        connect(w.MP1, &RecitationPlayer::ItemFailed, this, [&](qint64, const QString &why) { failures << why; });
        QSignalSpy ended(w.MP1, &RecitationPlayer::ItemEnded);
        w.imgRecitation_Click();
        QVERIFY(w.ReciteActive);
        QCOMPARE(w.lblReciting->text(), QStringLiteral("Now Reciting Sura 2 Aya 3"));
        WAIT_VERIFY(!w.ReciteActive);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(lengths.size(), 1);
        QVERIFY2(std::abs(lengths[0] - 1.0) < 0.01, qPrintable(QString::number(lengths[0])));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
        QVERIFY(TestFiles::LogEntries().isEmpty());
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
        QVERIFY(!w.MP1->Reciting());
        const QStringList entries = TestFiles::LogEntries();
        QCOMPARE(entries.size(), 1);
        QVERIFY(entries[0].contains(QFileInfo(StoredRecitationFileName(SoundFolder, 1, 1)).fileName()));
        QCOMPARE(TestFiles::LogField(entries[0], QStringLiteral("Surath Number")), QStringLiteral("1"));
        QCOMPARE(TestFiles::LogField(entries[0], QStringLiteral("Surath Name")), GetSurathName(1, QStringLiteral("English")));
        QCOMPARE(TestFiles::LogField(entries[0], QStringLiteral("Ayath Number")), QStringLiteral("1"));
    }

    // Without a sound output the player's own answer, which the window
    // does not wait for, puts recitation off with the message, once.
    void noSoundDeviceWarnsOnce()
    {
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        PrivateSoundServer::UseNone();
        WAIT_VERIFY(RecitationThreads::Gone());
        QStringList warnings;
        SetMessageBoxHook([&warnings](frmMessageBox &box) {
            warnings << box.Tag;
            box.ClickButton(QStringLiteral("imgOK"));
        });
        frmMalayalamTranslation &w = open(1, 1);
        w.imgRecitation_Click();
        QVERIFY(warnings.isEmpty());
        WAIT_COMPARE(warnings, QStringList{NoSoundCardText});
        qputenv("PULSE_SERVER", suiteServer);
        QVERIFY(!w.ReciteActive && !w.ReciteOnChange);
        QVERIFY(!w.MP1->Reciting());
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
        const QByteArray suiteServer = qgetenv("PULSE_SERVER");
        PrivateSoundServer::UseNone();
        WAIT_VERIFY(RecitationThreads::Gone());
        frmMalayalamTranslation &w = open(1, 1);
        QPointer<frmMalayalamTranslation> window(&w);
        bool boxShown = false;
        bool wasOpenDuringTheBox = false;
        SetMessageBoxHook([window, &boxShown, &wasOpenDuringTheBox](frmMessageBox &box) {
            boxShown = true;
            wasOpenDuringTheBox = !window.isNull();
            if (window)
                window->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            box.ClickButton(QStringLiteral("imgOK"));
        });
        w.imgRecitation_Click();
        WAIT_VERIFY(boxShown);
        SetMessageBoxHook(nullptr);
        qputenv("PULSE_SERVER", suiteServer);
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
        QSignalSpy due(w.MP1, &RecitationPlayer::ItemDue);
        w.imgRecitation_Click();
        QVERIFY(w.MP1->Reciting());
        QVERIFY(due.wait(Waits::Deadline));
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 1);
        QPointer<AyahReciter> player = w.MP1;
        QSignalSpy gone(&w, &QObject::destroyed);
        w.close();   // as the system would close it
        QVERIFY(player);
        QVERIFY(!player->Reciting());
        QVERIFY(!w.ReciteActive && !w.ReciteOnChange);
        QCOMPARE(homeShown, 1);
        WAIT_COMPARE(gone.count(), 1);
        // The sound leaves the server.
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
    }

    // Recite pressed again (Stop) at any moment after Recite, while the
    // player asks the server, reads the clip or makes its stream there:
    // the sound leaves the server each time, nothing of it stays behind
    // while the window is open. Pressed after moments from none to 60 ms,
    // so that some of them fall while the stream is being made.
    void stopAtAnyMomentLeavesNothingAtTheServer()
    {
        frmMalayalamTranslation &w = open(1, 1);
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
        for (qint64 afterUs = 0; afterUs <= 60 * 1000; afterUs += 500) {
            w.imgRecitation_Click();
            QVERIFY(w.ReciteActive);
            QElapsedTimer clock;
            clock.start();
            while (clock.nsecsElapsed() < afterUs * 1000)
                QCoreApplication::processEvents();
            w.imgRecitation_Click();
            QVERIFY(!w.ReciteActive);
            QVERIFY(!w.MP1->Reciting());
        }
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
        QCOMPARE(w.lblReciting->text(), NotRecitingText);
        QVERIFY(TestFiles::LogEntries().isEmpty());
    }

    // Closed or destroyed outright while an ayah plays with the ayahs after
    // it handed to the player: the sound stops, and nothing waiting in the
    // event queue runs into the window while it is torn down.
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
        QSignalSpy due(w.MP1, &RecitationPlayer::ItemDue);
        w.imgRecitation_Click();
        QVERIFY(w.MP1->Reciting());
        QVERIFY(due.wait(Waits::Deadline));
        QCOMPARE(w.MP1->AyahAt(1), std::optional(RecitedAyah{1, 2}));
        const QString problem = WindowTest::TearDownProblem(w, [&] {
            if (route == QLatin1String("close"))
                w.close();
            else if (route == QLatin1String("unload"))
                w.Unload();
            else
                delete &w;
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        WAIT_COMPARE(WindowTest::SoundStreamsOfThisProcess(), 0);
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
