#pragma once
#include "model/ParValue3.h"
#include "platform/rtl/DateTime.h"

#include <vector>

class TStrategy;

// Whether a controller moves the strategy's output in a straight line from each point's value to
// the next, as the strategy's graph draws its value mode 0; under every other mode a point's
// value holds until the next point.
bool RunsStraightBetweenPoints(const TStrategy& strategy);

// The planned values of a day or week strategy from `now` (universal time: the local clock reads
// an hour twice when summer time ends) to the end of the local day, as a controller runs it by its
// local clock: the value at now (between the switch points around it, as the strategy runs
// between them), each later point of today, and where the clock is put forward or back the value
// it leaves and the one it takes up, stamped in UTC protocol seconds. `factor` is the target
// parameter's.
void AppendStrategyDay(const TStrategy& strategy, rtl::TDateTime now, double factor,
                       std::vector<bkv::parvalue::TParValue3>& values);
