#pragma once
#include <cstdint>
#include <vector>

class TDefQuantity;
class TDefUnit;
class TSysDB;

// What in the loaded definitions still names a unit or a quantity. A record that others name is
// not deleted from under them: the units and quantities tables refuse it (LastError 10), and the
// editor says who holds on to it.
struct TDefinitionUsers {
    // Parameter definitions naming it: as system or view unit, or in a variant parameter's own
    // setting for a quantity.
    int Parameters = 0;
    // The units of a quantity.
    std::vector<const TDefUnit*> Units;
    // The quantities whose system or view unit it is.
    std::vector<const TDefQuantity*> Quantities;

    bool Any() const { return Parameters != 0 || !Units.empty() || !Quantities.empty(); }
};

TDefinitionUsers UsersOfUnit(const TSysDB& sysDB, std::int32_t unitID);
TDefinitionUsers UsersOfQuantity(const TSysDB& sysDB, std::int32_t quantityID);
