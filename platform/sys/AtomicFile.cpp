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
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().exists(folder)) {
        if (!QDir().mkpath(folder))
            return Fail(error, "Cannot create the folder " + folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    QByteArray temp = QFile::encodeName(info.absoluteFilePath()) + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, "Cannot create a temporary file beside " + path);
    auto abandon = [&](const QString& what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.constData());
        errno = saved;
        return Fail(error, what);
    };
    if (::fchmod(fd, mode) != 0)
        return abandon("Cannot set the mode of " + path);
    if (!WriteAll(fd, data.constData(), static_cast<size_t>(data.size())))
        return abandon("Cannot write " + path);
    if (::fsync(fd) != 0)
        return abandon("Cannot flush " + path);
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return Fail(error, "Cannot close " + path);
    }
    if (::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const int saved = errno;
        ::unlink(temp.constData());
        errno = saved;
        return Fail(error, "Cannot replace " + path);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace sys
