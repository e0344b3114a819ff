// The devices grid: each device type's cells, the strip that marks a device changed since its
// export, which cells take input, its memos, and its node's caption after a stored name.
#include "defeditor/form/FormAppSetup2.h"

#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/StampText.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <QPlainTextEdit>

namespace {
namespace devicegrid {

constexpr int TypeColumn = 1;
constexpr int NameColumn = 2;
constexpr int ExportedColumn = 4;
constexpr int CreatedColumn = 111;
constexpr int ModifiedColumn = 112;
constexpr int LastChangeColumn = 120;
constexpr int EditedRow = 1;

bool IsMemoColumn(int id)
{
    return id >= TBrakvelExDrawGridList::MemoColumnBase && id < TBrakvelExDrawGridList::MemoColumnBase + 100;
}

} // namespace devicegrid
} // namespace

void TfrmAppSetup::WireDeviceGrid()
{
    grdDevices->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdDevicesGetBoundText);
    grdDevices->OnBoundDrawCell = TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdDevicesBoundDrawCell);
    grdDevices->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdDevicesCanEdit);
    grdDevices->OnEditButtonClick =
        TVuskDrawGrid::TBoundNotifyEvent(this, &TfrmAppSetup::grdDevicesEditButtonClick);
    grdDevices->OnAfterEditPost = TVuskDrawGrid::TEditEvent2(this, &TfrmAppSetup::grdDevicesAfterEditPost);
}

void TfrmAppSetup::grdDevicesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    using namespace devicegrid;
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    const TDeviceRecord& device = TDevicesInfoList::DeviceOf(*row);
    switch (column->ColumnID) {
    case TypeColumn: value = QString::number(device.PendingDeviceType); return;
    case NameColumn: value = device.Name; return;
    case ExportedColumn:
        value = StampText(device.ExportedDate);
        return;
    case CreatedColumn: value = StampText(device.Created); return;
    case ModifiedColumn: value = StampText(device.Modified); return;
    case LastChangeColumn: value = StampText(device.GetLastChange()); return;
    default: return;
    }
}

void TfrmAppSetup::grdDevicesBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                           rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    using namespace devicegrid;
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column || column->ColumnID != ExportedColumn)
        return;
    const TDeviceRecord& device = TDevicesInfoList::DeviceOf(*row);
    // A device or one of its versions changed after the export (or never exported): the file
    // that was sent out no longer says what the editor holds.
    if (StampNeverSet(device.ExportedDate) || device.GetLastChange() > device.ExportedDate)
        DrawTranslationBar(canvas, rect);
}

void TfrmAppSetup::grdDevicesCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    using namespace devicegrid;
    const int id = column ? column->ColumnID : 0;
    const bool editable = id == TypeColumn || id == NameColumn || (id >= 2000 && id <= 2999);
    if (!column || !ptr || SysDB->ReadOnly || !editable)
        allow = false;
}

void TfrmAppSetup::grdDevicesEditButtonClick(QWidget*, TVuskColumn* column, void* ptr)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column || !devicegrid::IsMemoColumn(column->ColumnID))
        return;
    QString memo;
    FDevicesInfoList->GetLanguageText(*row, column->ColumnID, memo);
    txtAppMemo->setPlainText(memo);
    // The memo runs the program's events: the grid may have been refilled without the row.
    if (EditMemoOverGrid(grdDevices) && grdDevices->DataList() && grdDevices->DataList()->IndexOf(ptr) >= 0)
        StoreDeviceMemo(column, ptr);
}

void TfrmAppSetup::StoreDeviceMemo(TVuskColumn* column, void* ptr)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column || !devicegrid::IsMemoColumn(column->ColumnID))
        return;
    FDevicesInfoList->SetLanguageText(*row, column->ColumnID, txtAppMemo->toPlainText());
    FDevicesInfoList->InvalidateItem(row);
}

void TfrmAppSetup::grdDevicesAfterEditPost(QWidget*, void* ptr)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    // A new device gets its node from the devices folder; a refused row keeps the node's name,
    // which is the one the database holds.
    if (!row || grdDevices->EditState() != devicegrid::EditedRow || !grdDevices->PostStored() || !FRootDevices ||
        FoldersGone())
        return;
    auto* device = static_cast<TDeviceRecord*>(row->Record);
    TNodeList nodes;
    FindNodesOfKind(FRootDevices, nodes, EditorNodeKind::Device, true);
    for (TBaseNode* node : nodes)
        if (auto* deviceNode = static_cast<TNodeDBDevice*>(node); deviceNode->Device == device) {
            deviceNode->UpdateCaption();
            return;
        }
}
