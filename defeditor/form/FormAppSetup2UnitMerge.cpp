// Merging one unit into another through the merge panel, which also serves the merging of
// enumeration lists, and the ids the panel shows beside its two lists.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "controls/VuskComboBox.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/UnitMerge.h"
#include "foundation/BaseListItem.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/StringList.h"

#include <QLabel>

#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t OldUnitLabelText = 2960;
constexpr std::int32_t NewUnitLabelText = 2961;
constexpr std::int32_t MergeUnitsCaptionText = 2951;
constexpr std::int32_t OkText = 1117;
constexpr std::int32_t CancelText = 10111;
constexpr std::int32_t SameUnitText = 98602;
constexpr int UnitDropDownWidth = 145;

// The id of the chosen entry's record, unsigned, beside its list; nothing without a choice.
void ShowChosenID(const TVuskComboBox* box, QLabel* label)
{
    const int index = box->GetItemIndex();
    if (index < 0)
        return;
    if (const auto* record = dynamic_cast<const TBaseListItem*>(box->Items().Objects(index))) {
        label->setText(QString::number(static_cast<std::uint32_t>(record->ID)));
        // Made with an empty caption, the label would cut every id to its first digit.
        label->adjustSize();
    }
}

TDefUnit* ChosenUnit(const TVuskComboBox* box)
{
    const int index = box->GetItemIndex();
    return index >= 0 ? static_cast<TDefUnit*>(box->Items().Objects(index)) : nullptr;
}

} // namespace

bool TfrmAppSetup::ShowMergeDialog(std::int32_t captionTextID)
{
    TfrmModal host(this, panMergeUnits, CoreText(OkText), CoreText(CancelText));
    host.setWindowTitle(CoreText(captionTextID));
    return ShowDialogModal(host) == TfrmModal::mrOk;
}

void TfrmAppSetup::N7Click()
{
    if (RefuseReadOnlyDefinitions())
        return;
    labOldItem->setText(CoreText(OldUnitLabelText));
    labNewItem->setText(CoreText(NewUnitLabelText));
    Label9->clear();
    Label10->clear();
    std::vector<std::pair<QString, TDefUnit*>> lines;
    SysDB->Units->AssignTo(lines);
    for (TVuskComboBox* box : {cboMergeOld, cboMergeNew}) {
        box->DropDownWidth = UnitDropDownWidth;
        rtl::TStringList& items = box->Items();
        items.BeginUpdate();
        items.Clear();
        for (const auto& [text, unit] : lines)
            items.AddObject(text, unit);
        items.EndUpdate();
        box->SetItemIndex(-1);
    }
    const bool ok = ShowMergeDialog(MergeUnitsCaptionText);
    TDefUnit* from = ChosenUnit(cboMergeOld);
    TDefUnit* to = ChosenUnit(cboMergeNew);
    cboMergeOld->Items().Clear();
    cboMergeNew->Items().Clear();
    if (!ok || !from || !to)
        return;
    // Merged into itself, the unit would be deleted while its parameters still use it.
    if (from == to) {
        ShowMessageText(CoreText(SameUnitText));
        return;
    }
    try {
        MergeUnits(*SysDB, from, to);
    } catch (const std::exception& error) {
        ShowErrorBox(CoreText(ChangeNotStoredText).arg(QString::fromUtf8(error.what())));
    }
}

void TfrmAppSetup::cboMergeOldChange()
{
    ShowChosenID(cboMergeOld, Label9);
}

void TfrmAppSetup::cboMergeNewChange()
{
    ShowChosenID(cboMergeNew, Label10);
}
