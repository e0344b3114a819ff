/*
 * Extends the alarm page with records that resolve their SCADA group on demand and their user
 * before each notification.
 */
#include "client/AlarmsListEx.h"

#include "client/SessionGroupLookup.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionServices.h"

// The connection is reached through the owning list, so a record outside a list finds no group.
TScadaGroupItem* TAlarmRecordEx::GetGroup()
{
    if (!Group && GroupIndex == 0xFFFF) {
        auto* list = static_cast<TDBNotificationList*>(static_cast<TNotificationList*>(Owner));
        if (list)
            Group = TListItemRef<TScadaGroupItem>(FindGroupOfAlarm(list->Connection, TerminalID, ScadaGroupID, ParOffset));
    }
    return Group.get();
}

// AlarmExAt casts unchecked and relies on the loaders creating their records here.
TAlarmRecord* TAlarmsListEx::CreateRecord()
{
    return new TAlarmRecordEx;
}

void TAlarmsListEx::BeforeNotify()
{
    TAlarmsList::BeforeNotify();
    IVuskSessionServices* session = SessionServicesOf(Connection);
    TVuskClientTables* tables = session ? session->GetClientTables() : nullptr;
    TUsersList* users = tables ? tables->Users.get() : nullptr;
    for (int i = 0; i < Count(); ++i) {
        auto* alarm = AlarmExAt(i);
        // Set every time, so a user that can no longer be found, or a missing users table, clears
        // the old reference.
        if (alarm)
            alarm->SetUser(alarm->UserID != 0 && users ? users->FindByID(static_cast<std::int32_t>(alarm->UserID))
                                                       : nullptr);
    }
}
