#pragma once
#include <QString>

class TDefQuantity;
struct TDefinitionUsers;

// A quantity as the editor names it beside its units: its id, "." and its name.
QString QuantityLabel(const TDefQuantity& quantity);
// One line per kind of what still names a unit or a quantity, each after a line break: the units
// and quantities by name, the parameter definitions by count.
QString UsersLines(const TDefinitionUsers& users);
