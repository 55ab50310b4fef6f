#include "core/ErrorLog.h"

#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/ProgramExit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTime>

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString Stars = QStringLiteral("*****************");

QString &noneSurathName()
{
    static QString name;
    return name;
}
}

void SetNoneSurathName(const QString &name)
{
    noneSurathName() = name;
}

QString LogFilePath()
{
    QString folder = LogFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share/Marvendi");
        QDir().mkpath(folder);
        folder += QLatin1Char('/');
    }
    return folder + QStringLiteral("Pembrik.Log");
}

QString BuildErrorLogEntry(qint32 errorNumber, const QString &errorDescription,
                           const QString &errorSource, const QString &formName,
                           const QString &procedureName, qint16 surathNumber,
                           const QString &surathName, qint16 ayathNumber)
{
    const QString head = CrLf + Stars + QStringLiteral(" Error Situation Start ") + Stars + CrLf + CrLf;
    const QString tail = CrLf + CrLf + Stars + QStringLiteral(" Error Situation End   ") + Stars + CrLf;
    const std::pair<const char *, QString> fields[] = {
        {"Date                        : ", QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))},
        {"Time                        : ", QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))},
        {"Error Number           : ", QString::number(errorNumber)},
        {"Error Description      : ", errorDescription},
        {"Error Source             : ", errorSource},
        {"Form Name              : ", formName},
        {"Procudure Name      : ", procedureName},
        {"Surath Number          : ", QString::number(surathNumber)},
        {"Surath Name             : ", surathName},
        {"Ayath Number          : ", QString::number(ayathNumber)},
    };
    QString body;
    for (const auto &[label, value] : fields)
        body += CrLf + QLatin1String(label) + value;
    return head + body + tail;
}

QString RemoveSpace_Encrypt(const QString &text)
{
    // Malayalam text in its shown form (a surah name from a list) goes back
    // to its font bytes, so that the entry keeps it rather than "?" marks.
    QString out = DisplayToFontBytes(text);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c == u' ')
            out[i] = QChar(LogMarker);
        else
            out[i] = QChar(char16_t(((c > 0xFF ? u'?' : c) + LogShift) & 0xFF));
    }
    return out;
}

QString AddSpace_Decrypt(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c == LogMarker)
            out[i] = QChar(u' ');
        else
            out[i] = QChar(char16_t(((c & 0xFF) + 256 - LogShift) & 0xFF));
    }
    return out;
}

void LogError(qint32 errorNumber, const QString &errorDescription, const QString &errorSource,
              const QString &formName, const QString &procedureName, qint16 surathNumber,
              const QString &surathName, qint16 ayathNumber)
{
    const bool renamed = !noneSurathName().isEmpty() && surathName == QLatin1String("None");
    const QString entry = BuildErrorLogEntry(errorNumber, errorDescription, errorSource, formName,
                                             procedureName, surathNumber,
                                             renamed ? noneSurathName() : surathName, ayathNumber);
    QFile file(LogFilePath());
    if (file.open(QIODevice::Append)) {
        file.write(RemoveSpace_Encrypt(entry).toLatin1() + "\r\n");
        file.close();
    }
    if (errorNumber == 7)
        EndProgram(7);
}
