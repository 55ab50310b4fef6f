#pragma once
// Shared steps of the information-window tests.
#include "core/Forms.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>

namespace InfoTest {

// Adds the data font of the source tree, as the start-up installs it.
inline bool LoadDataFont()
{
    QFile font(qEnvironmentVariable("MARVENDI_SOURCE_DIR") + QStringLiteral("/data/fonts/DuvodeRizeda.ttf"));
    return font.open(QIODevice::ReadOnly) && QFontDatabase::addApplicationFontFromData(font.readAll()) >= 0;
}

// True once an unloaded window is destroyed.
template <class W>
bool Gone()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !Forms::Exists<W>();
}

} // namespace InfoTest
