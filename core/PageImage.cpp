/*
 * Puts an ayah's Arabic page into a PagePicture and brings the ayah into view. SetPicture reads
 * the ayah's page number and coordinate string from the main database, then loads the page through
 * a one-entry cache of the last decoded page. It underlines each "X1,Y,X2" segment through
 * UnderlineAyah and GetPoints, and sets the scroll bars from the Y of the first segment. The
 * helpers log their failures with the ayah and its surah name. The cache keeps the page without
 * underlines, so later calls for the same page start from a clean copy.
 */
#include "core/PageImage.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/FileNameCodes.h"
#include "core/FileServices.h"
#include "core/GlobalState.h"
#include "core/MessageBox.h"
#include "core/PagePicture.h"
#include "core/ProgramExit.h"
#include "core/ScrambledFiles.h"
#include "core/ScrollBars.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <array>

namespace {
const QString Module = QStringLiteral("MainModule");

void logFailure(qint32 number, const QString &description, const QString &source, const QString &procedure,
                qint16 surath = 0, qint16 ayath = 0)
{
    // Surah numbers outside 1 to 114, including the default 0, log the name "None" instead of
    // reading past SurathNameArray.
    QString name = QStringLiteral("None");
    if (surath >= 1 && surath <= 114 && !SurathNameArray[surath - 1].isEmpty())
        name = SurathNameArray[surath - 1];
    LogError(number, description, source, Module, procedure, surath, name, ayath);
}

// The leading number of a field: blanks anywhere are skipped, the number
// ends at the first character that cannot continue it.
float leadingNumber(const QString &field)
{
    // The kept characters are rebuilt as a number for toFloat. For example, " 1 2.5e,3" gives
    // "12.5E", then the comma stops it and the dangling E is dropped: 12.5. "-3d2" gives "-3E2":
    // -300. "abc" keeps nothing, so toFloat fails and 0 is returned.
    QByteArray digits;
    bool point = false, exponent = false;
    for (QChar ch : field) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\n')
            || ch == QLatin1Char('\r'))
            continue;
        const char c = ch.toLatin1();
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if ((c == '+' || c == '-')
                   && (digits.isEmpty() || digits.endsWith('E'))) {
            digits += c;
        } else if (c == '.' && !point && !exponent) {
            point = true;
            digits += c;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && !exponent && !digits.isEmpty()) {
            exponent = true;
            digits += 'E';
        } else {
            break;
        }
    }
    // A dangling exponent or sign adds nothing.
    while (!digits.isEmpty() && (digits.endsWith('E') || digits.endsWith('+') || digits.endsWith('-')))
        digits.chop(1);
    bool ok = false;
    const float value = digits.toFloat(&ok);
    return ok ? value : 0.0f;
}

// The last page decoded. Most steps from one ayah to the next stay on their
// page, and decoding it is most of a step's work: the next ayah on the same
// page only gets its own underline on a fresh copy of the page. The file's
// size and time are part of the key, so a page file replaced is read anew.
struct DecodedPage
{
    QString key;
    QImage picture; // as the box draws on it, without underlines
};

DecodedPage &lastPage()
{
    static DecodedPage page;
    return page;
}

QImage pagePicture(const QString &path)
{
    const QFileInfo file(path);
    const QString key = path + QLatin1Char('|') + QString::number(file.size()) + QLatin1Char('|')
                        + QString::number(file.lastModified().toMSecsSinceEpoch());
    DecodedPage &last = lastPage();
    // QImage is implicitly shared, so the returned copy shares the cached pixels. When the box
    // draws underlines into its copy, Qt detaches it, and the cached picture keeps no underline.
    if (last.key == key)
        return last.picture;
    QImage picture = QImage::fromData(ReadRestoredFile(path, ScrambledKind::Gif), "GIF");
    // The conversion is done once here, so that box.SetPicture receives the drawing format and
    // does not convert again on each step within the same page.
    if (!picture.isNull())
        picture = picture.convertToFormat(PagePicture::DrawingFormat);
    // A failed decode empties the cache, so the next call for that file reads it again instead of
    // serving an old page.
    last = picture.isNull() ? DecodedPage{} : DecodedPage{key, picture};
    return picture;
}

const std::array<std::pair<float, qint32>, 11> &scrollTable()
{
    static const std::array<std::pair<float, qint32>, 11> table{{{15, 0},
                                                                  {30, 35},
                                                                  {45, 80},
                                                                  {60, 120},
                                                                  {75, 180},
                                                                  {90, 235},
                                                                  {105, 300},
                                                                  {120, 350},
                                                                  {135, 410},
                                                                  {150, 460},
                                                                  {200, 550}}};
    return table;
}
}

