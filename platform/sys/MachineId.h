#pragma once
#include <QByteArray>
#include <functional>

namespace sys {

// The identity of this machine: the text of /etc/machine-id (or /var/lib/dbus/machine-id),
// without surrounding blanks; empty when neither can be read. Tests replace the source; an empty
// function restores the files.
QByteArray MachineId();
void SetMachineIdSource(std::function<QByteArray()> source);

} // namespace sys
