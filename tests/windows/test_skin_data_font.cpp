// The skin's pictures with Malayalam words drawn before the data font was
// installed: a message box made at start-up (before the splash installs the
// font) draws the Malayalam pictures of its buttons too. Boxes made after the
// font is installed must show the same pictures as a process that had the
// font from the start. The test process starts without the font; a child
// run of this program, with the font installed first, draws the reference.
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/Skin.h"
#include "Waits.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const DrawOption = "--draw-malayalam-pictures";

QString DataFontFile()
{
    return qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf");
}

// A window background whose title and caption carry Malayalam words.
Skin::BackgroundArt WordedBackground()
{
    return {.key = QStringLiteral("dataFontCheck"),
            .twips = QSize(3000, 1500),
            .titleEnglish = QStringLiteral("Title"),
            .titleMalayalam = QString::fromLatin1("\x73\x64\x6B\x65\x71\x6A\xB3"),
            .captions = {{QRect(150, 750, 2700, 450), QStringLiteral("Words"), QString::fromLatin1("\x47\xE4\x68\x70\x77"), 14}}};
}

// The pictures under test, by name, as a Malayalam interface shows them now.
QMap<QString, QImage> MalayalamPictures()
{
    QMap<QString, QImage> pictures;
    frmMessageBox box;
    for (const char *button : {"OK", "Cancel", "Yes", "No"})
        for (const char *face : {"Before", "After"}) {
            const QString name = QStringLiteral("pic%1%2Malayalam").arg(QLatin1String(button), QLatin1String(face));
            pictures.insert(name, box.Picture(name).toImage().convertToFormat(QImage::Format_ARGB32));
        }
    pictures.insert(QStringLiteral("background"),
                    Skin::Background(WordedBackground(), Skin::Language::Malayalam).toImage().convertToFormat(QImage::Format_ARGB32));
    return pictures;
}

// The child run: the font first, then the pictures, saved into the folder.
int DrawReference(const QString &folder)
{
    if (QFontDatabase::addApplicationFont(DataFontFile()) < 0)
        return 2;
    const QMap<QString, QImage> pictures = MalayalamPictures();
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        if (!it.value().save(folder + QLatin1Char('/') + it.key() + QStringLiteral(".png")))
            return 3;
    return 0;
}

} // namespace

class TestSkinDataFont : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init()
    {
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
        SetEndProgramHandler([](int) {});
    }

    void malayalamPicturesDrawnBeforeTheFontAreDrawnAgain()
    {
        if (QFontDatabase::hasFamily(QString::fromLatin1(MalayalamFontName)))
            QSKIP("The data font is installed on this system: no picture is drawn without it");
        // The start-up box: English interface, no data font yet.
        InterfaceLanguage = QStringLiteral("English");
        const QMap<QString, QImage> early = MalayalamPictures();

        QVERIFY(QFontDatabase::addApplicationFont(DataFontFile()) >= 0);
        InterfaceLanguage = QStringLiteral("Malayalam");
        const QMap<QString, QImage> late = MalayalamPictures();

        QTemporaryDir reference;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(DrawOption), reference.path()});
        // A whole program's run that draws every picture: two waits' worth.
        QVERIFY(child.waitForFinished(2 * Waits::Deadline));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        int differedEarly = 0;
        for (auto it = late.cbegin(); it != late.cend(); ++it) {
            const QImage fresh(reference.filePath(it.key() + QStringLiteral(".png")));
            QVERIFY2(!fresh.isNull(), qPrintable(it.key()));
            QVERIFY2(it.value() == fresh.convertToFormat(QImage::Format_ARGB32), qPrintable(it.key()));
            if (early.value(it.key()) != it.value())
                ++differedEarly;
        }
        // The pictures drawn without the font were in another face indeed.
        QVERIFY(differedEarly > 0);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], DrawOption) == 0)
        return DrawReference(QString::fromLocal8Bit(argv[2]));
    TestSkinDataFont test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_skin_data_font.moc"
