/*
 * Packs the on/off switches of a graph's series into one integer and writes them back in the same
 * order.
 */
#include "apps/chambers/cellview/GraphSwitches.h"

#include "apps/graph/ScadaAppGraph.h"

std::int32_t SeriesSwitchMask(const TScadaAppGraph& graph)
{
    std::int32_t mask = 0;
    // Each step shifts the earlier bits up, so on, off, on becomes 5.
    for (int i = 0; i < static_cast<int>(graph.Series.size()); ++i)
        mask = mask * 2 + (graph.IsSerieVisible(i) ? 1 : 0);
    return mask;
}

void ApplySeriesSwitchMask(TScadaAppGraph& graph, std::int32_t mask)
{
    for (int i = static_cast<int>(graph.Series.size()) - 1; i >= 0; --i, mask >>= 1)
        graph.SetSerieSwitch(i, (mask & 1) != 0);
}
