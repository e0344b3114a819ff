#pragma once
#include "foundation/AxisSteps.h"
#include "model/ParValue3.h"

#include <optional>
#include <utility>
#include <vector>

class TScadaSerie;
struct TScadaAxis;

// The lowest minimum and highest maximum of the series of one axis; none when no series has both.
// Equal ends are widened: 0 to -1 .. 1, any other v to v -/+ max(|v| / 10, 1).
std::optional<std::pair<bkv::parvalue::TParValue3, bkv::parvalue::TParValue3>>
CollectAxisMinMax(const std::vector<TScadaSerie*>& series);
// Rounded ticks for the series of one axis, at most `wanted` of them: clock ticks for times and
// dates, plain time steps for durations, decimal steps otherwise. No range: count 0, -1 .. 1.
TAxisScale ComputeAxisTicks(const std::vector<TScadaSerie*>& series, std::int32_t wanted);
// Statistics of every visible series over the window (UTC date-times, `now` the graph's) and the
// scale of every axis, all axes widened to the same number of ticks so that their grid lines
// coincide. An axis without ticks keeps its scale.
void UpdateValueAxes(const std::vector<TScadaSerie*>& series, const std::vector<TScadaAxis*>& axes, double windowEnd,
                     double windowStart, double now);
