#pragma once
// The pictures of the administrator's dialogs and of the thank-you window,
// drawn once when a window is built.
#include "core/Skin.h"

#include <QPixmap>
#include <QRect>
#include <QString>

namespace HomeSkin {

// The password dialog's background (220 x 160): a title band, the prompt
// and a white field behind the password box.
QPixmap PasswordBackground();
// A 49 x 28 button of the password dialog ("OK" or "Cancel"), normal or hover.
QPixmap PasswordButton(const QString &word, bool hover);
// The places (twips) of the viewer's View, Clear and Exit buttons, painted on
// its background under its click areas: one row of one height, ending 4 px
// above the inner frame line.
inline constexpr QRect ViewerViewPlace{3810, 5340, 930, 480};
inline constexpr QRect ViewerClearPlace{4965, 5340, 915, 480};
inline constexpr QRect ViewerExitPlace{6120, 5340, 885, 480};
// The viewer's background (500 x 396): the title band, the white field behind
// the text and the painted View, Clear and Exit buttons; drawn from its art.
Skin::BackgroundArt ViewerArt();
QPixmap ViewerBackground();
// The thank-you picture (800 x 600) of "English" or "Malayalam".
QPixmap ThanksBackground(const QString &language);

} // namespace HomeSkin
