#include "CaptionCheck.h"

#include "core/CaptionFit.h"
#include "core/FileServices.h"
#include "core/FontText.h"
#include "core/GlobalState.h"
#include "core/MainQueries.h"
#include "core/SkinnedWindow.h"
#include "platform/ImageButton.h"

#include <QFile>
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

} // namespace

QStringList CaptionProblems(QWidget &window, const QString &interfaceLanguage)
{
    QStringList problems;
    const QString dataFont = QString::fromLatin1(MalayalamFontName);
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->window() != &window || !control->isVisible())
            continue;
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
    for (const Skin::Caption &caption : skinned->BackgroundDesign().captions) {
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
        if (art && button->isVisible() && !Skin::ButtonWordsFit(*art, button->size(), language))
            problems << QStringLiteral("%1: the words of its picture do not fit %2 x %3 pixels")
                            .arg(button->objectName())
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
