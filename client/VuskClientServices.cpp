#include "client/VuskClient.h"

#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/UserGroupsList.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "protocol/ScadaClientUsers.h"

namespace {

constexpr std::int32_t EmptyFormNameText = 15020;

// The register within the group's segment function, as the bus operations address it.
std::uint32_t BusRegisterAddress(const TImplScadaGroupItem& group, std::uint16_t reg)
{
    return static_cast<std::uint32_t>(group.SegmentFunction()) << 16 | reg;
}

std::uint16_t GroupIndex(const TImplScadaGroupItem& group)
{
    return static_cast<std::uint16_t>(group.IndexWord);
}

} // namespace

bool TVuskClient::ReadDeviceWord(TImplScadaGroupItem* group, std::uint16_t reg, std::uint16_t& value)
{
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(this);
    if (!group || !terminals)
        return false;
    std::uint16_t read = 0;
    if (!terminals->ReadBusWord(0, group->Terminal, read, GroupIndex(*group), BusRegisterAddress(*group, reg), 255, 255, 17))
        return false;
    value = read;
    return true;
}

bool TVuskClient::WriteDeviceWord(TImplScadaGroupItem* group, std::uint16_t reg, std::uint16_t value)
{
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(this);
    return group && terminals &&
           terminals->SendBusWrite(0, group->Terminal, value, GroupIndex(*group), BusRegisterAddress(*group, reg), 255, 255, 17);
}

void TVuskClient::UpdateUnreadCounters(std::uint32_t newID, std::uint32_t removedID, std::uint32_t recipientID,
                                       std::uint16_t recipientKind)
{
    if (!UsersClient)
        return;
    const TUserGroupsList* groups = Tables ? Tables->UserGroups.get() : nullptr;
    auto& users = UsersClient->Sessions;
    for (auto it = users.rbegin(); it != users.rend(); ++it) {
        TScadaUserInfo& user = **it;
        const std::uint32_t lastRead = user.LastReadMessageID;
        const bool unreadRemoved = lastRead < removedID;
        if (!unreadRemoved && !(lastRead < newID))
            continue;
        const bool concerned = recipientID == 0 || (recipientKind == u'U' && recipientID == user.UserID) ||
                               (groups && groups->IsUserInGroup(user.UserID, recipientID, 0));
        if (concerned)
            user.UnreadCount += unreadRemoved ? -1 : 1;
    }
}

bool TVuskClient::CheckFormName(const QString& name)
{
    if (!name.isEmpty())
        return true;
    ShowClientPopup(ClientText(EmptyFormNameText), IClientCore::PopupError, QString());
    return false;
}
