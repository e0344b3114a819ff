// Opening a form: the first layout once both per-form lists have spoken, later refills and
// prunes, and fitting the host panel to the content.
#include "views/table/FrameViewTable2.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "views/table/ListUpdate.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"

#include <QSize>

#include <algorithm>

using namespace bkv::controls::grids;

namespace {

constexpr unsigned WM_STORED_RECT = sys::WM_APP + 521;
constexpr int ScrollBarRoom = 9;
constexpr int StoredSizeMinimum = 100;

} // namespace

// Lays nothing out until both lists have reported a change. While FInitialFill is set, the method
// ends before the refill and the pruning, so no row is dropped while the parameter rows are still
// loading.
void TFrameViewTable2::ListsChanged(TNotificationList*)
{
    if (!FViewInfo)
        return;
    TTable2ViewInfoItem& info = *FViewInfo;
    if (info.GroupsChanged && info.ParsChanged) {
        RebuildLayout();
        const bool loaded = info.ParsList->RowsLoaded;
        if (FInitialFill && (info.GroupsChanged || info.ParsChanged || (info.GroupsList->Count() > 0 && loaded))) {
            if (info.GroupsList->Count() == 0) {
                FitHostPanel(true);
            } else {
                WatchGroupLists();
                if (loaded) {
                    GridAfterColSizing(FGrid);
                    // Cleared only once there are group columns and the parameter rows are loaded,
                    // so the stored desktop size is applied a single time and later notifications
                    // go on to the refill or pruning.
                    FInitialFill = false;
                    QSize stored;
                    TFormsRecord* form = FormRecord();
                    // Both sides must exceed 100, or the panel is fitted to its content. A stored
                    // 640 x 480 for a frame at 10, 20 sends the rectangle 10, 20, 650, 500; a
                    // stored 640 x 100 is passed over.
                    if (form->ID != 0 && info.Session->GetDesktopSize(form->RecordID(), stored) &&
                        stored.width() > StoredSizeMinimum && stored.height() > StoredSizeMinimum) {
                        rtl::TRect rect{x(), y(), x() + stored.width(), y() + stored.height()};
                        // The rectangle is a local variable passed by address, so the receiver has
                        // to read it before the call returns.
                        SendFormMessage(parent(), WM_STORED_RECT, reinterpret_cast<sys::WParam>(&rect),
                                        reinterpret_cast<sys::LParam>(this));
                    } else {
                        FitHostPanel(true);
                    }
                } else {
                    FitHostPanel(true);
                }
            }
            // The host hears of the first content once, even if the parameter rows load later and
            // this branch runs again.
            if (FFirstFillPending) {
                FFirstFillPending = false;
                SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
            }
        }
    }
    if (FInitialFill)
        return;
    // A detached list with no rows gets the default parameters of its groups; in any other case
    // the rows that no group can serve are removed.
    if (info.ParsList->Detached && info.ParsList->GetFilteredCount() == 0)
        FillDefaultParameters();
    else
        DropUnavailableParameters();
}

// Registers with each distinct groups list once, however many columns share it or however often
// this runs; FWatchedGroupLists is the record of that. A column without a group is skipped.
void TFrameViewTable2::WatchGroupLists()
{
    for (int i = 0; i < GroupCount(); ++i) {
        TGroupPerFormRecordEx* record = GroupRecord(i);
        TScadaGroupItem* group = record ? record->GetGroup() : nullptr;
        if (!group)
            continue;
        TScadaGroupsList* list = group->GetGroupsList();
        FCurrentGroupsList = list;
        if (!list || std::find(FWatchedGroupLists.begin(), FWatchedGroupLists.end(), list) != FWatchedGroupLists.end())
            continue;
        // Set just around the registration, so that a notification raised inside RegisterNotify
        // can be told from a later change of the list.
        FIgnoreGroupNotify = true;
        list->RegisterNotify(TListNotifyMethod(this, &TFrameViewTable2::GroupsListChanged));
        FIgnoreGroupNotify = false;
        FWatchedGroupLists.push_back(list);
    }
}

