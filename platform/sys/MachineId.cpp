#include "platform/sys/MachineId.h"

#include <QFile>
#include <mutex>

namespace sys {

namespace {

std::mutex replacementGuard;
std::function<QByteArray()> replacement;

} // namespace

QByteArray MachineId()
{
    std::function<QByteArray()> source;
    {
        std::lock_guard lock(replacementGuard);
        source = replacement;
    }
    if (source)
        return source();
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.read(4096).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return QByteArray();
}

void SetMachineIdSource(std::function<QByteArray()> source)
{
    std::lock_guard lock(replacementGuard);
    replacement = std::move(source);
}

} // namespace sys
