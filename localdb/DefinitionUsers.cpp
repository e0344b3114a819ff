#include "localdb/DefinitionUsers.h"

#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"

#include <algorithm>

namespace {

template <typename Named>
int CountParameters(const TSysDB& sysDB, Named names)
{
    int count = 0;
    if (const TTableParameters* parameters = sysDB.Parameters.get())
        for (int i = 0; i < parameters->Count(); ++i)
            count += names(*static_cast<const TDefParameter*>(parameters->Get(i))) ? 1 : 0;
    return count;
}

} // namespace

TDefinitionUsers UsersOfUnit(const TSysDB& sysDB, std::int32_t unitID)
{
    TDefinitionUsers users;
    if (unitID == 0)
        return users;
    users.Parameters = CountParameters(sysDB, [unitID](const TDefParameter& parameter) {
        const auto ownView = [unitID](const TQuantitySetting& setting) { return setting.ViewUnitID == unitID; };
        return parameter.SystemUnitID == unitID || parameter.ViewUnitID == unitID ||
               std::any_of(parameter.QuantitySettings.begin(), parameter.QuantitySettings.end(), ownView);
    });
    if (const TTableQuantities* quantities = sysDB.Quantities.get())
        for (int i = 0; i < quantities->Count(); ++i)
            if (const auto* quantity = static_cast<const TDefQuantity*>(quantities->Get(i));
                quantity->FK_UnitID == unitID || quantity->FK_ViewUnitID == unitID)
                users.Quantities.push_back(quantity);
    return users;
}

TDefinitionUsers UsersOfQuantity(const TSysDB& sysDB, std::int32_t quantityID)
{
    TDefinitionUsers users;
    // 0 names no quantity: the units without one do not belong to it.
    if (quantityID == 0)
        return users;
    users.Parameters = CountParameters(sysDB, [quantityID](const TDefParameter& parameter) {
        const auto own = [quantityID](const TQuantitySetting& setting) { return setting.QuantityID == quantityID; };
        return std::any_of(parameter.QuantitySettings.begin(), parameter.QuantitySettings.end(), own);
    });
    if (const TTableUnits* units = sysDB.Units.get())
        for (int i = 0; i < units->Count(); ++i)
            if (const auto* unit = static_cast<const TDefUnit*>(units->Get(i)); unit->FK_QuantityID == quantityID)
                users.Units.push_back(unit);
    return users;
}
