#include "CaptionCheck.h"

#include "core/CaptionFit.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/SkinnedWindow.h"
#include "platform/DropDownList.h"
#include "platform/ImageButton.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

namespace {

// What the text takes in the control, by its font's metrics: the lines of a
// wrapped text; for one line, its advance across and its drawn letters
// down, where the control's alignment puts the line.
QRectF Needed(const CaptionLayout &shown, const QFont &font)
{
    const QFontMetricsF m(font);
    const QRectF box(shown.box);
    if ((shown.flags & Qt::TextWordWrap) || shown.text.contains(u'\n')) {
        const QRectF lines = m.boundingRect(box, shown.flags, shown.text);
        return QRectF(box.topLeft(), lines.size());
    }
    qreal lineTop = box.top();
    if (shown.flags & Qt::AlignVCenter)
        lineTop += (box.height() - m.height()) / 2.0;
    else if (shown.flags & Qt::AlignBottom)
        lineTop = box.bottom() - m.height();
    const QRectF letters = m.tightBoundingRect(shown.text).translated(0, lineTop + m.ascent());
    return QRectF(box.left(), letters.top(), m.horizontalAdvance(shown.text), letters.height());
}

bool IsFontEncoded(const QString &shown)
{
    for (QChar c : shown)
        if (c.unicode() >= 0xF080 && c.unicode() <= 0xF0FF)
            return true;
    return false;
}

QString Name(const QWidget &control)
{
    return control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                          : control.objectName();
}


// Where a control's words are drawn, in the window's pixels: one line put
// by the control's alignment (its advance across, its drawn letters down),
// or the lines of a wrapped text; cut at the control's edge, which clips them.
QRectF DrawnText(const QWidget &control, const QWidget &window)
{
    const CaptionLayout shown = CaptionLayoutOf(control);
    if (shown.text.trimmed().isEmpty())
        return {};
    const QFontMetricsF m(control.font());
    QRectF drawn = Needed(shown, control.font());
    if (!(shown.flags & Qt::TextWordWrap) && !shown.text.contains(u'\n')) {
        const QRectF box(shown.box);
        if (shown.flags & Qt::AlignHCenter)
            drawn.moveLeft(box.left() + (box.width() - drawn.width()) / 2.0);
        else if (shown.flags & Qt::AlignRight)
            drawn.moveRight(box.right());
    }
    drawn &= QRectF(control.rect());
    return drawn.translated(control.mapTo(&window, QPoint(0, 0)));
}

// An option's or check box's indicator, in the window's pixels; empty for other controls.
QRectF Indicator(const QWidget &control, const QWidget &window)
{
    auto *button = qobject_cast<const QAbstractButton *>(&control);
    const bool option = qobject_cast<const QRadioButton *>(&control);
    if (!button || (!option && !button->inherits("QCheckBox")))
        return {};
    QStyleOptionButton style;
    style.initFrom(button);
    const QRect r = button->style()->subElementRect(option ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                    &style, button);
    return QRectF(r).translated(control.mapTo(&window, QPoint(0, 0)));
}

// The option's indicator drawn checked or not, over the option's own background.
QImage IndicatorPicture(const QRadioButton &option, bool checked)
{
    QStyleOptionButton style;
    style.initFrom(&option);
    style.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_MouseOver | QStyle::State_HasFocus);
    style.state |= checked ? QStyle::State_On : QStyle::State_Off;
    const QRect r = option.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, &option);
    QImage picture(r.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(option.palette().color(option.backgroundRole()));
    style.rect = QRect(QPoint(0, 0), r.size());
    QPainter p(&picture);
    option.style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &style, &p, &option);
    return picture;
}

// The largest difference of lightness between the two pictures, 0 to 255.
int LargestLightnessChange(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    return largest;
}

// What a closed list shows its text in (the field beside its arrow).
QRect ListTextField(const QComboBox &list)
{
    QStyleOptionComboBox style;
    style.initFrom(&list);
    style.editable = list.isEditable();
    style.currentText = list.currentText();
    return list.style()->subControlRect(QStyle::CC_ComboBox, &style, QStyle::SC_ComboBoxEditField, &list);
}

// A box is crossed by a frame's edge when it lies partly inside, partly outside the frame.
bool CrossedBy(const QRectF &box, const QRectF &frame)
{
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    return inner.intersects(frame) && !frame.contains(inner);
}

QString Describe(const QRectF &r)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

