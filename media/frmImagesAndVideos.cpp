/*
 * Runs the images-and-videos library window in two modes, Videos and Images, chosen by two
 * options. Switching mode refills a visible title list and a hidden identifier list kept row for
 * row; selecting a title fills the related-ayah list and description and, for pictures, the
 * picture pane. Videos load into MP1 on double-click, Play, Next or Previous, and the pause button
 * follows MP1's state. A right click on the related ayahs, or the Options button, opens the ayah
 * menu at a screen place in twips. Registration functions expose the window by name and give other
 * windows services that reach its two players.
 */
#include "media/frmImagesAndVideos.h"

#include "core/CaptionFit.h"
#include "core/ErrorLog.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/Forms.h"
#include "core/GlobalState.h"
#include "core/HomeServices.h"
#include "core/MalayalamEncoding.h"
#include "core/ReadingServices.h"
#include "core/Recitation.h"
#include "core/ResultList.h"
#include "core/ScreenFitting.h"
#include "media/MediaLibrary.h"
#include "media/MediaPanes.h"
#include "media/frmQuickMedia.h"
#include "platform/MediaPlayer.h"
#include "platform/RichTextBox.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <cmath>
#include <limits>

namespace {

QRect px(int left, int top, int width, int height)
{
    // Integer division: a twip value that is not a multiple of TwipsPerPixel loses its remainder.
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

QString ml(const char16_t *unicode)
{
    // Turns Unicode Malayalam into the text of the Malayalam font used by the captions and
    // buttons.
    return MalayalamToFontText(QString::fromUtf16(unicode));
}

// Places of the design, in twips.
constexpr int PlayerLeft = 855, PlayerTop = 1710, PlayerWidth = 3585, PlayerHeight = 2685;
// Also used to give the picture pane back its design size when no picture can be shown.
constexpr int PictureWidth = 5325, PictureHeight = 4350;
// Also the base of the ayah menu's place in lstRelatedAyaths_MouseDown, as the list's place in the
// window.
constexpr int RelatedLeft = 6915, RelatedTop = 4275;
// The captions of the two options, each right of its own circle, on one
// line; their click areas lie over them.
constexpr QRect VideosCaption{8520, 1620, 1200, 300};
// These places serve twice: as the captions and as the click areas of the pictureless buttons
// imgVideos and imgImages.
constexpr QRect ImagesCaption{10215, 1620, 1200, 300};
const QColor DescriptionInk(4, 4, 65);
// Put before every description shown.
const QString Blanks6 = QStringLiteral("      ");

// A text shown as the library stores it; Malayalam bytes in display form.
QString shownText(const QString &stored, const QString &language)
{
    // Malayalam is stored as font-encoding bytes and is converted for display; English passes
    // unchanged.
    return language == QLatin1String("Malayalam") ? FontBytesToDisplay(stored) : stored;
}

} // namespace

frmImagesAndVideos::frmImagesAndVideos() : SkinnedWindow(QStringLiteral("frmImagesAndVideos"))
{
    using Skin::Glyph;
    using Skin::PanelKind;
    using Skin::Shape;
    // Panels and captions are given in twips, like every design place below.
    SetBackground({.key = QStringLiteral("frmImagesAndVideos"),
                   .titleEnglish = QStringLiteral("Images and Videos"),
                   .titleMalayalam = ml(u"ചിത്രങ്ങളും വീഡിയോകളും"),
                   // The player's well ends 5 px above the button band's line.
                   .panels = {{{PlayerLeft - 120, PlayerTop - 600, 6450, 5145}, PanelKind::Well},
                              {{1755, 6330, 3540, 465}, PanelKind::Band},
                              {{RelatedLeft - 60, 1560, 4740, 2250}, PanelKind::Well},
                              {{RelatedLeft - 60, 3900, 4740, 1845}, PanelKind::Well},
                              {{525, 7485, 5940, 1290}, PanelKind::Paper}},
                   .captions = {{VideosCaption, QStringLiteral("Videos"), ml(u"വീഡിയോ"), 12},
                                {ImagesCaption, QStringLiteral("Images"), ml(u"ചിത്രം"), 12},
                                {{RelatedLeft, 3960, 4620, 300}, QStringLiteral("Related Ayas"),
                                 ml(u"ബന്ധപ്പെട്ട ആയത്തുകൾ"), 12},
                                {{585, 7170, 5820, 300}, QStringLiteral("Description"), ml(u"വിവരണം"), 12}}});

    // Video mode is set before anything can fill a list, matching the option checked below.
    MediaType = VideoType;

    const QString altM = QStringLiteral("Shortcut : Alt-M");
    optVideos = new QRadioButton(this);
    optVideos->setObjectName(QStringLiteral("optVideos"));
    optVideos->setGeometry(px(8280, 1665, 210, 240));
    optImages = new QRadioButton(this);
    optImages->setObjectName(QStringLiteral("optImages"));
    optImages->setGeometry(px(9975, 1665, 195, 240));
    // Both options get the same background colour and the same shortcut tip.
    for (QRadioButton *option : {optVideos, optImages}) {
        QPalette palette = option->palette();
        palette.setColor(QPalette::Window, QColor(159, 178, 210));
        option->setPalette(palette);
        option->setAutoFillBackground(true);
        option->setToolTip(altM);
    }
    // The toggled connections are made after this, so checking here runs no mode handler.
    optVideos->setChecked(true); // as designed: no mode switch at creation
    // toggled fires for the option turned off too; only the one turned on runs its handler.
    connect(optVideos, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optVideos_Click();
    });
    connect(optImages, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optImages_Click();
    });

    lstTitles = new QListWidget(this);
    lstTitles->setObjectName(QStringLiteral("lstTitles"));
    lstTitles->setGeometry(px(6915, 2340, 4620, 1410));
    // Clearing the list emits row -1, which is skipped, so lstTitles_Click only ever sees a real
    // row.
    connect(lstTitles, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstTitles_Click();
    });
    connect(lstTitles, &QListWidget::itemDoubleClicked, this, [this] { lstTitles_DblClick(); });

    // Holds each title's identifier at the same row as lstTitles; it is never shown.
    lstVideoID = new QListWidget(this);
    lstVideoID->setObjectName(QStringLiteral("lstVideoID"));
    lstVideoID->setGeometry(px(7350, 7890, 1095, 840));
    lstVideoID->hide();

    lstRelatedAyaths = new QListWidget(this);
    lstRelatedAyaths->setObjectName(QStringLiteral("lstRelatedAyaths"));
    lstRelatedAyaths->setGeometry(px(RelatedLeft, RelatedTop, 4620, 1410));
    // Mouse presses arrive at the viewport, not the list itself, so the right-click filter sits
    // there.
    lstRelatedAyaths->viewport()->installEventFilter(this);

    txtDescription = new RichTextBox(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setGeometry(px(585, 7545, 5820, 1170));
    {
        QPalette palette = txtDescription->palette();
        palette.setColor(QPalette::Text, DescriptionInk);
        txtDescription->setPalette(palette);
    }
    // No text stays selected in the description.
    connect(txtDescription, &QTextEdit::selectionChanged, this, [this] {
        QTextCursor cursor = txtDescription->textCursor();
        // Any selection made is removed at once by putting the cursor back without it.
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            txtDescription->setTextCursor(cursor);
        }
    });

    lblTitle = NewMediaTitleLabel(this, px(PlayerLeft, 1215, 5700, 375));
    picImage = NewPicturePane(this, px(1695, 2040, PictureWidth, PictureHeight));
    // Hidden until Images mode places it over the player.
    picImage->hide();

    MP1 = new MediaPlayer(this);
    MP1->setObjectName(QStringLiteral("MP1"));
    MP1->setGeometry(px(PlayerLeft, PlayerTop, PlayerWidth, PlayerHeight));
    // Hidden until a video is loaded; it receives the title, focus and key handlers and logs its
    // errors under MP1_Error.
    MP1->hide();
    WatchPlayerEvents(*MP1, [this] { MP1_Click(); }, [this] { MP1_GotFocus(); }, [this] { MP1_KeyPress(); });
    connect(MP1, &MediaPlayer::EndOfStream, this, [this] { MP1_EndOfStream(); });
    connect(MP1, &MediaPlayer::ErrorOccurred, this,
            [this](const QString &description) { LogFailure(QStringLiteral("MP1_Error"), description); });

    // The player that recites an ayah chosen from the ayah menu; Label1 is the hidden status label
    // its stop empties.
    MP2 = new AyahReciter(this);
    MP2->setObjectName(QStringLiteral("MP2"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    // No sound output for the ayah menu's recitation, or one lost while it
    // plays: it stops, and the no-sound-card message is shown once.
    WatchRecitation(*MP2, *this, m_reciting, [this](const QString &) { StopRecite(*MP2, *Label1); });

    const QString esc = QStringLiteral("Shortcut : Esc");
    SetButtons({
        {.control = QStringLiteral("imgExit"), .name = QStringLiteral("Exit"), .place = {9270, 8370, 1140, 480},
         .art = {.english = QStringLiteral("Exit"), .malayalam = ml(u"പുറത്ത്")},
         .redBullet = QStringLiteral("imgRedButtonExit"), .bulletPlace = {9330, 7875, 420, 420},
         .click = [this] { imgExit_Click(); }, .tooltip = esc},
        {.control = QStringLiteral("imgHelp"), .name = QStringLiteral("Help"), .place = {10965, 6930, 900, 480},
         .art = {.english = QStringLiteral("Help"), .malayalam = ml(u"സഹായം")},
         .redBullet = QStringLiteral("imgRedButtonHelp"), .bulletPlace = {11040, 6420, 420, 420},
         .click = [this] { imgHelp_Click(); }, .tooltip = QStringLiteral("Shortcut : F1")},
        {.control = QStringLiteral("imgCourtsey"), .name = QStringLiteral("Courtsey"), .place = {10035, 7770, 1500, 480},
         .art = {.english = QStringLiteral("Courtesy"), .malayalam = ml(u"കടപ്പാട്")},
         .redBullet = QStringLiteral("imgRedButtonCourtsey"), .bulletPlace = {10320, 7260, 420, 420},
         .click = [this] { imgCourtsey_Click(); }},
        {.control = QStringLiteral("imgOption"), .name = QStringLiteral("Options"), .place = {8775, 6120, 930, 540},
         .art = {.english = QStringLiteral("Options"), .malayalam = ml(u"ഓപ്ഷൻ")},
         .click = [this] { imgOption_Click(); }},
        {.control = QStringLiteral("imgMinimize"), .name = QStringLiteral("Minimize"), .place = {11190, 210, 330, 330},
         .art = {.glyph = Glyph::Minimize, .shape = Shape::Round}, .partners = {QStringLiteral("imgClose")},
         .click = [this] { imgMinimize_Click(); }, .tooltip = QStringLiteral("Shortcut : Control-Shift-M")},
        {.control = QStringLiteral("imgClose"), .name = QStringLiteral("Close"), .place = {11550, 210, 330, 330},
         .art = {.glyph = Glyph::Close, .shape = Shape::Round}, .partners = {QStringLiteral("imgMinimize")},
         .click = [this] { imgClose_Click(); }, .tooltip = esc},
        {.control = QStringLiteral("imgFullScreen"), .name = QStringLiteral("FullScreen"), .place = {1875, 6405, 435, 315},
         .art = {.glyph = Glyph::Up, .shape = Shape::Round}, .partners = {QStringLiteral("imgPreviousVideo")},
         .click = [this] { imgFullScreen_Click(); }, .tooltip = QStringLiteral("Full Screen ( Alt-F )")},
        // 4 px from Full screen.
        {.control = QStringLiteral("imgPreviousVideo"), .name = QStringLiteral("Previous"), .place = {2370, 6405, 600, 315},
         .art = {.glyph = Glyph::Previous, .shape = Shape::Round},
         .partners = {QStringLiteral("imgFullScreen"), QStringLiteral("imgPlay")},
         .click = [this] { imgPreviousVideo_Click(); }, .tooltip = QStringLiteral("Previous Item ( Alt-P )")},
        {.control = QStringLiteral("imgPlay"), .name = QStringLiteral("Play"), .place = {3090, 6405, 720, 315},
         .art = {.glyph = Glyph::Play, .shape = Shape::Round},
         .partners = {QStringLiteral("imgPreviousVideo"), QStringLiteral("imgNextVideo")},
         .click = [this] { imgPlay_Click(); }, .tooltip = QStringLiteral("Play ( Control-P )")},
        {.control = QStringLiteral("imgNextVideo"), .name = QStringLiteral("Next"), .place = {3945, 6405, 600, 315},
         .art = {.glyph = Glyph::Next, .shape = Shape::Round},
         .partners = {QStringLiteral("imgPlay"), QStringLiteral("imgPause")},
         .click = [this] { imgNextVideo_Click(); }, .tooltip = QStringLiteral("Next Item ( Alt-N )")},
        // The pause button keeps its picture (the paused one, or the normal
        // one after a stop) unless the video plays.
        {.control = QStringLiteral("imgPause"), .name = QStringLiteral("Pause"), .place = {4695, 6405, 450, 315},
         .art = {.glyph = Glyph::Stop, .shape = Shape::Round, .held = true},
         .partners = {QStringLiteral("imgNextVideo")}, .click = [this] { imgPause_Click(); },
         .tooltip = QStringLiteral("Pause / Resume ( Alt-R  )"), .keep = [this] { return !Playing(); }},
        {.control = QStringLiteral("imgVideos"), .place = VideosCaption,
         .click = [this] { optVideos->setChecked(true); }, .tooltip = altM, .pictureless = true},
        {.control = QStringLiteral("imgImages"), .place = ImagesCaption,
         .click = [this] { optImages->setChecked(true); }, .tooltip = altM, .pictureless = true},
    });
    // The pause button lights (and is marked lit) only while the video plays.
    ImageButton *pause = Button(QStringLiteral("imgPause"));
    // Removes the mouse-move connections SetButtons made from the pause button to this window, so
    // only imgPause_MouseMove handles moves over it.
    disconnect(pause, &ImageButton::MouseMove, this, nullptr);
    connect(pause, &ImageButton::MouseMove, this, [this] { imgPause_MouseMove(); });

    // Alt-P and Ctrl-P differ: the first goes to the previous item, the second plays the current
    // one.
    SetKeys({
        {VbKey::Escape, AnyShift, ClickOf(QStringLiteral("imgExit"))},
        {VbKey::F1, AnyShift, ClickOf(QStringLiteral("imgHelp"))},
        {'F', ShiftAlt, [this] { imgFullScreen_Click(); }},
        {'M', ShiftAlt, [this] { SwitchMode(); }},
        {'N', ShiftAlt, [this] { imgNextVideo_Click(); }},
        {'P', ShiftAlt, [this] { imgPreviousVideo_Click(); }},
        {'R', ShiftAlt, [this] { imgPause_Click(); }},
        {'P', ShiftCtrl, [this] { imgPlay_Click(); }},
        {'M', ShiftCtrlShift, ClickOf(QStringLiteral("imgMinimize"))},
    });
    // Exit, Help and Courtesy move per language; the description and title switch between Arial
    // and the Malayalam font.
    SetLanguageTable({
        {.control = QStringLiteral("imgExit"), .englishAt = {9270, 8370}, .malayalamAt = {9060, 8370}},
        {.control = QStringLiteral("imgHelp"), .englishAt = {10965, 6930}, .malayalamAt = {10800, 6930}},
        {.control = QStringLiteral("imgCourtsey"), .englishAt = {10035, 7770}, .malayalamAt = {10155, 7770}},
        {.control = QStringLiteral("txtDescription"), .english = {QStringLiteral("Arial"), 12, false},
         .malayalam = {QString::fromLatin1(MalayalamFontName), 12, false}},
        {.control = QStringLiteral("lblTitle"), .english = {QStringLiteral("Arial"), 0, false},
         .malayalam = {QString::fromLatin1(MalayalamFontName), 0, false}},
    });
}

// ---- activation and closing ---------------------------------------------------------

bool frmImagesAndVideos::RunsChangeInterfaceOnActivate()
{
    // The skin is applied only on the opening activation.
    return StartAyathNumber > 0;
}

void frmImagesAndVideos::OnActivate()
{
    // Set on every activation, while the title list is filled only on the opening one.
    CallingWindow = QStringLiteral("Image-Video");
    // A positive StartAyathNumber marks the opening activation; zeroing it after the fill keeps
    // the list and its selection on later activations.
    if (StartAyathNumber > 0) {
        FillTitleListBox(InterfaceLanguage, *lstTitles, *lstVideoID);
        StartAyathNumber = 0;
    }
    ActiveWindow = QStringLiteral("ImagesAndVideos");
}

void frmImagesAndVideos::Form_Unload()
{
    // Every way of closing comes here; it is never cancelled.
    if (!ShowHomeWindow())
        LogFailure(QStringLiteral("Form_QueryUnload"), QStringLiteral("No home window to show"));
    // With an empty name, not started and hiding by default, the player is hidden with no file;
    // then any ayah recitation stops.
    PlayVideo(*MP1, QString(), false);
    StopRecite(*MP2, *Label1);
}

void frmImagesAndVideos::closeEvent(QCloseEvent *event)
{
    // A close from outside unloads the window like its Exit button.
    event->ignore();
    // The close is refused to Qt and handed to Unload, which ends in Form_Unload.
    Unload();
}

// ---- titles, descriptions, pictures -------------------------------------------------

void frmImagesAndVideos::FillTitleListBox(const QString &language, QListWidget &titleList, QListWidget &idList)
{
    const LogContext context{FormName(), QStringLiteral("FillTitleListBox")};
    const QList<MediaTitle> titles = GetMediaTitles(context, MediaType, language);
    // Both lists are emptied before filling; the row -1 this emits is ignored by the
    // currentRowChanged handler.
    idList.clear();
    titleList.clear();
    // Any other language keeps the list's last font; GetMediaTitles gives no titles for it, so the
    // lists stay empty.
    if (language == QLatin1String("English") || language == QLatin1String("Malayalam")) {
        const bool malayalam = language == QLatin1String("Malayalam");
        titleList.setFont(QFont(malayalam ? QString::fromLatin1(MalayalamFontName) : QStringLiteral("Arial"),
                                malayalam ? 13 : 12));
    }
    for (const MediaTitle &t : titles) {
        // The identifier is added before its title, so a title row never exists without its
        // identifier at the same row.
        idList.addItem(t.id);
        titleList.addItem(shownText(t.title, language));
    }
    titleList.setFocus();
    // Selecting row 0 emits currentRowChanged and runs lstTitles_Click for the first title; on an
    // empty list nothing is selected and no item texts are reloaded.
    if (titleList.count() > 0)
        titleList.setCurrentRow(0);
}

QString frmImagesAndVideos::GetMediaFileName(const QString &id) const
{
    // The program's Data1 folder ends with "/", as MediaFileName needs.
    return MediaFileName(ProgramFolder() + QStringLiteral("/Data1/"), MediaType, id);
}

QString frmImagesAndVideos::SelectedId() const
{
    // An invalid current row (-1) finds no item and gives the empty identifier.
    const QListWidgetItem *item = lstVideoID->item(lstTitles->currentRow());
    return item ? item->text() : QString();
}

void frmImagesAndVideos::lstTitles_Click()
{
    const LogContext context{FormName(), QStringLiteral("lstTitles_Click")};
    const QString id = SelectedId();
    const QString pictureFile = GetMediaFileName(id);

    const QString related = GetRelatedAyaths(context, MediaType, id);
    // "Nill" and "1-1" both mean no related ayahs; any other text is handed to
    // FillSearchResultListBox to fill the list.
    if (related == QLatin1String("Nill") || related == QLatin1String("1-1"))
        lstRelatedAyaths->clear();
    else
        FillSearchResultListBox(*lstRelatedAyaths, related);

    // The description is read in the interface language and shown after six blanks.
    txtDescription->SetText(Blanks6 + shownText(GetDescription(context, MediaType, InterfaceLanguage, id), InterfaceLanguage));

    if (MediaType == ImageType) {
        // A missing picture is logged by CopyMediaFile and, since nothing is copied, again by
        // LoadStoredPicture, which then gives the null picture handled below.
        if (!IsFile(pictureFile))
            CopyMediaFile(id + QStringLiteral(".qvp"));
        // A picture that cannot be shown leaves the box empty, never with
        // the previous item's picture under the new title.
        const QPixmap picture = LoadStoredPicture(context, pictureFile);
        if (picture.isNull()) {
            picImage->clear();
            // The empty pane takes back its design size, since a shown picture may have resized
            // it.
            picImage->resize(PictureWidth / TwipsPerPixel, PictureHeight / TwipsPerPixel);
            m_pictureFile.clear();
        } else {
            picImage->setPixmap(picture);
            // The pane takes the picture's own size, so a larger picture is not scaled down.
            picImage->resize(picture.size());
            m_pictureFile = pictureFile;
        }
        const QListWidgetItem *item = lstTitles->currentItem();
        // In Images mode the title line is set here; in Videos mode LoadVideo sets it.
        lblTitle->setText(item ? item->text() : QString());
    }
}

// ---- modes ----------------------------------------------------------------------------

void frmImagesAndVideos::optImages_Click()
{
    // MediaType changes before the refill, because FillTitleListBox and the lstTitles_Click it
    // triggers read it to load the first picture.
    MediaType = ImageType;
    FillTitleListBox(InterfaceLanguage, *lstTitles, *lstVideoID);
    PlayVideo(*MP1, QString(), false);
    // The pane is placed at the player's corner and raised, so it covers the hidden player's
    // place.
    picImage->move(MP1->pos());
    picImage->show();
    picImage->raise();
}

void frmImagesAndVideos::optVideos_Click()
{
    MediaType = VideoType;
    FillTitleListBox(InterfaceLanguage, *lstTitles, *lstVideoID);
    // The player stays hidden until a video is loaded into it.
    picImage->hide();
    lblTitle->clear();
}

void frmImagesAndVideos::SwitchMode()
{
    // Checking the other option runs its mode handler through toggled.
    if (optVideos->isChecked())
        optImages->setChecked(true);
    else
        optVideos->setChecked(true);
}

// ---- the video player -------------------------------------------------------------------

bool frmImagesAndVideos::Playing() const
{
    // Play state 2 is the one the pause button and PauseOrResumeVideo treat as playing.
    return MP1 && MP1->PlayState() == 2;
}

void frmImagesAndVideos::LoadVideo(const QString &procedure, bool play)
{
    // In Images mode no video is loaded.
    if (MediaType != VideoType)
        return;
    const QString fileName = GetMediaFileName(SelectedId());
    // The player is shown even when the file is missing, showing no file after the stop below.
    MP1->show();
    if (IsFile(fileName)) {
        PlayVideo(*MP1, fileName, true);
    } else {
        // Nothing of the previous video stays under the new title.
        LogFailure(procedure, QStringLiteral("File not found: ") + fileName);
        // Stop and an empty name leave nothing of the previous video under the new title.
        MP1->Stop();
        MP1->SetFileName(QString());
    }
    const QListWidgetItem *item = lstTitles->currentItem();
    lblTitle->setText(item ? item->text() : QString());
    // Double-click and Play both start the file; play only decides whether the pause button is put
    // back to its Before face.
    if (play)
        ShowButtonFace(QStringLiteral("imgPause"), ButtonFace::Before);
}

void frmImagesAndVideos::lstTitles_DblClick()
{
    LoadVideo(QStringLiteral("lstTitles_DblClick"), false);
}

void frmImagesAndVideos::imgPlay_Click()
{
    LoadVideo(QStringLiteral("imgPlay_Click"), true);
}

void frmImagesAndVideos::imgNextVideo_Click()
{
    // The last title (or an empty list) stays where it is: no wrapping round.
    if (lstTitles->currentRow() == lstTitles->count() - 1)
        return;
    // The row change runs lstTitles_Click first, so related ayahs and description change before
    // the video loads.
    lstTitles->setCurrentRow(lstTitles->currentRow() + 1);
    LoadVideo(QStringLiteral("imgNextVideo_Click"), false);
}

void frmImagesAndVideos::imgPreviousVideo_Click()
{
    // The first row, or no row at all, stays where it is.
    if (lstTitles->currentRow() <= 0)
        return;
    lstTitles->setCurrentRow(lstTitles->currentRow() - 1);
    LoadVideo(QStringLiteral("imgPreviousVideo_Click"), false);
}

void frmImagesAndVideos::imgPause_Click()
{
    // Ignored in Images mode; the video's play state decides pause or resume.
    PauseOrResumeVideo(*this, *MP1, MediaType);
}

void frmImagesAndVideos::imgPause_MouseMove()
{
    PauseButtonMouseMove(*this, *MP1, QStringLiteral("imgNextVideo"));
}

void frmImagesAndVideos::imgFullScreen_Click()
{
    // Display size 3, in Videos mode only; a click, a key or the end of the video goes back to
    // size 0.
    if (MediaType == VideoType)
        MP1->SetDisplaySize(3);
}

void frmImagesAndVideos::MP1_Click()
{
    MP1->SetDisplaySize(0);
}

void frmImagesAndVideos::MP1_EndOfStream()
{
    MP1->SetDisplaySize(0);
}

void frmImagesAndVideos::MP1_GotFocus()
{
    // Focus arriving at the player moves on to the related-ayah list.
    lstRelatedAyaths->setFocus();
}

void frmImagesAndVideos::MP1_KeyPress()
{
    // Any key on the player plays the video at display size 0; the key itself is then discarded.
    MP1->Play();
    MP1->SetDisplaySize(0);
}

bool frmImagesAndVideos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstRelatedAyaths->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // A right click opens the menu for the selected entry; it never selects.
            const QPoint at = lstRelatedAyaths->viewport()->mapTo(lstRelatedAyaths, mouse->position().toPoint());
            lstRelatedAyaths_MouseDown(2, at.x() * TwipsPerPixel, at.y() * TwipsPerPixel);
            // Consumed, so the list never sees the right press.
            return true;
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

// ---- the ayah menu ------------------------------------------------------------------------

void frmImagesAndVideos::OpenMenu(const QString &procedure, double x, double y)
{
    // Rounded to 16-bit integers, halves to even; a place outside that range is logged.
    const double rx = std::nearbyint(x), ry = std::nearbyint(y);
    constexpr double low = std::numeric_limits<qint16>::min(), high = std::numeric_limits<qint16>::max();
    // Example: x = 32767.5 rounds to 32768 (halves go to even), which is above 32767, so the
    // overflow is logged and no menu opens; 2.5 would round to 2.
    if (rx < low || rx > high || ry < low || ry > high) {
        LogError(6, QStringLiteral("Overflow"), QStringLiteral("Marvendi"), FormName(), procedure, 0,
                 QStringLiteral("None"), 0);
        return;
    }
    // With no current entry the menu gets the empty text.
    const QListWidgetItem *entry = lstRelatedAyaths->currentItem();
    ShowMenu(entry ? entry->text() : QString(), qint16(rx), qint16(ry));
}

void frmImagesAndVideos::imgOption_Click()
{
    // With no related ayahs there is nothing to open the menu on.
    if (lstRelatedAyaths->count() < 1)
        return;
    const ImageButton *option = Button(QStringLiteral("imgOption"));
    // Screen place in twips: for a button at left 8775 in a window at screen x 0, x is 8775 - 1750
    // = 7025; y is the button's top plus the window's top.
    OpenMenu(QStringLiteral("imgOption_Click"), option->LeftTwips() - 1750.0 + x() * TwipsPerPixel,
             option->TopTwips() + double(y() * TwipsPerPixel));
}

void frmImagesAndVideos::lstRelatedAyaths_MouseDown(int button, int x, int y)
{
    // Only the right button (2) on a non-empty list opens the menu.
    if (button != 2 || lstRelatedAyaths->count() < 1)
        return;
    // Example: a click at x 300, y 150 in the list with the window at 0,0 gives 6915 + 300 - 2250
    // = 4965 and 4275 + 150 + 250 = 4675.
    OpenMenu(QStringLiteral("lstRelatedAyaths_MouseDown"),
             RelatedLeft + double(x) + this->x() * TwipsPerPixel - 2250.0,
             RelatedTop + double(y) + this->y() * TwipsPerPixel + 250.0);
}

void frmImagesAndVideos::imgCourtsey_Click()
{
    ShowHistoricLandsOver(this);
}

// ---- registry and services ------------------------------------------------------------------

void RegisterImagesAndVideosWindow()
{
    // Creates the window on first use through Forms::Get, then shows, raises and activates it.
    RegisterWindowShower(QStringLiteral("frmImagesAndVideos"), [] {
        frmImagesAndVideos &window = Forms::Get<frmImagesAndVideos>();
        window.show();
        window.raise();
        window.activateWindow();
    });
}

namespace {
// The one library window, created hidden on first use.
frmImagesAndVideos &library()
{
    return Forms::Get<frmImagesAndVideos>();
}
}

void RegisterMediaServices()
{
    // Each service reaches the library window through library(), so using one before the window
    // was opened creates it hidden.
    Services<MediaServices>() = {
        .ShowLibraryWindow = [] { library().show(); },
        .HideLibraryWindow = [] { library().hide(); },
        .StopLibraryVideo = [] { StopVideo(*library().MP1, *library().Label1); },
        .ReciteOnLibraryPlayer = [](qint16 surath, qint16 ayath) { StartRecite(*library().MP2, surath, ayath, true); },
        .StopLibraryRecitation = [](QLabel &status) { StopRecite(*library().MP2, status); },
        .ShowQuickMedia = &frmQuickMedia::ShowModal,
    };
}
