#include "client/UsersList.h"

#include "foundation/TimeUtils.h"

#include <cmath>

namespace {

// Account dates travel in universal time; a date without a day (not set) travels as it is.
rtl::TDateTime AccountDateToLocal(rtl::TDateTime universal)
{
    return std::trunc(universal) != 0 ? UniversalToLocalTime(universal) : universal;
}

rtl::TDateTime AccountDateToUniversal(rtl::TDateTime local)
{
    return std::trunc(local) != 0 ? LocalToUniversalTime(local) : local;
}

} // namespace

// ---- user record ----

void TUserRecord::Assign(const TUserRecord& source)
{
    ID = source.ID;
    Changed = source.Changed;
    Email = source.Email;
    Name = source.Name;
    UserName = source.UserName;
    LastValidDate = source.LastValidDate;
    ServerValue = source.ServerValue;
    OEMID = source.OEMID;
    Level = source.Level;
    MaxLevel = source.MaxLevel;
    Locked = source.Locked;
    Authorization = source.Authorization;
}

void TUserRecord::SetText(QString& field, const QString& value)
{
    if (field == value)
        return;
    field = value;
    TBaseListItem::Changed();
}

void TUserRecord::SetEmail(const QString& value) { SetText(Email, value); }
void TUserRecord::SetName(const QString& value) { SetText(Name, value); }
void TUserRecord::SetUserName(const QString& value) { SetText(UserName, value); }

// ---- users list ----

TUsersList::TUsersList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = UsersTableID;
    AttachToConnection();
}

QString TUsersList::GetUserName(std::int32_t id) const
{
    if (const TUserRecord* user = FindByID(id))
        return user->Name;
    return QStringLiteral("<UserID: %1>").arg(id);
}

bool TUsersList::DeleteUser(TUserRecord* user)
{
    if (!user || !CanWrite())
        return false;
    if (Batch)
        Batch->AddInt32(2, user->ID);
    else if (!DeleteOnServer(user->ID, true))
        return false;
    user->Deleted = true;
    return true;
}

bool TUserRecord::PastLastValidDay() const
{
    const double day = std::floor(LastValidDate);
    return day != 0 && std::floor(rtl::Now()) > day;
}

bool TUsersList::ManagesUsers(const TUserRecord& user) const
{
    constexpr std::uint32_t UserManagementRight = 1u << 1;
    constexpr std::uint16_t LowestManagingLevel = 10;
    constexpr std::uint16_t LowestManagingLevelWithoutRights = 30;
    if (user.Deleted || user.Locked || user.PastLastValidDay())
        return false;
    const TScadaServerInfo* server = Connection ? &Connection->GetServerInfo() : nullptr;
    const bool byRights = server && server->ProtocolVersion >= 146 && server->LoginRequired;
    if (!byRights)
        return user.MaxLevel >= LowestManagingLevelWithoutRights;
    return user.MaxLevel >= LowestManagingLevel && (user.Authorization & UserManagementRight) != 0;
}

bool TUsersList::OtherManagesUsers(std::int32_t userID) const
{
    for (int i = 0; i < Count(); ++i)
        if (const TUserRecord* user = UserAt(i); user && user->ID != userID && ManagesUsers(*user))
            return true;
    return false;
}

bool TUsersList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* user = static_cast<const TUserRecord*>(record);
    std::uint8_t bytes[FullRecordSize] = {};
    PutU32(bytes, user->RecordID());
    PutU16(bytes + 12, user->Level);
    PutU16(bytes + 14, user->MaxLevel);
    bytes[16] = user->Locked ? 1 : 0;
    PutF64(bytes + 18, AccountDateToUniversal(user->LastValidDate));
    PutU32(bytes + 26, user->Authorization);
    const std::uint32_t size = ProtocolVersion() < 146 ? ShortRecordSize : FullRecordSize;
    TKPTNode* data = node.AddData(1, bytes, size);
    if (!data)
        return false;
    data->AddString(1, user->UserName);
    data->AddString(2, user->Name);
    if (!user->Email.isEmpty())
        data->AddString(4, user->Email);
    return true;
}

void TUsersList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    // Servers of protocol 145 may answer with an empty table while they are still loading it:
    // keep the users and ask again a little later.
    if (ProtocolVersion() == 145 && Count() > 0 && !tree.HasChild(1)) {
        Resubscribe.Schedule([this] {
            if (ShouldSubscribe())
                Subscribe();
        });
        return;
    }
    const auto load = [](TUserRecord& user, TKPTNode& node, bool) {
        const std::uint8_t* p = node.Data();
        TUserRecord read;
        read.ServerValue = GetU32(p + 4);
        read.OEMID = GetU32(p + 8);
        read.Level = GetU16(p + 12);
        read.MaxLevel = GetU16(p + 14);
        if (node.Size() == FullRecordSize) {
            read.Locked = p[16] != 0;
            read.Deleted = p[17] != 0;
            read.LastValidDate = AccountDateToLocal(GetF64(p + 18));
            read.Authorization = GetU32(p + 26);
        } else {
            read.LastValidDate = rtl::EncodeDate(2999, 12, 13);
        }
        if (read.ServerValue != user.ServerValue || read.OEMID != user.OEMID || read.Level != user.Level ||
            read.MaxLevel != user.MaxLevel || read.Locked != user.Locked || read.Deleted != user.Deleted ||
            read.LastValidDate != user.LastValidDate || read.Authorization != user.Authorization)
            user.Changed = true;
        user.ServerValue = read.ServerValue;
        user.OEMID = read.OEMID;
        user.Level = read.Level;
        user.MaxLevel = read.MaxLevel;
        user.Locked = read.Locked;
        user.Deleted = read.Deleted;
        user.LastValidDate = read.LastValidDate;
        user.Authorization = read.Authorization;
        QString text;
        if (node.GetChildString(4, text))
            user.SetEmail(text);
        if (node.GetChildString(1, text))
            user.SetUserName(text);
        if (node.GetChildString(2, text))
            user.SetName(text);
    };
    LoadRecords<TUserRecord>(tree, headerB, {ShortRecordSize, FullRecordSize}, false,
                             [] { return new TUserRecord(); }, load);
}