// The checks of the controls against each other and against their frames.
void AddPlacementProblems(QWidget &window, const QVector<QWidget *> &shown, QStringList &problems)
{
    struct Taken {
        QWidget *control;
        QRectF box;
        const char *what;
    };
    QVector<Taken> taken;
    for (QWidget *control : shown) {
        const QRectF text = DrawnText(*control, window);
        if (!text.isEmpty())
            taken.push_back({control, text, "text"});
        const QRectF indicator = Indicator(*control, window);
        if (!indicator.isEmpty())
            taken.push_back({control, indicator, "indicator"});
    }
    for (int i = 0; i < taken.size(); ++i)
        for (int j = i + 1; j < taken.size(); ++j)
            if (taken[i].control != taken[j].control
                && taken[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(taken[j].box))
                problems << QStringLiteral("%1's %2 (%3) overlaps %4's %5 (%6)")
                                .arg(Name(*taken[i].control), QLatin1String(taken[i].what), Describe(taken[i].box),
                                     Name(*taken[j].control), QLatin1String(taken[j].what), Describe(taken[j].box));

    for (QFrame *frame : window.findChildren<QFrame *>()) {
        if (frame->window() != &window || !frame->isVisible() || frame->frameShape() == QFrame::NoFrame
            || frame->frameWidth() == 0 || qobject_cast<QLabel *>(frame))
            continue;
        const QRectF edge = QRectF(frame->rect()).translated(frame->mapTo(&window, QPoint(0, 0)));
        for (const Taken &t : taken)
            if (t.control != frame && CrossedBy(t.box, edge))
                problems << QStringLiteral("%1's %2 (%3) is crossed by the edge of %4 (%5)")
                                .arg(Name(*t.control), QLatin1String(t.what), Describe(t.box), Name(*frame),
                                     Describe(edge));
    }
}

void AddIndicatorProblems(const QVector<QWidget *> &shown, QStringList &problems)
{
    // Ink that changes less than this between the two states cannot be told apart at a glance.
    constexpr int Visible = 96;
    for (QWidget *control : shown)
        if (auto *option = qobject_cast<QRadioButton *>(control)) {
            const int change = LargestLightnessChange(IndicatorPicture(*option, true), IndicatorPicture(*option, false));
            if (change < Visible)
                problems << QStringLiteral("%1: its chosen and its unchosen indicator look alike (lightness differs by %2)")
                                .arg(Name(*option))
                                .arg(change);
        }
}

void AddListProblems(const QVector<QWidget *> &shown, QStringList &problems)
{
    for (QWidget *control : shown) {
        // A list's rows are read whole without the sideways scroll bar.
        if (auto *rows = qobject_cast<QListWidget *>(control)) {
            const int need = rows->sizeHintForColumn(0);
            if (need > rows->viewport()->width())
                problems << QStringLiteral("%1: its widest row needs %2 pixels, it shows %3")
                                .arg(Name(*rows))
                                .arg(need)
                                .arg(rows->viewport()->width());
        }
        auto *list = qobject_cast<QComboBox *>(control);
        if (!list)
            continue;
        const QRect field = ListTextField(*list);
        // The closed list draws its entry in its own font, or in the smaller one it fits.
        auto *ownList = qobject_cast<DropDownList *>(list);
        const QFont closed = ownList ? ownList->ClosedFont() : list->font();
        const QFontMetricsF m(closed);
        QStringList entries{list->currentText()};
        // The surah lists hold the 114 names: whichever is chosen must be shown whole.
        if (list->objectName().contains(QLatin1String("SurathName")))
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
        QString widest;
        for (const QString &entry : entries)
            if (m.horizontalAdvance(entry) > m.horizontalAdvance(widest))
                widest = entry;
        // The label is drawn a pixel in from each side of the field.
        if (m.horizontalAdvance(widest) > field.width() - 2 + 0.5)
            problems << QStringLiteral("%1 closed: \"%2\" needs %3 pixels, its field has %4 (%5)")
                            .arg(Name(*list), DisplayToFontBytes(widest))
                            .arg(m.horizontalAdvance(widest))
                            .arg(field.width())
                            .arg(QFontInfo(closed).family());
    }
}

} // namespace

