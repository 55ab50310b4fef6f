#pragma once
// The library of videos and pictures, without any window: the titles of a
// media type in display order, an item's description, title and related
// ayahs, the names of the media files, the reading of a media reference and
// the loading of a stored picture.
//
// The media type ("Video" or "Image") and the language ("English" or
// "Malayalam") name the tables and columns (VideoDetails, ImageTitleEnglish
// ...); they are taken from fixed lists, and any other value is logged and
// gives nothing. The media identifier always goes in as a bound value.
// Failures are logged with the caller's context and give empty results.
#include "core/QuerySupport.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <functional>

inline const QString VideoType = QStringLiteral("Video");
inline const QString ImageType = QStringLiteral("Image");

struct MediaTitle
{
    QString title;   // as stored (Malayalam in the font encoding)
    QString id;
};

// The titles and identifiers of the type's table, in OrderNumber order.
QList<MediaTitle> GetMediaTitles(const LogContext &context, const QString &mediaType, const QString &language);
// The item's RelatedAyaths; the empty text when there is no such row.
QString GetRelatedAyaths(const LogContext &context, const QString &mediaType, const QString &id);
// The item's description in the language; the empty text when there is no such row.
QString GetDescription(const LogContext &context, const QString &mediaType, const QString &language, const QString &id);
// The item's title in the language; the empty text when there is no such row.
QString GetMediaTitle(const LogContext &context, const QString &mediaType, const QString &language, const QString &id);

// The full path of the item's media file in the folder (which ends with "/"):
// a video is the identifier & ".qvx", a picture the identifier reversed
// character by character & ".qvp"; any other type gives the empty text.
QString MediaFileName(const QString &folder, const QString &mediaType, const QString &id);
QString ReversedText(const QString &text);

// A media reference ("VID-VD01", "IMG-PH02"): the kind is characters 1 to 3,
// the identifier characters 5 to the end; character 4 is never looked at.
struct MediaReference
{
    QString kind;
    QString id;
};
MediaReference ReadMediaReference(const QString &reference);

// The picture file restored in memory and decoded; the file itself is never
// touched. A missing or undecodable file is logged with the context and
// gives a null picture.
QPixmap LoadStoredPicture(const LogContext &context, const QString &path);

// Asked for a picture the data folder lacks. Nothing is ever copied into the
// data folder from outside (the source folder of the copy is not set in this
// system): the missing file is logged under "MainModule" and nothing else happens.
void CopyMediaFile(const QString &fileName);

class MediaPlayer;
class QLabel;

// Hands the video to the player with the library's display settings (normal
// display size, muted; the player has no controls, tracker or menu of its own).
// Start: plays it, the player's visibility left as it is. Not start: the
// library window hides the player (hideWhenStopped); the quick-media window
// sets the file name alone.
void PlayVideo(MediaPlayer &player, const QString &fileName, bool start, bool hideWhenStopped = true);
// Stops the player, unloads its file and empties the status label.
void StopVideo(MediaPlayer &player, QLabel &label);

// The player's own events, as the video windows handle them: a click on the
// video, the focus arriving at the player (or its video picture) and a key
// pressed on it, which is discarded after the handler has run.
void WatchPlayerEvents(MediaPlayer &player, std::function<void()> click, std::function<void()> gotFocus,
                       std::function<void()> keyPress);

class SkinnedWindow;

// The pause/resume button of the video windows (control "imgPause"): in
// Videos mode a paused video plays again and the button shows its normal
// picture, a playing one pauses and the button shows its held picture; any
// other state, or pictures, change nothing.
void PauseOrResumeVideo(SkinnedWindow &window, MediaPlayer &player, const QString &mediaType);
// A move over the pause button lights it (and marks it lit) only while the
// video plays; the neighbour on its left goes back to its normal picture always.
void PauseButtonMouseMove(SkinnedWindow &window, const MediaPlayer &player, const QString &neighbour);
