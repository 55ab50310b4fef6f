#pragma once
// The pictures of the administrator's dialogs and of the thank-you window,
// drawn once when a window is built.
#include <QPixmap>
#include <QString>

namespace HomeSkin {

// The password dialog's background (220 x 160): a title band, the prompt
// and a white field behind the password box.
QPixmap PasswordBackground();
// A 49 x 28 button of the password dialog ("OK" or "Cancel"), normal or hover.
QPixmap PasswordButton(const QString &word, bool hover);
// The viewer's background (499 x 396): the title band, the white field behind
// the text and the painted View, Clear and Exit buttons.
QPixmap ViewerBackground();
// The thank-you picture (800 x 600) of "English" or "Malayalam".
QPixmap ThanksBackground(const QString &language);

} // namespace HomeSkin
