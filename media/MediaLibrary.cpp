/*
 * Reads the media library from the main database and turns its rows into what the video windows
 * show: title lists, per-item texts, media file paths and decoded pictures. Each query takes its
 * table and column names from the type and language that PickKey and PickLanguage accept, and the
 * item identifier only as a bound value. The rest wraps a MediaPlayer for the two video windows:
 * loading a file with fixed settings, stopping it, catching its mouse, focus and key events
 * through an event filter, and driving the shared imgPause button from the player's state.
 */
#include "media/MediaLibrary.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GlobalState.h"
#include "core/ScrambledFiles.h"
#include "core/SkinnedWindow.h"
#include "platform/MediaPlayer.h"

#include <QLabel>

#include <QChildEvent>
#include <QFileInfo>

namespace {

// Only the two listed keys are accepted; for any other type the result is empty and every caller
// below returns empty too.
std::optional<QString> pickType(const LogContext &context, const QString &mediaType)
{
    return PickKey(context, mediaType, {"Video", "Image"});
}

// "SELECT <column> FROM <T>Details WHERE <T>ID=?" for one item; the column is
// <T><column>[<L>] for titles and descriptions, the bare name otherwise.
QString itemColumn(const LogContext &context, const QString &mediaType, const QString &column,
                   const std::optional<QString> &language, const QString &id, bool typed = true)
{
    // The type is checked before the language, so a refused type ends here without the language
    // being looked at.
    const auto type = pickType(context, mediaType);
    if (!type)
        return {};
    // Example: ("Image", "Title", "English", "PH02") gives ImageTitleEnglish and runs SELECT
    // ImageTitleEnglish FROM ImageDetails WHERE ImageID=? with PH02 bound; untyped RelatedAyaths
    // for a video reads RelatedAyaths from VideoDetails.
    QString name = typed ? *type + column : column;
    if (language) {
        const auto lang = PickLanguage(context, *language);
        if (!lang)
            return {};
        name += *lang;
    }
    return QueryFirstText(context, QStringLiteral("SELECT %1 FROM %2Details WHERE %2ID=?").arg(name, *type), {id});
}

} // namespace

QList<MediaTitle> GetMediaTitles(const LogContext &context, const QString &mediaType, const QString &language)
{
    QList<MediaTitle> titles;
    const auto type = pickType(context, mediaType);
    // The language is looked at only once the type is accepted, as in itemColumn.
    const auto lang = type ? PickLanguage(context, language) : std::nullopt;
    if (!type || !lang)
        return titles;
    // OrderNumber is selected for the ordering only; each row gives column 0 as the title and
    // column 1 as the identifier.
    const QString sql = QStringLiteral("SELECT %1Title%2,%1ID,OrderNumber FROM %1Details ORDER BY OrderNumber")
                            .arg(*type, *lang);
    Statement statement(MainDatabase.get(), sql);
    while (statement.Step())
        titles.append({ReadText(context, statement, 0, sql), ReadText(context, statement, 1, sql)});
    // Titles read before a failing step are still returned; the check only reports the statement's
    // outcome with the context.
    CheckStatement(context, statement, sql);
    return titles;
}

QString GetRelatedAyaths(const LogContext &context, const QString &mediaType, const QString &id)
{
    return itemColumn(context, mediaType, QStringLiteral("RelatedAyaths"), std::nullopt, id, false);
}

QString GetDescription(const LogContext &context, const QString &mediaType, const QString &language, const QString &id)
{
    return itemColumn(context, mediaType, QStringLiteral("Description"), language, id);
}

QString GetMediaTitle(const LogContext &context, const QString &mediaType, const QString &language, const QString &id)
{
    return itemColumn(context, mediaType, QStringLiteral("Title"), language, id);
}

// Reverses UTF-16 units one by one: "PH02" becomes "20HP".
QString ReversedText(const QString &text)
{
    QString reversed;
    reversed.reserve(text.size());
    for (auto it = text.crbegin(); it != text.crend(); ++it)
        reversed.append(*it);
    return reversed;
}

QString MediaFileName(const QString &folder, const QString &mediaType, const QString &id)
{
    // Example: folder ".../Data1/" and id "VD01" give ".../Data1/VD01.qvx" for a video; id "PH02"
    // gives ".../Data1/20HP.qvp" for a picture.
    if (mediaType == VideoType)
        return folder + id + QStringLiteral(".qvx");
    if (mediaType == ImageType)
        return folder + ReversedText(id) + QStringLiteral(".qvp");
    return {};
}

