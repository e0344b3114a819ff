/*
 * Turns a report kind and the connection's groups into the list of series to request.
 * CollectReportRows picks the groups whose definition fits the kind and appends rows for them from
 * a fixed table. A row remembers its group's index in Groups as Owner and its table position as
 * Place, and RowsOf and RowAt search by these. Rows are handed around as indices into Rows, and
 * Items keeps the same order, so an item's position equals its row index. The group pointers are
 * borrowed and must stay valid as long as the selection is used.
 */
#include "reports/report/ReportRows.h"

#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsViews.h"

namespace report {

namespace {

constexpr std::uint32_t WkoGroupDefinition = 133;
constexpr std::uint32_t CompanionDefinition = 60;
constexpr std::uint32_t NewLayoutVersion = 0x01630000;
constexpr std::uint32_t NewLayoutServer = 145;

struct TRowSpec {
    const char* Caption;
    std::uint32_t ParNumber;
    std::int32_t Decimals;
    TLogAggregation Aggregation;
};

// A row's position in such a table becomes its Place, so inserting or reordering entries changes
// what RowAt finds.
const TRowSpec EnergyRows[] = {
    {"Tot. flow w->k", 0, 2, LogTotal},  {"Tot. GJ w->k", 14, 2, LogTotal},  {"Tot. flow k->w", 28, 2, LogTotal},
    {"Tot. GJ k->w", 42, 2, LogTotal},   {"Min. temp. k", 56, 1, LogMinimum}, {"Max. temp. k", 63, 1, LogMaximum},
    {"Gem. temp. k", 70, 1, LogAverage}, {"Min. temp. w", 77, 1, LogMinimum}, {"Max. temp. w", 84, 1, LogMaximum},
    {"Gem. temp. w", 91, 1, LogAverage}, {"Max. flow", 98, 2, LogMaximum},
};

const TRowSpec KwhRows[] = {{"Totaal kWh", 20, 2, LogTotal}};

const TRowSpec GreenLabelRows[] = {
    {"Gem. momentane capaciteit", 1, 2, LogAverage},
    {"Gemiddelde COP (koud)", 8, 2, LogAverage},
    {"Gemiddelde COP (warm)", 15, 2, LogAverage},
    {"Totaal geleverd koelvermogen", 22, 0, LogTotal},
    {"Totaal geleverd verwarmingsverm.", 29, 0, LogTotal},
    {"Totaal opgenomen electrisch verm.", 36, 0, LogTotal},
    {"Totaal vergelijkbaar gasverbruik", 43, 0, LogTotal},
};

// Table A: rows 0 to 10 of the WKO group; the old layout numbers its temperatures lower.
struct TWkoSpec {
    const char* Caption;
    std::uint32_t NewNumber;
    std::uint32_t OldNumber;
    std::int32_t Decimals;
    TLogAggregation Aggregation;
};

// Both layouts share the positions: the fifth entry asks for parameter 130 in the new layout and
// 56 in the old, yet its Place is 4 either way.
const TWkoSpec WkoRows[] = {
    {"Tot. flow w->k", 0, 0, 2, LogTotal}, {"Tot. GJ w->k", 14, 14, 2, LogTotal},
    {"Tot. flow k->w", 28, 28, 2, LogTotal}, {"Tot. GJ k->w", 42, 42, 2, LogTotal},
    {"", 130, 56, 1, LogAverage},           {"", 137, 63, 1, LogAverage},
    {"", 144, 70, 1, LogAverage},           {"", 151, 77, 1, LogAverage},
    {"", 158, 84, 1, LogMinimum},           {"", 165, 91, 1, LogMaximum},
    {"", 98, 98, 1, LogMaximum},
};
// The first place after the 11 table rows, 0 to 10; it has to move when WkoRows grows.
constexpr std::int32_t CompanionPlace = 11;
constexpr std::uint32_t CompanionNumber = 240;

// N is deduced from the array itself, so a longer table needs no change here.
template <std::size_t N>
void AddRows(TReportSelection& selection, TScadaGroupItem* group, std::int32_t owner, const TRowSpec (&specs)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        TLogDataRow row = NewLogDataRow(group, QString::fromUtf8(specs[i].Caption), specs[i].ParNumber,
                                        specs[i].Decimals, specs[i].Aggregation);
        row.Owner = owner;
        row.Place = static_cast<std::int32_t>(i);
        selection.Rows.push_back(std::move(row));
    }
}

void AddWkoRows(TReportSelection& selection, TScadaGroupItem* group, std::int32_t owner, bool newLayout)
{
    for (std::size_t i = 0; i < std::size(WkoRows); ++i) {
        const TWkoSpec& spec = WkoRows[i];
        TLogDataRow row = NewLogDataRow(group, QString::fromUtf8(spec.Caption),
                                        newLayout ? spec.NewNumber : spec.OldNumber, spec.Decimals, spec.Aggregation);
        row.Owner = owner;
        row.Place = static_cast<std::int32_t>(i);
        selection.Rows.push_back(std::move(row));
    }
    // The companion is looked up in the same list under the same InstanceNumber. Without one the
    // group has 11 rows instead of 12, and RowAt gives -1 for place 11.
    const TScadaGroupsList* siblings = group->GetGroupsList();
    TScadaGroupItem* companion =
        siblings ? siblings->FindGroupByDefinition(CompanionDefinition, group->InstanceNumber) : nullptr;
    if (!companion)
        return;
    TLogDataRow row = NewLogDataRow(companion, QString(), CompanionNumber, 2, LogTotal);
    row.Owner = owner;
    row.Place = CompanionPlace;
    selection.Rows.push_back(std::move(row));
}

} // namespace

