#pragma once
// What a window's test asks of every caption the window shows now: each
// visible label, option, check box and push button has its text fit its box
// by the metrics of its own font (whatever face the system resolved for it),
// and a text in the data font's encoding is shown in the data font, never as
// the bytes of another face. For skinned windows the words painted on the
// background and on the visible buttons' pictures must fit their places too.
// Besides, no two visible controls' words or option circles overlap or
// touch, no frame's or painted panel's edge crosses words or stands on them,
// words keep clear of the window's edges, an option's chosen circle looks
// unlike its unchosen one, and a button's drawn words stay inside its edge.
// What a pointer aims at keeps 4 pixels clear: button rims and option or
// check-box indicators of one another (a menu's items and the buttons side
// by side on one row too; only the two frame buttons stand closer, as a
// title bar's do); indicators of the line of their frame; the ends of an
// option's or check box's words of the side lines of their frame and of
// another control's indicator beside them; button rims, indicators and the
// bare click areas whose face the background paints, of the lines of the
// painted panels they stand in and of the window's inner frame line.
// Every word the window draws (labels, options, button and painted words,
// list rows, each entry of each closed list) is measured by the dark ink of
// its letters, and none may stand under the readable floor
// (core/ReadableLetters.h), and every caption (all of those but list rows)
// reads on the ground around its letters at a contrast of 4.5:1 or more
// (GroundContrast.h). A closed list shows each entry whole, never shortened
// with an ellipsis or cut at its field's edge; an open list shows its
// entries whole; a list's rows wider than the list can be scrolled to; the
// options of one group are drawn at one size, on one line where they stand
// side by side. The answer lists the problems, one line each; empty when none.
#include "core/Skin.h"

#include <QStringList>
#include <QTest>
#include <QtGlobal>

class QComboBox;
class QWidget;

QStringList CaptionProblems(QWidget &window, const QString &interfaceLanguage);
// The same for a window whose background is painted from this art (a
// skinned window's own art is found without it).
QStringList CaptionProblems(QWidget &window, const QString &interfaceLanguage, const Skin::BackgroundArt &background);

// Fails the running test when the list holds problems, each written out.
#define VERIFY_NO_CAPTION_PROBLEMS(problemList)                                                                    \
    do {                                                                                                           \
        const QStringList captionProblems = (problemList);                                                          \
        for (const QString &captionProblem : captionProblems)                                                      \
            qWarning("%s", qPrintable(captionProblem));                                                            \
        QVERIFY2(captionProblems.isEmpty(), qPrintable(QString::number(captionProblems.size())                      \
                                                       + QStringLiteral(" caption problems, listed above")));        \
    } while (false)

// Fails the running test, listing the problems, when the window has any.
#define VERIFY_CAPTIONS(window, interfaceLanguage) VERIFY_NO_CAPTION_PROBLEMS(CaptionProblems(window, interfaceLanguage))

// The two interface languages as a test's data rows, in the column "language".
void AddLanguageRows();
// Makes the language the interface language, with the data font installed
// (InstallDataFontOnce); false when the font could not be installed.
bool UseInterfaceLanguage(const QString &language);

// The surah whose name with its meaning makes the longest caption in the
// language (the reading and learning windows show it under their lists).
qint16 SurathWithLongestName(const QString &language);

// The ayahs of the full data's longest surah, Al-Baqarah: the widest number
// an ayah list shows. The tiny data folder keeps five ayahs a surah.
inline constexpr int LongestSurahAyahs = 286;
// Fills the list with the ayah numbers 1 to LongestSurahAyahs, as the full
// data fills an ayah list of that surah, and shows the last; quietly, so that
// the window's handlers see nothing of it.
void HoldTheLongestSurahsAyahs(QComboBox &list);

// Installs the data font as the reader does (restored in memory from the
// tiny data folder's font file, or from the committed font when that folder
// is not there), once per process; false when neither could be installed.
bool InstallDataFontOnce();
