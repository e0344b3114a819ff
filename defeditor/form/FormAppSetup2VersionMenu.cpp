// The version chooser's context menu (adding a revision, removing a version) and splitting a
// grid's record at the selected version.
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/form/VersionViewModes.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/VersionEntryAdding.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/ParRow.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/MessageTarget.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <exception>
#include <memory>

namespace versionmenu {


// Searches by object name, not by the visible text, so the names in the calls must match those of
// the menu's actions.
QAction* MenuItem(QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QString::fromLatin1(name));
}

// The edit's number; `value` as it was when the text is not one.
void TakeNumber(const QLineEdit* edit, std::int32_t& value)
{
    bool isNumber = false;
    const int typed = edit->text().trimmed().toInt(&isNumber);
    if (isNumber)
        value = typed;
}

} // namespace versionmenu

using namespace versionmenu;
using namespace versionviews;

// Finds the row under the pointer and tells whether the menu may open there. The row stays in
// FVersionMenuIndex after the menu closes, because the handlers run later and have no position of
// their own.
bool TfrmAppSetup::mnuVersionsContextPopup(const QPoint& at)
{
    const rtl::TStringList& items = mnuVersions->MenuItems();
    // Reset first, so a right click beside the rows can't leave an earlier row as the target.
    FVersionMenuIndex = -1;
    for (int i = 0; i < items.Count() && FVersionMenuIndex < 0; ++i) {
        const rtl::TRect r = mnuVersions->GetItemRect(i);
        // Right and bottom edges are excluded: a point on the border between two rows belongs to
        // the lower one alone.
        if (at.x() >= r.Left && at.x() < r.Right && at.y() >= r.Top && at.y() < r.Bottom)
            FVersionMenuIndex = i;
    }
    const bool versionView = FViewMode == ApplicationView || FViewMode == DeviceView || FViewMode == GroupView;
    // The new-version entry has a null object and gets no menu, as there is nothing to remove or
    // revise.
    return FVersionMenuIndex >= 0 && versionView && items.Objects(FVersionMenuIndex) != nullptr;
}

void TfrmAppSetup::submnuVersionsPopup()
{
    // Read at each opening, since one menu serves several views.
    const bool writable = !SysDB->ReadOnly;
    MenuItem(submnuVersions, "Revisietoevoegen1")->setEnabled(writable && FViewMode != DeviceView);
    MenuItem(submnuVersions, "Versieverwijderen1")->setEnabled(writable);
    MenuItem(submnuVersions, "Versiesopschonen1")->setEnabled(true);
}

void TfrmAppSetup::Revisietoevoegen1Click()
{
    const rtl::TStringList& items = mnuVersions->MenuItems();
    if (FViewMode != ApplicationView || FVersionMenuIndex < 0 || FVersionMenuIndex >= items.Count())
        return;
    // The cast fits because the application view lists version entries; the view mode was checked
    // just above.
    const auto* entry = reinterpret_cast<const TVersionEntry*>(items.Objects(FVersionMenuIndex));
    if (!entry)
        return;
    // Only the version part goes into the prompt. From 0x00FA0003 the shift leaves 250, so a
    // revision added on a revision lands under the same version 2.50.
    const std::uint32_t word = AskNewRevision(static_cast<std::int32_t>(entry->Version >> 16));
    // Zero covers a cancelled prompt, an unusable number and a revision the application already
    // has.
    if (word == 0)
        return;
    TDefApplication* application = FCurrentApplication;
    const bool stored = FindOrAddVersionEntry(application->Versions, word, [application] {
        // Marked before the save, inside the callback, so the flag is already set when the
        // application is stored.
        application->VersionsChanged = true;
        return SysDB->Applications->SaveItem(application);
    });
    if (!stored) {
        ShowMessageText(CoreText(VersionNotStoredText));
        return;
    }
    // The refill has to come first: SelectVersionByWord searches the chooser's rows and does
    // nothing when the word isn't among them.
    FillVersionList();
    SelectVersionByWord(word);
}

