/*
 * Merges the groups of an opened import file, with their parameters, texts, memos and alarm
 * definitions, into the lists of SysDB. For each file row the local group is found by its ID or
 * made new, and its content is copied when it is new or the file's stamp is later. MergeParameters
 * then runs whether or not the group itself was copied, because a parameter can be newer than its
 * group. Units and enumerations are translated through the editor's ID maps, so those maps have to
 * be filled earlier. A refused write or a cancel leaves by exception.
 */
#include "defeditor/import/ApplicationImport.h"
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ListUpdate.h"

#include "app/core/ProgressPanel.h"
#include "defeditor/model/AlarmImport.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableUnits.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {


// A reserved id, up to and including LastReservedTextID, becomes 0, so that SaveTexts is never
// handed a reserved text as the one to overwrite.
std::int32_t TextTarget(std::int32_t textID)
{
    return textID > LastReservedTextID ? textID : 0;
}

// The ID and the application are left alone: ImportGroupsFromAbs sets them on a new group only, so
// an existing group stays in its application.
void CopyGroup(TApplicationImport& import, TDefGroup& target, const TDefGroup& incoming)
{
    IDefinitionsEditor* editor = import.Run.Editor();
    target.Created = incoming.Created;
    target.Modified = incoming.Modified;
    target.InternalName = incoming.InternalName;
    target.FK_TextID = SaveTexts(editor, TextTarget(target.FK_TextID), import.FileTexts, incoming.FK_TextID);
    target.FK_MemoID = SaveMemos(editor, target.FK_MemoID, import.Memos, incoming.FK_MemoID);
    // Read from the stored text, because the text lists do not hold the copied texts until the
    // import is committed.
    target.Caption = StoredText(target.FK_TextID);
    target.LastParID = incoming.LastParID;
    target.Versions.Assign(const_cast<TVersionsList*>(&incoming.Versions));
    // The assigned entries still carry memo ids of the file; each is replaced by the id of a memo
    // saved here.
    for (int i = 0; i < target.Versions.Count(); ++i) {
        TVersionEntry* entry = target.Versions.Entry(i);
        entry->MemoID = SaveMemoAsNew(editor, import.Memos, entry->MemoID);
    }
}

// Tells for which type classes FK_EnumID is mapped to a local enumeration; for the others
// CopyParameter carries the number over unchanged.
bool TakesEnumeration(const TDefParameter& parameter)
{
    const std::uint16_t typeClass = parameter.TypeClass();
    return typeClass == 2 || typeClass == 6 || typeClass == 8;
}

TDefUnit* LocalUnit(std::int32_t unitID)
{
    return static_cast<TDefUnit*>(SysDB->Units->FindByID(unitID));
}

// FK and ParID are not copied: a matched parameter already has the same ones, and MergeParameters
// sets them on a new one.
void CopyParameter(TApplicationImport& import, TDefParameter& target, const TDefParameter& incoming)
{
    IDefinitionsEditor* editor = import.Run.Editor();
    target.PN = incoming.PN;
    target.Created = incoming.Created;
    target.Modified = incoming.Modified;
    target.FK_TextID = SaveTexts(editor, TextTarget(target.FK_TextID), import.FileTexts, incoming.FK_TextID);
    // Looked up when first shown: the copied texts reach the lists once the import is committed.
    target.Caption.clear();
    target.CaptionCurrent = false;
    target.Mask = incoming.Mask;
    target.SortOrder = incoming.SortOrder;
    target.Typedef = incoming.Typedef;
    // The ids are mapped before the unit objects are set, since LocalUnit searches by local ids
    // and a file id could hit a different unit.
    target.SystemUnitID = editor->UnitIDMap->MapID(incoming.SystemUnitID);
    target.ViewUnitID = editor->UnitIDMap->MapID(incoming.ViewUnitID);
    target.SetSystemUnit(LocalUnit(target.SystemUnitID));
    target.SetViewUnit(LocalUnit(target.ViewUnitID));
    target.Class = incoming.Class;
    target.Options = incoming.Options;
    target.VersionBegin = incoming.VersionBegin;
    target.VersionEnd = incoming.VersionEnd;
    target.InternalName = incoming.InternalName;
    target.UserPrivilege = incoming.UserPrivilege;
    target.Factor = incoming.Factor;
    target.Min = incoming.Min;
    target.Max = incoming.Max;
    target.FK_EnumID = incoming.FK_EnumID;
    target.RefGroupDefID = incoming.RefGroupDefID;
    if (TakesEnumeration(incoming)) {
        // The limits stay within the items of the enumeration the parameter names here.
        target.FK_EnumID = editor->EnumIDMap->MapID(incoming.FK_EnumID);
        const auto* enumeration = static_cast<TEnumRecord*>(SysDB->Enums->FindByID(target.FK_EnumID));
        if (enumeration && enumeration->Items.Count() > 0) {
            // File limits 0 to 10 with items 1 to 4 become 1 to 4, while limits 2 to 3 stay. An
            // enumeration that is not found or has no items leaves the file's limits as they are.
            target.Min = std::max(target.Min, static_cast<double>(enumeration->GetMinItemID()));
            target.Max = std::min(target.Max, static_cast<double>(enumeration->GetMaxItemID()));
        }
    }
    target.Increment = incoming.Increment;
    target.FK_MemoID = SaveMemos(editor, target.FK_MemoID, import.Memos, incoming.FK_MemoID);
    target.EnumSelection = incoming.EnumSelection;
    target.Format = incoming.Format;
    target.DefUserMin = incoming.DefUserMin;
    target.DefUserMax = incoming.DefUserMax;
}

