// The commands on the table: deleting and restoring group columns and parameters, back to the
// automatic parameter list, dropping the custom order, handing the selection to the value, meta-data
// and graph views, closing the other views, opening every row and switching the class colours.
#include "views/table/FrameViewTable2.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParameterInfoList.h"
#include "client/ParsPerFormExList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "views/editor/ShowMetaDataEditor.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/table/GridUpdate.h"
#include "views/table/ListUpdate.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableSubGrid.h"

#include <QAction>

using namespace bkv::controls::grids;

namespace {

constexpr unsigned WM_CLOSE_OTHERS = sys::WM_APP + 507;
constexpr std::int32_t GraphViewID = 201;
constexpr std::int16_t ConfirmCaptionTextID = 10113;
constexpr std::int32_t ShowOnlyRemainingTextID = 2445;
constexpr std::int32_t DeleteAllTextID = 2440;
constexpr std::int32_t NoValidParameterTextID = 2467;
constexpr std::int32_t DeleteParameterQuestionTextID = 2483;
constexpr std::int32_t DeleteGroupQuestionTextID = 2484;
constexpr std::int32_t ParameterNotDeletedTextID = 2485;
constexpr std::int32_t GroupNotDeletedTextID = 2486;
// Typedef bits 3 to 1 of 101: a parameter no graph can show.
constexpr std::uint16_t UngraphableMask = 0x0E;
constexpr std::uint16_t UngraphableBits = 0x0A;

// Names the form property that lists the parameters hidden in one group definition. Deleting and
// restoring must both use it, or a restore would look in the wrong list.
QString HiddenKey(std::uint32_t groupDefId)
{
    return QStringLiteral("PnPF%1").arg(groupDefId);
}

} // namespace

// While a sub-grid is active both menu items keep their last state; otherwise they follow whether
// the current main-grid cell holds data.
void TFrameViewTable2::actDeleteGroupUpdate()
{
    if (FActiveGrid && FActiveGrid != FGrid)
        return;
    const bool data = (ClassifyCell(FGrid, FGrid->Col, FGrid->Row) & caData) != 0;
    mnuDeleteGroup1->setEnabled(data);
    mnuDeleteParameter1->setEnabled(data);
}

void TFrameViewTable2::actDeleteGroupExecute()
{
    // No active grid counts as the main grid here. The column is that of the current cell, while
    // the popup version below takes the cell the menu was opened on.
    if (!FActiveGrid || FActiveGrid == FGrid)
        DeleteGroupColumn(FGrid->Col - FGrid->FixedCols());
}

void TFrameViewTable2::mnuDeleteGroup2Click()
{
    // Only a main-grid column is a column of the form (the menu offers it nowhere else).
    if (FActiveGrid == FGrid)
        DeleteGroupColumn(FGrid->PopupCell.X - FGrid->FixedCols());
}

// The index counts group columns without the fixed ones; a fixed column gives a negative value and
// ends here.
void TFrameViewTable2::DeleteGroupColumn(int index)
{
    if (!FViewInfo || index < 0 || index >= GroupCount())
        return;
    TGroupPerFormRecordEx* record = GroupRecord(index);
    // Both captions are read before the question, because the failure message needs them when the
    // record may no longer be there to ask.
    const QString group = GroupColumnCaption(index);
    const QString form = FormRecord() ? FormRecord()->Caption : QString();
    if (!DeletionConfirmedText(ConfirmCaptionTextID, CoreText(DeleteGroupQuestionTextID).arg(group, form)))
        return;
    // The list may have changed while the question was open: only the column asked about goes.
    if (FViewInfo && FViewInfo->GroupsList->IndexOf(record) >= 0 && !FViewInfo->GroupsList->DeleteGroup(record))
        ShowPopupMessage(CoreText(GroupNotDeletedTextID).arg(group, form), ErrorPopup, QString());
    FitHostPanel(true);
}

void TFrameViewTable2::actDeleteParameterExecute()
{
    DeleteParameterRow(FGrid->Row);
}

void TFrameViewTable2::mnuDeleteParameter2Click()
{
    // The menu offers it on row headers, which only the main grid has.
    if (FActiveGrid == FGrid)
        DeleteParameterRow(FGrid->PopupCell.Y);
}

