/*
 * Derives a table form's group list and parameter list from what the session knows about a
 * terminal. Groups are filtered by row and segment function, turned into records and sorted; the
 * parameter list then starts from that finished group list and looks each group up again by
 * terminal and group ID. Both builders sort plain record pointers first and fill the list object
 * afterwards, so the order of adding is the final order.
 */
#include "app/explorer/LampFormLists.h"

#include "app/explorer/LampLayout.h"
#include "app/explorer/LampValues.h"
#include "client/GroupsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsServices.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr std::uint16_t DisplayWidth = 200;
constexpr std::uint32_t LampOrderParameter = 57;
constexpr std::uint8_t LampFunction = 3;

// The definition found is checked against the number once more, so an entry with another ParID
// does not count. A group without definitions defines nothing.
bool DefinesParameter(const TImplScadaGroupItem& group, std::uint32_t parameter)
{
    const TDefParameter* def = group.DefParameters ? group.DefParameters->FindByParID(parameter) : nullptr;
    return def && DefParameterFields(*def).ParID == parameter;
}

// A group that does not define the row parameter passes for every row; one that defines it but has
// no valid value falls in no row.
bool InRow(const TImplScadaGroupItem& group, std::int32_t rowValue, std::int32_t rowParameter)
{
    if (rowParameter == NoRowParameter || !DefinesParameter(group, static_cast<std::uint32_t>(rowParameter)))
        return true;
    const std::optional<double> value = lamp::ValidValue(group, static_cast<std::uint32_t>(rowParameter));
    return value && *value == static_cast<double>(rowValue);
}

// Both bytes of the segment function must be 3 for the parameter to be used; a value of 12.9 then
// gives order 12. Without a usable value the instance number stands in. The cast keeps 16 bits, so
// -1 becomes 65535 and sorts last.
std::uint16_t GroupOrder(const TImplScadaGroupItem& group)
{
    const std::uint16_t function = group.SegmentFunction();
    if ((function >> 8) == LampFunction && (function & 0xFF) == LampFunction)
        if (const std::optional<std::int32_t> order = lamp::TruncatedValue(group, LampOrderParameter))
            return static_cast<std::uint16_t>(*order);
    return group.InstanceNumber;
}

} // namespace

int CompareGroupOrder(const TGroupPerFormRecord& a, const TGroupPerFormRecord& b)
{
    // Orders from GroupOrder lie between 0 and 65535, so the difference fits an int: 3 against
    // 65535 gives -65532.
    return int(a.SortIndex) - int(b.SortIndex);
}

int CompareParOrder(const TParPerFormRecord& a, const TParPerFormRecord& b)
{
    if (a.PN != b.PN)
        return int(a.PN) - int(b.PN);
    return int(a.Mask) - int(b.Mask);
}

std::unique_ptr<TGroupsPerFormList> BuildGroupsPerForm(TVuskClient& session, const lamp::TFormTemplate& form,
                                                       std::int32_t formID, std::int32_t rowValue,
                                                       std::int32_t rowParameter, std::uint32_t terminal)
{
    // Without a parameters client or a group list the result is null, the same answer as for no
    // matching group.
    TScadaGroupsList* groups = session.ParametersClient ? session.ParametersClient->GetTerminalGroups(terminal) : nullptr;
    if (!groups)
        return nullptr;
    std::vector<TGroupPerFormRecord*> records;
    for (std::int32_t i = 0; i < groups->Count(); ++i) {
        const TScadaGroupItem& group = *groups->GetGroup(i);
        if (!InRow(group, rowValue, rowParameter))
            continue;
        const std::uint16_t function = group.SegmentFunction();
        // The high and low byte are matched separately: a template of 3 and 1 takes function
        // 0x0301.
        if ((function >> 8) != form.FunctionHigh || (function & 0xFF) != form.FunctionLow)
            continue;
        auto* record = new TGroupPerFormRecord();
        // Numbered before sorting, so IDs run from 0 in the order the terminal's list has, not in
        // display order.
        record->ID = static_cast<std::int32_t>(records.size());
        record->FormID = static_cast<std::uint32_t>(formID);
        record->ScadaGroupID = group.GroupID();
        record->TerminalID = static_cast<std::int32_t>(terminal);
        record->Width = DisplayWidth;
        record->SortIndex = GroupOrder(group);
        records.push_back(record);
    }
    if (records.empty())
        return nullptr;
    // Stable, so groups with equal order keep their sequence from the terminal's list.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto* a, const auto* b) { return CompareGroupOrder(*a, *b) < 0; });
    auto list = std::make_unique<TGroupsPerFormList>(nullptr, true, static_cast<std::uint32_t>(formID));
    for (TGroupPerFormRecord* record : records)
        list->Add(static_cast<rtl::TObject*>(record));
    return list;
}

std::unique_ptr<TParsPerFormList> BuildParsPerForm(TVuskClient& session, std::int32_t formID,
                                                   const TGroupsPerFormList& groups)
{
    std::vector<TParPerFormRecord*> records;
    // Shared by all groups of the form, which is what makes a parameter appear once overall and
    // not once per group.
    std::set<std::uint32_t> listed;
    std::uint16_t running = 1;
    for (int i = 0; i < groups.Count(); ++i) {
        const TGroupPerFormRecord& row = *groups.GetItem(i);
        const TScadaGroupItem* group =
            session.ParametersClient ? session.ParametersClient->FindGroup(static_cast<std::uint32_t>(row.TerminalID),
                                                                             row.ScadaGroupID)
                                     : nullptr;
        // A group that can no longer be looked up adds no parameters; the others are still listed.
        if (!group || !group->DefParameters)
            continue;
        for (std::int32_t p = 0; p < group->DefParameters->Count(); ++p) {
            const TDefParameterFields def = DefParameterFields(*group->DefParameters->Item(p));
            if (!listed.insert(def.ParID).second)
                continue;
            auto* record = new TParPerFormRecord();
            record->ID = running;
            record->FormID = static_cast<std::uint16_t>(formID);
            record->SetScadaGroupID(group->GroupDefID);
            record->Mask = def.Mask;
            record->PN = def.PN;
            record->ParID = def.ParID;
            // Advances only for a parameter that is kept, so the numbers have no gaps. With 10 and
            // 11 in the first group and 11 and 12 in the second, parameter 12 gets number 3.
            record->SortIndex = running++;
            records.push_back(record);
        }
    }
    // Reorders the records but leaves their ID and SortIndex alone, so these still tell the order
    // of discovery.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto* a, const auto* b) { return CompareParOrder(*a, *b) < 0; });
    auto list = std::make_unique<TParsPerFormList>(nullptr, true, static_cast<std::uint32_t>(formID));
    for (TParPerFormRecord* record : records)
        list->Add(static_cast<rtl::TObject*>(record));
    return list;
}