// The local parameters of each group, gathered once for the pass (the list's own grouping is
// gathered again after every change) and kept up to date as groups are merged.
using TParametersByGroup = std::unordered_map<std::int32_t, std::vector<TDefParameter*>>;

// Parameters already waiting for deletion are left out, so they neither match a row of the file
// nor get deleted again by MergeParameters.
TParametersByGroup LocalParametersByGroup()
{
    TParametersByGroup byGroup;
    TTableParameters& parameters = *SysDB->Parameters;
    for (int i = 0; i < parameters.Count(); ++i) {
        auto* parameter = static_cast<TDefParameter*>(parameters.Get(i));
        if (!parameter->DeletePending)
            byGroup[parameter->FK].push_back(parameter);
    }
    return byGroup;
}

// Merges the file's parameters of the group by ParID and version range; the group's local
// parameters that the file no longer has are deleted once every row was read. True when the
// group's LastParID rose.
bool MergeParameters(TApplicationImport& import, TDefGroup& group, std::vector<TDefParameter*>& local)
{
    TImportRun& run = import.Run;
    TTableParameters& parameters = *SysDB->Parameters;
    import.Pars.SetFilter({{QStringLiteral("FK"), group.ID}});
    // Each row of the file takes its match out of this vector, so what is left at the end is what
    // the file lacks. A second row with the same key finds nothing to claim and is added as a new
    // parameter.
    std::vector<TDefParameter*> unclaimed = std::move(local);
    local.clear();
    run.SubProgress(import.Pars.RecordCount());
    bool raised = false;
    const TParameterRowReader reader(import.Pars);
    TDefParameter incoming;
    for (import.Pars.First(); !import.Pars.Eof(); import.Pars.Next()) {
        run.CheckCancel();
        reader.Load(incoming);
        run.Record(TImportRun::ParameterRecord, incoming.ParID, group.ID);
        // ParID alone is not enough: ParID 7 for versions 1 to 3 and ParID 7 for versions 4 to 9
        // are two parameters. A range changed in the file therefore adds a new parameter and
        // leaves the former one unclaimed.
        const auto match = std::find_if(unclaimed.begin(), unclaimed.end(), [&](const TDefParameter* parameter) {
            return parameter->ParID == incoming.ParID && parameter->VersionBegin == incoming.VersionBegin &&
                   parameter->VersionEnd == incoming.VersionEnd;
        });
        std::unique_ptr<TDefParameter> fresh;
        TDefParameter* target = nullptr;
        if (match == unclaimed.end()) {
            fresh = std::make_unique<TDefParameter>();
            fresh->FK = group.ID;
            fresh->ParID = incoming.ParID;
            fresh->SetGroup(&group);
            // The number only rises: from 40, a new ParID 42 lifts it to 42, while a new ParID 12
            // leaves it at 40.
            if (incoming.ParID > static_cast<std::uint32_t>(group.LastParID)) {
                group.LastParID = static_cast<std::int32_t>(incoming.ParID);
                raised = true;
            }
            target = fresh.get();
        } else {
            target = *match;
            unclaimed.erase(match);
        }
        local.push_back(target);
        // With equal stamps the local parameter stays as it is, though it still counts as claimed
        // and is not deleted.
        if (fresh || incoming.Modified > target->Modified) {
            CopyParameter(import, *target, incoming);
            if (fresh) {
                TImportRun::Stored(parameters.AddItem(target));
                // Ownership is given up only after Stored has passed: a refused write throws, and
                // the unique_ptr then still frees the parameter.
                fresh.release();
            } else {
                TImportRun::Stored(parameters.SaveItem(target));
            }
        }
        run.SubStep();
    }
    run.SubDone();
    // If the file has no rows for this group, every local parameter is still unclaimed here and
    // all of them are deleted.
    for (auto it = unclaimed.rbegin(); it != unclaimed.rend(); ++it) {
        run.Record(TImportRun::ParameterRecord, (*it)->ParID, group.ID);
        TImportRun::Deleted(parameters.DeleteItem(*it));
    }
    return raised;
}