// What deleting means depends on the row. A parameter of the form's own list loses its record, and
// a parameter under a group is only noted as hidden in the form's properties, from where
// mnuShowDeletedParClick can bring it back.
void TFrameViewTable2::DeleteParameterRow(int gridRow)
{
    const int index = gridRow - FGrid->FixedRows;
    TGridRowInfo* row = FRowList->GetRow(index);
    TFormsRecord* form = FormRecord();
    if (!row || !FViewInfo || !form)
        return;
    const TDefParameter* shown = ShownDefinition(row);
    const QString parameter = shown ? const_cast<TDefParameter*>(shown)->GetCaption() : QString();
    // A group row gets no question and nothing is deleted for it; only the layout and repaint at
    // the end run.
    if (row->Kind != rkGroup) {
        if (!DeletionConfirmedText(ConfirmCaptionTextID,
                                   CoreText(DeleteParameterQuestionTextID).arg(parameter, form->Caption)))
            return;
        // The rows may have been rebuilt while the question was open: only the row asked about goes.
        if (FRowList->GetRow(index) != row || FormRecord() != form)
            return;
    }
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    if (row->Kind == rkPPF) {
        TParPerFormRecordEx* record = pars.GetFilteredItem(row->Index);
        if (record) {
            // A detached list holds the automatic parameters. Deleting from it turns the rest into
            // the form's own list, so this is asked separately, and any answer but yes leaves
            // everything as it was. The switch comes before the deletion.
            if (pars.Detached) {
                if (AskYesNoText(ConfirmCaptionTextID, ShowOnlyRemainingTextID) != mrYes)
                    return;
                pars.SetDetached(false);
            }
            if (!pars.DeleteParameter(record))
                ShowPopupMessage(CoreText(ParameterNotDeletedTextID).arg(parameter, form->Caption), ErrorPopup,
                                 QString());
        }
    } else if (row->Kind == rkParameter) {
        TImplScadaGroupItem* group = GetRowGroup(row, -1);
        // The hidden ids are kept per group definition, not per instance. With 5 and 8 already
        // hidden, deleting 9 leaves 5, 8, 9.
        if (group && row->Parameter) {
            const QString key = HiddenKey(group->GroupDefID);
            FScratchStrings = SplitCommaText(form->Properties.Values(key));
            // Listed once: a second entry would keep the parameter hidden after one restore.
            const QString parId = QString::number(row->Parameter->ParID);
            if (!FScratchStrings.contains(parId))
                FScratchStrings << parId;
            // SetValue changes the property in the form at hand and StoreProperty then passes that
            // key on for storing, so the order matters.
            form->Properties.SetValue(key, JoinCommaText(FScratchStrings));
            form->StoreProperty(key);
        }
        // The cache may still describe a cell of this row, so it is emptied before the row goes.
        FCellCache = TCellInfo();
        FRowList->Delete(index);
        // The grid must have as many rows as the list plus its headers, or the last grid row would
        // have no row behind it.
        FGrid->SetRowCount(FGrid->RowCount() - 1);
    }
    PlaceSubGrids();
    RepaintGrid();
    FitHostPanel(true);
}

// The menu item carries the group definition in "Tag" and the position in the hidden list in
// "Entry". The position is valid only while the list is as it was when the menu was filled; one
// outside the list removes nothing.
void TFrameViewTable2::mnuShowDeletedParClick(QAction* sender)
{
    TFormsRecord* form = FormRecord();
    if (!sender || !form)
        return;
    const QString key = HiddenKey(sender->property("Tag").toUInt());
    FScratchStrings = SplitCommaText(form->Properties.Values(key));
    const int entry = sender->property("Entry").toInt();
    if (entry >= 0 && entry < FScratchStrings.size())
        FScratchStrings.removeAt(entry);
    form->Properties.SetValue(key, JoinCommaText(FScratchStrings));
    form->StoreProperty(key);
    // The restored parameter has no row yet, so all rows are built again.
    BuildRows();
}

// Empties the form's own list and returns to the automatic one. The steps depend on each other:
// rows go first, then the records, and only the emptied list is marked detached and filled with
// defaults.
void TFrameViewTable2::mnuDeleteAllParametersClick()
{
    if (!FViewInfo || !DeletionConfirmedText(ConfirmCaptionTextID, CoreText(DeleteAllTextID)))
        return;
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    // Each deletion waits for the server, and values handled meanwhile must find no row of a
    // record already freed: the rows come back when the list tells its change.
    ClearRows();
    {
        // The inner block ends the hold before the list is switched and refilled below.
        TListUpdate hold(pars);
        // Runs backwards because each deletion shortens the filtered list; going forwards would
        // skip the record that moves into the freed place.
        for (int i = pars.GetFilteredCount() - 1; i >= 0; --i)
            if (TParPerFormRecordEx* record = pars.GetFilteredItem(i))
                pars.DeleteParameter(record);
    }
    pars.SetDetached(true);
    FillDefaultParameters();
    BuildRows();
    FitHostPanel(true);
}

