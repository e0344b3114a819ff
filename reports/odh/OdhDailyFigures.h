#pragma once
#include "client/LogDataRequest.h"
#include "reports/odh/OdhPeriodFigures.h"

#include <vector>

namespace bkv {

// Positions of the twelve series in an ODH request.
namespace odhseries {
constexpr std::int32_t FlowDirection = 3;
constexpr std::int32_t FlowPerHour = 6;
constexpr std::int32_t Selector = 11;
constexpr std::int32_t Count = 12;
} // namespace odhseries

// Appends one figures record per day of the period from the reply's rows. Between two moments
// at which any series changes (or a day starts) every series holds its last logged value. The
// reply's rows are merged, and those of the twelve series completed at the period's ends, on the
// way.
void ComputeDays(TLogDataRequest& reply, rtl::TDateTime periodStart, rtl::TDateTime periodEnd,
                 std::vector<OdhPeriodFigures>& days);

} // namespace bkv
