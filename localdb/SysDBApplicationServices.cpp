// The definitions database as the provider of applications, their versions and their groups.

#include "localdb/SysDB.h"

#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/ServiceViews.h"
#include "localdb/TableParameters.h"
#include "localdb/VersionsList.h"

namespace {

// Below this id a default label id is a code, not a text.
constexpr std::int32_t FirstLabelTextID = 50;

} // namespace

TDefAppGroupFields TSysDB::AppGroupFields(const TBaseListItem& group) const
{
    const auto* entry = dynamic_cast<const TDefAppGroup*>(&group);
    if (!entry)
        return {};
    TDefAppGroupFields fields;
    fields.FK_GroupID = static_cast<std::uint32_t>(entry->FK_GroupID);
    fields.Type = entry->Type;
    fields.Offset = entry->Type == TDefAppGroupFields::SegmentFunctionType ? entry->SegmentOffset : entry->Offset;
    fields.ParCount = entry->ParCount;
    fields.GroupVersion = static_cast<std::uint32_t>(entry->GroupVersion);
    const TDefApplication* application = entry->Application();
    fields.ApplicationType = application ? static_cast<std::uint16_t>(application->AT) : 0;
    // The label is kept in the current language with the entry's texts.
    if (entry->DefaultLabelTextID >= FirstLabelTextID)
        fields.DefaultLabelText = entry->DefaultLabel;
    return fields;
}

const TDefApplication* TSysDB::FindApplicationByType(std::uint16_t type) const
{
    return ::FindApplicationByType(static_cast<std::int32_t>(type));
}

std::uint16_t TSysDB::ApplicationType(const TDefApplication& app) const
{
    return static_cast<std::uint16_t>(app.AT);
}

QString TSysDB::ApplicationText(const TDefApplication& app) const
{
    return app.Caption;
}

const TDefAppVersion* TSysDB::FindVersion(const TDefApplication& app, std::uint32_t version) const
{
    return AsAppVersion(TDefApplication::FindVersion(&app, version));
}

std::uint32_t TSysDB::VersionWord(const TDefAppVersion& entry) const
{
    return AsVersionEntry(&entry)->Version;
}

std::uint32_t TSysDB::MapAppVersion(const TDefApplication& app, std::uint32_t version) const
{
    return app.Versions.MapVersion(version);
}

std::unique_ptr<IParameterList> TSysDB::CreateListParameters() const
{
    return std::make_unique<TParameterListView>(Parameters.get());
}

std::unique_ptr<IAppGroupList> TSysDB::CreateListAppGroups() const
{
    return std::make_unique<TAppGroupListView>(AppGroups.get());
}
