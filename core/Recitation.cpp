#include "core/Recitation.h"

#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"
#include "core/ScrambledFiles.h"
#include "platform/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <limits>
#include <memory>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {
const QString Module = QStringLiteral("MainModule");
// The run's folder is named after the process, so a later run can tell
// the folders of runs that have ended: "marvendi-recitation-<pid>-XXXXXX".
const QString FolderPrefix = QStringLiteral("marvendi-recitation-");

std::unique_ptr<QTemporaryDir> &folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

QString surathNameOf(qint16 surath)
{
    if (surath >= 1 && surath <= 114 && !SurathNameArray[surath - 1].isEmpty())
        return SurathNameArray[surath - 1];
    return QStringLiteral("None");
}

bool english()
{
    return InterfaceLanguage == QLatin1String("English");
}

QString stoppedText()
{
    return english() ? NotRecitingText : GetMessage(32);
}

// True when the copy's WAV header is restored already (a prepared copy).
bool headerRestored(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(15);
    return head.size() == 15 && head.startsWith("RIFF") && head.mid(8, 7) == "WAVEfmt";
}

// The player's own failures (a file it cannot open or play) are logged.
void logPlayerFailures(MediaPlayer &player)
{
    static const char *const key = "marvendiFailuresLogged";
    if (player.property(key).toBool())
        return;
    player.setProperty(key, true);
    QObject::connect(&player, &MediaPlayer::ErrorOccurred, &player, [](const QString &description) {
        LogError(75, description, QStringLiteral("MediaPlayer"), Module, QStringLiteral("StartRecite"), 0,
                 QStringLiteral("None"), 0);
    });
}
}

QString RecitationFolder()
{
    auto &dir = folder();
    if (dir && dir->isValid() && !QFileInfo(dir->path()).isDir()) {
        // Removed under the run (a cleaner of temporary files): a new
        // folder is made. Whatever now stands at the old name is not ours.
        dir->setAutoRemove(false);
        dir.reset();
    }
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + FolderPrefix
                                              + QString::number(QCoreApplication::applicationPid())
                                              + QStringLiteral("-XXXXXX"));
        static bool cleanupAdded = false;
        if (!cleanupAdded) {
            cleanupAdded = true;
            AddExitCleanup([] { folder().reset(); });
        }
    }
    if (!dir->isValid()) {
        LogError(75, dir->errorString(), QDir::tempPath(), Module, QStringLiteral("RecitationFolder"), 0,
                 QStringLiteral("None"), 0);
        dir.reset();
        return QString();
    }
    return dir->path() + QLatin1Char('/');
}

int RemoveFinishedRunsRecitationFolders(const QString &parent)
{
    static const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(FolderPrefix)
                                         + QStringLiteral("([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
    const qint64 ownPid = QCoreApplication::applicationPid();
    const uint owner = uint(geteuid());
    int removed = 0;
    const QFileInfoList entries =
        QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != owner)
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid == ownPid || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Only a process that no longer exists: a live one (even of another
        // program that took the number) keeps its folder.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
        else
            LogError(75, QStringLiteral("Path/File access error"), entry.absoluteFilePath(), Module,
                     QStringLiteral("RemoveFinishedRunsRecitationFolders"), 0, QStringLiteral("None"), 0);
    }
    return removed;
}

QString GetSoundFileName(qint16 surathNumber, qint16 ayathNumber)
{
    return RecitationFolder() + TemporaryRecitationName(surathNumber, ayathNumber);
}

void CopySoundFile(qint16 ayathNumber, qint16 surathNumber)
{
    const QString source = StoredRecitationFileName(SoundFolder, surathNumber, ayathNumber);
    if (RecitationFolder().isEmpty())
        return;
    const QString destination = GetSoundFileName(surathNumber, ayathNumber);
    if (IsFile(destination) || !IsFile(source))
        return; // an earlier copy is reused; a missing recitation is the caller's to report
    // A plain copy: the copy is temporary and needs no flush to the disk.
    QFile in(source);
    QFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || out.write(in.readAll()) != in.size()) {
        LogError(75, QStringLiteral("Path/File access error"), source, Module, QStringLiteral("CopySoundFile"),
                 surathNumber, surathNameOf(surathNumber), ayathNumber);
        out.remove(); // no half copy is ever reused
    }
}

void RemoveSoundFiles(qint16 surathNumber, qint16 ayathNumber)
{
    if (!folder())
        return; // no copy was ever made in this run
    const QString keep = GetSoundFileName(surathNumber, ayathNumber);
    QDir dir(folder()->path());
    const QStringList names = dir.entryList({QStringLiteral("*.qvs")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (path != keep)
            QFile::remove(path); // a failure leaves the copy for a later stop
    }
}

QString StartRecite(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber, bool start)
{
    if (!start) {
        player.SetFileName(QString());
        player.Stop();
        RemoveSoundFiles(0, 0);
        return stoppedText();
    }
    if (!IsSoundCard()) {
        ShowMessageForm(english() ? NoSoundCardText : GetMessage(38), 1, 0, true);
        return QString();
    }
    CopySoundFile(ayathNumber, surathNumber);
    const QString path = GetSoundFileName(surathNumber, ayathNumber);
    if (!IsFile(path)) {
        // Nothing to recite: say so instead of reporting a recitation.
        LogError(53, QStringLiteral("File not found"),
                 StoredRecitationFileName(SoundFolder, surathNumber, ayathNumber), Module,
                 QStringLiteral("StartRecite"), surathNumber, surathNameOf(surathNumber), ayathNumber);
        player.SetFileName(QString());
        player.Stop();
        return stoppedText();
    }
    if (!headerRestored(path))
        DecryptWav(path);
    logPlayerFailures(player);
    player.SetFileName(path);
    player.Play();
    if (english())
        return QStringLiteral("Now Reciting Sura ") + QString::number(surathNumber) + QStringLiteral(" Aya ")
               + QString::number(ayathNumber);
    return GetMessage(5) + QString::number(surathNumber) + GetMessage(6) + QStringLiteral(" ")
           + QString::number(ayathNumber);
}

void PrepareRecitation(MediaPlayer &player, qint16 surathNumber, qint16 ayathNumber)
{
    if (!IsSoundCard())
        return;
    CopySoundFile(ayathNumber, surathNumber);
    const QString path = GetSoundFileName(surathNumber, ayathNumber);
    if (!IsFile(path))
        return;
    if (!headerRestored(path))
        DecryptWav(path);
    player.Prepare(path);
}

bool StopRecite(MediaPlayer &player, QLabel &label)
{
    player.Stop();
    player.SetFileName(QString());
    RemoveSoundFiles(0, 0);
    label.setText(QString());
    return false;
}
