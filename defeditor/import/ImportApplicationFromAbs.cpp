/*
 * Runs the import of a definitions file from start to end and holds the pass for the application
 * record itself. ImportApplicationFromAbs sets up the run and the id maps, then executes the
 * passes inside run.Execute, with one TApplicationImport carrying the open tables and the current
 * application from pass to pass. MergeApplication finds the local twin, compares the dates and
 * either leaves it, updates it or adds a new one. Its result in Current and CurrentCopied steers
 * the application-group pass that comes last.
 */
#include "defeditor/import/ImportApplicationFromAbs.h"

#include "app/core/ProgressPanel.h"
#include "defeditor/import/ApplicationImport.h"
#include "defeditor/import/ImportError.h"
#include "defeditor/import/ImportFileCheck.h"
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ImportSteps.h"
#include "defeditor/import/ListUpdate.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"

#include <memory>

namespace {

constexpr std::int32_t ApplicationsCaptionText = 2915;
constexpr std::int32_t MoreThanOneApplicationText = 99646;

// The two id maps live on the editor for exactly one import.
class TImportMaps {
public:
    explicit TImportMaps(IDefinitionsEditor& editor) : editor(editor)
    {
        editor.EnumIDMap = std::make_unique<TImportIDList>();
        editor.UnitIDMap = std::make_unique<TImportIDList>();
    }
    // Clears the maps also when the import ends in an exception, so no id of this file is left for
    // the next one.
    ~TImportMaps()
    {
        editor.EnumIDMap.reset();
        editor.UnitIDMap.reset();
    }
    TImportMaps(const TImportMaps&) = delete;
    TImportMaps& operator=(const TImportMaps&) = delete;

private:
    IDefinitionsEditor& editor;
};

// The local application an incoming one merges into: the first of its AT, or application 1 for
// AT 0 and class 10; none otherwise.
TDefApplication* FindTargetApplication(const TDefApplication& incoming)
{
    TTableApplications& applications = *SysDB->Applications;
    if (incoming.AT != 0) {
        TDefApplication* found = applications.FindByAT(static_cast<std::uint16_t>(incoming.AT));
        // The lookup answers a miss with the InvalidApplication object, which must not become the
        // target of a merge.
        return found == SysDB->InvalidApplication ? nullptr : found;
    }
    if (incoming.Class == 10)
        return static_cast<TDefApplication*>(applications.FindByID(1));
    return nullptr;
}

void CopyApplication(TApplicationImport& import, TDefApplication& target, const TDefApplication& incoming)
{
    IDefinitionsEditor* editor = import.Run.Editor();
    target.Created = incoming.Created;
    target.Modified = incoming.Modified;
    // A reserved text is shared, so it is not handed over as the one to overwrite; 0 is passed in
    // its place.
    const std::int32_t textTarget = target.FK_TextID > LastReservedTextID ? target.FK_TextID : 0;
    target.FK_TextID = SaveTexts(editor, textTarget, import.FileTexts, incoming.FK_TextID);
    // The caption is read back from the stored text, so it follows the new text id.
    target.Caption = StoredText(target.FK_TextID);
    target.FK_MemoID = SaveMemos(editor, target.FK_MemoID, import.Memos, incoming.FK_MemoID);
    target.InternalName = incoming.InternalName;
    target.Manager = incoming.Manager;
    target.AlarmIdent = incoming.AlarmIdent;
    target.Versions.Assign(const_cast<TVersionsList*>(&incoming.Versions));
    for (int i = 0; i < target.Versions.Count(); ++i) {
        TVersionEntry* entry = target.Versions.Entry(i);
        // The assigned entries still name memos of the file; each gets a new local memo and takes
        // over its id.
        entry->MemoID = SaveMemoAsNew(editor, import.Memos, entry->MemoID);
    }
    // These are still the file's entry ids; the application-group pass translates them once it
    // knows the local ones.
    target.GroupOrder = incoming.GroupOrder;
    target.VersionsChanged = true;
    target.ExportedDate = incoming.ExportedDate;
}

// Leaves the outcome in import.Current and import.CurrentCopied. Without a local twin, a new
// application is built from the incoming AT and class. Equal dates count as not newer, so the same
// file imported again leaves the application untouched.
void MergeApplication(TApplicationImport& import, const TDefApplication& incoming)
{
    TTableApplications& applications = *SysDB->Applications;
    TDefApplication* target = FindTargetApplication(incoming);
    import.Current = target;
    import.CurrentCopied = false;
    // Not newer than the local one: left as it is (its group order holds local ids already).
    if (target && !(incoming.Modified > target->Modified))
        return;
    std::unique_ptr<TDefApplication> fresh;
    if (target) {
        // The old version memos go first, because the list that names them is replaced by the
        // copy.
        target->Versions.DeleteMemos();
        target->GroupOrder.clear();
    } else {
        fresh = std::make_unique<TDefApplication>();
        fresh->AT = incoming.AT;
        fresh->Class = incoming.Class;
        target = fresh.get();
    }
    CopyApplication(import, *target, incoming);
    if (fresh) {
        TImportRun::Stored(applications.AddItem(target));
        // The table's add has been accepted by now; until then an exception would still destroy
        // the new application here.
        fresh.release();
    } else {
        TImportRun::Stored(applications.SaveItem(target));
    }
    import.Current = target;
    import.CurrentCopied = true;
}

} // namespace

