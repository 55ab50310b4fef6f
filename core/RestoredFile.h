#pragma once
// A scrambled data file read as if its header were restored, without
// reading it whole and without writing anything: the true header bytes are
// put in place as they are read. The reader reads a recitation through it,
// once, as far as it plays.
#include "core/ScrambledFiles.h"

#include <QIODevice>

#include <memory>

// The file opened for reading; none, with the open error's own text in
// error, when it cannot be.
std::unique_ptr<QIODevice> OpenRestoredFile(const QString &path, ScrambledKind kind, QString *error = nullptr);
