#include "core/FileServices.h"

#include "core/FontText.h"
#include "core/MalayalamEncoding.h"
#include "core/ScrambledFiles.h"
#include "platform/PlatformFacts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMap>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QUrl>

bool IsFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

bool IsFolder(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isDir();
}

QString SystemPath()
{
    QString folder = Platform().SystemFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

quint32 GetWinPlatform()
{
    return Platform().PlatformId();
}

bool IsWindows95()
{
    return (GetWinPlatform() & 1) != 0;
}

bool IsSoundCard()
{
    return Platform().HasSoundOutput();
}

namespace {
// Ids of each addition of a font file, so that each is removed once:
// removeApplicationFont keeps answering true for an id already removed.
QMap<QString, QList<int>> &addedFonts()
{
    static QMap<QString, QList<int>> fonts;
    return fonts;
}

// Is the font in the data the family the Malayalam texts are set in, with
// an outline for every letter of the encoding, in the form the texts show
// it? A font cut short or with its outlines gone may still load, and the
// texts would then fall back to a font that draws Latin letters.
bool drawsMalayalam(const QByteArray &data)
{
    const QRawFont font(data, 24);
    if (!font.isValid() || font.familyName() != QLatin1String(MalayalamFontName))
        return false;
    for (const MalayalamEncodingRow &row : MalayalamEncodingTable()) {
        if (row.bytes.size() != 1 || row.kind == QLatin1String("ascii"))
            continue;
        const QList<quint32> glyphs = font.glyphIndexesForString(FontBytesToDisplay(FontTextFromBytes(row.bytes)));
        if (glyphs.size() != 1 || glyphs[0] == 0 || font.pathForGlyph(glyphs[0]).isEmpty())
            return false;
    }
    return true;
}
}

bool FontFileDrawsMalayalam(const QString &fontFilePath)
{
    return drawsMalayalam(ReadRestoredFile(fontFilePath, ScrambledKind::Font));
}

bool InstallFont(const QString &fontFilePath)
{
    // A font that cannot be added is an answer, not a failure: the caller
    // decides what it means and logs it once (the splash logs number 300).
    const QByteArray data = ReadRestoredFile(fontFilePath, ScrambledKind::Font);
    if (data.isEmpty() || !drawsMalayalam(data))
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return false;
    addedFonts()[QFileInfo(fontFilePath).absoluteFilePath()].append(id);
    return true;
}

bool UninstallFont(const QString &fontFilePath)
{
    QList<int> &ids = addedFonts()[QFileInfo(fontFilePath).absoluteFilePath()];
    if (ids.isEmpty())
        return false;
    return QFontDatabase::removeApplicationFont(ids.takeLast());
}

QString AddZeros_100(const QString &number)
{
    if (number.size() == 1)
        return QStringLiteral("00") + number;
    if (number.size() == 2)
        return QStringLiteral("0") + number;
    return number;
}

bool ShellOpen(const QString &file, qint32 showCommand, const QString &parameters,
               const QString &directory, const QString &operation, quintptr ownerWindow)
{
    Q_UNUSED(showCommand);
    Q_UNUSED(operation);
    Q_UNUSED(ownerWindow);
    if (file.isEmpty())
        return false;
    // A program with parameters or a working folder is started as a process
    // with an argument list; anything else goes to the desktop's default handler.
    if (!parameters.isEmpty() || !directory.isEmpty()) {
        const QFileInfo program(file);
        if (program.isFile() && program.isExecutable())
            return QProcess::startDetached(file, QProcess::splitCommand(parameters), directory);
    }
    const QUrl url = QUrl::fromUserInput(file, directory.isEmpty() ? QString() : directory,
                                         QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}