void TFrameViewTable2::mnuDefaultSortClick()
{
    TFormsRecord* form = FormRecord();
    if (!form || !FViewInfo)
        return;
    const QString key = QStringLiteral("SortOrderParOnID");
    // The stored order is emptied first, so that the sort below no longer finds it; the filtered
    // list is rebuilt after that to take over the new order.
    form->Properties.SetValue(key, QString());
    form->StoreProperty(key);
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    pars.ApplySortOrder();
    pars.RebuildFiltered();
    RepaintGrid();
}

void TFrameViewTable2::actEditParameterExecute()
{
    TParameterInfoList list;
    CollectSelectedParameters(FActiveGrid, list, true);
    ShowParsValueEditor(Session(), list);
    // The view information is tested only once the editor has returned, as the session may have
    // ended meanwhile.
    if (FViewInfo && FViewInfo->SessionUsable && FActiveGrid)
        FActiveGrid->SetFocus();
}

// Opens a graph for the selected parameters, or shows a warning when the first one cannot be
// drawn. Later entries are not checked here.
void TFrameViewTable2::actGenGraphExecute()
{
    if (FUIHost)
        FUIHost->SetCaptureControl(nullptr);
    // Held in a member because the new view is given a plain pointer to it. The next call replaces
    // the list and frees this one, so the pointer must not be used beyond that.
    FParameterList = std::make_unique<TParameterInfoList>();
    CollectSelectedParameters(FActiveGrid, *FParameterList, true);
    const TParameterInfo* first = FParameterList->Count() > 0 ? &FParameterList->GetItem(0) : nullptr;
    // Bit 0 plays no part: a Typedef of 0x0B masks to 0x0A and is refused, while 0x08 stays 0x08
    // and passes.
    if (!first || !first->Parameter || (first->Parameter->Typedef & UngraphableMask) == UngraphableBits) {
        ShowPopupMessage(VuskCore ? VuskCore->GetText(NoValidParameterTextID) : QString(), WarningPopup, QString());
        return;
    }
    OpenNewView(FParameterList.get(), GraphViewID);
}

void TFrameViewTable2::mnuChangeParLevelClick()
{
    TParameterInfoList list;
    CollectSelectedParameters(FActiveGrid, list, true);
    ShowMetaDataEditor(Session(), list);
}

void TFrameViewTable2::mnuCloseAllButThisClick()
{
    // The frame sends its own address along, so that the receiver can tell which view to keep.
    SendToParent(WM_CLOSE_OTHERS, reinterpret_cast<sys::WParam>(this), 0);
}

// Opens rows in repeated passes, since opening one can bring up children that can open too. Three
// nested levels may take three passes and a fourth that finds nothing and ends the loop.
void TFrameViewTable2::mnuExpandAllClick()
{
    bool expanded = true;
    while (expanded) {
        expanded = false;
        // Going from the bottom up, rows inserted under an opened row do not shift those still to
        // be visited; the new ones wait for the next pass.
        for (int i = FRowList->Count() - 1; i >= 0; --i) {
            TGridRowInfo* row = FRowList->GetRow(i);
            if (row->ExpandKind != 1 || row->Expanded || !CanExpandRow(FGrid->FixedRows + i))
                continue;
            // Marked as expanded first, so that a later pass does not open the same row again.
            row->Expanded = true;
            UpdateRowChildren(row, true, true);
            expanded = true;
        }
    }
}

void TFrameViewTable2::mnuShowColorsClick()
{
    // The item has flipped its check as it was triggered.
    const bool checked = mnuShowColors->isChecked();
    // The colours are read again at each switching on, so changed settings show without reopening
    // the view. Switching off needs none of them.
    if (checked)
        LoadColorSettings();
    RepaintGrid();
    TVuskClient* session = Session();
    // The choice is kept per user; without a user name it is not stored.
    if (session && !session->UserName.isEmpty())
        WriteUserSetting(session->UserName, QStringLiteral("ShowColors"), rtl::Variant(checked));
    AnnounceDisplaySettings();
}

sys::LResult TFrameViewTable2::SendToParent(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    return SendFormMessage(parent(), message, wParam, lParam);
}