// A group the import added holds its parameters in its view while they count it: when the import
// is undone, the view lets them go before the lists are loaded again, so that neither outlives it.
void ReleaseViewWhenUndone(TDefGroup& group)
{
    struct THeld {
        explicit THeld(TDefGroup& group) : Group(static_cast<TDefGroup*>(group.AddRef())) {}
        ~THeld() { Group->Release(); }
        THeld(const THeld&) = delete;
        THeld& operator=(const THeld&) = delete;
        TDefGroup* Group;
    };
    // THeld cannot be copied; sharing it lets the callback be copied while the group keeps a
    // single added reference, released with the last copy.
    auto held = std::make_shared<THeld>(group);
    SysDB->Database->WhenRolledBack([held] {
        if (held->Group->Parameters)
            held->Group->Parameters->Clear();
    });
}

} // namespace

// Only groups the file has are visited: a local group missing from it stays, whereas a parameter
// missing from a visited group is deleted when the file has parameters.
void ImportGroupsFromAbs(TApplicationImport& import)
{
    TImportRun& run = import.Run;
    run.Step(TImportRun::GroupsStep);
    TTableGroups& groups = *SysDB->Groups;
    TListUpdate update(groups);
    // The parameter views are rebuilt once, when the pass is done.
    TListUpdate parametersUpdate(*SysDB->Parameters);
    TParametersByGroup localParameters = LocalParametersByGroup();
    TDefGroup incoming;
    for (import.Groups.First(); !import.Groups.Eof(); import.Groups.Next()) {
        run.CheckCancel();
        // Step forgets the record, so a failure while this row is loaded is not blamed on the
        // group or parameter handled before it.
        run.Step(TImportRun::GroupsStep);
        LoadGroupFromDataSet(incoming, import.Groups);
        const std::int32_t groupID = incoming.ID;
        run.Record(TImportRun::GroupRecord, groupID);
        auto* target = static_cast<TDefGroup*>(groups.FindByID(groupID));
        std::unique_ptr<TDefGroup> fresh;
        if (!target) {
            fresh = std::make_unique<TDefGroup>();
            // Its parameter view is filled when the parameters list ends its update.
            fresh->ID = groupID;
            if (fresh->Parameters)
                fresh->Parameters->GroupID = static_cast<std::uint32_t>(groupID);
            // With a current application a new group goes into that one, whatever application the
            // file names.
            fresh->SetAppID(import.Current ? import.Current->ID : incoming.FK_AppID);
            target = fresh.get();
        }
        if (fresh || incoming.Modified > target->Modified) {
            CopyGroup(import, *target, incoming);
            if (fresh) {
                TImportRun::Stored(groups.AddItem(target));
                fresh.release();
                ReleaseViewWhenUndone(*target);
            } else {
                TImportRun::Stored(groups.SaveItem(target));
            }
        }
        // A file with groups but without parameters leaves the groups' parameters alone.
        if (import.HasPars && MergeParameters(import, *target, localParameters[groupID])) {
            // MergeParameters left the run naming a parameter, so the group is named again before
            // its write. This save is needed because LastParID rose after the group was saved
            // above, or without it having been saved at all.
            run.Record(TImportRun::GroupRecord, groupID);
            TImportRun::Stored(groups.SaveItem(target));
        }
        run.Record(TImportRun::GroupRecord, groupID);
        if (import.HasAlarms)
            LoadAlarmDefs(run.Editor(), import.Shared, 0, groupID, import.Memos, import.FileTexts, 0);
        run.Panel().StepMain();
    }
}
