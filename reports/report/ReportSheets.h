#pragma once
#include <cstdint>
#include <vector>

namespace report {

// One printed page of a general report: the group, the bands of its period columns on the page,
// and whether the group's totals block closes the page.
struct TReportSheet {
    std::int32_t Group = 0;
    std::int32_t FirstBand = 0;
    std::int32_t Bands = 0;
    bool Totals = false;
};

// The pages of a report whose groups each print `bands` bands, group g's band `bandHeights[g]`
// high, in `room` below a page's title: a group continues on pages of its own while its bands do
// not fit, and its totals (`totalsHeight`, when printed) follow its last band or open one more page.
std::vector<TReportSheet> PlanReportSheets(const std::vector<std::int32_t>& bandHeights, std::int32_t bands,
                                           std::int32_t room, std::int32_t totalsHeight, bool totals);

} // namespace report
