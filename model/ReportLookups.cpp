/*
 * Finds groups and parameter definitions across the terminal lists of a connection. A report index
 * is built once, sorted by key and then searched by bisection, while its entries gather the
 * parameter ids selected for them. The remaining functions need no index and scan the live lists
 * from front to back. Groups and lists are handed out as plain pointers that stay owned elsewhere.
 */
#include "model/ReportLookups.h"

#include "foundation/DefinitionsServices.h"
#include "model/GroupModel.h"

#include <algorithm>

void BuildReportGroupIndex(ReportGroupIndex& index, const IScadaClientParameters& parameters)
{
    // Rebuilding replaces the index, including the parameter ids gathered in its entries.
    ClearReportGroupIndex(index);
    for (std::int32_t i = 0; i < parameters.Count(); ++i) {
        const IScadaGroupsList* list = parameters.GetGroupsListAt(i);
        for (std::int32_t j = 0; j < list->Count(); ++j) {
            IScadaGroupItem* group = list->GetGroup(j);
            // The instance is the index plus one, so a group with index 0 is looked up with
            // instance 1.
            index.push_back({{list->TerminalID(), group->GroupDefinitionID(), group->Index() + 1}, group, {}});
        }
    }
    // FindReportGroup bisects and depends on this order. Entries with equal keys keep their list
    // order, so the first one listed is the one found.
    std::stable_sort(index.begin(), index.end(),
                     [](const ReportGroupEntry& a, const ReportGroupEntry& b) { return a.Key < b.Key; });
}

void ClearReportGroupIndex(ReportGroupIndex& index)
{
    index.clear();
}

IScadaGroupItem* FindReportGroup(const ReportGroupIndex& index, const ReportGroupKey& key)
{
    // The bisection yields the first key not less than the wanted one, which may be another group:
    // searching (1, 6, 1) among (1, 5, 1) and (1, 7, 1) stops at the latter. Hence the equality
    // test.
    const auto it = std::lower_bound(index.begin(), index.end(), key,
                                     [](const ReportGroupEntry& e, const ReportGroupKey& k) { return e.Key < k; });
    return it != index.end() && it->Key == key ? it->Group : nullptr;
}

QString ReportGroupKeyText(const ReportGroupKey& key)
{
    return QStringLiteral("(%1, %2, %3)").arg(key.TerminalID).arg(key.GroupDefID).arg(key.Instance);
}

std::int32_t AddParIdIfAbsent(ReportGroupEntry& entry, std::uint32_t id)
{
    if (std::find(entry.ParIDs.begin(), entry.ParIDs.end(), id) != entry.ParIDs.end())
        return 0;
    entry.ParIDs.push_back(id);
    return 1;
}

// Repeats within ids count once, as each id is checked against those just added: an entry holding
// 3, given 3, 5, 5, grows by one id and the result is 1.
std::int32_t AddParIdsIfAbsent(ReportGroupEntry& entry, const std::vector<std::uint32_t>& ids)
{
    std::int32_t added = 0;
    for (const std::uint32_t id : ids)
        added += AddParIdIfAbsent(entry, id);
    return added;
}

const TDefParameter* FindEntryDefParameter(const ReportGroupEntry& entry, std::uint32_t parId)
{
    return entry.Group ? entry.Group->GetDefParameter(parId) : nullptr;
}

bool EntryParameterHasOption2(const ReportGroupEntry& entry, std::uint32_t parId)
{
    const TDefParameter* def = FindEntryDefParameter(entry, parId);
    return def && (DefParameterFields(*def).Options & 0x02);
}

std::vector<IScadaGroupItem*> CollectGroupsByDefinition(const IScadaClientParameters& parameters,
                                                        std::uint32_t groupDefId)
{
    std::vector<IScadaGroupItem*> groups;
    for (std::int32_t i = 0; i < parameters.Count(); ++i) {
        const IScadaGroupsList* list = parameters.GetGroupsListAt(i);
        for (std::int32_t j = 0; j < list->Count(); ++j)
            if (IScadaGroupItem* group = list->GetGroup(j); group->GroupDefinitionID() == groupDefId)
                groups.push_back(group);
    }
    return groups;
}

IScadaGroupsList* FindTerminalGroups(const IScadaClientParameters& parameters, std::uint32_t terminalId)
{
    for (std::int32_t i = 0; i < parameters.Count(); ++i)
        if (IScadaGroupsList* list = parameters.GetGroupsListAt(i); list->TerminalID() == terminalId)
            return list;
    return nullptr;
}

IScadaGroupItem* FindTerminalGroup(const IScadaClientParameters& parameters, std::uint32_t terminalId,
                                   std::uint32_t groupDefId, std::uint32_t scadaGroupId)
{
    // Only the first list with this terminal id is searched; a later list with the same id is not
    // tried.
    const IScadaGroupsList* list = FindTerminalGroups(parameters, terminalId);
    if (!list)
        return nullptr;
    for (std::int32_t j = 0; j < list->Count(); ++j) {
        IScadaGroupItem* group = list->GetGroup(j);
        if (group->GroupDefinitionID() == groupDefId && group->ScadaGroupID() == scadaGroupId)
            return group;
    }
    return nullptr;
}

// The result runs parallel to parIds, duplicates included, so factors[i] belongs to parIds[i]. An
// id that cannot be resolved keeps 1.0 rather than being dropped, which would shift the ones
// behind it.
std::vector<double> VariantUnitFactors(const IScadaGroupItem* group, const std::vector<std::uint32_t>& parIds)
{
    std::vector<double> factors(parIds.size(), 1.0);
    if (!group)
        return factors;
    for (std::size_t i = 0; i < parIds.size(); ++i) {
        const TDefParameter* def = group->GetDefParameter(parIds[i]);
        if (!def)
            continue;
        const TDefParameterFields fields = DefParameterFields(*def);
        if (!fields.IsVariant())
            continue;
        const std::optional<double> factor = UnitFactor(fields.SystemUnitID);
        // A factor of 0 would wipe out whatever is multiplied by it, so it is treated like a
        // missing one.
        if (factor && *factor != 0 && *factor != 1)
            factors[i] = *factor;
    }
    return factors;
}