// The order matters: columns come before rows, rows before sub-grids, and the definitions are
// bound to the finished rows. It does nothing while the grid is in an update.
void TFrameViewTable2::RebuildLayout()
{
    if (FGrid->IsUpdating() || !FViewInfo)
        return;
    // The sub-grids made on the way scroll into view and would paint the whole window each time.
    const BrakvelControls::TBrakvelUIHost::UpdateHold hold(FUIHost);
    // The cached cell describes the old layout and could point at a group or row that has moved,
    // so it is emptied before anything changes.
    FCellCache = TCellInfo();
    const int groups = GroupCount();
    if (groups > 0) {
        FGrid->SetColCount(FGrid->FixedCols() + groups);
        for (int i = 0; i < groups; ++i) {
            const TGroupPerFormRecordEx* record = GroupRecord(i);
            TBrakvelColumn* column = FGrid->GetColumn(FGrid->FixedCols() + i);
            column->ColumnID = 0;
            column->TextID = 0;
            FGrid->SetColWidth(FGrid->FixedCols() + i, record ? record->Width : 0);
            UpdateGroupColumnCaption(i);
        }
    }
    // Fitted with exact off, so a rebuild can widen the panel but does not make it narrower.
    if (BuildRows())
        FitHostPanel(false);
    LayoutSubGrids();

    BindVersionDefinitions();
    UpdateCaptionClipped();
    FGrid->Invalidate();
    Invalidate();
}

void TFrameViewTable2::BindVersionDefinitions()
{
    const int groups = GroupCount();
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    for (int i = 0; i < pars.GetFilteredCount(); ++i) {
        TParPerFormRecordEx* record = pars.GetFilteredItem(i);
        if (!record)
            continue;
        // Cleared first, because the choice depends on the groups now in the columns and an
        // earlier one may come from a column that is gone.
        record->VersionDefinition = nullptr;
        const TDefParameter* def = record->Definition;
        if (!def)
            continue;
        // A row of an included group shown only in groups that include it takes the definition
        // those groups hold for its ParID: an edit in an including group makes a record of that
        // group's own, and the row names the included group still.
        const bool ownShown = def->FK == -1 || ShowsGroupDefinition(static_cast<std::uint32_t>(def->FK));
        if (record->SingleDefinition && ownShown)
            continue;
        for (int g = 0; g < groups; ++g) {
            TScadaGroupItem* group = GroupRecord(g) ? GroupRecord(g)->GetGroup() : nullptr;
            // If the row's own group is shown, or its FK is -1, the definition comes from a group
            // of that FK, or from any group for -1. Otherwise a group has to include the one the
            // row names.
            const bool serves = group && (ownShown ? def->FK == -1 || static_cast<std::uint32_t>(def->FK) == group->GroupDefID
                                                   : IncludesGroup(*group, def->FK));
            if (!serves)
                continue;
            const TDefParameter* own = group->GetDefParameter(def->ParID);
            if (own && own != (SysDB ? SysDB->UnknownParameter() : nullptr)) {
                record->VersionDefinition = own;
                break;
            }
        }
        // Its groups' definitions serve it, as they do a row of several versions.
        if (!ownShown && record->VersionDefinition)
            record->SingleDefinition = false;
    }
}

bool TFrameViewTable2::ShowsGroupDefinition(std::uint32_t groupDefID) const
{
    for (int g = 0; g < GroupCount(); ++g) {
        const TScadaGroupItem* group = GroupRecord(g) ? GroupRecord(g)->GetGroup() : nullptr;
        if (group && group->GroupDefID == groupDefID)
            return true;
    }
    return false;
}

// An entry counts only if it names both groups and holds for the version of the including group.
// That version is read from the group's parameter list, so a group without one includes nothing.
bool TFrameViewTable2::IncludesGroup(const TScadaGroupItem& group, std::int32_t includedGroupDefID)
{
    if (!SysDB || !SysDB->IncludeGroups || !group.DefParameters)
        return false;
    const std::uint32_t version = group.DefParameters->GetVersionWord();
    for (int i = 0; i < SysDB->IncludeGroups->Count(); ++i) {
        const auto* entry = static_cast<const TDefIncludeGroup*>(SysDB->IncludeGroups->Get(i));
        if (entry->IncludingGroupID == static_cast<std::int32_t>(group.GroupDefID) &&
            entry->IncludedGroupID == includedGroupDefID && entry->IsForVersion(version))
            return true;
    }
    return false;
}

