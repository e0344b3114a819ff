/*
 * Spreads each group's bands over pages of limited height and finds a place for its totals block;
 * it only calculates and draws nothing.
 */
#include "reports/report/ReportSheets.h"

#include <algorithm>

namespace report {

std::vector<TReportSheet> PlanReportSheets(const std::vector<std::int32_t>& bandHeights, std::int32_t bands,
                                           std::int32_t room, std::int32_t totalsHeight, bool totals)
{
    std::vector<TReportSheet> sheets;
    for (std::size_t g = 0; g < bandHeights.size(); ++g) {
        const std::int32_t height = std::max(bandHeights[g], 1);
        // A band taller than the page still gets a page of its own.
        const std::int32_t perPage = std::max(room / height, 1);
        const auto group = static_cast<std::int32_t>(g);
        sheets.push_back({group, 0, std::min(bands, perPage), false});
        // With 7 bands, a height of 30 and 100 of room, perPage is 3 and the pages take 3, 3 and 1
        // bands. With no bands the loop adds nothing and one empty page stays.
        while (sheets.back().FirstBand + sheets.back().Bands < bands) {
            const std::int32_t first = sheets.back().FirstBand + sheets.back().Bands;
            sheets.push_back({group, first, std::min(bands - first, perPage), false});
        }
        if (!totals)
            continue;
        // An empty page takes the totals even if they are higher than the room, since another page
        // would offer no more.
        if (sheets.back().Bands * height + totalsHeight <= room || sheets.back().Bands == 0)
            sheets.back().Totals = true;
        else
            sheets.push_back({group, bands, 0, true});
    }
    return sheets;
}

} // namespace report
