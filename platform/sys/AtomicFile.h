#pragma once
#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace sys {

// Replaces the file at `path` by `data` so that a crash at any moment leaves either the old or the
// new content whole: the data goes to a temporary file in the same folder, which is flushed to
// disk and then renamed over the target. The file gets `mode`; missing folders are created with
// mode 0700. On failure the target is untouched, the temporary file is removed and `error`
// (when given) says why.
bool WriteFileAtomically(const QString& path, const QByteArray& data, mode_t mode, QString* error = nullptr);

} // namespace sys
