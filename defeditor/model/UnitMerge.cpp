/*
 * Replaces one unit by another in parameters and quantities, then deletes the old one, all within
 * a single TRecordUndo::Wholly call. Each change first registers a step that restores the old
 * values, then alters the record in memory and writes it. The delete comes last, once the visited
 * records no longer name the old unit. Both unit pointers are dereferenced unchecked and must not
 * be null.
 */
#include "defeditor/model/UnitMerge.h"

#include "defeditor/model/ParameterWrites.h"
#include "defeditor/model/RecordUndo.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "platform/db/Database.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace {

// A variant parameter's own view unit for a quantity would otherwise name a deleted unit.
bool MoveQuantityViewUnits(TDefParameter& parameter, TRecordUndo& undo, std::int32_t fromID, std::int32_t toID)
{
    std::vector<TQuantitySetting>& settings = parameter.QuantitySettings;
    const auto usesOld = [fromID](const TQuantitySetting& setting) { return setting.ViewUnitID == fromID; };
    if (std::none_of(settings.begin(), settings.end(), usesOld))
        return false;
    // The whole list is kept by value: after the change, settings that already named the new unit
    // could no longer be told from the moved ones.
    undo.Add([&parameter, kept = settings] { parameter.QuantitySettings = kept; });
    for (TQuantitySetting& setting : settings)
        if (usesOld(setting))
            setting.ViewUnitID = toID;
    return true;
}

void MoveParameters(TSysDB& sysDB, TRecordUndo& undo, TDefUnit* from, TDefUnit* to)
{
    TTableParameters& parameters = *sysDB.Parameters;
    VisitParametersInBracket(parameters, [&](TDefParameter* parameter) {
        if (parameter->SystemUnitID == from->ID) {
            // A parameter holds its unit both as an id and as an object, so the two are saved,
            // changed and restored together. The old values are captured before the assignments
            // below overwrite them.
            undo.Add([parameter, id = parameter->SystemUnitID, unit = parameter->SystemUnit] {
                parameter->SystemUnitID = id;
                parameter->SetSystemUnit(unit);
            });
            parameter->SystemUnitID = to->ID;
            parameter->SetSystemUnit(to);
            SaveParameterOrRaise(parameters, parameter);
        }
        if (parameter->ViewUnitID == from->ID) {
            undo.Add([parameter, id = parameter->ViewUnitID, unit = parameter->ViewUnit] {
                parameter->ViewUnitID = id;
                parameter->SetViewUnit(unit);
            });
            parameter->ViewUnitID = to->ID;
            parameter->SetViewUnit(to);
            SaveParameterOrRaise(parameters, parameter);
        }
        if (MoveQuantityViewUnits(*parameter, undo, from->ID, to->ID))
            SaveParameterOrRaise(parameters, parameter);
    });
}

// A quantity left on a deleted unit would show its values in no unit at all.
void MoveQuantities(TSysDB& sysDB, TRecordUndo& undo, TDefUnit* from, TDefUnit* to)
{
    TTableQuantities& quantities = *sysDB.Quantities;
    for (int i = 0; i < quantities.Count(); ++i) {
        auto* quantity = static_cast<TDefQuantity*>(quantities.Get(i));
        // With unit 7 merged into 9, a quantity with system unit 7 and view unit 3 ends up with 9
        // and 3 and is written once; one that names 7 nowhere is not written.
        if (quantity->FK_UnitID != from->ID && quantity->FK_ViewUnitID != from->ID)
            continue;
        undo.Add([quantity, unit = quantity->FK_UnitID, view = quantity->FK_ViewUnitID] {
            quantity->FK_UnitID = unit;
            quantity->FK_ViewUnitID = view;
        });
        if (quantity->FK_UnitID == from->ID)
            quantity->FK_UnitID = to->ID;
        if (quantity->FK_ViewUnitID == from->ID)
            quantity->FK_ViewUnitID = to->ID;
        if (!quantities.SaveItem(quantity))
            TRecordUndo::Refused(QStringLiteral("quantity %1 not written").arg(quantity->ID));
    }
}

} // namespace

void MergeUnits(TSysDB& sysDB, TDefUnit* from, TDefUnit* to)
{
    TRecordUndo::Wholly(*sysDB.Database, [&](TRecordUndo& undo) {
        MoveParameters(sysDB, undo, from, to);
        MoveQuantities(sysDB, undo, from, to);
        if (!sysDB.Units->DeleteItem(from))
            TRecordUndo::Refused(QStringLiteral("unit %1 not deleted").arg(from->ID));
    });
}