void ImportApplicationsFromAbs(TApplicationImport& import)
{
    if (!import.File.TableExists(QStringLiteral("Applications")))
        return;
    TImportRun& run = import.Run;
    run.Step(TImportRun::ApplicationsStep);
    run.SubCaption(ApplicationsCaptionText);
    db::TTable table(&import.File);
    table.TableName = QStringLiteral("Applications");
    table.ReadOnly = true;
    table.Open();
    TListUpdate update(*SysDB->Applications);
    for (table.First(); !table.Eof(); table.Next()) {
        run.CheckCancel();
        TDefApplication incoming;
        LoadApplicationFromDataSet(incoming, table);
        run.Record(TImportRun::ApplicationRecord, incoming.AT);
        MergeApplication(import, incoming);
    }
}

void ImportApplicationFromAbs(IDefinitionsEditor* editor, db::TDatabase& file)
{
    TImportRun run(editor, file);
    // Declared after the run, so the maps are cleared before the run itself is destroyed.
    TImportMaps maps(*editor);
    run.Execute(ApplicationFileTables(), [&] {
        TApplicationImport import(run, file);
        if (file.TableExists(QStringLiteral("Applications"))) {
            db::TTable applications(&file);
            applications.TableName = QStringLiteral("Applications");
            applications.Open();
            // Checked ahead of the first pass, so a refused file has changed nothing.
            if (applications.RecordCount() > 1)
                TImportRun::Refuse(TImportRun::Text(MoreThanOneApplicationText));
        }
        TVuskProgressPanel& panel = run.Panel();
        // The four extra steps are the one taken at once and those for enumerations, units and
        // quantities: a file with 12 groups has a maximum of 16.
        panel.SetMainProgress(0, import.Groups.RecordCount() + 4);
        panel.StepMain();
        if (file.TableExists(QStringLiteral("EnumItems"))) {
            ImportEnumsFromAbs(run, file, import.Texts);
            panel.StepMain();
        }
        if (file.TableExists(QStringLiteral("Units"))) {
            ImportUnitsFromAbs(run, file, import.Texts);
            panel.StepMain();
        }
        if (file.TableExists(QStringLiteral("Quantities"))) {
            ImportQuantitiesFromAbs(run, file, import.Memos);
            panel.StepMain();
        }
        // The order of the three passes is fixed: this one sets the current application, the next
        // one brings in the groups, and the last one needs both to tie its entries to them.
        ImportApplicationsFromAbs(import);
        ImportGroupsFromAbs(import);
        ImportAppGroupsFromAbs(import);
    });
}