void TfrmAppSetup::Versieverwijderen1Click()
{
    const rtl::TStringList& items = mnuVersions->MenuItems();
    // The range test relies on the numbering of the view modes; the switch below sorts out the
    // modes in between.
    if (FViewMode < ApplicationView || FViewMode > AlarmsView || FVersionMenuIndex < 0 ||
        FVersionMenuIndex >= items.Count())
        return;
    rtl::TObject* object = items.Objects(FVersionMenuIndex);
    if (!object)
        return;
    switch (FViewMode) {
    case ApplicationView:
    case AlarmsView:
        RemoveApplicationVersion(reinterpret_cast<TVersionEntry*>(object));
        return;
    case DeviceView:
        RemoveDeviceVersion(reinterpret_cast<TDeviceVersionRecord*>(object));
        return;
    case GroupView:
        RemoveGroupVersion(reinterpret_cast<TVersionEntry*>(object));
        return;
    default:
        return;
    }
}

// Takes the entry out of the owner's list, saves the owner and deletes the entry's memo. On true
// the entry belongs to no list any more and the caller must free it; on false it is back in the
// list and must not be freed.
bool TfrmAppSetup::RemoveVersionEntry(TVersionsList& versions, TVersionEntry* entry, TBaseRecordItem& owner,
                                      TBaseTableList& table)
{
    // An entry that isn't in this list is refused before anything is touched.
    if (SysDB->ReadOnly || versions.IndexOf(entry) < 0)
        return false;
    // Out of the list before the save, which has to store the owner without it. Extract leaves the
    // entry alive, and its MemoID is still needed below.
    versions.Extract(entry);
    bool removed = false;
    try {
        // The list without the entry, and the entry's memo gone, or neither.
        db::TSavepoint savepoint(*SysDB->Database);
        removed = table.SaveItem(&owner);
        // A memo that can't be found counts as already gone and doesn't stop the removal.
        if (removed && entry->MemoID != 0 && SysDB->Memos->FindByID(entry->MemoID))
            removed = SysDB->Memos->DeleteByID(entry->MemoID);
        if (removed)
            savepoint.Commit();
    } catch (const std::exception&) {
        removed = false;
    }
    // By now the savepoint has left its scope, so an uncommitted attempt is over before the list
    // in memory is restored.
    if (!removed)
        versions.AddEntry(entry);
    return removed;
}

TVersionEntry* TfrmAppSetup::EntryAfterRemoval(const TVersionsList& versions) const
{
    // With the last entry gone the answer is null: an application is then shown without a version,
    // a group at the database's fallback entry.
    if (versions.Count() == 0)
        return nullptr;
    return versions.Entry(FVersionMenuIndex < versions.Count() ? FVersionMenuIndex : versions.Count() - 1);
}

void TfrmAppSetup::RemoveApplicationVersion(TVersionEntry* entry)
{
    TDefApplication* application = FCurrentApplication;
    // Set before RemoveVersionEntry, because that call does the saving.
    application->VersionsChanged = true;
    if (!RemoveVersionEntry(application->Versions, entry, *application, *SysDB->Applications)) {
        ShowMessageText(CoreText(VersionNotRemovedText));
        return;
    }
    // Freed only once nothing shows it any more.
    const std::unique_ptr<TVersionEntry> gone(entry);
    // Drops the row that still carries the removed entry's address.
    FillVersionList();
    // Also when the node already moved to it: the alarm grid may still show the removed one.
    SelectApplicationVersion(EntryAfterRemoval(application->Versions));
    ShowDetailView(1);
}

void TfrmAppSetup::RemoveGroupVersion(TVersionEntry* entry)
{
    TDefGroup* group = FParsInfoList->Group;
    if (!group || !RemoveVersionEntry(group->Versions, entry, *group, *SysDB->Groups)) {
        ShowMessageText(CoreText(VersionNotRemovedText));
        return;
    }
    const std::unique_ptr<TVersionEntry> gone(entry);
    // Cleared before the refill and ShowGroupVersionEntry, which both compare with this pointer;
    // the entry is freed at the end of this method.
    if (FParsInfoList->CurrentVersion == entry)
        FParsInfoList->CurrentVersion = nullptr;
    FillGroupVersionList();
    TVersionEntry* next = EntryAfterRemoval(group->Versions);
    // ShowGroupVersionEntry ignores null, so an empty list needs the fallback entry to move the
    // models off the removed one.
    ShowGroupVersionEntry(next ? next : SysDB->FallbackVersionEntry.get());
    ShowDetailView(1);
}

