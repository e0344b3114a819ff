// Which rows are open: kept in memory for every rebuild and stored per user and form, so the
// form opens the next time as it was left.
#include "views/table/FrameViewTable2.h"

#include "app/core/SettingsRegistry.h"
#include "client/FormsList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParsPerFormExList.h"
#include "controls/GridVariants.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/Variant.h"
#include "views/table/Table2ViewInfoItem.h"

namespace {

// Keeps a row's open state in three places that must agree: the row's Expanded flag, FExpandedList
// and one stored form setting per row kind. A click goes from GridBtnClick to ToggleRowExpanded,
// which flips the flag, updates the list and has SaveExpandedState write that kind's text anew
// from the rows in FRowList; only then does UpdateRowChildren bring the child rows in line.
// LoadExpandedState goes the other way and fills FExpandedList alone, without touching any row.
const QString ExpandedPPFs = QStringLiteral("ExpandedPPFs");
const QString ExpandedPars = QStringLiteral("ExpandedPars");
const QString ExpandedGroups = QStringLiteral("ExpandedGroups");

// A kind other than rkPPF and rkParameter falls through to the groups' name.
const QString& ValueNameOf(TGridRowKind kind)
{
    return kind == rkPPF ? ExpandedPPFs : kind == rkParameter ? ExpandedPars : ExpandedGroups;
}

// The items of a stored comma list as integers, -1 for anything that is not a number (also the
// empty item after the final comma).
std::vector<std::int64_t> StoredNumbers(std::int32_t formId, const QString& name)
{
    rtl::Variant value;
    std::vector<std::int64_t> numbers;
    // A missing setting and a value that is not text both give an empty list, so callers need no
    // error case.
    if (!ReadFormSetting(formId, name, value))
        return numbers;
    const QString* text = value.TryGet<QString>();
    if (!text)
        return numbers;
    for (const QString& item : text->split(QLatin1Char(','))) {
        bool ok = false;
        const std::int64_t number = item.trimmed().toLongLong(&ok);
        numbers.push_back(ok ? number : -1);
    }
    return numbers;
}

} // namespace

// Without a form record the settings are read and written under ID 0.
std::int32_t TFrameViewTable2::FormSettingsID() const
{
    const TFormsRecord* form = FormRecord();
    return form ? form->ID : 0;
}

// FExpandedList knows a row by kind, group definition ID and a sub key. A row for which no such
// key can be found still flips, but only its own flag changes, not the list.
void TFrameViewTable2::ToggleRowExpanded(TGridRowInfo* row)
{
    if (!row)
        return;
    std::uint32_t groupDefId = 0;
    std::uint32_t subKey = 0;
    bool identified = false;
    if (row->Kind == rkPPF) {
        if (row->Record) {
            groupDefId = row->Record->ScadaGroupID;
            subKey = row->Record->ParID;
            identified = true;
        }
    } else if (row->Groups && row->Groups->Count() > 0) {
        TImplScadaGroupItem* group = GetRowGroup(row, -1);
        // For a group row at level 2 the group is looked up again by the terminal of the one found
        // first, and a failed lookup leaves the row unidentified.
        if (group && row->Kind == rkGroup && row->Level == 2)
            group = GetSubGridRowGroup(nullptr, row, group->Terminal, -1);
        if (group) {
            groupDefId = group->GroupDefID;
            // Group rows use sub key 0, the same value that SaveExpandedState and
            // LoadExpandedState pass for them.
            subKey = row->Kind == rkParameter && row->Parameter ? row->Parameter->ParID : 0;
            identified = true;
        }
    }
    row->Expanded = !row->Expanded;
    if (identified) {
        if (row->Expanded)
            FExpandedList->Add(row->Kind, groupDefId, subKey);
        else
            FExpandedList->Remove(row->Kind, groupDefId, subKey);
    }
    // Must follow the flip, because the text is rebuilt from the Expanded flags of the rows.
    SaveExpandedState(row->Kind, ValueNameOf(row->Kind));
}

