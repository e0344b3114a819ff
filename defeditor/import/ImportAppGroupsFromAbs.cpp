/*
 * Merges the application groups of an import file into the application that the earlier pass left
 * in import.Current, then has the application's alarms merged. MergeAppGroups pairs each file row
 * with a local entry, adds or updates entries and deletes those no row claimed. Because the file's
 * ids differ from the local ones, it collects an id map on the way and renumbers the references in
 * a second round. The groups must have been imported before, since entries are tied to them by a
 * lookup in SysDB->Groups.
 */
#include "defeditor/import/ApplicationImport.h"
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ListUpdate.h"

#include "defeditor/model/AlarmImport.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/ImportIDList.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr std::uint16_t IncludeType = 4;
constexpr std::uint16_t SegmentFunctionType = 5;
constexpr std::int32_t LastCodedLabelID = 49;

// The identity of an entry: type, group, group version and version range. An embedded entry can
// match only when it is of IncludeType. Texts, offsets and counts are left out, so a change in
// them updates the entry instead of replacing it.
bool SameAppGroup(const TDefAppGroup& local, const TDefAppGroup& incoming)
{
    return local.Type == incoming.Type && local.FK_GroupID == incoming.FK_GroupID &&
           local.GroupVersion == incoming.GroupVersion && local.VersionBegin == incoming.VersionBegin &&
           local.VersionEnd == incoming.VersionEnd && (!local.EmbeddedApplication || local.Type == IncludeType);
}

// Copies all but the type, group id and group version, which a new entry has been given by the
// caller and a matched one shares already. OriginalID and ParentID still hold ids of the file
// afterwards.
void CopyAppGroup(TApplicationImport& import, TDefAppGroup& target, const TDefAppGroup& incoming)
{
    IDefinitionsEditor* editor = import.Run.Editor();
    target.Created = incoming.Created;
    target.Modified = incoming.Modified;
    target.OriginalID = incoming.OriginalID;
    target.ParentID = incoming.ParentID;
    target.VersionBegin = incoming.VersionBegin;
    target.VersionEnd = incoming.VersionEnd;
    target.Offset = incoming.Offset;
    target.SegmentOffset = incoming.SegmentOffset;
    target.ParCount = incoming.ParCount;
    target.MaxCount = incoming.MaxCount;
    // A reserved text must not be overwritten with the file's words, so an entry that uses one
    // passes 0 as its target instead of that id.
    const std::int32_t textTarget = target.FK_TextID > LastReservedTextID ? target.FK_TextID : 0;
    target.FK_TextID = SaveTexts(editor, textTarget, import.FileTexts, incoming.FK_TextID);
    // Label ids 0 to 49 are taken over as they are; from 50 on the text is copied and gets a local
    // id. The cast turns a negative id into a very large number, so -1 takes the second way too.
    if (static_cast<std::uint32_t>(incoming.DefaultLabelTextID) <= LastCodedLabelID) {
        target.DefaultLabelTextID = incoming.DefaultLabelTextID;
    } else {
        const std::int32_t labelTarget =
            target.DefaultLabelTextID > LastReservedTextID ? target.DefaultLabelTextID : 0;
        target.DefaultLabelTextID = SaveTexts(editor, labelTarget, import.FileTexts, incoming.DefaultLabelTextID);
        target.DefaultLabel = StoredText(target.DefaultLabelTextID);
    }
    // Only these two types are tied to a group; for the others the group is cleared.
    const bool namesGroup = incoming.Type == 0 || incoming.Type == SegmentFunctionType;
    target.SetGroup(namesGroup ? static_cast<TDefGroup*>(SysDB->Groups->FindByID(incoming.FK_GroupID)) : nullptr);
}

// The entries of the current application that the file's rows may claim: all of its own, not
// the entries the view shows for the groups of an included application.
std::vector<TDefAppGroup*> ClaimableEntries(const TListAppGroups& view, std::int32_t appID)
{
    std::vector<TDefAppGroup*> entries;
    for (int i = 0; i < view.Count(); ++i) {
        TDefAppGroup* entry = view.GetItem(i);
        // Such an entry belongs to another application; left in the list, it could be deleted
        // below as unclaimed.
        if (entry->EmbeddedApplication && entry->Type != IncludeType && entry->FK_AppID != appID)
            continue;
        entries.push_back(entry);
    }
    return entries;
}

