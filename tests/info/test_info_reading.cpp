// Help and preface asked from a real reading window on the tiny sample data
// folder: the window hides, the help page or the preface of the interface
// language shows, and closing brings the reading window back at the same
// ayah with its recitation settings.
#include "support/ReadingWindowTestSupport.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"
#include "core/WindowHooks.h"
#include "home/InfoPictures.h"
#include "home/InformationWindows.h"
#include "home/frmHelpWindow.h"
#include "home/frmPreface.h"
#include "platform/DropDownList.h"
#include "platform/RichTextBox.h"
#include "reading/ReadingWindows.h"
#include "reading/frmMalayalamTranslation.h"
#include "support/ProcessThreads.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include "InfoTestSupport.h"
#include "support/Waits.h"

#include <QtTest>

// Each case opens the real Malayalam reading window at a set ayah, asks it for help or the
// preface, closes that window and checks that the reading window returns with the same position
// and recitation fields.
class TestInfoReading : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;
    // Found once in initTestCase. An empty path skips the whole class, because QSKIP in
    // initTestCase skips every test.
    QString programFolder;
    // Exit codes handed to the end-program handler during a case. Cleanup requires it to be empty,
    // so any request to end the program fails the case that made it.
    QList<int> ends;
    // Threads present before any window runs. cleanupTestCase reports anything beyond these.
    QSet<QString> threadsAtStart;

    // The start globals are set before the window is shown by its registered name. Each QVERIFY
    // sits in a void lambda because QVERIFY returns on failure, which a function returning a
    // reference cannot do; the failure is still recorded.
    frmMalayalamTranslation &OpenReading(qint16 surath, qint16 ayath)
    {
        StartSurathNumber = surath;
        StartAyathNumber = ayath;
        [] { QVERIFY(ShowWindowNamed(QStringLiteral("frmMalayalamTranslation"))); }();
        frmMalayalamTranslation &w = Forms::Get<frmMalayalamTranslation>();
        [&] { QVERIFY(Waits::Active(&w)); }();
        return w;
    }
    // Joins the two drop-downs as "surah:ayah", for example "2:3", which is what the reader sees.
    // Tests check it apart from CurrentAyath.
    static QString Shown(const frmMalayalamTranslation &w)
    {
        return w.cmbSurathNumber->Text() + u':' + w.cmbAyathNumber->Text();
    }