// Rebuilds the rows from the definitions of the groups shown, one group definition after the other
// in their ordered sequence.
void TFrameViewTable2::FillDefaultParameters()
{
    if (!FViewInfo)
        return;
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    {
        TListUpdate update(pars);
        pars.Clear();
        std::vector<std::uint32_t> handled;
        for (int i = 0; i < GroupCount() && SysDB && SysDB->Parameters; ++i) {
            TScadaGroupItem* group = GroupRecord(i) ? GroupRecord(i)->GetGroup() : nullptr;
            // Columns that share a group definition are handled once: the definitions 12, 12 and
            // 15 give the rows of 12 and then those of 15.
            if (!group || std::find(handled.begin(), handled.end(), group->GroupDefID) != handled.end())
                continue;
            handled.push_back(group->GroupDefID);
            const std::unique_ptr<TListParameters> definitions =
                CreateGroupParameterList(SysDB->Parameters.get(), group->GroupDefID, 0);
            for (int d = 0; d < definitions->Count(); ++d) {
                const TDefParameter* def = definitions->GetOrderedItem(d);
                for (int g = 0; g < GroupCount(); ++g) {
                    TScadaGroupItem* other = GroupRecord(g) ? GroupRecord(g)->GetGroup() : nullptr;
                    // Compares pointers and not IDs: a definition becomes a row only if some
                    // column's group uses that very object for the ParID. Other versions of the
                    // parameter are left out.
                    if (other && other->GetDefParameter(def->ParID) == def) {
                        pars.AddParameter(static_cast<std::uint32_t>(def->FK), def->ParID);
                        break;
                    }
                }
            }
        }
    }
    // The block above has ended the list update by now, so the filtered rows are rebuilt from the
    // complete list, and the layout after that from the filtered rows.
    pars.RebuildFiltered();
    RebuildLayout();
}

void TFrameViewTable2::DropUnavailableParameters()
{
    if (!FViewInfo)
        return;
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    {
        TListUpdate update(pars);
        // Runs from the end, so that removing row i leaves the indexes still to be visited
        // unchanged.
        for (int i = pars.GetFilteredCount() - 1; i >= 0; --i) {
            const TParPerFormRecordEx* record = pars.GetFilteredItem(i);
            const TDefParameter* def = record ? record->Definition : nullptr;
            bool available = false;
            for (int g = 0; g < GroupCount() && def && !available; ++g) {
                TScadaGroupItem* group = GroupRecord(g) ? GroupRecord(g)->GetGroup() : nullptr;
                const TDefParameter* own = group ? group->GetDefParameter(def->ParID) : nullptr;
                available = own && own != (SysDB ? SysDB->UnknownParameter() : nullptr);
            }
            // A row stays if one column's group has a real definition for its ParID. Rows without
            // a record or definition go as well, and with no group columns all rows go.
            if (!available)
                pars.RemoveFilteredRow(i);
        }
    }
    pars.RebuildFiltered();
    RebuildLayout();
}

// With exact set, the width is that of the columns; otherwise the present width is the lower
// limit. Columns of 120, 80 and 80 want 283, one pixel being added per column, so a frame 400 wide
// stays at 400 unless exact is set.
void TFrameViewTable2::FitHostPanel(bool exact)
{
    if (FGrid->IsUpdating())
        return;
    int wanted = 0;
    for (int i = 0; i < GroupCount(); ++i)
        wanted += FGrid->GetColWidth(FGrid->FixedCols() + i) + 1;
    for (int i = 0; i < FGrid->FixedCols(); ++i)
        wanted += FGrid->GetColWidth(i) + 1;
    int width = exact ? wanted : std::max(wanted, this->width());
    int height = 2;
    for (int row = 0; row < FGrid->RowCount(); ++row)
        height += FGrid->GetRowHeight(row) + 1;
    const QWidget* host = parentWidget();
    // A width beyond the host's calls for a horizontal scroll bar, and its room is added to the
    // height before the height is tested. That extra can itself bring on the room for a vertical
    // bar.
    if (host && width > host->width())
        height += ScrollBarRoom;
    if (host && height > host->height())
        width += ScrollBarRoom;
    rtl::TRect rect{x(), y(), x() + width, y() + height};
    SendFormMessage(parent(), WM_CONTENT_RECT, reinterpret_cast<sys::WParam>(&rect),
                    reinterpret_cast<sys::LParam>(this));
}
