#include "platform/sys/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

bool Fail(QString* error, const QString& what)
{
    if (error)
        *error = what + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data, mode_t mode, QString* error)
{
    TAtomicFileWriter writer;
    return writer.Open(path, mode, error) && writer.Write(data.constData(), static_cast<size_t>(data.size()), error) &&
           writer.Commit(error);
}

TAtomicFileWriter::~TAtomicFileWriter()
{
    if (fd >= 0)
        Abandon(nullptr, QString());
}

bool TAtomicFileWriter::Abandon(QString* error, const QString& what)
{
    const int saved = errno;
    ::close(fd);
    fd = -1;
    ::unlink(temp.constData());
    errno = saved;
    return Fail(error, what);
}

bool TAtomicFileWriter::Open(const QString& path, mode_t mode, QString* error)
{
    target = path;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().exists(folder)) {
        if (!QDir().mkpath(folder))
            return Fail(error, "Cannot create the folder " + folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    temp = QFile::encodeName(info.absoluteFilePath()) + ".tmp-XXXXXX";
    fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, "Cannot create a temporary file beside " + path);
    if (::fchmod(fd, mode) != 0)
        return Abandon(error, "Cannot set the mode of " + path);
    return true;
}

bool TAtomicFileWriter::Write(const char* data, size_t size, QString* error)
{
    if (fd < 0)
        return Fail(error, "Cannot write " + target);
    if (!WriteAll(fd, data, size))
        return Abandon(error, "Cannot write " + target);
    return true;
}

bool TAtomicFileWriter::Commit(QString* error)
{
    if (fd < 0)
        return Fail(error, "Cannot write " + target);
    if (::fsync(fd) != 0)
        return Abandon(error, "Cannot flush " + target);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) {
        ::unlink(temp.constData());
        return Fail(error, "Cannot close " + target);
    }
    const QFileInfo info(target);
    if (::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const int saved = errno;
        ::unlink(temp.constData());
        errno = saved;
        return Fail(error, "Cannot replace " + target);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace sys
