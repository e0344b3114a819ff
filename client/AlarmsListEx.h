#pragma once
#include "client/AlarmsList.h"
#include "client/ListItemRef.h"
#include "client/ScadaGroupsList.h"
#include "client/UsersList.h"

// A stored alarm with the SCADA group it belongs to and the user it names.
class TAlarmRecordEx : public TAlarmRecord {
public:
    // The alarm's group, looked up until one is found and then kept; a record whose group index
    // is set (not 0xFFFF) never looks it up.
    TScadaGroupItem* GetGroup();
    // The user the record names, as of the list's last notification; null for none.
    TUserRecord* GetUser() const { return User.get(); }
    void SetUser(TUserRecord* user) { User = TListItemRef<TUserRecord>(user); }

private:
    TListItemRef<TScadaGroupItem> Group;
    // Counted: the users table may drop the record while the alarm still shows it.
    TListItemRef<TUserRecord> User;
};

// The alarms table as the alarm view pages through it: records resolve their group and user.
class TAlarmsListEx : public TAlarmsList {
public:
    using TAlarmsList::TAlarmsList;

    TAlarmRecordEx* AlarmExAt(int index) const { return static_cast<TAlarmRecordEx*>(AlarmAt(index)); }
    TAlarmRecord* CreateRecord() override;

protected:
    void BeforeNotify() override;
};