QStringList CaptionProblems(QWidget &window, const QString &interfaceLanguage)
{
    QStringList problems;
    const QString dataFont = QString::fromLatin1(MalayalamFontName);
    QVector<QWidget *> visible;
    for (QWidget *control : window.findChildren<QWidget *>())
        if (control->window() == &window && control->isVisible())
            visible << control;
    AddPlacementProblems(window, visible, problems);
    AddIndicatorProblems(visible, problems);
    AddListProblems(visible, problems);
    for (QWidget *control : visible) {
        const CaptionLayout shown = CaptionLayoutOf(*control);
        if (shown.text.trimmed().isEmpty())
            continue;
        const QString text = DisplayToFontBytes(shown.text);
        const QRectF need = Needed(shown, control->font());
        if (need.left() < shown.box.left() - 0.5 || need.right() > shown.box.left() + shown.box.width() + 0.5
            || need.top() < shown.box.top() - 0.5 || need.bottom() > shown.box.top() + shown.box.height() + 0.5)
            problems << QStringLiteral("%1 \"%2\": needs %3 x %4 pixels at %5, %6 in %7, has %8 x %9 at %10, %11")
                            .arg(Name(*control), text)
                            .arg(need.width())
                            .arg(need.height())
                            .arg(need.left())
                            .arg(need.top())
                            .arg(QFontInfo(control->font()).family())
                            .arg(shown.box.width())
                            .arg(shown.box.height())
                            .arg(shown.box.left())
                            .arg(shown.box.top());
        if (IsFontEncoded(shown.text) && QFontInfo(control->font()).family() != dataFont)
            problems << QStringLiteral("%1 \"%2\": font bytes shown in %3")
                            .arg(Name(*control), text, QFontInfo(control->font()).family());
    }

    auto *skinned = qobject_cast<SkinnedWindow *>(&window);
    if (!skinned)
        return problems;
    const Skin::Language language = Skin::LanguageOf(interfaceLanguage);
    const QVector<Skin::Panel> &panels = skinned->BackgroundDesign().panels;
    for (const Skin::Caption &caption : skinned->BackgroundDesign().captions) {
        const QRect ink = Skin::CaptionInk(caption, language);
        const auto pixels = [](const Skin::Panel &panel) {
            return QRectF(panel.twips.x() / 15.0, panel.twips.y() / 15.0, panel.twips.width() / 15.0,
                          panel.twips.height() / 15.0);
        };
        for (qsizetype i = 0; i < panels.size(); ++i) {
            const QRectF edge = pixels(panels[i]);
            // A panel painted later covers the edges of those below it.
            const bool covered = std::any_of(panels.begin() + i + 1, panels.end(),
                                             [&](const Skin::Panel &above) { return pixels(above).contains(ink); });
            if (!covered && CrossedBy(ink, edge))
                problems << QStringLiteral("painted caption \"%1\" (%2) is crossed by the edge of a panel (%3)")
                                .arg(language == Skin::Language::Malayalam && !caption.malayalam.isEmpty()
                                         ? caption.malayalam
                                         : caption.english,
                                     Describe(ink), Describe(edge));
        }
        if (!Skin::CaptionFits(caption, language))
            problems << QStringLiteral("painted caption \"%1\" does not fit its %2 x %3 pixels")
                            .arg(language == Skin::Language::Malayalam && !caption.malayalam.isEmpty()
                                     ? caption.malayalam
                                     : caption.english)
                            .arg(caption.twips.width() / 15)
                            .arg(caption.twips.height() / 15);
    }
    for (ImageButton *button : window.findChildren<ImageButton *>()) {
        const Skin::ButtonArt *art = skinned->ButtonArtOf(button->objectName());
        if (!art || !button->isVisible())
            continue;
        if (!Skin::ButtonWordsFit(*art, button->size(), language))
            problems << QStringLiteral("%1: the words of its picture do not fit %2 x %3 pixels")
                            .arg(button->objectName())
                            .arg(button->width())
                            .arg(button->height());
        // The drawn words stay inside the button's edge line.
        const QRect ink = Skin::ButtonWordsInk(*art, button->size(), language);
        if (!ink.isEmpty() && !QRect(1, 1, button->width() - 2, button->height() - 2).contains(ink))
            problems << QStringLiteral("%1: the words of its picture (%2) cross its %3 x %4 edge")
                            .arg(button->objectName(), Describe(ink))
                            .arg(button->width())
                            .arg(button->height());
    }
    return problems;
}

bool InstallDataFontOnce()
{
    const QString family = QString::fromLatin1(MalayalamFontName);
    if (QFontDatabase::hasFamily(family))
        return true;
    const QString data = qEnvironmentVariable("MARVENDI_TEST_DATA") + QStringLiteral("/Data1/xlfo.qvd");
    if (QFile::exists(data) && InstallFont(data))
        return QFontDatabase::hasFamily(family);
    const QString committed = qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf");
    return QFontDatabase::addApplicationFont(committed) >= 0 && QFontDatabase::hasFamily(family);
}

qint16 SurathWithLongestName(const QString &language)
{
    qint16 longest = 1;
    qsizetype longestSize = 0;
    for (qint16 s = 1; s <= 114; ++s) {
        const qsizetype size = GetSurathName(s, language).size() + GetSurathNameMeaning(s, language).size();
        if (size > longestSize) {
            longest = s;
            longestSize = size;
        }
    }
    return longest;
}

void AddLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Malayalam") << QStringLiteral("Malayalam");
}

bool UseInterfaceLanguage(const QString &language)
{
    InterfaceLanguage = language;
    return InstallDataFontOnce();
}
