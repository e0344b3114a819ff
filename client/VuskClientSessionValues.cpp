#include "client/VuskClient.h"

#include "foundation/GlobalDataList.h"
#include "platform/rtl/Exceptions.h"

#include <atomic>

namespace {

// Sessions are numbered once per process: a session made where a freed one lived must not find
// that one's values.
std::uint32_t NextSessionNumber()
{
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

} // namespace

std::uint32_t TVuskClient::MakeSessionNumber()
{
    return NextSessionNumber();
}

QString TVuskClient::SessionValueName(const QString& name) const
{
    return name + QStringLiteral("_T") + QString::number(SessionNumber);
}

bool TVuskClient::GetSessionValue(const QString& name, rtl::Variant& value) const
{
    return GetGlobalValue(SessionValueName(name), value);
}

bool TVuskClient::GetSessionInt(const QString& name, std::int32_t& value) const
{
    rtl::Variant stored;
    if (!GetSessionValue(name, stored))
        return false;
    try {
        value = stored.ToInt32();
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

void TVuskClient::SetSessionValue(const QString& name, const rtl::Variant& value)
{
    SetGlobalValue(SessionValueName(name), value);
}
