// The help, about, historic-lands and preface windows on real widgets: each
// opens over the window that asked, shows its picture or text in the
// interface language, and closing it brings that window back as it was.
#include "CaptionCheck.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/MalayalamEncoding.h"
#include "core/ProgramExit.h"
#include "core/Skin.h"
#include "core/WindowHooks.h"
#include "home/InfoPictures.h"
#include "home/InformationWindows.h"
#include "home/frmAboutUs.h"
#include "home/frmHelpWindow.h"
#include "home/frmHistoricLands.h"
#include "home/frmHomeWindow.h"
#include "home/frmPreface.h"
#include "platform/RichTextBox.h"
#include "TestFiles.h"

#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>
#include "InfoTestSupport.h"
#include "Waits.h"

#include <QtTest>
#include <map>
#include <memory>

namespace {

// The eight names ActiveWindow can hold. The help data pairs each one, by index, with the page
// list, so the two lists must keep the same order.
const QStringList MainWindowNames{"HomeWindow",     "MalayalamTranslation", "EnglishTranslation", "EnglishMalayalam",
                                  "ArabicTextOnly", "Learning",             "SearchWindow",       "ImagesAndVideos"};

// A main window standing in for the real ones: it writes its name into
// ActiveWindow on every activation and keeps a position of its own, as a
// reading window keeps its ayah, translator and recitation state.
class AskingWindow : public SkinnedWindow
{
public:
    // The widget is named "frm" plus the name. F1 with any shift state goes through the same click
    // as the imgHelp button, so the key and the button open help by one route. The 'P' entry calls
    // imgPrint_Click, which opens the preface.
    explicit AskingWindow(const QString &name) : SkinnedWindow(QStringLiteral("frm") + name), name(name)
    {
        SetButtons({{.control = QStringLiteral("imgHelp"), .name = QStringLiteral("Help"),
                     .place = {10980, 6900, 525, 240}, .art = {.english = QStringLiteral("Help")},
                     .click = [this] { imgHelp_Click(); }, .tooltip = QStringLiteral("Shortcut : F1")}});
        SetKeys({{VbKey::F1, AnyShift, ClickOf(QStringLiteral("imgHelp"))},
                 {'P', ShiftCtrl, [this] { imgPrint_Click(); }}});
    }
    // Written to ActiveWindow on every activation.
    QString name;
    // Nothing in AskingWindow changes ayah, translator or reciting. Tests set them before asking
    // for a window, so unchanged values afterwards show the information window left the asker
    // alone.
    int ayah = 0;
    QString translator;
    bool reciting = false;
    // Counts OnActivate calls. Tests compare it before and after closing to prove a fresh
    // activation.
    int activations = 0;

protected:
    void OnActivate() override
    {
        ActiveWindow = name;
        ++activations;
    }
};

// Shows and activates the window, then waits. Returns false if it never becomes active, so callers
// wrap it in QVERIFY.
bool Activate(QWidget &w)
{
    w.show();
    w.activateWindow();
    return Waits::Active(&w);
}

// Joins the log entries with a visible separator so they print readably.
QString Log()
{
    return TestFiles::LogEntries().join(QStringLiteral("\n====\n"));
}

} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::map<QString, std::unique_ptr<AskingWindow>> askers;
    int ended = 0;

    // The home window answers to "HomeWindow", the others to their form names.
    static QString RegisteredName(const QString &name)
    {
        // Any other name gets the prefix, for example "EnglishTranslation" becomes
        // "frmEnglishTranslation".
        static const QHash<QString, QString> forms{{"SearchWindow", "frmSearch"}, {"Learning", "frmLearning"}};
        if (name == QLatin1String("HomeWindow"))
            return name;
        return forms.value(name, QStringLiteral("frm") + name);
    }

    AskingWindow &Asker(const QString &name)
    {
        // operator[] inserts an empty slot the first time a name is asked for.
        auto &slot = askers[name];
        if (!slot) {
            slot = std::make_unique<AskingWindow>(name);
            AskingWindow *w = slot.get();
            RegisterWindowShower(RegisteredName(name), [w] {
                w->show();
                w->raise();
                w->activateWindow();
            });
        }
        return *slot;
    }


    // With MARVENDI_SAVE_PICTURES set, keeps what the window looks like.
    static void SaveScreenshot(const QString &name, QWidget &window)
    {
        // mkpath also succeeds when the folder already exists. Nothing is saved when the variable
        // is unset.
        const QString folder = qEnvironmentVariable("MARVENDI_SAVE_PICTURES");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // A data folder holding the preface files that are given.
    void WriteDataFolder(bool english, bool malayalam)
    {
        // The path ends in a slash because file names are appended straight onto it, for example
        // ".../prog/Data1/xlen.qvd". Earlier files are removed first, so a file left out is truly
        // missing.
        const QString data = dir.path() + QStringLiteral("/prog/Data1/");
        QDir(data).removeRecursively();
        QVERIFY(QDir().mkpath(data));
        DataFolder = data;
        // xlen.qvd holds the English preface and xlml.qvd the Malayalam one, as the missing-file
        // rows show.
        if (english)
            QVERIFY(TestFiles::WriteAll(data + QStringLiteral("xlen.qvd"), EnglishPreface()));
        if (malayalam)
            QVERIFY(TestFiles::WriteAll(data + QStringLiteral("xlml.qvd"), MalayalamPreface()));
    }

    // The Unicode words are turned into the font's own text before being written to the file.
    static QString MalayalamWords() { return MalayalamToFontText(QString::fromUtf16(u"ഖുർആൻ പരിഭാഷയുടെ ആമുഖം")); }

    static QByteArray EnglishPreface()
    {
        // The lone byte 0xE9 is not valid UTF-8. The preface test expects it to come out as é
        // (U+00E9), so the file must be read with a single-byte encoding.
        return QByteArrayLiteral("<html><body style=\"font-family:'DejaVu Sans'; font-size:12pt;\">"
                                 "<p><b>Preface</b></p><p>A word to the reader \xe9 of this translation.</p>"
                                 "</body></html>");
    }

    // The Malayalam file names its font and writes each glyph byte from 0x80
    // as the character the font shows it by.
    static QByteArray MalayalamPreface()
    {
        // A character such as 0xA9 becomes "&#xa9;", with lowercase hex from QByteArray::number.
        // Characters below 0x80 are appended as their single ASCII byte.
        QByteArray html = "<html><body style=\"font-family:'Duvode Rizeda'; font-size:13pt;\"><p>";
        for (QChar ch : FontBytesToDisplay(MalayalamWords())) {
            if (ch.unicode() >= 0x80)
                html += "&#x" + QByteArray::number(ch.unicode(), 16) + ";";
            else
                html += char(ch.unicode());
        }
        return html + "</p></body></html>";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(InfoTest::LoadDataFont());
        InfoPictures::ClearCache();
    }

    void init()
    {
        // The log folder is made fresh for each case, so a count of entries belongs to this case
        // alone.
        ResetGlobalState();
        TestFiles::UseFreshLog(dir.path() + QStringLiteral("/log"));
        ended = 0;
        SetEndProgramHandler([this](int) { ++ended; });
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Fresh stand-ins for every case, so each is activated anew.
        for (const auto &[name, w] : askers)
            RegisterWindowShower(RegisteredName(name), {});
        askers.clear();
        RegisterInformationWindows();
        // Both preface files exist by default. prefaceFileMissing rewrites the folder with only
        // one.
        WriteDataFolder(true, true);
    }

    void cleanup()
    {
        Forms::DestroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No case may ask the program to end.
        QCOMPARE(ended, 0);
    }

    // ---- help -------------------------------------------------------------

    void helpShowsThePageOfTheAskingWindowAndReturnsToIt_data()
    {
        // The data gives 8 windows × 2 languages = 16 rows. Closers cycle by row number:
        // HomeWindow English closes by Exit, HomeWindow Malayalam by Close, MalayalamTranslation
        // English by Esc, and so on. The four translation windows share one help page.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("closeBy");
        const QStringList closers{"Exit", "Close", "Esc"};
        const QStringList pages{"picHelpHome",        "picHelpTranslation", "picHelpTranslation",
                                "picHelpTranslation", "picHelpTranslation", "picHelpLearning",
                                "picHelpSearch",      "picHelpImagesAndVideos"};
        int row = 0;
        for (int i = 0; i < MainWindowNames.size(); ++i)
            for (const char *language : {"English", "Malayalam"}) {
                const QString closer = closers[row++ % closers.size()];
                // The expected page is the base page plus the language, for example
                // "picHelpLearningMalayalam".
                QTest::addRow("%s %s %s", qPrintable(MainWindowNames[i]), language, qPrintable(closer))
                    << MainWindowNames[i] << QString::fromLatin1(language) << pages[i] + QLatin1String(language)
                    << closer;
            }
    }
    void helpShowsThePageOfTheAskingWindowAndReturnsToIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QString, closeBy);
        InterfaceLanguage = language;
        // The state is set after activation, and the values are arbitrary marks to be found again.
        AskingWindow &asker = Asker(window);
        QVERIFY(Activate(asker));
        QCOMPARE(ActiveWindow, window);
        asker.ayah = 255;
        asker.translator = QStringLiteral("Dornavel");
        asker.reciting = true;

        QTest::keyClick(&asker, Qt::Key_F1);            // the asking window's own help key
        // The F1 key must have made the help form.
        QVERIFY(Forms::Exists<frmHelpWindow>());
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        QVERIFY(!asker.isVisible());
        QCOMPARE(help.ShownPage(), page);
        // The shown pixels must match the help picture for the asking window's page in that
        // language. HelpPageOf is dereferenced directly, so every one of the eight names needs a
        // page.
        QVERIFY(help.ShownPagePicture().toImage()
                == InfoPictures::HelpPicture(*InfoPictures::HelpPageOf(window), language == "Malayalam").toImage());
        // The Exit button starts with its unlit picture.
        QCOMPARE(help.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBefore") + language);
        QCOMPARE(ActiveWindow, window);                  // the help window never writes it
        SaveScreenshot(QStringLiteral("help-") + window + language, help);

        // Counted just before closing, so the later check proves a new activation.
        const int before = asker.activations;
        // closeBy selects Escape, or a click on "imgExit" or "imgClose".
        if (closeBy == QLatin1String("Esc"))
            QTest::keyClick(&help, Qt::Key_Escape);
        else
            help.ClickButton(QStringLiteral("img") + closeBy);
        QVERIFY(InfoTest::Gone<frmHelpWindow>());
        QVERIFY(asker.isVisible());
        QVERIFY(Waits::Active(&asker));
        // The activation handler can run after the window is already active, so the count is
        // polled.
        WAIT_VERIFY(asker.activations > before);
        QCOMPARE(ActiveWindow, window);
        QCOMPARE(asker.ayah, 255);
        QCOMPARE(asker.translator, QStringLiteral("Dornavel"));
        QVERIFY(asker.reciting);
        // A known window name leaves no log entry.
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    // An interface language other than the two leaves the page as designed.
    void helpInAnUnknownLanguageKeepsItsDesignPage()
    {
        // Even with a Learning asker, the page is the Malayalam translation page and not
        // picHelpLearning. The design page is that page, and the Exit picture is also the
        // Malayalam one.
        Asker(QStringLiteral("Learning"));
        ActiveWindow = QStringLiteral("Learning");
        InterfaceLanguage = QStringLiteral("French");
        // Showing help by name means that ActiveWindow, set by hand, alone decides the page and
        // the return.
        QVERIFY(ShowWindowNamed(QStringLiteral("frmHelpWindow")));
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        QCOMPARE(help.ShownPage(), QStringLiteral("picHelpTranslationMalayalam"));
        QCOMPARE(help.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBeforeMalayalam"));
    }

    // A name outside the eight keeps the design page; closing then brings the
    // home window back rather than leaving the reader with no window.
    void helpWithAnUnknownWindowNameReturnsHome()
    {
        AskingWindow &home = Asker(QStringLiteral("HomeWindow"));
        // This name is not among the eight, so help cannot find a window to return to by it.
        ActiveWindow = QStringLiteral("Image-Video");
        QVERIFY(ShowWindowNamed(QStringLiteral("frmHelpWindow")));
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        QCOMPARE(help.ShownPage(), QStringLiteral("picHelpTranslationMalayalam"));
        QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(InfoTest::Gone<frmHelpWindow>());
        QVERIFY(home.isVisible());
        WAIT_COMPARE(ActiveWindow, QStringLiteral("HomeWindow"));
        const QStringList log = TestFiles::LogEntries();
        // A single entry from frmHelpWindow must carry the unknown name.
        QCOMPARE(log.size(), 1);
        QCOMPARE(TestFiles::LogField(log[0], QStringLiteral("Form Name")), QStringLiteral("frmHelpWindow"));
        QVERIFY(log[0].contains(QStringLiteral("Image-Video")));
    }

    // With no window registered under any name, closing logs and ends quietly.
    void helpWithNothingToReturnToLogsAndCloses()
    {
        RegisterWindowShower(QStringLiteral("HomeWindow"), {});
        ActiveWindow = QStringLiteral("Nowhere");
        QVERIFY(ShowWindowNamed(QStringLiteral("frmHelpWindow")));
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        help.ClickButton(QStringLiteral("imgExit"));
        QVERIFY(InfoTest::Gone<frmHelpWindow>());
        // One log entry. Cleanup's check on ended shows the close did not ask the program to end.
        QCOMPARE(TestFiles::LogEntries().size(), 1);
        if (askers.count(QStringLiteral("HomeWindow")))   // give the home stand-in back to the other cases
            RegisterWindowShower(QStringLiteral("HomeWindow"), [w = askers[QStringLiteral("HomeWindow")].get()] {
                w->show();
                w->activateWindow();
            });
    }

    // F1, Alt with a letter and other keys do nothing in the help window.
    void helpIgnoresOtherKeys()
    {
        Asker(QStringLiteral("SearchWindow"));
        ActiveWindow = QStringLiteral("SearchWindow");
        QVERIFY(ShowWindowNamed(QStringLiteral("frmHelpWindow")));
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        // F1 would otherwise open help again. Ctrl+M and Ctrl+Shift+Alt+M are near misses of the
        // Ctrl+Shift+M that minimises, and none of these keys may close or minimise the window.
        QTest::keyClick(&help, Qt::Key_F1);
        QTest::keyClick(&help, Qt::Key_H, Qt::AltModifier);
        QTest::keyClick(&help, Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(&help, Qt::Key_M, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(&help, Qt::Key_Return);
        QVERIFY(Forms::Exists<frmHelpWindow>());
        QVERIFY(help.isVisible());
        QVERIFY(!help.isMinimized());
        // The page stays the English search page, which is the language this case expects after
        // the global reset.
        QCOMPARE(help.ShownPage(), QStringLiteral("picHelpSearchEnglish"));
    }

    // Help, minimise, restore and close returns to the window that asked.
    void helpMinimisedAndRestoredReturnsToTheAskingWindow()
    {
        AskingWindow &asker = Asker(QStringLiteral("EnglishMalayalam"));
        QVERIFY(Activate(asker));
        // Clicking directly takes the same path as F1 through the button's click.
        asker.imgHelp_Click();
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        // Ctrl+Shift+M minimises. The asking window stays hidden while help is minimised.
        QTest::keyClick(&help, Qt::Key_M, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(help.isMinimized());
        QVERIFY(!asker.isVisible());
        // Restored by setting the state and activating. The EnglishMalayalam window still maps to
        // the translation page.
        help.setWindowState(Qt::WindowMaximized);
        QVERIFY(Activate(help));
        QCOMPARE(help.ShownPage(), QStringLiteral("picHelpTranslationEnglish"));
        help.ClickButton(QStringLiteral("imgClose"));
        QVERIFY(InfoTest::Gone<frmHelpWindow>());
        QVERIFY(asker.isVisible());
    }

    // The Minimise and Close pair light each other off; Exit lights alone.
    void helpButtonsHover()
    {
        Asker(QStringLiteral("HomeWindow"));
        ActiveWindow = QStringLiteral("HomeWindow");
        QVERIFY(ShowWindowNamed(QStringLiteral("frmHelpWindow")));
        frmHelpWindow &help = Forms::Get<frmHelpWindow>();
        QVERIFY(Waits::Active(&help));
        // A button move lights nothing until the background has been crossed.
        help.ButtonMouseMove(QStringLiteral("imgExit"));  // before crossing the background: nothing lights
        QCOMPARE(help.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBeforeEnglish"));
        help.BackgroundMouseMove();
        help.ButtonMouseMove(QStringLiteral("imgExit"));
        // Lighting Exit records it in LitButton. Exit pictures carry the language, while Minimise
        // and Close pictures do not.
        QCOMPARE(help.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitAfterEnglish"));
        QCOMPARE(help.LitButton, QStringLiteral("Exit"));
        help.ButtonMouseMove(QStringLiteral("imgMinimize"));
        QCOMPARE(help.ShownPicture(QStringLiteral("imgMinimize")), QStringLiteral("picMinimizeAfter"));
        // Lighting Close turns Minimise back to its unlit picture.
        help.ButtonMouseMove(QStringLiteral("imgClose"));
        QCOMPARE(help.ShownPicture(QStringLiteral("imgClose")), QStringLiteral("picCloseAfter"));
        QCOMPARE(help.ShownPicture(QStringLiteral("imgMinimize")), QStringLiteral("picMinimizeBefore"));
        // A background move unlights every button, Exit included, and sets NoButtonLit.
        help.BackgroundMouseMove();
        QCOMPARE(help.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBeforeEnglish"));
        QVERIFY(help.NoButtonLit);
    }

    // The home window itself: F1 and its Help and About items open the
    // information windows, which bring it back when they close.
    void realHomeWindowAsksForHelpAndAbout_data()
    {
        // Two help rows and two about rows. The page prefix later decides which window is
        // expected.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("page");
        QTest::newRow("help by F1") << "English" << "F1" << "picHelpHomeEnglish";
        QTest::newRow("help item, Malayalam") << "Malayalam" << "imgHelp" << "picHelpHomeMalayalam";
        QTest::newRow("about by Alt+H") << "English" << "Alt+H" << "picBackEnglish";
        QTest::newRow("about item, Malayalam") << "Malayalam" << "imgAboutUs" << "picBackMalayalam";
    }
    void realHomeWindowAsksForHelpAndAbout()
    {
        QFETCH(QString, language);
        QFETCH(QString, open);
        QFETCH(QString, page);
        // The data folder written in init lies under this program folder, at prog/Data1.
        SetProgramFolder(dir.path() + QStringLiteral("/prog"));
        InterfaceLanguage = language;
        RegisterHomeWindow();
        QVERIFY(ShowWindowNamed(QStringLiteral("HomeWindow")));
        frmHomeWindow &home = Forms::Get<frmHomeWindow>();
        QVERIFY(Waits::Active(&home));
        QCOMPARE(ActiveWindow, QStringLiteral("HomeWindow"));
        if (open == QLatin1String("F1"))
            QTest::keyClick(&home, Qt::Key_F1);
        else if (open == QLatin1String("Alt+H"))
            QTest::keyClick(&home, Qt::Key_H, Qt::AltModifier);
        else
            home.ClickButton(open);
        const bool help = page.startsWith(QLatin1String("picHelp"));
        // Both windows are handled through their common InfoWindow base.
        InfoWindow *shown = help ? static_cast<InfoWindow *>(&Forms::Get<frmHelpWindow>())
                                 : static_cast<InfoWindow *>(&Forms::Get<frmAboutUs>());
        QVERIFY(Waits::Active(shown));
        QVERIFY(!home.isVisible());
        QCOMPARE(shown->ShownPage(), page);
        ActiveWindow = help ? ActiveWindow : QStringLiteral("Learning"); // the about window returns home whatever it holds
        QTest::keyClick(shown, Qt::Key_Escape);
        QVERIFY(help ? InfoTest::Gone<frmHelpWindow>() : InfoTest::Gone<frmAboutUs>());
        QVERIFY(home.isVisible());
        QVERIFY(Waits::Active(&home));
        WAIT_COMPARE(ActiveWindow, QStringLiteral("HomeWindow"));
        QCOMPARE(TestFiles::LogEntries().size(), 0);
        // Unregistered because the real home window is owned by Forms and destroyed in cleanup.
        RegisterWindowShower(QStringLiteral("HomeWindow"), {});
    }

    // ---- about ------------------------------------------------------------

    void aboutOpensInTheLanguageAndReturnsHome_data()
    {
        // The Exit button's place in twips differs by language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("exitLeft");
        QTest::addColumn<int>("exitTop");
        QTest::newRow("English") << "English" << 11055 << 8385;
        QTest::newRow("Malayalam") << "Malayalam" << 10830 << 8220;
    }
    void aboutOpensInTheLanguageAndReturnsHome()
    {
        QFETCH(QString, language);
        QFETCH(int, exitLeft);
        QFETCH(int, exitTop);
        InterfaceLanguage = language;
        AskingWindow &home = Asker(QStringLiteral("HomeWindow"));
        QVERIFY(Activate(home));
        QVERIFY(ShowWindowNamed(QStringLiteral("frmAboutUs")));
        // The test hides home itself, so the later check proves that closing about showed it
        // again.
        home.hide();
        frmAboutUs &about = Forms::Get<frmAboutUs>();
        QVERIFY(Waits::Active(&about));
        QCOMPARE(about.ShownPage(), QStringLiteral("picBack") + language);
        QVERIFY(about.ShownPagePicture().toImage() == InfoPictures::AboutPicture(language == "Malayalam").toImage());
        QCOMPARE(about.Button(QStringLiteral("imgExit"))->LeftTwips(), exitLeft);
        QCOMPARE(about.Button(QStringLiteral("imgExit"))->TopTwips(), exitTop);
        QCOMPARE(about.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBefore") + language);
        SaveScreenshot(QStringLiteral("about-") + language, about);
        QTest::keyClick(&about, Qt::Key_F1);               // no help from here
        QVERIFY(!Forms::Exists<frmHelpWindow>());
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(InfoTest::Gone<frmAboutUs>());
        QVERIFY(home.isVisible());
        WAIT_COMPARE(ActiveWindow, QStringLiteral("HomeWindow"));
    }

    void captionsAreReadable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("askerName");
        // Four windows × 2 languages, all asked from HomeWindow (8 rows), then help in both
        // languages from four more askers (8 rows), so every help page's captions are checked.
        for (const char *window : {"help", "about", "historic lands", "preface"})
            for (const char *language : {"English", "Malayalam"})
                QTest::addRow("%s, %s", window, language) << QString::fromLatin1(window) << QString::fromLatin1(language)
                                                          << QStringLiteral("HomeWindow");
        // Every help page.
        for (const char *asker : {"EnglishTranslation", "Learning", "SearchWindow", "ImagesAndVideos"})
            for (const char *language : {"English", "Malayalam"})
                QTest::addRow("help of %s, %s", asker, language) << QStringLiteral("help") << QString::fromLatin1(language)
                                                                 << QString::fromLatin1(asker);
    }
    void captionsAreReadable()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        QFETCH(QString, askerName);
        InterfaceLanguage = language;
        // Historic lands always opens over ImagesAndVideos, whatever askerName holds.
        AskingWindow &asker = Asker(window == QLatin1String("historic lands") ? QStringLiteral("ImagesAndVideos")
                                                                              : askerName);
        QVERIFY(Activate(asker));
        QWidget *shown = nullptr;
        if (window == QLatin1String("help")) {
            asker.imgHelp_Click();
            shown = &Forms::Get<frmHelpWindow>();
        } else if (window == QLatin1String("about")) {
            QVERIFY(ShowWindowNamed(QStringLiteral("frmAboutUs")));
            shown = &Forms::Get<frmAboutUs>();
        } else if (window == QLatin1String("historic lands")) {
            shown = &frmHistoricLands::ShowOver(&asker);
        } else {
            asker.imgPrint_Click();
            shown = &Forms::Get<frmPreface>();
        }
        // Captions are checked only once the window itself is the active one.
        WAIT_COMPARE(QApplication::activeWindow(), shown);
        VERIFY_CAPTIONS(*shown, language);
    }

    // ---- historic lands ---------------------------------------------------

    void historicLandsOpensOverItsOwnerAndCloses_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("English, Esc") << "English" << true;
        QTest::newRow("Malayalam, Exit") << "Malayalam" << false;
    }
    void historicLandsOpensOverItsOwnerAndCloses()
    {
        QFETCH(QString, language);
        QFETCH(bool, byEsc);
        InterfaceLanguage = language;
        AskingWindow &library = Asker(QStringLiteral("ImagesAndVideos"));
        // A normal state with a known geometry gives a fixed frame for the centring check.
        library.setWindowState(Qt::WindowNoState);
        library.setGeometry(100, 80, 800, 600);
        QVERIFY(Activate(library));
        // Unlike the other windows, this one is a child of its owner, and the owner stays visible.
        frmHistoricLands &credits = frmHistoricLands::ShowOver(&library);
        // A window above its owner counts as active with it: wait for its own activation.
        WAIT_COMPARE(QApplication::activeWindow(), &credits);
        QCOMPARE(credits.parentWidget(), &library);
        QVERIFY(library.isVisible());
        // Its size is fixed at 541 × 235. Its centre must lie within 2 pixels (Manhattan distance)
        // of the owner's frame centre.
        QCOMPARE(credits.size(), QSize(541, 235));
        QVERIFY((credits.geometry().center() - library.frameGeometry().center()).manhattanLength() <= 2);
        QCOMPARE(credits.ShownPage(), QStringLiteral("picBack") + language);
        QCOMPARE(credits.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBefore") + language);
        QCOMPARE(credits.Button(QStringLiteral("imgExit"))->LeftTwips(), 7095);
        QCOMPARE(credits.Button(QStringLiteral("imgExit"))->TopTwips(), 2910);
        SaveScreenshot(QStringLiteral("credits-") + language, credits);
        // There is no Minimise button, so Ctrl+Shift+M has nothing to do.
        QVERIFY(!credits.Button(QStringLiteral("imgMinimize")));
        // Only Esc does something here.
        QTest::keyClick(&credits, Qt::Key_M, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyClick(&credits, Qt::Key_F1);
        QVERIFY(credits.isVisible() && !credits.isMinimized());
        QVERIFY(!Forms::Exists<frmHelpWindow>());
        // Showing it again while open keeps the one window.
        QCOMPARE(&frmHistoricLands::ShowOver(&library), &credits);
        if (byEsc)
            QTest::keyClick(&credits, Qt::Key_Escape);
        else
            credits.ClickButton(QStringLiteral("imgExit"));
        QVERIFY(InfoTest::Gone<frmHistoricLands>());
        QVERIFY(library.isVisible());
        // The owner was never hidden, so ActiveWindow still holds its name.
        QCOMPARE(ActiveWindow, QStringLiteral("ImagesAndVideos"));
        library.setWindowState(Qt::WindowMaximized);
    }

    // The thin gold frame shows on all four sides of the window.
    void historicLandsShowsItsWholeFrame_data()
    {
        AddLanguageRows();
    }
    void historicLandsShowsItsWholeFrame()
    {
        QFETCH(QString, language);
        InterfaceLanguage = language;
        AskingWindow &library = Asker(QStringLiteral("ImagesAndVideos"));
        QVERIFY(Activate(library));
        frmHistoricLands &credits = frmHistoricLands::ShowOver(&library);
        WAIT_COMPARE(QApplication::activeWindow(), &credits);
        const QImage shown = credits.grab().toImage();
        // Each side is walked between its two corner pixels. A grab 541 wide checks 539 pixels
        // along the top and bottom edges, and a height of 235 gives 233 along the left and right.
        // Each side counts its pixels that are not gold.
        const int right = shown.width() - 1, bottom = shown.height() - 1;
        QStringList missing;
        const auto line = [&](const QString &side, QPoint from, QPoint step, int length) {
            int off = 0;
            // The corners are bevelled.
            for (int i = 1; i < length - 1; ++i)
                off += QColor(shown.pixel(from + step * i)) != Skin::Colours::Gold;
            if (off > 0)
                missing << QStringLiteral("%1: %2 of %3 pixels not gold").arg(side).arg(off).arg(length - 2);
        };
        line(QStringLiteral("top"), {0, 0}, {1, 0}, shown.width());
        line(QStringLiteral("bottom"), {0, bottom}, {1, 0}, shown.width());
        line(QStringLiteral("left"), {0, 0}, {0, 1}, shown.height());
        line(QStringLiteral("right"), {right, 0}, {0, 1}, shown.height());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
        QTest::keyClick(&credits, Qt::Key_Escape);
        QVERIFY(InfoTest::Gone<frmHistoricLands>());
    }

    // Its background drags it whatever WindowMovable holds.
    void historicLandsDragsByItsBackground()
    {
        AskingWindow &library = Asker(QStringLiteral("ImagesAndVideos"));
        QVERIFY(Activate(library));
        frmHistoricLands &credits = frmHistoricLands::ShowOver(&library);
        WAIT_COMPARE(QApplication::activeWindow(), &credits);
        // Cleared only after the window is open, so the drag below runs with it false.
        WindowMovable = false;
        const QPoint start = credits.pos();
        // Pressing at (20,100) and moving to (60,130) must move the window by (40,30). The move
        // event is built by hand so that it carries the held left button.
        QTest::mousePress(&credits, Qt::LeftButton, {}, QPoint(20, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 130), credits.mapToGlobal(QPointF(60, 130)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&credits, &move);
        QTest::mouseRelease(&credits, Qt::LeftButton, {}, QPoint(60, 130));
        QCOMPARE(credits.pos(), start + QPoint(40, 30));
    }

    // ---- preface ----------------------------------------------------------

    void prefaceShowsTheTextOfTheLanguage_data()
    {
        // The Exit button's place in twips differs by language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("exitLeft");
        QTest::addColumn<int>("exitTop");
        QTest::newRow("English") << "English" << 5625 << 7725;
        QTest::newRow("Malayalam") << "Malayalam" << 5520 << 7710;
    }
    void prefaceShowsTheTextOfTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, exitLeft);
        QFETCH(int, exitTop);
        InterfaceLanguage = language;
        AskingWindow &reader = Asker(QStringLiteral("EnglishTranslation"));
        QVERIFY(Activate(reader));
        // Set before asking, and checked unchanged after closing.
        reader.ayah = 5;
        QTest::keyClick(&reader, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(Forms::Exists<frmPreface>());
        frmPreface &preface = Forms::Get<frmPreface>();
        QVERIFY(Waits::Active(&preface));
        QVERIFY(!reader.isVisible());
        const QString text = preface.RT1->toPlainText();
        if (language == QLatin1String("English")) {
            // The 0xE9 byte must read back as é.
            QVERIFY2(text.contains(QStringLiteral("A word to the reader \u00e9 of this translation.")), qPrintable(text));
        } else {
            // The entities written into the file must decode back to exactly the font characters
            // they were made from.
            QCOMPARE(text.trimmed(), FontBytesToDisplay(MalayalamWords()));
        }
        QCOMPARE(preface.ShownPage(), QStringLiteral("picBack") + language);
        QCOMPARE(preface.ShownPicture(QStringLiteral("imgExit")), QStringLiteral("picExitBefore") + language);
        QCOMPARE(preface.Button(QStringLiteral("imgExit"))->LeftTwips(), exitLeft);
        QCOMPARE(preface.Button(QStringLiteral("imgExit"))->TopTwips(), exitTop);
        // The pane's font is the data font in both rows, the English one too.
        QCOMPARE(preface.RT1->font().family(), QStringLiteral("Duvode Rizeda"));
        SaveScreenshot(QStringLiteral("preface-") + language, preface);
        QTest::keyClick(&preface, Qt::Key_F1);   // nothing
        QVERIFY(!Forms::Exists<frmHelpWindow>());
        QTest::keyClick(&preface, Qt::Key_Escape);
        QVERIFY(InfoTest::Gone<frmPreface>());
        QVERIFY(reader.isVisible());
        QCOMPARE(reader.ayah, 5);
        WAIT_COMPARE(ActiveWindow, QStringLiteral("EnglishTranslation"));
        QCOMPARE(TestFiles::LogEntries().size(), 0);
    }

    // The reader can never mark text in the preface.
    void prefaceSelectionCollapses()
    {
        AskingWindow &reader = Asker(QStringLiteral("ArabicTextOnly"));
        QVERIFY(Activate(reader));
        reader.imgPrint_Click();
        frmPreface &preface = Forms::Get<frmPreface>();
        QVERIFY(Waits::Active(&preface));
        // Even selectAll must leave no selection.
        preface.RT1->selectAll();
        QVERIFY(!preface.RT1->textCursor().hasSelection());
    }

    // Minimising and restoring reads the file again.
    void prefaceRestoredReadsTheFileAgain()
    {
        AskingWindow &reader = Asker(QStringLiteral("MalayalamTranslation"));
        QVERIFY(Activate(reader));
        reader.imgPrint_Click();
        frmPreface &preface = Forms::Get<frmPreface>();
        QVERIFY(Waits::Active(&preface));
        // The default language reads xlen.qvd.
        QVERIFY(preface.RT1->toPlainText().contains(QStringLiteral("A word to the reader")));
        preface.ClickButton(QStringLiteral("imgMinimize"));
        QVERIFY(preface.isMinimized());
        // The file is overwritten while the window is minimised. The activation that follows a
        // restore is made by hand.
        QVERIFY(TestFiles::WriteAll(DataFolder + QStringLiteral("xlen.qvd"), "<p>Second edition</p>"));
        preface.setWindowState(Qt::WindowMaximized);
        preface.Form_Activate();   // the activation of the restore
        // The file is taken as HTML: "<p>Second edition</p>" reads as the plain text "Second
        // edition".
        QCOMPARE(preface.RT1->toPlainText(), QStringLiteral("Second edition"));
    }

    // A missing preface file: logged, the pane stays empty, and nothing is
    // copied or written into the data folder; every activation tries again.
    void prefaceFileMissing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << "English" << "xlen.qvd";
        QTest::newRow("Malayalam") << "Malayalam" << "xlml.qvd";
    }
    void prefaceFileMissing()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        // Only the other language's file is written. The English row keeps xlml.qvd alone, and the
        // Malayalam row keeps xlen.qvd alone.
        WriteDataFolder(language != QLatin1String("English"), language != QLatin1String("Malayalam"));
        // The listing is taken before the window opens, to prove later that nothing was added.
        const QStringList before = QDir(DataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        InterfaceLanguage = language;
        AskingWindow &reader = Asker(QStringLiteral("EnglishMalayalam"));
        QVERIFY(Activate(reader));
        reader.imgPrint_Click();
        frmPreface &preface = Forms::Get<frmPreface>();
        QVERIFY(Waits::Active(&preface));
        QVERIFY(preface.RT1->toPlainText().isEmpty());
        // Exactly one entry, naming the form, the procedure, "None" for the surah, and the missing
        // file.
        QStringList log = TestFiles::LogEntries();
        QCOMPARE(log.size(), 1);
        QCOMPARE(TestFiles::LogField(log[0], QStringLiteral("Form Name")), QStringLiteral("frmPreface"));
        QCOMPARE(TestFiles::LogField(log[0], QStringLiteral("Procudure Name")), QStringLiteral("GetPrefaceNew"));
        QCOMPARE(TestFiles::LogField(log[0], QStringLiteral("Surath Name")), QStringLiteral("None"));
        QVERIFY(log[0].contains(file));

        // A second activation reads again and logs a second entry, yet leaves the folder listing
        // unchanged.
        preface.Form_Activate();
        QCOMPARE(TestFiles::LogEntries().size(), 2);
        QCOMPARE(QDir(DataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        preface.ClickButton(QStringLiteral("imgExit"));
        QVERIFY(InfoTest::Gone<frmPreface>());
        QVERIFY(reader.isVisible());
        QCOMPARE(ended, 0);
    }

    // The preface files of the sample data folder, when one is built.
    void prefaceOfTheSampleDataFolder()
    {
        // The sample folder comes from the environment. The case is skipped when its English
        // preface is absent.
        const QString sample = qEnvironmentVariable("MARVENDI_TEST_DATA") + QStringLiteral("/Data1/");
        if (!QFile::exists(sample + QStringLiteral("xlen.qvd")))
            QSKIP("no sample data folder built");
        DataFolder = sample;
        frmPreface &preface = Forms::Get<frmPreface>();
        // GetPrefaceNew is called directly for each language, without opening the window.
        const QString english = preface.GetPrefaceNew(QStringLiteral("English"));
        const QString malayalam = preface.GetPrefaceNew(QStringLiteral("Malayalam"));
        QVERIFY(english.contains(QStringLiteral("Preface")));
        // The Malayalam preface names the data font, and set as HTML it still gives visible text.
        QVERIFY(malayalam.contains(QStringLiteral("Duvode Rizeda")));
        preface.RT1->setHtml(malayalam);
        QVERIFY(!preface.RT1->toPlainText().trimmed().isEmpty());
        // A language other than the two yields an empty string. Its log entry is the only one in
        // this case.
        QCOMPARE(preface.GetPrefaceNew(QStringLiteral("Arabic")), QString());
        QCOMPARE(TestFiles::LogEntries().size(), 1);
    }
};

// QTEST_MAIN creates the application object and runs every private slot once per data row.
QTEST_MAIN(TestInfoWindows)
#include "test_info_windows.moc"
