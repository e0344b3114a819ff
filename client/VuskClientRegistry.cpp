#include "client/VuskClient.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint32_t SessionFormID = 1;
constexpr std::uint32_t AlarmViewFormID = 21;
const QString AutoDefUpdateName = QStringLiteral("AutoDefUpdate");
const QString DesktopSizeName = QStringLiteral("DesktopSize");
const QString LastSeenName = QStringLiteral("LastSeenDT_");
constexpr int MinimumDesktopSide = 20;
constexpr int LastSeenLength = 31;

QString WithSubKey(const QString& path, const QString& subKey)
{
    return path + QLatin1Char('\\') + subKey;
}

// A setting kept as a boolean reads back as an integer from the registry.
bool IsTrue(const rtl::Variant& value)
{
    if (const bool* flag = value.TryGet<bool>())
        return *flag;
    if (const std::int32_t* number = value.TryGet<std::int32_t>())
        return *number != 0;
    const QString* text = value.TryGet<QString>();
    return text && (text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text->trimmed().toInt() != 0);
}

QString TextOf(const rtl::Variant& value)
{
    if (const QString* text = value.TryGet<QString>())
        return *text;
    if (const std::int32_t* number = value.TryGet<std::int32_t>())
        return QString::number(*number);
    return {};
}

// The whole number of those characters (1-based, inclusive); -1 when they are not one.
int NumberAt(const QString& text, int first, int last)
{
    std::int32_t value = -1;
    return rtl::TryStrToInt(text.mid(first - 1, last - first + 1), value) ? value : -1;
}

// One stamp "yyyymmdd hhnnss" starting at that position; none when it is no valid date and time.
std::optional<rtl::TDateTime> StampAt(const QString& text, int start)
{
    rtl::TDateTime date = 0;
    rtl::TDateTime time = 0;
    if (!rtl::TryEncodeDate(NumberAt(text, start, start + 3), NumberAt(text, start + 4, start + 5),
                            NumberAt(text, start + 6, start + 7), date) ||
        !rtl::TryEncodeTime(NumberAt(text, start + 9, start + 10), NumberAt(text, start + 11, start + 12),
                            NumberAt(text, start + 13, start + 14), 0, time))
        return std::nullopt;
    return date + time;
}

} // namespace

// ---- registry helpers ----

bool TVuskClient::ReadRegistryValue(std::uint32_t formID, const QString& name, int root, rtl::Variant& value) const
{
    IVuskSessionHost* host = VuskSessionHost();
    return host && host->ReadRegistryValue(root, GetRegistryPath(root, formID), name, value);
}

bool TVuskClient::ReadRegistrySubValue(std::uint32_t formID, const QString& subKey, int root, rtl::Variant& value,
                                       const QString& name) const
{
    IVuskSessionHost* host = VuskSessionHost();
    return host && host->ReadRegistryValue(root, WithSubKey(GetRegistryPath(root, formID), subKey), name, value);
}

void TVuskClient::WriteRegistryValue(std::uint32_t formID, const QString& name, int root, const rtl::Variant& value)
{
    if (IVuskSessionHost* host = VuskSessionHost())
        host->WriteRegistryValue(root, GetRegistryPath(root, formID), name, value);
}

void TVuskClient::WriteRegistrySubValue(std::uint32_t formID, const QString& subKey, int root,
                                        const rtl::Variant& value, const QString& name)
{
    if (IVuskSessionHost* host = VuskSessionHost())
        host->WriteRegistryValue(root, WithSubKey(GetRegistryPath(root, formID), subKey), name, value);
}

void TVuskClient::DeleteRegistryValue(std::uint32_t formID, const QString& name, int root)
{
    if (IVuskSessionHost* host = VuskSessionHost())
        host->DeleteRegistryValue(root, GetRegistryPath(root, formID), name);
}

bool TVuskClient::ReadRegistryBinary(std::uint32_t formID, const QString& name, QByteArray& buffer) const
{
    IVuskSessionHost* host = VuskSessionHost();
    if (!host)
        return false;
    const int root = IVuskSessionHost::RootCurrentUser;
    QByteArray read = host->ReadRegistryBinary(root, GetRegistryPath(root, formID), name);
    if (read.isEmpty())
        return false;
    buffer = std::move(read);
    return true;
}

void TVuskClient::WriteRegistryBinary(std::uint32_t formID, const QString& name, const QByteArray& buffer)
{
    const int root = IVuskSessionHost::RootCurrentUser;
    if (IVuskSessionHost* host = VuskSessionHost())
        host->WriteRegistryBinary(root, GetRegistryPath(root, formID), name, buffer);
}

// ---- values the session keeps there ----

void TVuskClient::LoadAutoDefUpdate()
{
    rtl::Variant value;
    if (ReadRegistryValue(SessionFormID, AutoDefUpdateName, IVuskSessionHost::RootCurrentUser, value))
        AutoDefUpdate = IsTrue(value) ? 1 : -1;
}

void TVuskClient::SetAutoDefUpdate(std::int32_t value)
{
    if (value == AutoDefUpdate)
        return;
    AutoDefUpdate = value;
    if (value != 0)
        WriteRegistryValue(SessionFormID, AutoDefUpdateName, IVuskSessionHost::RootCurrentUser, value == 1);
    else
        DeleteRegistryValue(SessionFormID, AutoDefUpdateName, IVuskSessionHost::RootCurrentUser);
}

bool TVuskClient::GetDesktopSize(std::uint32_t formID, QSize& size) const
{
    IVuskSessionHost* host = VuskSessionHost();
    if (formID == 0 || !host || !host->RememberDesktopLocation())
        return false;
    rtl::Variant value;
    if (!ReadRegistrySubValue(formID, host->AppUserName(), IVuskSessionHost::RootCurrentUser, value, DesktopSizeName))
        return false;
    const QString text = TextOf(value);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    std::int32_t width = 0;
    std::int32_t height = 0;
    // A text that is no pair of numbers is taken as no size at all.
    if (comma < 1 || !rtl::TryStrToInt(text.left(comma), width) || !rtl::TryStrToInt(text.mid(comma + 1, 9), height))
        return false;
    if (width <= MinimumDesktopSide || height <= MinimumDesktopSide)
        return false;
    size = QSize(width, height);
    return true;
}

double TVuskClient::GetLastSeen(std::int32_t index, int which) const
{
    const rtl::TDateTime floor = index != -1 ? GetLastSeen(-1, which) : rtl::EncodeDate(2019, 1, 1);
    rtl::Variant value;
    const QString user = Session ? Session->UserName : QString();
    if (!ReadRegistrySubValue(AlarmViewFormID, user, IVuskSessionHost::RootCurrentUser, value,
                              LastSeenName + QString::number(index)))
        return floor;
    const QString text = TextOf(value);
    if (text.size() != LastSeenLength)
        return floor;
    // A stamp that is no date and time counts as none.
    const std::optional<rtl::TDateTime> stamp = StampAt(text, which == 2 ? 17 : 1);
    return stamp ? std::max(floor, *stamp) : floor;
}

double TVuskClient::GetLastSeenTime(std::uint32_t terminal, int kind)
{
    return GetLastSeen(static_cast<std::int32_t>(terminal), kind == LastSeenEvents ? 2 : 1);
}
