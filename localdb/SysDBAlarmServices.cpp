// The definitions database as the sessions' source of alarm definitions.

#include "localdb/SysDB.h"

#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"

std::uint16_t TSysDB::ApplicationType(const TDefApplication& app) const
{
    return static_cast<std::uint16_t>(app.AT);
}

const TDefAlarm* TSysDB::FallbackAlarm() const
{
    return UnknownAlarm;
}

const TDefAlarm* TSysDB::FindAlarmDefForApp(std::int32_t appID, std::uint16_t code, std::uint32_t version,
                                            bool generic) const
{
    return ::FindAlarmDefForApp(*Alarms, appID, code, version, generic);
}

const TDefAlarm* TSysDB::FindAlarmDefForGroup(std::int32_t groupID, std::uint16_t code, std::uint32_t version) const
{
    return ::FindAlarmDefForGroup(*Alarms, groupID, code, version);
}

const TDefApplication* TSysDB::FindApplicationByAT(std::uint16_t type) const
{
    return Applications->FindByAT(type);
}

std::int32_t TSysDB::ApplicationID(const TDefApplication& app) const
{
    return app.ID;
}

bool TSysDB::AppGroupDefinition(const TBaseListItem& group, std::int32_t& groupID,
                                const TDefApplication*& application) const
{
    const TDefGroup* definition = static_cast<const TDefAppGroup&>(group).Group;
    if (!definition)
        return false;
    groupID = definition->ID;
    application = definition->Application;
    return true;
}
