#pragma once
#include "model/ParValue3.h"
#include "platform/rtl/DateTime.h"

#include <vector>

class TStrategy;

// The planned values of a day or week strategy from the local time `now` to the end of the day:
// the value at now (between the switch points around it) and each later point of today, stamped
// in UTC protocol seconds. `factor` is the target parameter's.
void AppendStrategyDay(const TStrategy& strategy, rtl::TDateTime now, double factor,
                       std::vector<bkv::parvalue::TParValue3>& values);