void TReportSelection::Clear()
{
    Groups.clear();
    Rows.clear();
}

// Returns indices rather than copies, so callers can write totals into Rows. They are valid until
// the selection is rebuilt.
std::vector<std::int32_t> TReportSelection::RowsOf(std::int32_t owner) const
{
    std::vector<std::int32_t> result;
    for (std::size_t r = 0; r < Rows.size(); ++r)
        if (Rows[r].Owner == owner)
            result.push_back(static_cast<std::int32_t>(r));
    return result;
}

std::int32_t TReportSelection::RowAt(std::int32_t owner, std::int32_t place) const
{
    for (std::size_t r = 0; r < Rows.size(); ++r)
        if (Rows[r].Owner == owner && Rows[r].Place == place)
            return static_cast<std::int32_t>(r);
    return -1;
}

std::vector<TLogTableItem> TReportSelection::Items() const
{
    std::vector<TLogTableItem> items;
    items.reserve(Rows.size());
    for (const TLogDataRow& row : Rows)
        items.push_back(row.Item);
    return items;
}

// Owner and Place stay 0 here, so the caller has to set them before adding the row. The group is
// dereferenced and must not be null.
TLogDataRow NewLogDataRow(TScadaGroupItem* group, const QString& caption, std::uint32_t parNumber,
                          std::int32_t decimals, TLogAggregation aggregation)
{
    TLogDataRow row;
    row.Item.Terminal = group->Terminal;
    row.Item.ScadaGroupID = group->GroupID();
    row.Item.ParOffset = parNumber;
    row.Item.ValueCode = aggregation;
    row.Caption = caption;
    row.Group = group;
    row.Decimals = decimals;
    return row;
}

// WkoReport and EnergyReport both reach the default and use the same groups, differing just in
// their row tables. A result of 0 means that no groups are collected.
std::uint32_t GroupDefinitionOfReport(std::int32_t reportKind)
{
    switch (reportKind) {
    case KwhRegistration: return KwhRegistration;
    case GreenLabelRegistration: return GreenLabelRegistration;
    case PhytotronExport: return 0;
    default: return WkoGroupDefinition;
    }
}

bool UsesNewWkoLayout(const TScadaGroupItem& group, std::uint32_t serverVersion)
{
    // A group without DefParameters, or with an older version word, is still decided by the server
    // version.
    if (group.DefParameters && group.DefParameters->GetVersionWord() >= NewLayoutVersion)
        return true;
    // The upper 16 bits alone count: 0x00910000 gives 0x91 = 145, which is enough.
    return (serverVersion >> 16) >= NewLayoutServer;
}

void CollectReportRows(std::int32_t reportKind, const TScadaClientParameters& parameters, std::uint32_t serverVersion,
                       TReportSelection& selection)
{
    // Cleared before the definition is checked, so a kind without groups leaves an empty selection
    // rather than the previous one.
    selection.Clear();
    const std::uint32_t definition = GroupDefinitionOfReport(reportKind);
    if (definition == 0)
        return;
    for (std::int32_t i = 0; i < parameters.Count(); ++i) {
        const TScadaGroupsList* groups = parameters.GetGroupsListAt(i);
        // A null list is skipped by the loop condition.
        for (std::int32_t j = 0; groups && j < groups->Count(); ++j) {
            TScadaGroupItem* group = groups->GetGroup(j);
            if (group->GroupDefinitionID() != definition)
                continue;
            // Taken before the group is appended, so it is the index the group is about to get:
            // the third match becomes owner 2.
            const auto owner = static_cast<std::int32_t>(selection.Groups.size());
            selection.Groups.push_back(group);
            if (reportKind == WkoReport)
                AddWkoRows(selection, group, owner, UsesNewWkoLayout(*group, serverVersion));
            else if (reportKind == KwhRegistration)
                AddRows(selection, group, owner, KwhRows);
            else if (reportKind == GreenLabelRegistration)
                AddRows(selection, group, owner, GreenLabelRows);
            else
                AddRows(selection, group, owner, EnergyRows);
        }
    }
}

} // namespace report
