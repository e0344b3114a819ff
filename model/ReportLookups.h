#pragma once
#include <QString>

#include <compare>
#include <cstdint>
#include <vector>

class IScadaClientParameters;
class IScadaGroupItem;
class IScadaGroupsList;
class TDefParameter;

// Lookups of the report collection, the graph-data and logged-data exports and the IO overview:
// groups and parameter definitions across all CAN terminals of a connection, and sets of
// selected parameter ids per group.

// A group of a connection: its terminal, its group definition and its instance (index + 1).
struct ReportGroupKey {
    std::uint32_t TerminalID = 0;
    std::uint32_t GroupDefID = 0;
    std::int32_t Instance = 0;

    friend auto operator<=>(const ReportGroupKey&, const ReportGroupKey&) = default;
};

struct ReportGroupEntry {
    ReportGroupKey Key;
    IScadaGroupItem* Group = nullptr; // not owned
    std::vector<std::uint32_t> ParIDs;
};

// Sorted by key once built.
using ReportGroupIndex = std::vector<ReportGroupEntry>;

// Every group of every terminal list, in key order.
void BuildReportGroupIndex(ReportGroupIndex& index, const IScadaClientParameters& parameters);
void ClearReportGroupIndex(ReportGroupIndex& index);
// The group of the entry with exactly that key, or null.
IScadaGroupItem* FindReportGroup(const ReportGroupIndex& index, const ReportGroupKey& key);
// "(terminal, definition, instance)"
QString ReportGroupKeyText(const ReportGroupKey& key);

// 1 when the id was appended, 0 when the entry held it already.
std::int32_t AddParIdIfAbsent(ReportGroupEntry& entry, std::uint32_t id);
// Appends the ids the entry does not hold yet; returns how many.
std::int32_t AddParIdsIfAbsent(ReportGroupEntry& entry, const std::vector<std::uint32_t>& ids);
// The definition of that ParID in the entry's group; null without a group.
const TDefParameter* FindEntryDefParameter(const ReportGroupEntry& entry, std::uint32_t parId);
// Options bit 0x02 of that definition; false without a group or definition.
bool EntryParameterHasOption2(const ReportGroupEntry& entry, std::uint32_t parId);

// The groups of that group definition over all terminals, in list order.
std::vector<IScadaGroupItem*> CollectGroupsByDefinition(const IScadaClientParameters& parameters,
                                                        std::uint32_t groupDefId);
// The first terminal group list with that id, or null.
IScadaGroupsList* FindTerminalGroups(const IScadaClientParameters& parameters, std::uint32_t terminalId);
// The group of that terminal with both ids, or null.
IScadaGroupItem* FindTerminalGroup(const IScadaClientParameters& parameters, std::uint32_t terminalId,
                                   std::uint32_t groupDefId, std::uint32_t scadaGroupId);

// One factor per id, 1.0 unless the id's definition in the group is a variant whose system unit
// has a factor other than 0 and 1.
std::vector<double> VariantUnitFactors(const IScadaGroupItem* group, const std::vector<std::uint32_t>& parIds);
