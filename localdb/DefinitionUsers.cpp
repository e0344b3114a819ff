/*
 * Finds who still names a unit, a quantity or an application's definitions, and counts what goes
 * with an application, by walking the loaded tables in memory. The unit and quantity questions
 * test the matching fields directly. The application question first gathers ID sets of groups and
 * named references, then matches entries, parameters and alarms against them and turns the hits
 * into their owning applications. Results hold plain pointers to the loaded records, so they are
 * good only while those records stay loaded.
 */
#include "localdb/DefinitionUsers.h"

#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

// The first two are compared with an entry's Type, the other three with a parameter's TypeClass(),
// which decides what its FK_EnumID names.
constexpr std::uint16_t GroupEntry = 0;
constexpr std::uint16_t SegmentFunctionEntry = 5;
constexpr std::uint16_t GroupReferenceClass = 13;
constexpr std::uint16_t NamedReferenceSourceClass = 19;
constexpr std::uint16_t NamedReferenceUserClass = 21;

// The application a parameter belongs to through its group; 0 for none.
std::int32_t OwnerOf(const TDefParameter& parameter)
{
    return parameter.Group ? parameter.Group->FK_AppID : 0;
}

// Counts parameters, not mentions: one that matches through several fields adds 1. With no
// parameters table the count is 0.
template <typename Named>
int CountParameters(const TSysDB& sysDB, Named names)
{
    int count = 0;
    if (const TTableParameters* parameters = sysDB.Parameters.get())
        for (int i = 0; i < parameters->Count(); ++i)
            count += names(*static_cast<const TDefParameter*>(parameters->Get(i))) ? 1 : 0;
    return count;
}

} // namespace

TDefinitionUsers UsersOfUnit(const TSysDB& sysDB, std::int32_t unitID)
{
    // An ID of 0 means "no unit" in the fields compared below, so without the early return the
    // records that have no unit would be reported as users.
    TDefinitionUsers users;
    if (unitID == 0)
        return users;
    users.Parameters = CountParameters(sysDB, [unitID](const TDefParameter& parameter) {
        // A parameter can name the unit in its own settings alone, with both unit fields pointing
        // elsewhere, so these are searched as well.
        const auto ownView = [unitID](const TQuantitySetting& setting) { return setting.ViewUnitID == unitID; };
        return parameter.SystemUnitID == unitID || parameter.ViewUnitID == unitID ||
               std::any_of(parameter.QuantitySettings.begin(), parameter.QuantitySettings.end(), ownView);
    });
    // The else-free condition lists a quantity once even when the unit is both its system and its
    // view unit.
    if (const TTableQuantities* quantities = sysDB.Quantities.get())
        for (int i = 0; i < quantities->Count(); ++i)
            if (const auto* quantity = static_cast<const TDefQuantity*>(quantities->Get(i));
                quantity->FK_UnitID == unitID || quantity->FK_ViewUnitID == unitID)
                users.Quantities.push_back(quantity);
    return users;
}

TDefinitionUsers UsersOfQuantity(const TSysDB& sysDB, std::int32_t quantityID)
{
    TDefinitionUsers users;
    // 0 names no quantity: the units without one do not belong to it.
    if (quantityID == 0)
        return users;
    // Parameters name a quantity only through their own settings here; a parameter whose unit
    // belongs to the quantity is not counted, but that unit is listed below.
    users.Parameters = CountParameters(sysDB, [quantityID](const TDefParameter& parameter) {
        const auto own = [quantityID](const TQuantitySetting& setting) { return setting.QuantityID == quantityID; };
        return std::any_of(parameter.QuantitySettings.begin(), parameter.QuantitySettings.end(), own);
    });
    if (const TTableUnits* units = sysDB.Units.get())
        for (int i = 0; i < units->Count(); ++i)
            if (const auto* unit = static_cast<const TDefUnit*>(units->Get(i)); unit->FK_QuantityID == quantityID)
                users.Units.push_back(unit);
    return users;
}

