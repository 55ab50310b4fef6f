#pragma once
// The library's pictures and clips and the preface texts of the sample data.
#include "tools/datagen/Content.h"

#include <QByteArray>
#include <QImage>
#include <QList>

// A drawn picture for a library item (JPEG bytes, plain header).
QByteArray LibraryPictureJpeg(const LibraryItem &item);
// The frames of a short clip for a library item.
QList<QImage> LibraryClipFrames(const LibraryItem &item);

// The preface texts in rich-text (HTML) form, as 8-bit text. The Malayalam
// one carries font-encoded text in its display form (bytes from 0x80 as
// U+F000 + byte, written as character references) in the data font.
QByteArray PrefaceEnglish(const SampleContent &content);
QByteArray PrefaceMalayalam(const SampleContent &content, QString &error);