void TFrameViewTable2::CollapseDescendants(TGridRowInfo* row)
{
    const int index = FRowList->IndexOf(row);
    if (index < 0)
        return;
    // Descendants are the unbroken run of deeper rows below: with levels 1, 2, 3, 2, 1 and the
    // first row given, end stops at index 4 and rows 3, 2 and 1 are visited.
    int end = index + 1;
    while (end < FRowList->Count() && FRowList->GetRow(end)->Level > row->Level)
        ++end;
    // Going from the bottom up closes inner rows before the rows that contain them.
    for (int r = end - 1; r > index; --r)
        if (TGridRowInfo* below = FRowList->GetRow(r); below->ExpandKind == 1 && below->Expanded)
            ToggleRowExpanded(below);
}

// Writes the whole text for one kind from the rows now in FRowList, so an open row that is not in
// the list is left out of the text. Each row written is also added to FExpandedList.
void TFrameViewTable2::SaveExpandedState(TGridRowKind kind, const QString& valueName)
{
    const std::int32_t formId = FormSettingsID();
    if (FRowList->Count() == 0) {
        DeleteFormSetting(formId, valueName);
        return;
    }
    QString text;
    for (int r = 0; r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        if (row->ExpandKind != 1 || !row->Expanded || row->Kind != kind)
            continue;
        if (kind == rkGroup) {
            text += QString::number(row->GroupDefID) + QLatin1Char(',');
            FExpandedList->Add(rkGroup, row->GroupDefID, 0);
            continue;
        }
        TCellInfo cell;
        // The IDs of parameter and PPF rows come from the first scrollable column; list index r is
        // grid row FixedRows + r.
        GetCellInfo(FGrid, FGrid->FixedCols(), FGrid->FixedRows + r, cell);
        if (!cell.InGroup)
            continue;
        if (kind == rkPPF && cell.ParRecord) {
            const std::uint32_t id = cell.ParRecord->ScadaGroupID;
            text += QStringLiteral("%1,%2,").arg(id).arg(cell.ParRecord->ParID);
            FExpandedList->Add(rkPPF, id, cell.ParRecord->ParID);
        } else if (TImplScadaGroupItem* group = CellGroup(cell); kind == rkParameter && cell.DefParameter && group) {
            // Each row adds a pair with a final comma: group 12 with parameter 34 gives "12,34,".
            text += QStringLiteral("%1,%2,").arg(group->GroupDefID).arg(cell.DefParameter->ParID);
            FExpandedList->Add(rkParameter, group->GroupDefID, cell.DefParameter->ParID);
        }
    }
    if (text.isEmpty())
        DeleteFormSetting(formId, valueName);
    else
        WriteFormSetting(formId, valueName, rtl::Variant(text));
}

// Needed after a whole subtree opens, since that can open rows of kinds other than the clicked
// one.
void TFrameViewTable2::SaveAllExpandedState()
{
    SaveExpandedState(rkGroup, ExpandedGroups);
    SaveExpandedState(rkParameter, ExpandedPars);
    SaveExpandedState(rkPPF, ExpandedPPFs);
}

void TFrameViewTable2::LoadExpandedState()
{
    const std::int32_t formId = FormSettingsID();
    auto addPairs = [&](const QString& name, TGridRowKind kind) {
        const std::vector<std::int64_t> numbers = StoredNumbers(formId, name);
        // The text "12,34," splits into 12, 34 and -1. The bound i + 1 takes the pair 12 and 34
        // and drops the last item, which has no partner.
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            FExpandedList->Add(kind, static_cast<std::uint32_t>(numbers[i]), static_cast<std::uint32_t>(numbers[i + 1]));
    };
    addPairs(ExpandedPPFs, rkPPF);
    for (const std::int64_t number : StoredNumbers(formId, ExpandedGroups))
        FExpandedList->Add(rkGroup, static_cast<std::uint32_t>(number), 0);
    addPairs(ExpandedPars, rkParameter);
}

void TFrameViewTable2::GridBtnClick(rtl::TObject*, void* rowObject, int, ui::TShiftState shift, int hitAction)
{
    auto* row = static_cast<TGridRowInfo*>(rowObject);
    if (!row || hitAction != ExpandButtonHit)
        return;
    const bool subtree = shift.Contains(ui::ssAlt);
    // Has to run while the row is still open and its descendants are still in FRowList, where
    // CollapseDescendants looks for them.
    if (subtree && row->Expanded)
        CollapseDescendants(row);
    ToggleRowExpanded(row);
    UpdateRowChildren(row, true, subtree);
    // ToggleRowExpanded saved only the clicked row's kind, and did so before the children were
    // updated.
    if (subtree && row->Expanded)
        SaveAllExpandedState();
}