void TfrmAppSetup::RemoveDeviceVersion(TDeviceVersionRecord* version)
{
    TDeviceRecord* device = FCurrentDevice;
    if (!device || SysDB->ReadOnly) {
        ShowMessageText(CoreText(VersionNotRemovedText));
        return;
    }
    // Nothing may show the version while it goes; it comes back when it stays.
    const bool wasCurrent = version == FCurrentDeviceVersion;
    if (wasCurrent)
        ShowDeviceVersion(nullptr);
    if (!SysDB->DeviceVersions->DeleteItem(version)) {
        FillDeviceVersionList(device);
        // On failure the refilled list still has the record, and a version that was detached above
        // is shown again.
        ShowDeviceVersion(wasCurrent ? version : FCurrentDeviceVersion);
        ShowMessageText(CoreText(VersionNotRemovedText));
        return;
    }
    FillDeviceVersionList(device);
    // Another version was removed: the shown one stays and only needs its row selected in the new
    // list.
    if (!wasCurrent) {
        ShowDeviceVersion(FCurrentDeviceVersion);
        return;
    }
    // Picks the highest number without relying on the list's order: of 100, 250 and 200 it shows
    // 250. Without versions left it stays null and the device is shown without one.
    TDeviceVersionRecord* newest = nullptr;
    for (int i = 0; i < device->Versions.Count(); ++i)
        if (auto* listed = static_cast<TDeviceVersionRecord*>(device->Versions.Get(i)); !newest || listed->Version > newest->Version)
            newest = listed;
    ShowDeviceVersion(newest);
}

void TfrmAppSetup::mnuVersionSplitClick(bool splitAfter, QObject* popupComponent)
{
    auto* grid = dynamic_cast<TVuskDrawGrid*>(popupComponent);
    if (!grid)
        return;
    // The cell the popup menu was opened on, which need not be the selected one.
    const int row = grid->PopupCell().Y;
    auto* record = static_cast<TRecordRow*>(grid->GetRowObject(row));
    if (!record || !record->Record)
        return;
    bool split = false;
    // A read-only database ends in the same message as a refused split, while a grid that isn't
    // one of the three returns without a word.
    if (SysDB->ReadOnly) {
        split = false;
    } else if (grid == grdAlarms) {
        // The grid decides the record's type, so each static cast is valid only inside its own
        // branch.
        split = FAlarmsInfoList->SplitAlarmAtVersion(static_cast<TDefAlarm*>(record->Record), splitAfter);
    } else if (grid == grdAppGroups) {
        auto* appGroup = static_cast<TDefAppGroup*>(record->Record);
        // The model gets the saving as a callback, so storing the row is part of the split.
        split = FAppGroupsInfoList->SplitAppGroupRow(appGroup, splitAfter,
                                                     [appGroup] { return SysDB->AppGroups->SaveItem(appGroup); });
    } else if (grid == grdParameters) {
        split = FParsInfoList->VersionSplit(static_cast<TDefParameter*>(record->Record), splitAfter);
    } else {
        return;
    }
    if (!split)
        ShowMessageText(CoreText(RowNotSplitText));
    grid->InvalidateRow(row);
}

void TfrmAppSetup::Instellingen1Click()
{
    // Setting the text may fire the change handlers, which read the same number back, so the
    // ranges stay as they are.
    txtGroupRangeBegin->setText(QString::number(GroupRangeBegin));
    txtGroupRangeEnd->setText(QString::number(GroupRangeEnd));
    // The panel's address travels as the message's first parameter; without a main form nothing is
    // sent.
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(sys::WM_APP + 422, reinterpret_cast<sys::WParam>(panOptions), 0);
}

void TfrmAppSetup::txtGroupRangeBeginChange()
{
    // Runs at every edit. Replacing 10 by 25 may pass through an empty text, which keeps 10, then
    // 2, then 25, so the range briefly holds unfinished numbers.
    TakeNumber(txtGroupRangeBegin, GroupRangeBegin);
}

void TfrmAppSetup::txtGroupRangeEndChange()
{
    TakeNumber(txtGroupRangeEnd, GroupRangeEnd);
}
