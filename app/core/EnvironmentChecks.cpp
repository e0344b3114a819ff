/*
 * Answers questions about the machine and its user from the /proc folder, the settings registry,
 * the group database and the MIME database. Process questions treat unreadable data as not
 * running, while the administrator check raises when a look-up fails. No answer is cached, so each
 * call of a process question may scan /proc again.
 */
#include "app/core/EnvironmentChecks.h"

#include "app/core/SettingsRegistry.h"
#include "platform/rtl/OSError.h"
#include "platform/sys/RemoteSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <grp.h>
#include <unistd.h>
#include <vector>

bool AnimationEnabled = false;

namespace {

const QString RemoteDesktopProgram = QStringLiteral("teamviewer_desktop.exe");

// Program paths may come from Windows programs run through a compatibility layer, so both kinds
// of separator end a folder.
QString FileNamePart(const QString& path)
{
    // Without a separator both searches give -1, so the cut lands at 0 and the whole name is kept.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The program paths a process is known by: its first argument and its executable.
QStringList ProgramPaths(const QString& processFolder)
{
    QStringList paths;
    QFile cmdline(processFolder + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray arguments = cmdline.read(4096);
        const QByteArray first = arguments.left(arguments.indexOf('\0'));
        if (!first.isEmpty())
            paths << QString::fromLocal8Bit(first);
    }
    // The link cannot be read for processes the user may not inspect; the first argument is then
    // the only path.
    const QString executable = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!executable.isEmpty())
        paths << executable;
    return paths;
}

QString AdminGroupName()
{
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    QString group;
    if (registry.OpenKey(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE) + QStringLiteral("\\General"), false)) {
        // A value of another type, like an empty one, falls through to the default group.
        if (registry.GetDataType(QStringLiteral("AdminGroup")) == sys::RegDataType::String)
            group = registry.ReadString(QStringLiteral("AdminGroup"));
        registry.CloseKey();
    }
    return group.isEmpty() ? QStringLiteral("sudo") : group;
}

[[noreturn]] void RaiseLastError(const char* what)
{
    // Saved first, because building the message may change errno.
    const int code = errno;
    throw rtl::EOSError(std::string(what) + ": " + std::strerror(code), static_cast<std::uint64_t>(code));
}

} // namespace

bool IsProcessRunning(const QString& executableName)
{
    const QString wanted = executableName.toUpper();
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isProcess = false;
        // In /proc, folders named by a number are processes; names such as "sys" fail the
        // conversion.
        entry.toUInt(&isProcess);
        if (!isProcess)
            continue;
        for (const QString& path : ProgramPaths(proc.filePath(entry)))
            if (FileNamePart(path).toUpper() == wanted || path.toUpper() == wanted)
                return true;
    }
    return false;
}

bool IsRemoteDesktopRunning()
{
    return sys::IsRemoteSession() || IsProcessRunning(RemoteDesktopProgram);
}

bool NoRemoteDesktopSession()
{
    // With animations off, the process scan is not run at all.
    return AnimationEnabled && !IsRemoteDesktopRunning();
}

bool IsUserAdmin()
{
    if (geteuid() == 0)
        return true;
    // getgrnam returns null both for an unknown group and for a failure, and it need not reset
    // errno, so errno is cleared beforehand.
    errno = 0;
    const group* entry = getgrnam(AdminGroupName().toLocal8Bit().constData());
    if (!entry) {
        // Not finding the group is an answer; a failure of the look-up is not.
        if (errno == EIO || errno == ENOMEM || errno == EMFILE || errno == ENFILE || errno == EINTR)
            RaiseLastError("getgrnam");
        return false;
    }
    // POSIX does not promise that getgroups lists the effective group, so that one is tested
    // separately.
    if (getegid() == entry->gr_gid)
        return true;
    // A size of 0 asks for the number of groups only; the second call fills the list.
    const int count = getgroups(0, nullptr);
    if (count < 0)
        RaiseLastError("getgroups");
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgroups(count, groups.data()) < 0)
        RaiseLastError("getgroups");
    return std::find(groups.begin(), groups.end(), entry->gr_gid) != groups.end();
}

bool GetRegisteredFileType(const QString& extension, QString& description)
{
    if (extension.isEmpty())
        return false;
    // The database matches file names, so ".xlsx" is looked up as "file.xlsx".
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file") + extension);
    if (types.isEmpty() || types.first().comment().isEmpty())
        return false;
    description = types.first().comment();
    return true;
}
