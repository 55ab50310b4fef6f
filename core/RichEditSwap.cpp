#include "core/RichEditSwap.h"

#include "core/MainQueries.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/ProgramExit.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

namespace {
const QString ChangeSurathName = QStringLiteral("ChangeRiched32Dll Project");

struct Failure {
    qint32 number;
    QString description;
    QString source;
};

// Copies a whole file to another name, replacing it only once the copy is
// complete, so a failed copy leaves the destination as it was.
std::optional<Failure> copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return Failure{53, source.errorString(), from};
    QSaveFile target(to);
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly))
        return Failure{75, target.errorString(), to};
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return Failure{75, source.errorString(), from};
        if (target.write(chunk) != chunk.size())
            return Failure{75, target.errorString(), to};
    }
    if (!target.commit())
        return Failure{75, target.errorString(), to};
    return std::nullopt;
}

// The attributes that "normal" clears: on this platform, the missing write
// permission of the owner. Only the file's own bits are noted (the "user"
// bits describe the caller's access, and setting them would add rights).
QFileDevice::Permissions fileBits(const QString &path)
{
    return QFile::permissions(path)
           & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

void fail(const Failure &failure, RichEditSwapCaller caller)
{
    const bool reader = caller == RichEditSwapCaller::Reader;
    LogError(failure.number, failure.description, failure.source, QStringLiteral("MainModule"),
             QStringLiteral("ChangeRiched32Dll"), 0, reader ? QStringLiteral("None") : ChangeSurathName, 0);
    if (reader)
        ShowMessageForm(QStringLiteral("Error"), 1, 0, true);
    EndProgram();
}

// The swap in the system folder itself; the system library's attributes
// are cleared for it and set back afterwards, also after a failed copy.
std::optional<Failure> swapSystemLibrary(const QString &mode, RichEditSwapCaller caller)
{
    const QString folder = SystemPath();
    if (folder.isEmpty())
        return Failure{76, QStringLiteral("Path not found"), QStringLiteral("SystemPath")};
    const QString system = folder + QStringLiteral("/Riched32.dll");
    const QString backup = folder + QStringLiteral("/SysBack.old");
    const QString own = ProgramFolder() + QStringLiteral("/Riched32.dll");
    if (!IsFile(system))
        return Failure{53, QStringLiteral("File not found"), system};

    const QFileDevice::Permissions noted = fileBits(system);
    if (!QFile::setPermissions(system, noted | QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Failure{75, QStringLiteral("Path/File access error"), system};

    std::optional<Failure> failure;
    if (mode == QLatin1String("Starting") && caller == RichEditSwapCaller::Reader) {
        if (!IsFile(backup))
            failure = copyFile(system, backup);
        if (!failure && IsFile(own))
            failure = copyFile(own, system);
    } else if (mode == QLatin1String("Ending")) {
        if (IsFile(backup))
            failure = copyFile(backup, system);
    }

    if (!QFile::setPermissions(system, noted) && !failure)
        failure = Failure{75, QStringLiteral("Path/File access error"), system};
    return failure;
}
}

bool IsArabicEnabled()
{
    return !GetMessage(34).startsWith(QStringLiteral(u"a\u00A1"));
}

void ChangeRiched32Dll(const QString &mode, RichEditSwapCaller caller)
{
    // Only the Windows 95 family loads the library from the system folder;
    // elsewhere the swap would change nothing, so neither the program folder
    // (which may be read-only once installed) nor the system folder is touched.
    if (!IsWindows95())
        return;
    if (caller == RichEditSwapCaller::Reader) {
        const QString own = ProgramFolder() + QStringLiteral("/Riched32.dll");
        const QString stored = ProgramFolder() + QStringLiteral("/Data1/xlri.qvd");
        if (!IsFile(own) && IsFile(stored)) {
            if (const auto failure = copyFile(stored, own)) {
                fail(*failure, caller);
                return;
            }
        }
    }
    if (!IsArabicEnabled())
        return;
    if (const auto failure = swapSystemLibrary(mode, caller))
        fail(*failure, caller);
}
