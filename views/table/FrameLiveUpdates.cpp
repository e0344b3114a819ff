// Live updates: the core's application and server events, and the terminal list's changes.
#include "views/table/FrameViewTable2.h"

#include "platform/sys/MainForm.h"
#include "app/core/UserSettings.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ClientCore.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "views/table/GridUpdate.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableSubGrid.h"

#include <QAction>

namespace {

constexpr std::uint8_t ApplicationChannel = 1;
constexpr std::uint8_t ServerChannel = 2;
constexpr unsigned WM_VALUES_UPDATED = sys::WM_APP + 517;
constexpr unsigned WM_CONNECTION_CLOSED = sys::WM_APP + 518;

void AnnounceToMainWindow(unsigned message)
{
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(message, 0, 0);
}


} // namespace

void TFrameViewTable2::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t param)
{
    auto* frame = static_cast<TFrameViewTable2*>(data);
    TTable2ViewInfoItem* info = frame->FViewInfo;
    if (channel == ApplicationChannel) {
        switch (code) {
        case 1:
            frame->TranslateCaptions();
            frame->RepaintGrid();
            break;
        case 2:
            if (info) {
                frame->ApplyUserSettings();
                info->ParsList->RebuildFiltered();
                frame->RebuildLayout();
            }
            break;
        case 3:
            if (info)
                frame->RebuildLayout();
            break;
        case 5:
            // The grid's hint handler asks this flag before it shows anything.
            frame->FShowHints = CurrentUserSettings.ShowHints;
            break;
        case 14:
            frame->SetShowParID(param & 1);
            frame->mnuShowColors->setChecked(param & 2);
            if (frame->mnuShowColors->isChecked())
                frame->LoadColorSettings();
            frame->RepaintGrid();
            break;
        case 20:
            if (info) {
                // An edit may have split a definition by version and a reload replaces the
                // records: the rows take the definitions the lists hold now.
                info->ParsList->RebindDefinitions();
                if (info->ParsList->Detached)
                    frame->FillDefaultParameters();
                frame->BindVersionDefinitions();
                if (SysDB && SysDB->Quantities)
                    frame->FMaxQuantityID = SysDB->Quantities->MaxQuantityID;
                // Rows of an unchanged count are not repainted by the rebuild, yet their texts
                // may have changed.
                frame->BuildRows();
                frame->RepaintGrid();
            }
            break;
        default:
            break;
        }
        return;
    }
    if (channel != ServerChannel || !info || !info->Session ||
        source != static_cast<std::uint32_t>(info->Session->ServerID()))
        return;
    switch (code) {
    case 1: {
        bool found = false;
        for (int i = 0; i < frame->GroupCount(); ++i) {
            TGroupPerFormRecordEx* record = frame->GroupRecord(i);
            TScadaGroupItem* group = record ? record->GetGroup() : nullptr;
            if (!group || group->Terminal != static_cast<std::uint32_t>(param))
                continue;
            frame->FGrid->InvalidateCol(frame->FGrid->FixedCols() + i);
            for (int r = 0; r < frame->FRowList->Count(); ++r) {
                TSubGridIterator it;
                it.Init(frame->FRowList->GetRow(r));
                if (TTableSubGrid* subGrid = it.GetAt(i))
                    subGrid->Invalidate();
            }
            found = true;
        }
        if (found) {
            // Values cached before this batch must not be shown again.
            frame->FCellCache = TCellInfo();
            try {
                frame->RebuildRows();
            } catch (...) {
                frame->LayoutSubGrids();
                throw;
            }
            frame->LayoutSubGrids();
        }
        if (frame->FAnnounceValues)
            AnnounceToMainWindow(WM_VALUES_UPDATED);
        break;
    }
    case 2:
    case IClientCore::ValuesUnsureCode:
    case IClientCore::ValuesProvenCode:
        info->SessionUsable = SessionUsableAfter(*info->Session, code, info->SessionUsable);
        frame->RepaintGrid();
        break;
    case 3:
        info->SessionUsable = SessionUsableAfter(*info->Session, code, info->SessionUsable);
        frame->RepaintGrid();
        if (frame->FAnnounceValues)
            AnnounceToMainWindow(WM_CONNECTION_CLOSED);
        break;
    case 4:
        // The session goes before its views when the program shuts down: let go of everything
        // that belongs to it while it still exists.
        frame->ReleaseSession();
        break;
    case 7:
        if (param == 1) {
            {
                TGridUpdate update(*frame->FGrid);
                frame->RebuildRows();
            }
            // Rebuilt terminal entries may bring other online flags, hence other editable cells.
            frame->RepaintGrid();
        }
        break;
    default:
        break;
    }
}

void TFrameViewTable2::TerminalsChanged(TNotificationList*)
{
    RepaintGrid();
}

void TFrameViewTable2::ReleaseSession()
{
    for (TScadaGroupsList* list : FWatchedGroupLists) {
        FIgnoreGroupNotify = true;
        list->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::GroupsListChanged));
    }
    FIgnoreGroupNotify = false;
    FWatchedGroupLists.clear();
    FCurrentGroupsList = nullptr;
    const bool closing = FClosing;
    FClosing = true;
    TTable2ViewInfoItem* kept = FViewInfo;
    SetViewInfo(nullptr);
    delete kept;
    FClosing = closing;
    FGrid->SetRowCount(FGrid->FixedRows + 1);
    RepaintGrid();
}