MediaReference ReadMediaReference(const QString &reference)
{
    // "IMG-PH02" gives kind "IMG" and id "PH02"; a text of four characters or fewer gives an empty
    // id, and one shorter than three gives the whole text as kind.
    return {reference.left(3), reference.mid(4)};
}

QPixmap LoadStoredPicture(const LogContext &context, const QString &path)
{
    QPixmap picture;
    // The existence check comes first, so a missing file is logged as missing and not as an
    // undecodable picture.
    if (!QFileInfo(path).isFile()) {
        context.Log(53, QStringLiteral("File not found: ") + path, QStringLiteral("Marvendi"));
        return picture;
    }
    const QByteArray data = ReadRestoredFile(path, ScrambledKind::Jpeg);
    // Empty restored data and a failed JPEG decode are logged alike, and a fresh null picture is
    // returned in both cases.
    if (data.isEmpty() || !picture.loadFromData(data, "JPEG")) {
        context.Log(481, QStringLiteral("Invalid picture: ") + path, QStringLiteral("Marvendi"));
        return QPixmap();
    }
    return picture;
}

void CopyMediaFile(const QString &fileName)
{
    // Only logs: the file stays missing, so a following load of it logs again.
    LogError(53, QStringLiteral("Picture not in the data folder; nothing is copied in from outside: ") + fileName,
             QStringLiteral("Marvendi"), QStringLiteral("MainModule"), QStringLiteral("CopyMediaFile"), 0,
             QStringLiteral("None"), 0);
}

void PlayVideo(MediaPlayer &player, const QString &fileName, bool start, bool hideWhenStopped)
{
    // The file name is set in every case; with start and hideWhenStopped both false nothing else
    // changes.
    player.SetFileName(fileName);
    if (!start && !hideWhenStopped)
        return;
    // Display size 0 and mute are set before Play, so playback starts with them.
    player.SetDisplaySize(0);
    player.SetMute(true);
    if (start)
        player.Play();
    else
        player.hide();
}

void StopVideo(MediaPlayer &player, QLabel &label)
{
    // The player is stopped before its file name is emptied.
    player.Stop();
    player.SetFileName(QString());
    label.setText(QString());
}

namespace {

class PlayerEvents : public QObject
{
public:
    // Parented to the player, so it is deleted with it; the callbacks are moved in and run on the
    // GUI thread from the filter.
    PlayerEvents(MediaPlayer &player, std::function<void()> click, std::function<void()> gotFocus,
                 std::function<void()> keyPress)
        : QObject(&player), m_player(&player), m_click(std::move(click)), m_gotFocus(std::move(gotFocus)),
          m_keyPress(std::move(keyPress))
    {
        player.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // The video picture appears as a child once the player shows.
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
            break;
        case QEvent::MouseButtonRelease:
            // The release is consumed after the click handler, so the player itself never gets it.
            m_click();
            return true;
        case QEvent::FocusIn:
            // Focus is passed on to the player after the handler runs.
            m_gotFocus();
            break;
        case QEvent::KeyPress:
            m_keyPress();
            return true; // the key is discarded
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MediaPlayer *m_player;
    std::function<void()> m_click, m_gotFocus, m_keyPress;
};

} // namespace

void WatchPlayerEvents(MediaPlayer &player, std::function<void()> click, std::function<void()> gotFocus,
                       std::function<void()> keyPress)
{
    // No pointer is kept: the player owns the filter object as its parent.
    new PlayerEvents(player, std::move(click), std::move(gotFocus), std::move(keyPress));
}

void PauseOrResumeVideo(SkinnedWindow &window, MediaPlayer &player, const QString &mediaType)
{
    if (mediaType != VideoType)
        return;
    // In state 1 the video is played and the button shows its Before face; in state 2 it is paused
    // and shows Down; any other state changes neither.
    switch (player.PlayState()) {
    case 1:
        player.Play();
        window.ShowButtonFace(QStringLiteral("imgPause"), ButtonFace::Before);
        break;
    case 2:
        player.Pause();
        window.ShowButtonFace(QStringLiteral("imgPause"), ButtonFace::Down);
        break;
    default:
        break;
    }
}

void PauseButtonMouseMove(SkinnedWindow &window, const MediaPlayer &player, const QString &neighbour)
{
    // Only in state 2 does the pause button get its own mouse-move handling; otherwise the
    // neighbour goes back to its Before face and the pause button is left as it is.
    if (player.PlayState() == 2)
        window.ButtonMouseMove(QStringLiteral("imgPause"));
    else
        window.ShowButtonFace(neighbour, ButtonFace::Before);
}