namespace {

// The groups that go with the application: its own (Groups.FK_AppID).
std::unordered_set<std::int32_t> OwnGroups(const TSysDB& sysDB, const TDefApplication& application)
{
    std::unordered_set<std::int32_t> groups;
    for (int i = 0; i < sysDB.Groups->Count(); ++i)
        if (const auto* group = static_cast<const TDefGroup*>(sysDB.Groups->Get(i)); group->FK_AppID == application.ID)
            groups.insert(group->ID);
    return groups;
}

// The groups whose definition the entries of its groups view (default filters) hold: type 0,
// group version 0.
std::unordered_set<std::int32_t> HeldGroups(const TSysDB& sysDB, TDefApplication& application)
{
    std::unordered_set<std::int32_t> groups;
    // A new view starts on the invalid application, so the application has to be set before
    // Refresh. Groups pulled in by an embedded application count too when the embedding entry has
    // group version 0, as their copies take that value over. Only IDs leave this function because
    // the copies belong to the view.
    const std::unique_ptr<TListAppGroups> own = CreateListAppGroups(sysDB.AppGroups.get());
    own->SetApplication(&application);
    own->Refresh();
    for (int i = 0; i < own->Count(); ++i)
        if (const TDefAppGroup* entry = own->GetItem(i);
            entry->Type == GroupEntry && entry->GroupVersion == 0 && entry->FK_GroupID != 0)
            groups.insert(entry->FK_GroupID);
    return groups;
}

// Whether the parameter's FK_EnumID names one of the groups (a group reference) or one of the
// named references (their source and user classes).
bool Names(const TDefParameter& parameter, const std::unordered_set<std::int32_t>& groups,
           const std::unordered_set<std::int32_t>& references)
{
    // The same number means different records by class: FK_EnumID 7 is group 7 for class 13 and
    // named reference 7 for classes 19 and 21. Other classes must not match, or an enumeration
    // list numbered 7 would pass for one of the groups.
    switch (parameter.TypeClass()) {
    case GroupReferenceClass:
        return groups.count(parameter.FK_EnumID) != 0;
    case NamedReferenceSourceClass:
    case NamedReferenceUserClass:
        return references.count(parameter.FK_EnumID) != 0;
    default:
        return false;
    }
}

} // namespace

std::vector<const TDefApplication*> ApplicationsNamingDefinitionsOf(const TSysDB& sysDB, TDefApplication& application)
{
    std::vector<const TDefApplication*> users;
    // Drops IDs that have no application record, such as the 0 of a parameter without a group, as
    // well as the application itself and repeats. The result is in order of first hit.
    const auto add = [&](std::int32_t appID) {
        const auto* user = static_cast<const TDefApplication*>(sysDB.Applications->FindByID(appID));
        if (user && appID != application.ID && std::find(users.begin(), users.end(), user) == users.end())
            users.push_back(user);
    };
    const std::unordered_set<std::int32_t> groups = OwnGroups(sysDB, application);
    // Held groups may be owned by another application, so they are matched against entries only;
    // parameters and alarms are tested against the own groups.
    const std::unordered_set<std::int32_t> held = HeldGroups(sysDB, application);
    std::unordered_set<std::int32_t> references;
    if (const TTableNamedRefs* named = sysDB.NamedRefs.get())
        for (int i = 0; i < named->Count(); ++i)
            if (const auto* reference = static_cast<const TDefNamedRef*>(named->Get(i)); reference->FK_AppID == application.ID)
                references.insert(reference->ID);
    // The type test comes first because FK_GroupID is not a group for the other types: 12 in a
    // type 4 entry is an application's AT, not group 12.
    for (int i = 0; i < sysDB.AppGroups->Count(); ++i)
        if (const auto* entry = static_cast<const TDefAppGroup*>(sysDB.AppGroups->Get(i));
            (entry->Type == GroupEntry || entry->Type == SegmentFunctionEntry) &&
            (groups.count(entry->FK_GroupID) || held.count(entry->FK_GroupID)))
            add(entry->FK_AppID);
    for (int i = 0; i < sysDB.Parameters->Count(); ++i)
        if (const auto* parameter = static_cast<const TDefParameter*>(sysDB.Parameters->Get(i));
            Names(*parameter, groups, references))
            add(OwnerOf(*parameter));
    for (int i = 0; i < sysDB.Alarms->Count(); ++i)
        if (const auto* alarm = static_cast<const TDefAlarm*>(sysDB.Alarms->Get(i)); groups.count(alarm->FK_GroupID))
            add(alarm->FK_AppID);
    return users;
}

TApplicationContents ContentsOf(const TSysDB& sysDB, const TDefApplication& application)
{
    TApplicationContents contents;
    for (int i = 0; i < sysDB.Groups->Count(); ++i)
        if (static_cast<const TDefGroup*>(sysDB.Groups->Get(i))->FK_AppID == application.ID)
            ++contents.Groups;
    // A parameter has no application of its own here: it is counted by the owner of its group, so
    // one without a group falls to no application.
    contents.Parameters =
        CountParameters(sysDB, [&](const TDefParameter& parameter) { return OwnerOf(parameter) == application.ID; });
    for (int i = 0; i < sysDB.Alarms->Count(); ++i)
        if (static_cast<const TDefAlarm*>(sysDB.Alarms->Get(i))->FK_AppID == application.ID)
            ++contents.Alarms;
    return contents;
}
