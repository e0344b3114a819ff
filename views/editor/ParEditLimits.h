#pragma once
#include "model/ParValue3.h"

class TDefParameter;
class TDefUnit;
class TImplScadaGroupItem;
class TVuskClient;

// The limits (in the parameter's system unit) within which a value of that quantity may be
// entered: the definition's limits for the quantity; the limits the server's meta-data keeps for
// user level 30 replace both when either of them is not 0 (a text that is no number counts as -1).
void GetParLimitsForQuantity(TVuskClient* session, TImplScadaGroupItem* group, const TDefParameter& definition,
                             std::uint16_t quantity, double& minimum, double& maximum);
// The same for the quantity of a value (0 without a value).
void GetParEditLimits(TVuskClient* session, TImplScadaGroupItem* group, const TDefParameter& definition,
                      const bkv::parvalue::TParValue3* value, double& minimum, double& maximum);
// The unit a value of the parameter is shown and typed in: the definition's unit for the
// quantity; none when it has no unit.
const TDefUnit* GetParViewUnit(const TDefParameter& definition, std::uint16_t quantity);
// The same for the quantity of a value (0 without a value).
const TDefUnit* GetParDisplayUnit(const TDefParameter& definition, const bkv::parvalue::TParValue3* value);
