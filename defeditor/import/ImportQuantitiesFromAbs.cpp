/*
 * Carries the quantities of an import file into the local list, matched by ID. The file's table is
 * first loaded into a list of its own; each of its rows then overwrites an older local quantity,
 * is skipped, or is added under the file's ID. Unit references go through UnitIDMap, so the units
 * have to be imported first.
 */
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ImportSteps.h"
#include "defeditor/import/ListUpdate.h"

#include "app/core/ProgressPanel.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefQuantity.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "platform/db/Table.h"

#include <memory>

namespace {

constexpr std::int32_t LoadingQuantitiesText = 2982;
constexpr std::int32_t ImportingQuantitiesText = 2983;

} // namespace

void ImportQuantitiesFromAbs(TImportRun& run, db::TDatabase& importDatabase, db::TTable& importMemos)
{
    run.Step(TImportRun::QuantitiesStep);
    run.SubCaption(LoadingQuantitiesText);
    // A filter left on the memo table by an earlier use would hide memos that SaveMemos has to
    // find.
    importMemos.SetFilter({});
    TTableQuantities& quantities = *SysDB->Quantities;
    TListUpdate update(quantities);
    TTableQuantities imported(&importDatabase);
    imported.ForeignSource = true;
    imported.Load();
    const int count = imported.Count();
    run.Panel().SetSubProgress(0, count);
    run.Panel().SetSubPosition(count);

    run.SubCaption(ImportingQuantitiesText);
    run.Panel().SetSubProgress(0, count);
    for (int i = 0; i < count; ++i) {
        run.CheckCancel();
        const auto& source = *static_cast<TDefQuantity*>(imported.Get(i));
        run.Record(TImportRun::RowRecord, source.ID);
        auto* local = static_cast<TDefQuantity*>(quantities.FindByID(source.ID));
        // Equal stamps skip the row too: only a file stamp strictly later than the local one
        // overwrites.
        if (local && !(source.Modified > local->Modified)) {
            run.Panel().SetSubPosition(i + 1);
            continue;
        }
        std::unique_ptr<TDefQuantity> fresh;
        TDefQuantity* target = local;
        if (!target) {
            fresh = std::make_unique<TDefQuantity>();
            target = fresh.get();
        }
        target->Name = source.Name;
        target->Visible = source.Visible;
        target->Created = source.Created;
        target->Dimension = source.Dimension;
        target->FK_UnitID = run.Editor()->UnitIDMap->MapID(source.FK_UnitID);
        target->Modified = source.Modified;
        target->FK_MemoID = SaveMemos(run.Editor(), target->FK_MemoID, importMemos, source.FK_MemoID);
        if (fresh) {
            // A local quantity was found by this very ID, so only a new one needs it, and it has
            // to be set before the row is added.
            target->ID = source.ID;
            TImportRun::Stored(quantities.AddItem(target));
            fresh.release();
        } else {
            TImportRun::Stored(quantities.SaveItem(target));
        }
        run.Panel().SetSubPosition(i + 1);
    }
}