void MergeAppGroups(TApplicationImport& import, std::int32_t fileAppID)
{
    TImportRun& run = import.Run;
    TDefApplication& current = *import.Current;
    TTableAppGroups& appGroups = *SysDB->AppGroups;
    TImportIDList idMap;
    std::unique_ptr<TListAppGroups> view = CreateListAppGroups(&appGroups);
    // The view has to show every version and the unselected entries too, or a row would miss its
    // local twin and be added a second time.
    view->SetAllVersions(true);
    view->SetIncludeUnselected(true);
    view->SetApplication(&current);
    view->Refresh();
    TListUpdate update(appGroups);
    std::vector<TDefAppGroup*> unclaimed = ClaimableEntries(*view, current.ID);

    import.Shared.Close();
    import.Shared.TableName = QStringLiteral("AppGroups");
    import.Shared.Open();
    import.Shared.SetFilter({{QStringLiteral("FK_AppID"), fileAppID}});
    // Entries copied from the file hold the file's ids in OriginalID and ParentID until renumbered.
    std::vector<TDefAppGroup*> copied;
    TDefAppGroup incoming;
    for (import.Shared.First(); !import.Shared.Eof(); import.Shared.Next()) {
        run.CheckCancel();
        LoadAppGroupFromDataSet(incoming, import.Shared);
        run.Record(TImportRun::RowRecord, incoming.ID);
        const auto match = std::find_if(unclaimed.begin(), unclaimed.end(),
                                        [&](const TDefAppGroup* entry) { return SameAppGroup(*entry, incoming); });
        TDefAppGroup* target = nullptr;
        if (match == unclaimed.end()) {
            auto fresh = std::make_unique<TDefAppGroup>();
            fresh->SetAppID(current.ID);
            fresh->Type = incoming.Type;
            fresh->FK_GroupID = incoming.FK_GroupID;
            fresh->GroupVersion = incoming.GroupVersion;
            CopyAppGroup(import, *fresh, incoming);
            TImportRun::Stored(appGroups.AddItem(fresh.get()));
            target = fresh.release();
            copied.push_back(target);
        } else {
            target = *match;
            // An entry is claimed once: a second file row with the same identity finds the next
            // equal entry or is added as new.
            unclaimed.erase(match);
            // An entry of the same date or a later one keeps its local values and is not listed
            // for renumbering, as its references are local already.
            if (incoming.Modified > target->Modified) {
                CopyAppGroup(import, *target, incoming);
                copied.push_back(target);
            }
        }
        // Entries left unchanged are mapped as well, since a copied row may name one of them as
        // its parent.
        idMap.AddMapping(incoming.ID, target->ID);
    }
    import.Shared.Close();
    // What is left has no row in the file. If the file's table holds no row for the application,
    // that is every claimable entry.
    for (TDefAppGroup* entry : unclaimed) {
        run.Record(TImportRun::RowRecord, entry->ID);
        TImportRun::Deleted(appGroups.DeleteItem(entry));
    }
    // Renumbering waits until all rows are read, because a row can refer to one that comes after
    // it. With file row 7 stored as local 31, a ParentID of 7 becomes 31 here.
    for (TDefAppGroup* entry : copied) {
        run.Record(TImportRun::RowRecord, entry->ID);
        entry->OriginalID = idMap.MapID(entry->OriginalID);
        entry->ParentID = idMap.MapID(entry->ParentID);
        TImportRun::Stored(appGroups.SaveItem(entry));
    }
    // The order was copied with the application in file ids and can be translated only now that
    // the map is complete.
    if (import.CurrentCopied && !current.GroupOrder.empty()) {
        run.ClearRecord();
        for (std::int32_t& id : current.GroupOrder)
            id = idMap.MapID(id);
        current.VersionsChanged = true;
        TImportRun::Stored(SysDB->Applications->SaveItem(&current));
    }
}

} // namespace

void ImportAppGroupsFromAbs(TApplicationImport& import)
{
    // A file without application groups leaves the application's structure and alarms alone.
    if (!import.Current || !import.File.TableExists(QStringLiteral("Applications")) ||
        !import.File.TableExists(QStringLiteral("AppGroups")))
        return;
    TImportRun& run = import.Run;
    run.Step(TImportRun::AppGroupsStep);
    db::TTable applications(&import.File);
    applications.TableName = QStringLiteral("Applications");
    applications.ReadOnly = true;
    applications.Open();
    for (applications.First(); !applications.Eof(); applications.Next()) {
        TDefApplication incoming;
        LoadApplicationFromDataSet(incoming, applications);
        MergeAppGroups(import, incoming.ID);
        run.ClearRecord();
        // The merge above has closed Shared, so the alarms can use it for their own table.
        if (import.HasAlarms)
            LoadAlarmDefs(run.Editor(), import.Shared, incoming.ID, 0, import.Memos, import.FileTexts, import.Current->ID);
    }
}
