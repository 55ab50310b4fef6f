/*
 * Builds error-log entries, scrambles each onto one line and appends it to the log file, and reads
 * scrambled text back. LogError builds the text with BuildErrorLogEntry, swaps in the companion
 * program's name for "None" when one was set, writes the scrambled bytes plus a plain CR LF, and
 * ends the program for number 7. DecryptLogBytes undoes the shift, then the escape pairs, then
 * UTF-8, reading any other byte as Latin-1.
 */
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

// Empty until SetNoneSurathName is called; while empty, LogError leaves "None" in place.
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
    // A non-empty LogFolder is used as a prefix exactly as given: no separator is added, so it
    // must end with one.
    QString folder = LogFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share/Marvendi");
        // Whether the folder could be made is not checked; if it is missing, the open in LogError
        // fails and the entry is lost.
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
    // Each field starts on a new line after the head; the date is day, month and four-digit year
    // with no separators.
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

namespace {
// The control characters whose shifted bytes would end a line or an item
// are written in the two-byte form C0 80+code, which UTF-8 never uses.
constexpr char EscapeLead = char(0xC0);
bool NeedsEscape(char byte)
{
    return byte == 0x00 || byte == 0x15 || byte == 0x1F;
}

QByteArray ScrambledBytes(const QString &text)
{
    // Malayalam text in its shown form (a surah name from a list) goes back
    // to its font bytes, which read back as the same characters.
    const QByteArray utf8 = DisplayToFontBytes(text).toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 16);
    // Example: 'A' (0x41) becomes 0x4E; the blank test comes before the shift.
    const auto put = [&out](char byte) {
        out += byte == ' ' ? char(LogMarker) : char((uchar(byte) + LogShift) & 0xFF);
    };
    for (const char byte : utf8) {
        // NUL goes out as C0 80, shifted to CD 8D; DecryptLogBytes unshifts the pair and restores
        // the one character.
        if (NeedsEscape(byte)) {
            put(EscapeLead);
            put(char(0x80 | byte));
        } else {
            put(byte);
        }
    }
    return out;
}

// The length of the well-formed UTF-8 sequence at i (2 to 4), with its code
// point; 0 when the bytes there are not one.
int Utf8Sequence(const uchar *bytes, qsizetype size, qsizetype i, char32_t &codePoint)
{
    const uchar lead = bytes[i];
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    // Leads C0, C1 and F5 upward are refused, so the C0 escape lead never starts a sequence here.
    // Example: E0 A4 85 gives 0x905, at least 0x800, so length 3.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar next = bytes[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates count as not UTF-8, so the caller reads
    // those bytes as Latin-1.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}
} // namespace

QString RemoveSpace_Encrypt(const QString &text)
{
    return QString::fromLatin1(ScrambledBytes(text));
}

QString DecryptLogBytes(QByteArrayView scrambled)
{
    QByteArray bytes(scrambled.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        const uchar c = uchar(scrambled[i]);
        // The marker is the blank's shifted value, so both branches give a blank for it; the added
        // 256 wraps bytes below the shift round to the top.
        bytes[i] = c == LogMarker ? ' ' : char((c + 256 - LogShift) & 0xFF);
    }
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        if (b[i] < 0x80) {
            out += QChar(b[i++]);
            continue;
        }
        // Only a pair holding one of the three escaped codes is undone; C0 followed by anything
        // else falls to the Latin-1 reading below.
        if (b[i] == uchar(EscapeLead) && i + 1 < size && (b[i + 1] & 0x80) && NeedsEscape(char(b[i + 1] & 0x7F))) {
            out += QChar(b[i + 1] & 0x7F);
            i += 2;
            continue;
        }
        char32_t codePoint = 0;
        if (const int length = Utf8Sequence(b, size, i, codePoint)) {
            out += QStringView(QChar::fromUcs4(codePoint));
            i += length;
            continue;
        }
        out += QChar(b[i++]); // a byte of an older entry: Latin-1 or a font byte
    }
    return out;
}

QString AddSpace_Decrypt(const QString &text)
{
    // One byte per character; anything wider keeps its low byte, as before.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return DecryptLogBytes(bytes);
}

void LogError(qint32 errorNumber, const QString &errorDescription, const QString &errorSource,
              const QString &formName, const QString &procedureName, qint16 surathNumber,
              const QString &surathName, qint16 ayathNumber)
{
    // The swap applies only to the exact text "None" and only once a name has been set.
    const bool renamed = !noneSurathName().isEmpty() && surathName == QLatin1String("None");
    const QString entry = BuildErrorLogEntry(errorNumber, errorDescription, errorSource, formName,
                                             procedureName, surathNumber,
                                             renamed ? noneSurathName() : surathName, ayathNumber);
    QFile file(LogFilePath());
    if (file.open(QIODevice::Append)) {
        // The CR LF is added after scrambling, so it is not shifted and ends the entry's line.
        file.write(ScrambledBytes(entry) + "\r\n");
        file.close();
    }
    if (errorNumber == 7)
        EndProgram(7);
}
