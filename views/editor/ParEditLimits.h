#pragma once
#include "model/ParValue3.h"

class TDefParameter;
class TDefUnit;
class TImplScadaGroupItem;
class TVuskClient;

// The limits (in the parameter's system unit) within which a value may be entered: the
// definition's limits for the value's quantity (0 without a value), kept within the value type's
// range; the limits the server's meta-data keeps for user level 30 replace both when either of
// them is not 0.
void GetParEditLimits(TVuskClient* session, TImplScadaGroupItem* group, const TDefParameter& definition,
                      const bkv::parvalue::TParValue3* value, double& minimum, double& maximum);
// The unit a value of the parameter is shown and typed in: the definition's unit for the value's
// quantity (for 0 without a value); none when it has no unit.
const TDefUnit* GetParDisplayUnit(const TDefParameter& definition, const bkv::parvalue::TParValue3* value);