private slots:
    void initTestCase()
    {
        // Taken first, before the data folder or any window is opened.
        threadsAtStart = ProcessThreads::Baseline();
        programFolder = ReadingTestData::TinyProgramFolder();
        if (programFolder.isEmpty())
            QSKIP("The tiny sample data folder has not been built");
        QVERIFY(InfoTest::LoadDataFont());
        // Cleared after the data font is loaded, so no picture cached earlier is reused.
        InfoPictures::ClearCache();
    }

    void init()
    {
        // Globals are reset before this case's log, data folder and handler are set.
        ResetGlobalState();
        TestFiles::UseFreshLog(logDir.path());
        QVERIFY(ReadingTestData::OpenDataFolder(programFolder));
        ends.clear();
        // Records each code instead of acting on it, so cleanup can fail the case.
        SetEndProgramHandler([this](int code) { ends << code; });
        // Registration lets ShowWindowNamed find the reading window and the help and preface
        // windows.
        RegisterReadingWindows();
        RegisterInformationWindows();
    }

    void cleanup()
    {
        // Pending deferred deletes are flushed so that the next case's Forms::Get builds a new
        // window. Posted DeferredDelete events are otherwise only handled by a running event loop.
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ends.isEmpty());
    }

    // The program ends with no thread of the media libraries left running.
    void cleanupTestCase()
    {
        // LeftSince describes the threads not in the baseline. An empty string means none, and the
        // text becomes the failure message.
        const QString left = ProcessThreads::LeftSince(threadsAtStart);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void helpFromTheReadingWindowReturnsToItsAyah_data()
    {
        // Two rows cover both ways of asking: the F1 key and the Help button, each in a different
        // language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("English, F1") << "English" << true;
        QTest::newRow("Malayalam, Help button") << "Malayalam" << false;
    }
    void helpFromTheReadingWindowReturnsToItsAyah()
    {
        QFETCH(QString, language);
        QFETCH(bool, byKey);
        // Set before the window opens. The expected help page name is "picHelpTranslation" plus
        // the language, for example "picHelpTranslationEnglish".
        InterfaceLanguage = language;
        frmMalayalamTranslation &reading = OpenReading(2, 3);
        // ActiveWindow holds the name without the "frm" prefix.
        QCOMPARE(ActiveWindow, QStringLiteral("MalayalamTranslation"));
        reading.chkRecitation->setChecked(false);   // continuous recitation off
        // The help window leaves the window's recitation fields alone: mark
        // them without starting the player, so no clip can end meanwhile.
        reading.ReciteActive = true;
        reading.ReciteOnChange = true;
        // byKey chooses between pressing F1 on the window and clicking its imgHelp button.
        if (byKey)
            QTest::keyClick(&reading, Qt::Key_F1);
        else
            reading.ClickButton(QStringLiteral("imgHelp"));
        // While help shows, the reading window must be hidden, not just covered.
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        QVERIFY(!reading.isVisible());
        QCOMPARE(help.ShownPage(), QStringLiteral("picHelpTranslation") + language);
        // Escape closes help. Gone waits until the help form no longer exists.
        QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(InfoTest::Gone<frmHelpWindow>());
        QVERIFY(reading.isVisible());
        QVERIFY(Waits::Active(&reading));
        // Position, current ayah, the unticked checkbox and both recitation flags must all be as
        // they were before help.
        QCOMPARE(Shown(reading), QStringLiteral("2:3"));
        QCOMPARE(reading.CurrentAyath, qint16(3));
        QVERIFY(!reading.chkRecitation->isChecked());
        QVERIFY(reading.ReciteActive);
        QVERIFY(reading.ReciteOnChange);
        // ActiveWindow is written when the reading window handles its activation, which can come
        // after Waits::Active returns, so the value is polled.
        WAIT_COMPARE(ActiveWindow, QStringLiteral("MalayalamTranslation"));
    }

    // The preface of the sample data folder in both languages, from Ctrl+P.
    void prefaceFromTheReadingWindow_data()
    {
        // One row per interface language, each reading its own preface file.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Malayalam") << "Malayalam";
    }
    void prefaceFromTheReadingWindow()
    {
        QFETCH(QString, language);
        InterfaceLanguage = language;
        frmMalayalamTranslation &reading = OpenReading(1, 2);
        // Ctrl+P on the reading window opens the preface.
        QTest::keyClick(&reading, Qt::Key_P, Qt::ControlModifier);
        frmPreface &preface = Forms::Get<frmPreface>();
        QVERIFY(Waits::Active(&preface));
        QVERIFY(!reading.isVisible());
        // The English row looks for the word "Preface". The Malayalam row only checks for some
        // character at or above 0xF080, not for a word.
        const QString text = preface.RT1->toPlainText();
        QVERIFY(!text.trimmed().isEmpty());
        if (language == QLatin1String("English"))
            QVERIFY(text.contains(QStringLiteral("Preface")));
        else
            QVERIFY(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xF080; }));
        // For example "picBackMalayalam".
        QCOMPARE(preface.ShownPage(), QStringLiteral("picBack") + language);
        // Closing by the Close button must bring back the same position, "1:2". An empty log shows
        // that the preface file was read without error.
        preface.ClickButton(QStringLiteral("imgClose"));
        QVERIFY(InfoTest::Gone<frmPreface>());
        QVERIFY(reading.isVisible());
        QCOMPARE(Shown(reading), QStringLiteral("1:2"));
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }
};

// QTEST_MAIN creates the application object and runs every private slot once per data row.
QTEST_MAIN(TestInfoReading)
#include "test_info_reading.moc"
