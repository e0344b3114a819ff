#pragma once
#include <cstdint>
#include <vector>

class TDefApplication;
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

// The other applications whose definitions name what goes with `application` or what it holds:
// by a group or segment-function entry, one of its own groups (Groups.FK_AppID) or the group of
// one of the entries of its groups view that holds the definition (type 0, group version 0, the
// check the editor's delete always made); by a group reference
// parameter in one of their groups or an alarm, one of its own groups; by a parameter, one of its
// named references. While one does, the application is not deleted (the applications table
// refuses it with LastError 10), and the editor says who holds on to it.
std::vector<const TDefApplication*> ApplicationsNamingDefinitionsOf(const TSysDB& sysDB, TDefApplication& application);

// What goes with an application: its groups with their parameters, and its alarms.
struct TApplicationContents {
    int Groups = 0;
    int Parameters = 0;
    int Alarms = 0;
};
TApplicationContents ContentsOf(const TSysDB& sysDB, const TDefApplication& application);
