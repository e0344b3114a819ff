/*
 * Merges the units of an import file into the local list by name, since the same unit can have
 * different ids in the two databases. A first pass collects the names the file gives its units; a
 * second overwrites an older local unit of that name, skips one that is as new, or adds a unit. In
 * each case the file's id and the local id are paired in UnitIDMap, which later steps use to
 * translate their unit references.
 */
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ImportSteps.h"
#include "defeditor/import/ListUpdate.h"

#include "app/core/ProgressPanel.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t LoadingUnitsText = 2917;
constexpr std::int32_t ImportingUnitsText = 2918;
constexpr std::int32_t NameLanguage = 1;

// The name a unit of the file is known by: its language-1 text, or its "Unit" column when it has
// no text id.
QString ExportedName(const TDefUnit& unit, db::TTable& importTexts)
{
    if (unit.FK_TextID == 0)
        return unit.Unit;
    // A text id without a language-1 row gives an empty name; the "Unit" column is not used as a
    // fallback then.
    if (!importTexts.Locate(QStringLiteral("TextID;FK_LangID"), {unit.FK_TextID, NameLanguage}))
        return {};
    return importTexts.FieldByName(QStringLiteral("Text")).AsString();
}

// The first local unit (ascending UnitID) of exactly this name; units made earlier in the run
// count too.
TDefUnit* FindLocalUnit(const QString& name)
{
    TTableUnits& units = *SysDB->Units;
    // The comparison is case-sensitive, so "kw" does not find "kW".
    for (int i = 0; i < units.Count(); ++i)
        if (auto* unit = static_cast<TDefUnit*>(units.Get(i)); unit->Unit == name)
            return unit;
    return nullptr;
}

// The quantity and the text id are left to the caller, so a matched local unit keeps its own
// quantity even when the file names another.
void CopyContent(TDefUnit& target, const TDefUnit& source, const QString& name)
{
    // The name used for matching is stored rather than source.Unit, which may differ from it.
    target.Unit = name;
    target.Position = source.Position;
    target.Factor = source.Factor;
    target.Bias = source.Bias;
    target.ImageID = source.ImageID;
    target.Prefixes = source.Prefixes;
    target.Format = source.Format;
    target.Type = source.Type;
    target.Created = source.Created;
    target.Modified = source.Modified;
}

} // namespace

void ImportUnitsFromAbs(TImportRun& run, db::TDatabase& importDatabase, db::TTable& importTexts)
{
    run.Step(TImportRun::UnitsStep);
    run.SubCaption(LoadingUnitsText);
    importTexts.SetFilter({});
    TTableUnits& units = *SysDB->Units;
    TListUpdate update(units);
    TTableUnits imported(&importDatabase);
    imported.ForeignSource = true;
    imported.Load();

    const int count = imported.Count();
    std::vector<QString> names;
    names.reserve(static_cast<std::size_t>(count));
    run.Panel().SetSubProgress(0, count);
    for (int i = 0; i < count; ++i) {
        names.push_back(ExportedName(*static_cast<TDefUnit*>(imported.Get(i)), importTexts));
        run.Panel().SetSubPosition(i + 1);
    }

    run.SubCaption(ImportingUnitsText);
    run.Panel().SetSubProgress(0, count);
    for (int i = 0; i < count; ++i) {
        run.CheckCancel();
        const auto& source = *static_cast<TDefUnit*>(imported.Get(i));
        run.Record(TImportRun::RowRecord, source.ID);
        TDefUnit* local = FindLocalUnit(names[i]);
        if (local && !(source.Modified > local->Modified)) {
            // A skipped unit needs its mapping as well: a parameter naming file unit 12 must still
            // reach local unit 30.
            run.Editor()->UnitIDMap->AddMapping(source.ID, local->ID);
            run.Panel().SetSubPosition(i + 1);
            continue;
        }
        std::unique_ptr<TDefUnit> fresh;
        TDefUnit* target = local;
        if (!target) {
            // Quantities keep their ids across databases: a new unit belongs to the quantity the
            // file names.
            fresh = std::make_unique<TDefUnit>();
            fresh->FK_QuantityID = source.FK_QuantityID;
            target = fresh.get();
        }
        CopyContent(*target, source, names[i]);
        // A reserved text id is passed as 0, so that the reserved text is not overwritten.
        const std::int32_t textTarget = target->FK_TextID > LastReservedTextID ? target->FK_TextID : 0;
        target->FK_TextID = SaveTexts(run.Editor(), textTarget, importTexts, source.FK_TextID);
        if (fresh) {
            TImportRun::Stored(units.AddItem(target));
            fresh.release();
        } else {
            TImportRun::Stored(units.SaveItem(target));
        }
        // A new unit is given no ID in this function, so the pair is recorded only after AddItem.
        // Two file units of the same name both map to the one local unit.
        run.Editor()->UnitIDMap->AddMapping(source.ID, target->ID);
        run.Panel().SetSubPosition(i + 1);
    }
}
