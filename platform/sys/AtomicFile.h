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

// The same for a file written piece by piece, so that a large one is never held whole: `Open`
// makes the temporary file, `Write` adds to it, `Commit` puts it in place of the target. A
// writer destroyed without a successful `Commit`, or after any failure, leaves the target as it
// was and removes the temporary file. Each step is false on failure, `error` saying why.
class TAtomicFileWriter {
public:
    TAtomicFileWriter() = default;
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    bool Open(const QString& path, mode_t mode, QString* error = nullptr);
    bool Write(const char* data, size_t size, QString* error = nullptr);
    bool Commit(QString* error = nullptr);

private:
    bool Abandon(QString* error, const QString& what);

    QString target;
    QByteArray temp;
    int fd = -1;
};

} // namespace sys