std::optional<qint32> PageScrollValue(float topY)
{
    // The first row whose bound is above topY wins. For example, 14.9 gives 0, 15 gives 35 (15 <
    // 15 fails, 15 < 30 holds) and 50 gives 120. A NaN fails every comparison and gets no value.
    for (const auto &[below, value] : scrollTable()) {
        if (topY < below)
            return value;
    }
    return std::nullopt;
}

QString GetImageFileName(const QString &pageNumber)
{
    // The page number is trimmed before padding, so " 7" and "7" name the same file.
    return ImageFolder + QStringLiteral("x") + EncryptString(AddZeros_100(pageNumber.trimmed()))
           + QStringLiteral(".qvd");
}

void GetPoints(const QString &segment, float &x1, float &x2, float &y)
{
    QStringList fields = segment.split(QLatin1Char(','));
    // A closing comma ends the last field; it does not open another.
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    if (fields.size() > 4)
        logFailure(9, QStringLiteral("Subscript out of range"), segment, QStringLiteral("GetPoints"));
    // The fields are read in the order X1, Y, X2, not in the order of the parameters.
    x1 = fields.size() > 0 ? leadingNumber(fields.at(0)) : 0.0f;
    y = fields.size() > 1 ? leadingNumber(fields.at(1)) : 0.0f;
    x2 = fields.size() > 2 ? leadingNumber(fields.at(2)) : 0.0f;
}

float GetTopPoint(const QString &coordinates)
{
    // The added '-' gives a coordinate string without any dash a first section. For example,
    // "10,20,30-40,50,60" becomes "10,20,30," and its Y is 20.
    const QString first = (coordinates + QLatin1Char('-')).section(QLatin1Char('-'), 0, 0) + QLatin1Char(',');
    float x1 = 0, x2 = 0, y = 0;
    GetPoints(first, x1, x2, y);
    return y;
}

void UnderlineAyah(PagePicture &box, const QString &coordinates)
{
    QString segment;
    // The added '-' ends the last segment, so it is drawn too. An empty coordinate string, or two
    // dashes in a row, still yields a segment whose three values are all 0.
    for (QChar ch : coordinates + QLatin1Char('-')) {
        if (ch != QLatin1Char('-')) {
            segment += ch;
            continue;
        }
        float x1 = 0, x2 = 0, y = 0;
        GetPoints(segment, x1, x2, y);
        box.Line(x1, y, x2, y, QColor(255, 0, 0));
        segment.clear();
    }
}

void SetPicture(qint16 surathNumber, qint16 ayathNumber, PagePicture &box, cScrollBars &bars)
{
    const QString procedure = QStringLiteral("SetPicture");
    static const QString sql = QStringLiteral(
        "SELECT ArabicTextPageNumber,CordinateString FROM SurathDetailsMain WHERE SurathNumber=? AND AyathNumber=?");
    QString page;
    QString coordinates;
    {
        // The statement lives only in this block, so it is finished before the page file is read.
        Statement query(MainDatabase.get(), sql);
        query.Bind(1, qint64(surathNumber)).Bind(2, qint64(ayathNumber));
        // With no row, or a null column, page or coordinates stay empty, and the code below still
        // runs with them.
        if (query.Step()) {
            if (query.IsNull(0))
                logFailure(94, QStringLiteral("Invalid use of Null"), sql, procedure, surathNumber, ayathNumber);
            else
                page = query.Text(0);
            if (query.IsNull(1))
                logFailure(94, QStringLiteral("Invalid use of Null"), sql, procedure, surathNumber, ayathNumber);
            else
                coordinates = query.Text(1);
        } else {
            logFailure(3021, query.Ok() ? QStringLiteral("No current record") : query.Error(), sql, procedure,
                       surathNumber, ayathNumber);
        }
    }

    const QString path = GetImageFileName(page);
    if (!IsFile(path)) {
        // The program ends here: the log keeps which page of which ayah was missing.
        logFailure(53, QStringLiteral("File not found"), path, procedure, surathNumber, ayathNumber);
        // Button set 1 (OK alone); font size 0 keeps the box's design size.
        ShowMessageForm(QStringLiteral("Unexpected Error...!!!"), 1, 0, true);
        EndProgram();
        // EndProgram can return when a handler is installed, so the return is needed to skip
        // drawing on the ended ayah.
        return;
    }

    const QImage picture = pagePicture(path);
    if (picture.isNull()) {
        // No underline on the previous ayah's page: the box is emptied.
        logFailure(481, QStringLiteral("Invalid picture"), path, procedure, surathNumber, ayathNumber);
        box.ClearPicture();
    } else {
        box.SetPicture(picture);
    }

    // This runs even when the picture was cleared. Line draws nothing on a box without a picture,
    // so no underline appears.
    UnderlineAyah(box, coordinates);

    if (const auto value = PageScrollValue(GetTopPoint(coordinates)))
        bars.SetValue(1, *value);
}
